// harvella-enginebench: walks one group of the service with the download
// engine (walker, manager, workers, history, page utility, HTTP client) and
// reports the time, the pictures saved and the peak resident set.
//
//   harvella-enginebench --base URL --cookie NAME=VALUE --group G --threads N
//                        --save DIR --history DIR [--urls FILE]
//
// --urls writes every page and picture address the engine requested, one a
// line, for the peer downloaders.

#include "archive/tdownloadhistory.h"
#include "core/tmsndownloadoptions.h"
#include "core/tserviceconfig.h"
#include "core/tstoprequests.h"
#include "download/talbumwalker.h"
#include "download/trunprogress.h"
#include "web/tcookie.h"
#include "web/tcookiestore.h"
#include "web/tpageutilityweb.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <sys/resource.h>

#include <cstdio>
#include <mutex>
#include <thread>

namespace {

// Passes every call on and notes the addresses requested.
class RecordingWeb : public IWebAccess
{
public:
    RecordingWeb(IWebAccess& inner, bool record) : m_inner(inner), m_record(record) {}
    TFetchResult FetchPage(const QString& address, const QString& referer) override
    {
        Note(address);
        return m_inner.FetchPage(address, referer);
    }
    TFetchResult FetchFile(const QString& address, const QString& referer, const QString& localPath,
                           const TFileCheck& check, const TAdoptableFiles& adoptable) override
    {
        Note(address);
        return m_inner.FetchFile(address, referer, localPath, check, adoptable);
    }
    QStringList ExtractLinks(const QString& text) override { return m_inner.ExtractLinks(text); }
    QStringList ExtractImageSources(const QString& text) override
    {
        return m_inner.ExtractImageSources(text);
    }
    void SaveDebugText(const QString& name, const QString& text) override
    {
        m_inner.SaveDebugText(name, text);
    }
    QStringList Addresses()
    {
        std::lock_guard lock(m_mutex);
        return m_addresses;
    }

private:
    void Note(const QString& address)
    {
        if (!m_record)
            return;
        std::lock_guard lock(m_mutex);
        m_addresses << address;
    }
    IWebAccess& m_inner;
    const bool m_record;
    std::mutex m_mutex;
    QStringList m_addresses;
};

long PeakResidentKiB()
{
    struct rusage usage
    {
    };
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    for (const char* name :
         {"base", "cookie", "group", "threads", "save", "history", "urls", "wait"})
        parser.addOption(
            {QString::fromLatin1(name), QString::fromLatin1(name), QStringLiteral("value")});
    parser.addOption({QStringLiteral("skip-known"), QStringLiteral("skip known pictures")});
    parser.process(app);

    TServiceConfig service;
    service.strServiceBase = parser.value(QStringLiteral("base"));
    TMSNDownloadOptions options;
    options.strSaveDir = parser.value(QStringLiteral("save"));
    options.intThreadCount = parser.value(QStringLiteral("threads")).toInt();
    // Seconds, as harvella-cli's --wait takes them.
    options.intWaitMs = qRound(parser.value(QStringLiteral("wait")).toDouble() * 1000);
    // A second pass over a known group skips what the history knows.
    options.boolIgnoreDuplicated = parser.isSet(QStringLiteral("skip-known"));
    options.boolDebugDownloads = false;

    const QString cookie = parser.value(QStringLiteral("cookie"));
    TCookie session;
    session.domain = QUrl(service.strServiceBase).host();
    session.name = cookie.section(QLatin1Char('='), 0, 0);
    session.value = cookie.section(QLatin1Char('='), 1);
    TCookieStore::Instance().AddCookie(session);

    TPageUtilityWeb pageUtility(options, service);
    RecordingWeb web(pageUtility, parser.isSet(QStringLiteral("urls")));
    TDownloadHistory history(parser.value(QStringLiteral("history")));
    const TDownloadServices services{.web = &web, .history = &history, .service = service};
    TRunProgress progress;
    // No viewer: the bench measures the transfers, not the hand-off.
    TAlbumWalker walker(options, services, progress);
    walker.UserName = QStringLiteral("bench");

    QElapsedTimer clock;
    clock.start();
    int result = -1;
    std::thread crawl([&] {
        result = walker.WalkGroupPictures(0, parser.value(QStringLiteral("group")));
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    crawl.join();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;

    if (parser.isSet(QStringLiteral("urls"))) {
        QFile file(parser.value(QStringLiteral("urls")));
        if (file.open(QIODevice::WriteOnly))
            file.write(web.Addresses().join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    std::printf("result=%d threads=%d seconds=%.2f found=%d saved=%d peak_rss_kib=%ld\n", result,
                options.intThreadCount, seconds, walker.FilesFound, walker.FilesDownloaded,
                PeakResidentKiB());
    // A second pass saves nothing new and still succeeds.
    return result == 3 && walker.FilesFailed == 0 ? 0 : 1;
}
