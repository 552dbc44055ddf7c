// harvella-httpbench: fetches every picture of a generated emulator
// community with N parallel clients and prints one line of figures. Not a
// test: bench/http/run.sh drives it and times it from outside.
//
//   harvella-httpbench --base URL --cookie NAME=VALUE --albums N --album-pages N
//                      --photos N --image-bytes N [--threads 9]
//                      [--client wininet|curl] [--mode reuse|fresh] [--save DIR] [--list]
//
// The addresses are computed from the same size switches groupsim is started
// with, so both sides agree without walking the pages. --list prints them,
// one a line, for the peer downloaders, and exits.
//
// --client wininet: one TMSNWinInet per thread over the shared cookie store
// and its handle pool, the way the download engine fetches; connections are
// always reused there, so it has no fresh mode.
// --client curl: one plain libcurl easy handle per thread; --mode fresh sets
// CURLOPT_FRESH_CONNECT and CURLOPT_FORBID_REUSE, so every file opens and
// closes its own connection, and that is the only difference to reuse.

#include "core/tfileerror.h"
#include "tools/groupsim/groupsimcommunity.h"
#include "tools/groupsim/groupsimurls.h"
#include "web/tcookie.h"
#include "web/tcookiestore.h"
#include "web/tmsnwininet.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Job
{
    QStringList addresses;
    QString saveDir;
    qint64 expectedBytes = 0;
    std::atomic<int> next{0};
    std::atomic<int> failed{0};
    std::atomic<qint64> bytes{0};
    std::atomic<long> connects{0}; ///< new connections opened (curl client only)

    // The next address to fetch and its file, false when none is left.
    bool Take(QByteArray& address, QString& file)
    {
        const int index = next.fetch_add(1);
        if (index >= addresses.size())
            return false;
        address = addresses.at(index).toUtf8();
        file = saveDir + QStringLiteral("/%1.jpg").arg(index + 1, 5, 10, QLatin1Char('0'));
        return true;
    }

    void Done(const QString& file, bool ok)
    {
        const qint64 size = ok ? QFileInfo(file).size() : -1;
        if (size != expectedBytes)
            ++failed;
        else
            bytes += size;
    }
};

void RunWinInet(Job& job)
{
    TMSNWinInet client;
    QByteArray address;
    QString file;
    while (job.Take(address, file)) {
        client.Reset();
        client.SetURL(QString::fromUtf8(address));
        bool ok = false;
        try {
            ok = client.GetToFile(file);
        } catch (const TFileError&) {
        }
        job.Done(file, ok);
    }
}

struct CurlCleanup
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct FileClose
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

size_t WriteToFile(char* data, size_t size, size_t count, void* file)
{
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

void RunCurl(Job& job, const QByteArray& cookie, bool fresh)
{
    const std::unique_ptr<CURL, CurlCleanup> handle(curl_easy_init());
    if (!handle) {
        job.failed += 1;
        return;
    }
    CURL* curl = handle.get();
    QByteArray address;
    QString file;
    while (job.Take(address, file)) {
        const std::unique_ptr<std::FILE, FileClose> out(
            std::fopen(QFile::encodeName(file).constData(), "wb"));
        if (!out) {
            job.Done(file, false);
            continue;
        }
        curl_easy_setopt(curl, CURLOPT_URL, address.constData());
        curl_easy_setopt(curl, CURLOPT_COOKIE, cookie.constData());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, out.get());
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, fresh ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, fresh ? 1L : 0L);
        const bool ok = curl_easy_perform(curl) == CURLE_OK && std::fflush(out.get()) == 0;
        long opened = 0;
        if (curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &opened) == CURLE_OK)
            job.connects += opened;
        job.Done(file, ok);
    }
}

QStringList Addresses(const QString& base, const GroupSimSizes& sizes)
{
    GroupSimCommunity community = GroupSimCommunity::Generate(sizes);
    const GroupSimUrls urls(base);
    QStringList addresses;
    for (const GroupSimGroup& group : community.groups)
        for (const GroupSimAlbum& album : group.albums)
            for (const GroupSimPhoto& photo : album.photos)
                addresses << urls.image(group, album, photo);
    return addresses;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Before any thread starts: libcurl's global set-up is not thread-safe.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QCommandLineParser parser;
    parser.addHelpOption();
    for (const char* name : {"base", "cookie", "albums", "album-pages", "photos", "image-bytes",
                             "threads", "client", "mode", "save"})
        parser.addOption(
            {QString::fromLatin1(name), QString::fromLatin1(name), QStringLiteral("value")});
    parser.addOption({QStringLiteral("list"), QStringLiteral("Print the addresses and exit.")});
    parser.process(app);

    GroupSimSizes sizes;
    sizes.groups = 1;
    sizes.albums = parser.value(QStringLiteral("albums")).toInt();
    sizes.albumPages = parser.value(QStringLiteral("album-pages")).toInt();
    sizes.photosPerPage = parser.value(QStringLiteral("photos")).toInt();
    sizes.imageBytes = parser.value(QStringLiteral("image-bytes")).toLongLong();
    const QString base = parser.value(QStringLiteral("base"));

    Job job;
    job.addresses = Addresses(base, sizes);
    job.expectedBytes = sizes.imageBytes;
    if (parser.isSet(QStringLiteral("list"))) {
        for (const QString& address : job.addresses)
            std::printf("%s\n", qPrintable(address));
        return 0;
    }

    const QString client = parser.value(QStringLiteral("client"));
    const QString mode = parser.value(QStringLiteral("mode"));
    const bool fresh = mode == QLatin1String("fresh");
    const bool wininet = client == QLatin1String("wininet");
    if ((!wininet && client != QLatin1String("curl")) ||
        (!fresh && mode != QLatin1String("reuse")) || (wininet && fresh)) {
        std::fprintf(stderr, "--client wininet --mode reuse, or --client curl --mode "
                             "reuse|fresh\n");
        return 2;
    }
    job.saveDir = parser.value(QStringLiteral("save"));
    if (job.saveDir.isEmpty() || !QDir().mkpath(job.saveDir)) {
        std::fprintf(stderr, "--save needs a folder that can be created\n");
        return 2;
    }
    const int threads = std::max(1, parser.value(QStringLiteral("threads")).toInt());

    const QByteArray cookie = parser.value(QStringLiteral("cookie")).toUtf8();
    if (wininet) {
        TCookie session;
        session.domain = QUrl(base).host();
        session.name = QString::fromUtf8(cookie.left(cookie.indexOf('=')));
        session.value = QString::fromUtf8(cookie.mid(cookie.indexOf('=') + 1));
        TCookieStore::Instance().AddCookie(session);
    }

    QElapsedTimer timer;
    timer.start();
    {
        std::vector<std::jthread> workers;
        for (int i = 0; i < threads; ++i)
            workers.emplace_back([&] {
                if (wininet)
                    RunWinInet(job);
                else
                    RunCurl(job, cookie, fresh);
            });
    }
    const double seconds = timer.nsecsElapsed() / 1e9;

    std::printf("client=%s mode=%s threads=%d files=%lld failed=%d bytes=%lld seconds=%.3f",
                qPrintable(client), qPrintable(mode), threads,
                static_cast<long long>(job.addresses.size()), job.failed.load(),
                static_cast<long long>(job.bytes.load()), seconds);
    if (!wininet)
        std::printf(" connections=%ld", job.connects.load());
    std::printf("\n");
    return job.failed.load() == 0 ? 0 : 1;
}
