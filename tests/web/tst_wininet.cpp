/*
 * Exercises TMSNWinInet, a libcurl-based HTTP client, against local servers. A shared
 * LoopbackServer carries fixed routes registered once in initTestCase. RawReplyServer instances
 * send one prepared byte string, and one test builds its own TLS server. Each test sets up a fresh
 * client (URL, time-outs, size bounds, callbacks such as OnIdle, OnHeaderReceived, AbortRequested,
 * OnFileCheck, AdoptableFiles), calls Get or GetToFile, then checks the result, ErrorCode,
 * ErrorText, Failed, the server's recorded hits and the target folder. init clears the cookie
 * store and recreates the folder before each test.
 */
#include "core/tfileerror.h"
#include "tests/support/loopbackserver.h"
#include "tests/support/rawreplyserver.h"
#include "tests/support/sandbox.h"
#include "tests/support/selfsignedcertificate.h"
#include "web/tcookiestore.h"
#include "web/tmsnwininet.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <atomic>
#include <thread>
#include <zlib.h>

using testsupport::LoopbackServer;
using testsupport::RawReplyServer;

namespace {

// File-mode tests all write to this one name, so the folder listing is expected to be exactly this
// entry on success and empty on failure.
const QString kTarget = QStringLiteral("picture.jpg");

// Serves a body of the given size in pieces, then breaks the connection off
// halfway unless told to finish.
void ServeSized(httplib::Response& res, std::size_t size, bool breakOff)
{
    // The provider announces size as Content-Length and writes at most 4096 bytes per call. With
    // breakOff, returning false ends the connection once offset reaches size / 2. For 200000, the
    // first call at or past 100000 is at offset 102400, after 25 pieces, so the client gets fewer
    // bytes than announced.
    res.set_content_provider(
        size, "application/octet-stream",
        [size, breakOff](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (breakOff && offset >= size / 2)
                return false;
            // min keeps the last piece inside the announced length. For 300000, the final piece is
            // 300000 - 73 * 4096 = 992 bytes.
            const std::string piece(std::min<std::size_t>(4096, size - offset), 'x');
            return sink.write(piece.data(), piece.size());
        });
}

// A small JPEG as a camera writes it: bytes of its own after the end marker.
QByteArray CameraJpeg()
{
    // 3006 bytes up to the end marker plus 24 trailing bytes, 3030 in all. Tests compare saved
    // files with the whole array, so the trailing bytes must survive.
    return QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(3000, 'j') + QByteArray("\xFF\xD9", 2) +
           QByteArray("maker data after the end");
}

// The body compressed as an answer with Content-Encoding gzip (windowBits
// 31) or deflate (15: the zlib format) carries it.
QByteArray Compressed(const QByteArray& body, int windowBits)
{
    // Zero-initialised, so zalloc, zfree and opaque are null and zlib uses its default allocator.
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case output for these settings, plus 64 bytes of headroom, so
    // one deflate call with Z_FINISH has room to finish the stream.
    QByteArray out(int(deflateBound(&stream, uLong(body.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    stream.avail_in = uInt(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // total_out is the exact compressed length, so the oversized buffer is trimmed to it.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Builds a whole raw HTTP/1.1 reply whose body is split into two chunks with hexadecimal sizes,
// followed by the zero-size last chunk, any trailer fields and the closing blank line. For the
// 3030-byte camera picture, both chunks are 1515 bytes, written as 5eb. A non-empty trailer must
// end in CRLF itself.
QByteArray Chunked(const QByteArray& body, const QByteArray& trailer)
{
    const QByteArray half = body.left(body.size() / 2);
    const QByteArray rest = body.mid(half.size());
    return "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nTransfer-Encoding: chunked\r\n\r\n" +
           QByteArray::number(half.size(), 16) + "\r\n" + half + "\r\n" +
           QByteArray::number(rest.size(), 16) + "\r\n" + rest + "\r\n0\r\n" + trailer + "\r\n";
}

// Assembles a raw reply with an exact Content-Length. headers must be empty or end every field
// with CRLF, because it is pasted directly before the length field.
QByteArray WithLength(const QByteArray& statusLine, const QByteArray& headers,
                      const QByteArray& body)
{
    return statusLine + "\r\nContent-Type: image/jpeg\r\n" + headers +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

class TestWinInet : public QObject
{
    Q_OBJECT

private:
    // Shared by most tests; tests that need other behaviour start servers of their own.
    LoopbackServer* m_server = nullptr;
    QString m_folder;

    QString Url(const QString& path) const { return m_server->Url(path); }
    QString Target() const { return m_folder + QLatin1Char('/') + kTarget; }
    QStringList FolderEntries() const
    {
        // Hidden entries are listed too, so a dot-named file left beside the target would make the
        // folder comparisons fail.
        return QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::SandboxRoot();
        m_server = new LoopbackServer;
        httplib::Server& http = m_server->Http();
        http.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>page</html>", "text/html");
        });
        http.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("", "text/plain");
        });
        http.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<html>not here</html>", "text/html");
        });
        http.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            ServeSized(res, 200000, true);
        });
        http.Get("/large", [](const httplib::Request&, httplib::Response& res) {
            ServeSized(res, 300000, false);
        });
        // Stall keeps this handler from returning, so no status line reaches the client before its
        // time-out.
        http.Get("/stall-head", [this](const httplib::Request&, httplib::Response& res) {
            m_server->Stall();
            res.set_content("late", "text/plain");
        });
        http.Get("/stall-body", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                100000, "text/plain",
                [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    if (offset > 0) {
                        m_server->Stall();
                        return false;
                    }
                    return sink.write("first part", 10);
                });
        });
        http.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/page");
        });
        http.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            // Points a redirect at a non-HTTP scheme; the redirects test expects the client not to
            // follow it.
            res.set_redirect("file:///etc/passwd");
        });
        http.Get("/set-cookie", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "fromserver=1; Path=/");
            res.set_content("set", "text/plain");
        });
        http.Get(R"(/files/.*)", [](const httplib::Request& req, httplib::Response& res) {
            // Echoes the path as the server parsed it. The body shows how UTF-8 text is decoded,
            // and the recorded hit shows how the client encoded the address.
            res.set_content(req.path, "text/plain; charset=utf-8");
        });
        // A byte a second: always moving, never getting anywhere.
        http.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(100000, "image/jpeg",
                                     [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         // The first byte goes out at once. Each later byte takes
                                         // a second, so the 100000 bytes would need about 28
                                         // hours.
                                         if (offset > 0)
                                             std::this_thread::sleep_for(std::chrono::seconds(1));
                                         return sink.write("x", 1);
                                     });
        });
        http.Get("/referer", [](const httplib::Request& req, httplib::Response& res) {
            // Brackets make a missing Referer read as [] instead of an empty body.
            res.set_content("[" + req.get_header_value("Referer") + "]", "text/plain");
        });
        http.Get("/latin1", [](const httplib::Request&, httplib::Response& res) {
            // One byte, E9, stands for é under a Latin-1 charset, so decoding must follow the
            // charset instead of assuming UTF-8.
            res.set_content("caf\xe9", "text/plain; charset=ISO-8859-1");
        });
        m_server->Start();
        m_folder = testsupport::FreshFolder(QStringLiteral("wininet"));
    }

    void cleanupTestCase() { delete m_server; }

    void init()
    {
        // The cookie store is one process-wide instance, so clearing it keeps one test's cookies
        // from being sent or counted in the next.
        TCookieStore::Instance().Clear();
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
    }

    void defaults()
    {
        TMSNWinInet client;
        QCOMPARE(client.ApplicationName(), QStringLiteral("http generic"));
        QCOMPARE(client.URL(), QString());
        QCOMPARE(client.TimeOut(), 30);
        // Other tests rely on these defaults, among them the 30-second time-out and a buffer
        // larger than the 4096 bytes set for streaming.
        QCOMPARE(client.BufferSize(), 16384u);
        QCOMPARE(client.Port(), quint16(0));
        QCOMPARE(client.OpenOptions(), TMSNWinInet::ooPreconfig);
        QCOMPARE(client.OpenURLOptions(), TMSNWinInet::TOpenURLOptions());
        QCOMPARE(client.ErrorCode(), 0);
        QCOMPARE(client.Failed(), 0);
        QVERIFY(client.Cookies().isEmpty());
    }

    // Rows show how SetURL splits an address. The scheme is removed case-insensitively, but only
    // for http and https. The host keeps any port, and the object path keeps the query but loses a
    // trailing slash. The base location is the host plus the path up to its last segment. Empty or
    // host-less addresses give empty parts.
    void urlSplit_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("objectPath");
        QTest::addColumn<QString>("baseLocation");

        QTest::newRow("host only") << "http://groups.example"
                                   << "groups.example"
                                   << ""
                                   << "groups.example";
        QTest::newRow("host and slash") << "http://groups.example/"
                                        << "groups.example"
                                        << ""
                                        << "groups.example";
        QTest::newRow("scheme in capitals") << "HTTP://groups.example/a/b.html"
                                            << "groups.example"
                                            << "/a/b.html"
                                            << "groups.example/a";
        QTest::newRow("https stripped") << "https://groups.example/a"
                                        << "groups.example"
                                        << "/a"
                                        << "groups.example";
        QTest::newRow("mixed case https") << "hTTpS://h/x/y"
                                          << "h"
                                          << "/x/y"
                                          << "h/x";
        QTest::newRow("several segments") << "http://h:8380/g/pictures/p.jpg"
                                          << "h:8380"
                                          << "/g/pictures/p.jpg"
                                          << "h:8380/g/pictures";
        QTest::newRow("one segment") << "http://h/group"
                                     << "h"
                                     << "/group"
                                     << "h";
        QTest::newRow("no scheme") << "h/a/b"
                                   << "h"
                                   << "/a/b"
                                   << "h/a";
        QTest::newRow("directory slash") << "http://h/a/dir/"
                                         << "h"
                                         << "/a/dir"
                                         << "h/a";
        QTest::newRow("query kept") << "http://h/g/album?Page=2"
                                    << "h"
                                    << "/g/album?Page=2"
                                    << "h/g";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
        QTest::newRow("scheme only") << "http://"
                                     << ""
                                     << ""
                                     << "";
        QTest::newRow("only a slash") << "http:///"
                                      << ""
                                      << ""
                                      << "";
        QTest::newRow("other scheme is host") << "ftp://h/x"
                                              << "ftp:"
                                              << "//h/x"
                                              << "ftp://h";
    }

    void urlSplit()
    {
        QFETCH(QString, url);
        TMSNWinInet client;
        // Setting a different address first proves each part is recomputed, including the rows
        // where every part must come out empty.
        client.SetURL(QStringLiteral("http://old/a/b"));
        client.SetURL(url);
        QCOMPARE(client.URL(), url);
        QTEST(client.Host(), "host");
        QTEST(client.ObjectPath(), "objectPath");
        QTEST(client.BaseLocation(), "baseLocation");
    }

    void getReadsPageAndHeaders()
    {
        TMSNWinInet client;
        client.SetURL(Url(QStringLiteral("/page")));
        client.SetApplicationName(QStringLiteral("test agent"));
        client.SetReferer(QStringLiteral("http://127.0.0.1/from"));
        // The extra headers have no trailing CRLF; the check below shows they are sent with CRLF
        // on both sides among the other header lines.
        client.SetExtraHeaders(QStringLiteral("X-First: 1\r\nX-Second: 2"));
        QVERIFY(client.Get());
        QCOMPARE(client.ContentAsString(), QStringLiteral("<html>page</html>"));
        // 17 is the length of "<html>page</html>": 6 + 4 + 7 bytes.
        QCOMPARE(client.BytesTotal(), qint64(17));
        QCOMPARE(client.Failed(), 0);
        QVERIFY(client.ErrorText().isEmpty());
        QVERIFY(client.ResponseHeaders().startsWith(QLatin1String("HTTP/1.1 200 OK\r\n")));
        QVERIFY(client.ResponseHeaders().endsWith(QLatin1String("\r\n\r\n")));
        QVERIFY(client.SentHeaders().startsWith(QLatin1String("GET /page HTTP/1.1\r\n")));
        QVERIFY(client.SentHeaders().contains(QLatin1String("\r\nX-First: 1\r\nX-Second: 2\r\n")));
        // Hits records what the server received, so User-Agent and Referer are checked at the
        // receiving end and not only in SentHeaders.
        const auto hit = m_server->Hits().back();
        QCOMPARE(hit.userAgent, std::string("test agent"));
        QCOMPARE(hit.referer, std::string("http://127.0.0.1/from"));
    }

    void portOverridesTheAddress()
    {
        TMSNWinInet client;
        client.SetURL(QStringLiteral("http://127.0.0.1/page"));
        // The address names no port, so it would default to 80; SetPort must take precedence for
        // the request to reach the loopback server.
        client.SetPort(quint16(m_server->Port()));
        QVERIFY(client.Get());
        QCOMPARE(client.ContentAsString(), QStringLiteral("<html>page</html>"));
    }

    void contentAsStringDecodes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        // The /files route echoes the path under a UTF-8 charset, so é arrives as two bytes and
        // must decode to one character.
        QTest::newRow("utf-8 by charset")
            << QStringLiteral("/files/caf\u00e9") << QStringLiteral("/files/caf\u00e9");
        QTest::newRow("latin-1 by charset")
            << QStringLiteral("/latin1") << QStringLiteral("caf\u00e9");
    }

    void contentAsStringDecodes()
    {
        QFETCH(QString, path);
        TMSNWinInet client;
        client.SetURL(Url(path));
        QVERIFY(client.Get());
        QTEST(client.ContentAsString(), "text");
    }

    void addressesAreEncoded_data()
    {
        // Rows show the encoding rules. Blanks and non-ASCII characters become UTF-8 percent
        // escapes, and valid escapes such as %25, %2E and %2F are left as written. A percent not
        // followed by two hex digits is escaped to %25, and quotes in the query become %22.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("blanks") << QStringLiteral("/files/my album/a b.jpg")
                                << QByteArray("/files/my%20album/a%20b.jpg");
        QTest::newRow("non-ASCII") << QStringLiteral("/files/\u00e9t\u00e9/\u65e5.jpg")
                                   << QByteArray("/files/%C3%A9t%C3%A9/%E6%97%A5.jpg");
        QTest::newRow("percent and plus")
            << QStringLiteral("/files/50%25+off") << QByteArray("/files/50%25+off");
        QTest::newRow("lone percent")
            << QStringLiteral("/files/100%") << QByteArray("/files/100%25");
        QTest::newRow("dots kept encoded")
            << QStringLiteral("/files/%2E%2E") << QByteArray("/files/%2E%2E");
        QTest::newRow("slash kept encoded") << QStringLiteral("/files/a%2Fb?x=%2e&y=\"1\"")
                                            << QByteArray("/files/a%2Fb?x=%2e&y=%221%22");
    }

    void addressesAreEncoded()
    {
        QFETCH(QString, path);
        TMSNWinInet client;
        client.SetURL(Url(path));
        QVERIFY2(client.Get(), qPrintable(client.ErrorText()));
        // target is the raw request target as received, before any decoding by the server.
        QTEST(QByteArray::fromStdString(m_server->Hits().back().target), "target");
    }

    void unusableAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("text");
        // Every address the client cannot or will not open fails with this one text. Only a
        // well-formed http address whose connection is refused gets the send error.
        const QString noConnection = QStringLiteral("Unable to Open Internet Connection");
        QTest::newRow("empty") << QString() << noConnection;
        QTest::newRow("blank in host") << QStringLiteral("http://127.0 .0.1/x") << noConnection;
        QTest::newRow("mail address") << QStringLiteral("mailto:someone@127.0.0.1") << noConnection;
        QTest::newRow("script") << QStringLiteral("javascript:void(0)") << noConnection;
        QTest::newRow("other protocol") << QStringLiteral("ftp://127.0.0.1/x") << noConnection;
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << noConnection;
        // Port 1 on loopback has no listener here, so the connection is refused.
        QTest::newRow("closed port") << QStringLiteral("http://127.0.0.1:1/x")
                                     << QStringLiteral("Unable to Send HTTP Request");
    }

    void unusableAddresses()
    {
        QFETCH(QString, url);
        TMSNWinInet client;
        client.SetURL(url);
        QVERIFY(!client.Get());
        // Failed is 1 after this one failed call. The GetToFile below also fails and must create
        // nothing in the folder.
        QCOMPARE(client.Failed(), 1);
        QTEST(client.ErrorText(), "text");
        QVERIFY(client.ErrorCode() != 0);
        QVERIFY(!client.GetToFile(Target()));
        QVERIFY(FolderEntries().isEmpty());
    }

    void statusOutside2xx_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::newRow("memory") << false;
        QTest::newRow("file") << true;
    }

    void statusOutside2xx()
    {
        QFETCH(bool, toFile);
        TMSNWinInet client;
        client.SetURL(Url(QStringLiteral("/missing")));
        const bool ok = toFile ? client.GetToFile(Target()) : client.Get();
        QVERIFY(!ok);
        // A status outside 2xx becomes ErrorCode, with its reason phrase as ErrorText. The 404
        // page's body is discarded, so Content stays empty, BytesTotal stays 0 and no file
        // appears.
        QCOMPARE(client.ErrorCode(), 404);
        QCOMPARE(client.Failed(), 1);
        QCOMPARE(client.ErrorText(), QStringLiteral("Not Found"));
        QVERIFY(client.Content().isEmpty());
        QCOMPARE(client.BytesTotal(), qint64(0));
        QVERIFY(FolderEntries().isEmpty());
    }

    void emptyBody()
    {
        TMSNWinInet client;
        client.SetURL(Url(QStringLiteral("/empty")));
        QVERIFY(client.Get());
        QVERIFY(client.Content().isEmpty());
        // A zero-length body still succeeds in file mode and gives an empty file, unlike the
        // failures, which must leave the folder empty.
        QVERIFY(client.GetToFile(Target()));
        QVERIFY(QFileInfo::exists(Target()));
        QCOMPARE(QFileInfo(Target()).size(), 0);
        QCOMPARE(FolderEntries(), QStringList{kTarget});
    }

    void fileModeStreamsInBufferSizedChunks()
    {
        TMSNWinInet client;
        client.SetURL(Url(QStringLiteral("/large")));
        client.SetBufferSize(4096);
        qint64 previous = 0;
        int chunks = 0;
        bool chunkTooBig = false;
        // OnIdle runs as data arrives. Each call checks that growth since the previous call stays
        // within the 4096-byte buffer. 300000 / 4096 is 73 in integer arithmetic, so at least 73
        // calls are required.
        client.OnIdle = [&](TMSNWinInet& sender) {
            chunkTooBig = chunkTooBig || sender.BytesTotal() - previous > 4096;
            previous = sender.BytesTotal();
            ++chunks;
        };
        QVERIFY(client.GetToFile(Target()));
        QCOMPARE(client.BytesTotal(), qint64(300000));
        // In file mode the body goes to disk and Content stays empty.
        QVERIFY(client.Content().isEmpty());
        QVERIFY(!chunkTooBig);
        QVERIFY(chunks >= 300000 / 4096);
        QCOMPARE(testsupport::ReadFile(Target()), QByteArray(300000, 'x'));
        QCOMPARE(FolderEntries(), QStringList{kTarget});
        // A download gets the rights of any new file, not those of a private
        // temporary one.
        const QString plain = m_folder + QStringLiteral("/plain");
        testsupport::WriteFile(plain, "x");
        QCOMPARE(QFileInfo(Target()).permissions(), QFileInfo(plain).permissions());
    }

    void brokenOffBody_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::newRow("memory") << false;
        QTest::newRow("file") << true;
    }

    void brokenOffBody()
    {
        QFETCH(bool, toFile);
        const QByteArray earlier("an earlier complete copy");
        // An earlier file under the target name must survive a failed download unchanged, with no
        // partial file left beside it, in both memory and file mode.
        testsupport::WriteFile(Target(), earlier);
        TMSNWinInet client;
        client.SetURL(Url(QStringLiteral("/broken")));
        QVERIFY(!(toFile ? client.GetToFile(Target()) : client.Get()));
        QCOMPARE(client.Failed(), 1);
        QCOMPARE(client.ErrorText(), QStringLiteral("Retrieval Interrupted"));
        // Some bytes arrived before the break, so BytesTotal is positive even though the call
        // failed.
        QVERIFY(client.BytesTotal() > 0);
        QCOMPARE(testsupport::ReadFile(Target()), earlier);
        QCOMPARE(FolderEntries(), QStringList{kTarget});
    }

    void stalledServerEndsAtTimeOut_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        // A stall before the headers reports the send error, and a stall after them reports an
        // interrupted retrieval. The trickle row shows that one byte a second does not keep the
        // call alive past a one-second time-out.
        QTest::newRow("before the headers")
            << QStringLiteral("/stall-head") << QStringLiteral("Unable to Send HTTP Request");
        QTest::newRow("inside the body")
            << QStringLiteral("/stall-body") << QStringLiteral("Retrieval Interrupted");
        QTest::newRow("trickling body")
            << QStringLiteral("/trickle") << QStringLiteral("Retrieval Interrupted");
    }

    void stalledServerEndsAtTimeOut()
    {
        QFETCH(QString, path);
        TMSNWinInet client;
        client.SetURL(Url(path));
        client.SetTimeOut(1);
        // The server holds the request until the test ends; only the
        // client's time-out can end the call.
        QVERIFY(!client.GetToFile(Target()));
        QTEST(client.ErrorText(), "text");
        QCOMPARE(client.Failed(), 1);
        QVERIFY(FolderEntries().isEmpty());
    }

    // A body larger than the client takes is refused from its announced
    // length, before any byte of it is taken; a transfer that outlasts the
    // bound on its whole time is broken off, however steadily it moves.
    void boundsEndTheTransfer_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<int>("code");
        // CURLE_FILESIZE_EXCEEDED is libcurl's code for a body over the size limit, and
        // CURLE_OPERATION_TIMEDOUT its code for a transfer past a time limit.
        const int tooLarge = CURLE_FILESIZE_EXCEEDED;
        QTest::newRow("announced too large, memory")
            << QStringLiteral("/large") << false << tooLarge;
        QTest::newRow("announced too large, file") << QStringLiteral("/large") << true << tooLarge;
        QTest::newRow("past the time bound")
            << QStringLiteral("/trickle") << true << int(CURLE_OPERATION_TIMEDOUT);
    }

    void boundsEndTheTransfer()
    {
        QFETCH(QString, path);
        QFETCH(bool, toFile);
        TMSNWinInet client;
        client.SetURL(Url(path));
        client.SetTimeOut(60);            // only the bounds can end these calls soon
        client.SetMaxContentSize(200000); // below "/large", above "/trickle"
        client.SetMaxTransferTime(1);
        QVERIFY(!(toFile ? client.GetToFile(Target()) : client.Get()));
        QTEST(client.ErrorCode(), "code");
        // LimitExceeded marks that one of the configured bounds, not the server or the network,
        // ended the transfer.
        QVERIFY(client.LimitExceeded());
        QCOMPARE(client.ErrorText(), QStringLiteral("Retrieval Interrupted"));
        // A refusal based on the announced length happens before any body byte is counted, so
        // BytesTotal is 0. The time-bound row has taken bytes, so BytesTotal is not checked for
        // it.
        if (client.ErrorCode() == CURLE_FILESIZE_EXCEEDED)
            QCOMPARE(client.BytesTotal(), qint64(0));
        QVERIFY(client.Content().isEmpty());
        QVERIFY(FolderEntries().isEmpty());
    }

    // Stop: the transfer breaks off, even while the server sends next to
    // nothing (it would trickle until the test ends), as an interrupted
    // retrieval that leaves no temporary file. How quickly is a figure for
    // bench/, not a pass or fail here.
    void abortEndsATricklingTransfer()
    {
        TMSNWinInet client;
        client.SetURL(Url(QStringLiteral("/trickle")));
        std::atomic<bool> stop{false};
        // The client asks AbortRequested whether to stop; once it returns true, the transfer ends
        // with CURLE_ABORTED_BY_CALLBACK, as checked below.
        client.AbortRequested = [&stop] { return stop.load(); };
        // Pressed once the first byte is in.
        client.OnIdle = [&](TMSNWinInet&) { stop = true; };
        QVERIFY(!client.GetToFile(Target()));
        QCOMPARE(client.ErrorCode(), int(CURLE_ABORTED_BY_CALLBACK));
        QCOMPARE(client.ErrorText(), QStringLiteral("Retrieval Interrupted"));
        QVERIFY(FolderEntries().isEmpty());
    }

    void bodyLargerThanTheLimitIsRefused()
    {
        TMSNWinInet client;
        client.SetURL(Url(QStringLiteral("/large"))); // 300,000 bytes
        client.SetMaxContentSize(100000);
        QVERIFY(!client.Get());
        QCOMPARE(client.ErrorCode(), int(CURLE_FILESIZE_EXCEEDED));
        // Only the size of any partial Content is bounded here; none at all also passes.
        QVERIFY(client.Content().size() <= 100000);
        // A limit equal to the body size lets the same request succeed, so 300000 bytes under a
        // limit of 300000 passes.
        client.SetMaxContentSize(300000);
        QVERIFY(client.Get());
    }

    // A secure page's address is never told to a plain one.
    void refererFromSecureToPlainIsDropped_data()
    {
        QTest::addColumn<QString>("referer");
        QTest::addColumn<QString>("sent");
        QTest::newRow("plain to plain")
            << QStringLiteral("http://svc.test/a") << QStringLiteral("[http://svc.test/a]");
        // The scheme check ignores case, so HTTPS in capitals counts as secure, and the whole
        // referer is dropped, query included.
        QTest::newRow("secure to plain")
            << QStringLiteral("HTTPS://svc.test/private?t=1") << QStringLiteral("[]");
    }

    void refererFromSecureToPlainIsDropped()
    {
        QFETCH(QString, referer);
        TMSNWinInet client;
        client.SetURL(Url(QStringLiteral("/referer")));
        client.SetReferer(referer);
        QVERIFY(client.Get());
        QTEST(client.ContentAsString(), "sent");
    }

    // ... nor along a redirect chain that leaves a secure server for a plain
    // one (libcurl sends the one Referer it was given on every hop).
    void refererAcrossRedirects_data()
    {
        QTest::addColumn<bool>("toSecure");
        QTest::addColumn<QString>("sent");
        QTest::newRow("secure to plain") << false << QStringLiteral("[]");
        QTest::newRow("secure to secure") << true << QStringLiteral("[https://svc.test/private]");
    }

    void refererAcrossRedirects()
    {
        QFETCH(bool, toSecure);
        const QTemporaryDir folder;
        const testsupport::SelfSignedCertificate certificate(
            folder.filePath(QStringLiteral("ca.pem")));
        // SSL_CERT_FILE points the TLS layer at the test certificate. The scope guard restores the
        // earlier value, or removes the variable if there was none, so later tests see the
        // environment unchanged.
        const QByteArray trustedBefore = qgetenv("SSL_CERT_FILE");
        qputenv("SSL_CERT_FILE", certificate.PemPath().toLocal8Bit());
        const auto restore = qScopeGuard([&] {
            if (trustedBefore.isNull())
                qunsetenv("SSL_CERT_FILE");
            else
                qputenv("SSL_CERT_FILE", trustedBefore);
        });
        // This server, built with the certificate, serves HTTPS on its own port; the shared plain
        // server is the non-secure destination.
        testsupport::LoopbackServer secure(certificate);
        const auto referer = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("[" + req.get_header_value("Referer") + "]", "text/plain");
        };
        secure.Route("/referer", referer);
        // The port is known once the server runs: the handler asks then.
        secure.Route("/hop", [&](const httplib::Request&, httplib::Response& res) {
            const QString next =
                toSecure ? secure.Url(QStringLiteral("/referer")) : Url(QStringLiteral("/referer"));
            // An absolute address, so in the secure-to-plain row the hop crosses to another server
            // and scheme.
            res.set_redirect(next.toStdString(), 302);
        });
        secure.Start();

        TMSNWinInet client;
        client.SetURL(secure.Url(QStringLiteral("/hop")));
        client.SetReferer(QStringLiteral("https://svc.test/private"));
        QVERIFY2(client.Get(), qPrintable(client.ErrorText()));
        QTEST(client.ContentAsString(), "sent");
        // /hop was fetched once, so the answer came through exactly one redirect.
        QCOMPARE(secure.HitsOf(QStringLiteral("/hop")), 1);
    }

    void headerHandlerDeclines()
    {
        TMSNWinInet client;
        client.SetURL(Url(QStringLiteral("/page")));
        int seen = 0;
        // OnHeaderReceived runs once the status is known and gets the libcurl handle. Clearing
        // retrieve declines the body: the call then reports Retrieval Denied, is not counted in
        // Failed and leaves no file.
        client.OnHeaderReceived = [&](TMSNWinInet&, CURL* request, int status, bool& retrieve) {
            QVERIFY(request);
            seen = status;
            retrieve = false;
        };
        QVERIFY(!client.GetToFile(Target()));
        QCOMPARE(seen, 200);
        QCOMPARE(client.Failed(), 0);
        QCOMPARE(client.ErrorText(), QStringLiteral("Retrieval Denied"));
        QVERIFY(FolderEntries().isEmpty());
    }

    void redirects()
    {
        TMSNWinInet client;
        client.SetURL(Url(QStringLiteral("/redirect")));
        QVERIFY(client.Get());
        QCOMPARE(client.ContentAsString(), QStringLiteral("<html>page</html>"));
        // SentHeaders describes the last hop, the request for /page, not the first request for
        // /redirect.
        QVERIFY(client.SentHeaders().startsWith(QLatin1String("GET /page ")));

        // With ouNoAutoRedirect the 302 itself is the answer, and as a status outside 2xx it is a
        // failure with that code.
        client.SetOpenURLOptions(TMSNWinInet::ouNoAutoRedirect);
        QVERIFY(!client.Get());
        QCOMPARE(client.ErrorCode(), 302);
        // Clearing the options lets the next request follow redirects again, so its failure comes
        // only from the file: target.
        client.SetOpenURLOptions({});

        // A redirect may lead to http and https only.
        client.SetURL(Url(QStringLiteral("/to-file")));
        QVERIFY(!client.Get());
        QCOMPARE(client.ErrorCode(), 302);
        QCOMPARE(client.Failed(), 1);
        QVERIFY(client.Content().isEmpty());
    }

    void httpsAddressUsesTls()
    {
        TCookie session;
        // A cookie for the loopback host is stored first, so a request reaching the plain server
        // in the clear would carry it too. Comparing hit counts before and after shows that no
        // request arrived.
        session.domain = QStringLiteral("127.0.0.1");
        session.name = QStringLiteral("MSPAuth");
        session.value = QStringLiteral("secret");
        TCookieStore::Instance().AddCookie(session);
        const std::size_t before = m_server->Hits().size();
        TMSNWinInet client;
        // The loopback server speaks plain HTTP: a TLS client cannot agree
        // with it, and no request (nor cookie) reaches it in the clear.
        client.SetURL(QStringLiteral("https://127.0.0.1:%1/page").arg(m_server->Port()));
        QVERIFY(!client.Get());
        QCOMPARE(client.ErrorText(), QStringLiteral("Unable to Send HTTP Request"));
        QCOMPARE(m_server->Hits().size(), before);
    }

    void cookiePiecesAccumulate()
    {
        TCookie first;
        first.domain = QStringLiteral("127.0.0.1");
        first.name = QStringLiteral("first");
        first.value = QStringLiteral("1");
        TCookieStore::Instance().AddCookie(first);
        TMSNWinInet client;
        client.SetURL(Url(QStringLiteral("/set-cookie")));
        QVERIFY(client.Get());
        // Cookies lists what was sent with requests, so after the first request it holds only the
        // stored first=1. fromserver=1 only arrives in that reply.
        QCOMPARE(client.Cookies(), QStringList{QStringLiteral("first=1")});
        client.SetURL(Url(QStringLiteral("/page")));
        QVERIFY(client.Get());
        // The list grows with each request: the first request's entry stays first, followed by the
        // two cookies sent on the second request in no fixed order. The rest is sorted before
        // comparing.
        QStringList cookies = client.Cookies();
        QCOMPARE(cookies.size(), 3);
        QCOMPARE(cookies.takeFirst(), QStringLiteral("first=1"));
        cookies.sort();
        QCOMPARE(cookies, (QStringList{QStringLiteral("first=1"), QStringLiteral("fromserver=1")}));
    }

    void requestWithoutCookiesKeepsCookies()
    {
        TMSNWinInet client;
        client.SetURL(Url(QStringLiteral("/page")));
        QVERIFY(client.Get());
        QVERIFY(client.Cookies().isEmpty());
        // With an empty store, no Cookie header reaches the server.
        QVERIFY(m_server->Hits().back().cookie.empty());
    }

    void localFileErrorsRaise()
    {
        TMSNWinInet client;
        client.SetURL(Url(QStringLiteral("/page")));
        // A missing parent folder is raised as TFileError instead of being reported as a failed
        // download.
        QVERIFY_THROWS_EXCEPTION(
            TFileError, client.GetToFile(m_folder + QStringLiteral("/no/such/folder.jpg")));
        // A folder under the name keeps it, as any other file would.
        QDir().mkpath(Target());
        QVERIFY(!client.GetToFile(Target()));
        // NameTaken is set for this case; the next test shows a vanished temporary file leaves it
        // false.
        QVERIFY(client.NameTaken());
        QVERIFY(QFileInfo(Target()).isDir());
        QCOMPARE(FolderEntries(), QStringList{kTarget});
    }

    // Another run took the file being written for a leftover and removed it:
    // this picture failed and is asked for again later; nothing is raised
    // that would end the run.
    void aTemporaryFileRemovedByOthersFailsThatPictureOnly()
    {
        TMSNWinInet client;
        client.SetURL(Url(QStringLiteral("/page")));
        // OnFileCheck runs while the download sits in a file beside the target. Removing every
        // entry except the target makes that file vanish, and returning true lets the client go on
        // to a last step that finds its file gone.
        client.OnFileCheck = [&](const QByteArray&, const QString&) {
            for (const QString& name : FolderEntries())
                if (name != kTarget)
                    QFile::remove(m_folder + QLatin1Char('/') + name);
            return true;
        };
        bool ok = true;
        // Any TFileError escaping here fails the test with its message, because this case must
        // come back as an ordinary failure.
        try {
            ok = client.GetToFile(Target());
        } catch (const TFileError& error) {
            QFAIL(qPrintable(error.Message()));
        }
        QVERIFY(!ok);
        QVERIFY(!client.NameTaken());
        QVERIFY(FolderEntries().isEmpty());
    }

    void garbageReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("body");
        // Replies that break HTTP framing must fail with empty Content: no or malformed status
        // line, a header without a colon, a cut-off head, or nothing at all. Odd bytes inside
        // header values, or a body of the announced length, must not stop the download.
        QTest::newRow("no status line")
            << QByteArray("garbage\r\n\r\nbody") << false << QByteArray();
        QTest::newRow("binary head")
            << QByteArray("\x00\xff\xfe\x01\r\n\x80\x81\r\n\r\n", 12) << false << QByteArray();
        QTest::newRow("status without reason")
            << QByteArray("HTTP/1.1 503\r\nContent-Length: 0\r\n\r\n") << false << QByteArray();
        QTest::newRow("nonsense status")
            << QByteArray("HTTP/1.1 abc def\r\n\r\n") << false << QByteArray();
        QTest::newRow("header line without colon")
            << QByteArray("HTTP/1.1 200 OK\r\nno colon here\r\nContent-Length: 4\r\n\r\nbody")
            << false << QByteArray();
        QTest::newRow("binary header values")
            << QByteArray("HTTP/1.1 200 OK\r\nX-\x01\x02: \xff\xfe\r\nSet-Cookie: \x80=\x81;;=\r\n"
                          "Content-Length: 4\r\n\r\nbody")
            << true << QByteArray("body");
        // 43 bytes: a 17-byte status line, a 19-byte length field, the 2-byte blank line and the
        // 5-byte body with its zero byte.
        QTest::newRow("binary body")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n\x00\x01\xff\r\n", 43)
            << true << QByteArray("\x00\x01\xff\r\n", 5);
        QTest::newRow("closed without reply") << QByteArray() << false << QByteArray();
        QTest::newRow("headers cut off")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << false << QByteArray();
    }

    void garbageReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        RawReplyServer server(reply);
        TMSNWinInet client;
        client.SetURL(server.Url(QStringLiteral("/x")));
        // A short time-out limits the wait on rows whose reply leaves the client expecting more
        // data.
        client.SetTimeOut(5);
        QCOMPARE(client.Get(), ok);
        QTEST(client.Content(), "body");
        QCOMPARE(client.Failed(), ok ? 0 : 1);
    }

    // What a file may be saved from: only a whole answer, decoded as it was
    // encoded, and ended as its transfer says (a length, the last chunk) or,
    // when the connection's end is its end, as its format ends.
    void oddAnswersToAFile_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("saved"); // empty: nothing may be saved
        const QByteArray picture = CameraJpeg();
        QTest::newRow("chunked, bytes after the end marker") << Chunked(picture, {}) << picture;
        QTest::newRow("chunked with a trailer")
            << Chunked(picture, "X-Checksum: 1234\r\n") << picture;
        QTest::newRow("gzip") << WithLength("HTTP/1.1 200 OK", "Content-Encoding: gzip\r\n",
                                            Compressed(picture, 31))
                              << picture;
        QTest::newRow("deflate") << WithLength("HTTP/1.1 200 OK", "Content-Encoding: deflate\r\n",
                                               Compressed(picture, 15))
                                 << picture;
        // An unknown Content-Encoding cannot be decoded, so nothing may be saved even though the
        // bytes are the whole picture.
        QTest::newRow("a coding nobody decodes")
            << WithLength("HTTP/1.1 200 OK", "Content-Encoding: x-squeezed\r\n", picture)
            << QByteArray();
        // A 206 holds only part of the resource, 1500 of 3030 bytes, and must not become the file.
        QTest::newRow("206 with half the picture")
            << WithLength("HTTP/1.1 206 Partial Content",
                          "Content-Range: bytes 0-1499/" + QByteArray::number(picture.size()) +
                              "\r\n",
                          picture.left(1500))
            << QByteArray();
        QTest::newRow("204 without a body")
            << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << QByteArray();
        // Without a length or chunking, the connection's close ends the body, and these 1500 bytes
        // stop before the picture's end marker.
        QTest::newRow("200, half a body, no length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n\r\n") +
                   picture.left(1500)
            << QByteArray();
        // 203 is a 2xx status, so a complete body sent with it is saved.
        QTest::newRow("203 from a proxy")
            << WithLength("HTTP/1.1 203 Non-Authoritative Information", {}, picture) << picture;
    }

    void oddAnswersToAFile()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, saved);
        RawReplyServer server(reply);
        TMSNWinInet client;
        client.SetURL(server.Url(QStringLiteral("/picture.jpg")));
        client.SetTimeOut(5);
        QCOMPARE(client.GetToFile(Target()), !saved.isEmpty());
        if (saved.isEmpty()) {
            QVERIFY(FolderEntries().isEmpty());
            return;
        }
        QCOMPARE(testsupport::ReadFile(Target()), saved);
        // SavedPath names the file holding the result, here the target itself; the adoption test
        // shows it can name another file.
        QCOMPARE(client.SavedPath(), Target());
    }

    // A compressed answer counts its decoded bytes against the bound, so a
    // small answer cannot unpack into a large one.
    void decodedBytesAreBounded()
    {
        // 400003 decoded bytes compress far below the 100000 limit, so only counting decoded bytes
        // can trip the bound.
        const QByteArray zeros(400000, '\0');
        RawReplyServer server(WithLength("HTTP/1.1 200 OK", "Content-Encoding: gzip\r\n",
                                         Compressed(QByteArray("\xFF\xD8\xFF", 3) + zeros, 31)));
        TMSNWinInet client;
        client.SetURL(server.Url(QStringLiteral("/picture.jpg")));
        client.SetMaxContentSize(100000);
        QVERIFY(!client.GetToFile(Target()));
        QCOMPARE(client.ErrorCode(), int(CURLE_FILESIZE_EXCEEDED));
        QVERIFY(FolderEntries().isEmpty());
    }

    // The bytes already lie under another of the picture's names: that file
    // stands for the download, and no copy is written.
    void aFileWithTheSameBytesIsAdopted()
    {
        const QByteArray picture = CameraJpeg();
        const QString other = m_folder + QStringLiteral("/picture (2).jpg");
        // The candidate with different bytes is listed first, so adoption must compare contents
        // and not simply take the first name offered.
        testsupport::WriteFile(m_folder + QStringLiteral("/picture (3).jpg"), "other bytes");
        testsupport::WriteFile(other, picture);
        RawReplyServer server(WithLength("HTTP/1.1 200 OK", {}, picture));
        TMSNWinInet client;
        client.SetURL(server.Url(QStringLiteral("/picture.jpg")));
        client.AdoptableFiles = [&] {
            return QStringList{m_folder + QStringLiteral("/picture (3).jpg"), other};
        };
        QVERIFY(client.GetToFile(Target()));
        QCOMPARE(client.SavedPath(), other);
        QVERIFY(!QFile::exists(Target()));
        // Only the two prepared files remain: nothing was written under the target name and
        // nothing was left beside it.
        QCOMPARE(FolderEntries().size(), 2);
    }

    void connectionsAreReusedAcrossClients()
    {
        LoopbackServer server;
        server.Http().Get("/small", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(2000, 'p'), "image/jpeg");
        });
        server.Start();
        for (int i = 0; i < 6; ++i) {
            TMSNWinInet client;
            client.SetURL(server.Url(QStringLiteral("/small")));
            QVERIFY(client.GetToFile(Target()));
        }
        QCOMPARE(server.Hits().size(), std::size_t(6));
        // Six clients in a row, each destroyed after its download, share one connection, so reuse
        // must outlast a single client object.
        QCOMPARE(server.Connections(), std::size_t(1));
    }

    void parallelClients()
    {
        LoopbackServer server;
        server.Http().Get(R"(/small/(\d+))",
                          [](const httplib::Request& req, httplib::Response& res) {
                              // Each reply sets its own cookie and returns its number, so a
                              // response mixed up between threads would give a mismatched body.
                              res.set_header("Set-Cookie", "n=" + req.matches[1].str());
                              res.set_content(req.matches[1].str(), "text/plain");
                          });
        server.Start();
        constexpr int kThreads = 6;
        constexpr int kFetches = 15;
        std::atomic<int> good{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kFetches; ++i) {
                    // t * 100 + i is unique per thread and fetch, because i stays below 15.
                    const QString number = QString::number(t * 100 + i);
                    TMSNWinInet client;
                    client.SetURL(server.Url(QStringLiteral("/small/") + number));
                    if (client.Get() && client.ContentAsString() == number)
                        ++good;
                }
            });
        }
        // Joining every thread before checking makes the counter and the server figures final.
        for (auto& thread : threads)
            thread.join();
        QCOMPARE(good.load(), kThreads * kFetches);
        // Each thread keeps at most one connection busy at a time.
        QVERIFY(server.Connections() <= std::size_t(kThreads));
    }
};

QTEST_GUILESS_MAIN(TestWinInet)
#include "tst_wininet.moc"
