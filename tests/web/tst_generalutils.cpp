/*
 * Checks the utility's page and file fetches, retries, link extraction, absolute-link building and
 * debug copies against a loopback HTTP server started once per suite. initTestCase registers fixed
 * routes: a small page, a 404, a picture, a /flaky route that fails a set number of times for each
 * distinct query, and two pages just under and just over kMaxPageBytes. init resets the options,
 * deletes the debug folder and clears the shared cookie store before each test. Service supplies
 * the base address that absolute links are built on. The fetches themselves go to full URLs that
 * the loopback server hands out.
 */
#include "core/datafolders.h"
#include "core/tfileerror.h"
#include "core/tmsndownloadoptions.h"
#include "tests/support/loopbackserver.h"
#include "tests/support/sandbox.h"
#include "web/tcookiestore.h"
#include "web/tgeneralutils.h"

#include <QDir>
#include <QDirIterator>
#include <QtTest>

#include <curl/curl.h>

#include <map>
#include <mutex>
#include <thread>

using testsupport::LoopbackServer;

namespace {

TServiceConfig Service()
{
    TServiceConfig service;
    // Only the base is set. The absoluteLinks rows expect exactly this scheme, host and port in
    // front of rooted and relative links.
    service.strServiceBase = QStringLiteral("http://127.0.0.2:8380/");
    return service;
}

// Every file below the folder, relative to it.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    // Hidden makes dot-named files count too. The sort below makes comparisons independent of
    // directory order.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

class TestGeneralUtils : public QObject
{
    Q_OBJECT

private:
    LoopbackServer* m_server = nullptr;
    TMSNDownloadOptions m_options;
    QByteArray m_bigPage;
    // Guards m_flakyCount, because the server may run handlers on several threads at once.
    std::mutex m_flakyMutex;
    // Holds a count of requests seen for each distinct /flaky query string.
    std::map<std::string, int> m_flakyCount;

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::SandboxRoot();
        // A page just within the bound of pages: ordinary markup, a link
        // every few hundred bytes.
        const QByteArray row("<tr><td class=\"c\">Some text of a row &amp; more</td>"
                             "<td><a href=\"album?albumlist=1&amp;x=2\">album</a></td>"
                             "<td><img src=\"thumb.jpg\"></td></tr>\n");
        // The row count is rounded down from kMaxPageBytes minus 100. The wrapping markup adds 64
        // bytes, so /big ends at least 36 bytes below the bound, and the 200 extra spaces of
        // /too-big push it over.
        m_bigPage = "<html><body><table>" +
                    row.repeated((TGeneralUtils::kMaxPageBytes - 100) / row.size()) +
                    "</table><a href=\"last\">last</a></body></html>";
        m_server = new LoopbackServer;
        httplib::Server& http = m_server->Http();
        http.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<a href=\"one\">1</a>", "text/html");
        });
        http.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("gone", "text/html");
        });
        http.Get("/picture.jpg", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("JPEG bytes", "image/jpeg");
        });
        // Fails with the status of its query the number of times it asks, then answers.
        http.Get("/flaky", [this](const httplib::Request& req, httplib::Response& res) {
            std::string key;
            // The key joins every query parameter. Each new id, and the &file and &stopped
            // variants, therefore starts a counter of its own.
            for (const auto& [name, value] : req.params)
                key += name + '=' + value + '&';
            const int times = std::stoi(req.get_param_value("times"));
            std::lock_guard lock(m_flakyMutex);
            // This is a post-increment. With times=2, the requests at counts 0 and 1 get the
            // failing status, and the third gets the picture.
            if (m_flakyCount[key]++ < times) {
                res.status = std::stoi(req.get_param_value("status"));
                res.set_content("busy", "text/html");
                return;
            }
            res.set_content("JPEG bytes", "image/jpeg");
        });
        http.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
            // The size is passed explicitly, so the content is not cut at the first NUL byte.
            res.set_content(m_bigPage.constData(), std::size_t(m_bigPage.size()), "text/html");
        });
        http.Get("/too-big", [this](const httplib::Request&, httplib::Response& res) {
            const QByteArray page = m_bigPage + QByteArray(200, ' ');
            res.set_content(page.constData(), std::size_t(page.size()), "text/html");
        });
        m_server->Start();
    }

    void cleanupTestCase() { delete m_server; }

    void init()
    {
        m_options = TMSNDownloadOptions();
        QDir(DebugFolder()).removeRecursively();
        TCookieStore::Instance().Clear();
    }

    void fetchPageSendsAgentAndReferer()
    {
        const TGeneralUtils utils(m_options, Service());
        int status = -1;
        QString text;
        // The spaces and tab around the address check that FetchPage trims it; the recorded hit
        // path must still be plain /page.
        QVERIFY(utils.FetchPage(QStringLiteral("  ") + m_server->Url(QStringLiteral("/page")) +
                                    QStringLiteral(" \t"),
                                QStringLiteral("http://127.0.0.2/ref"), status, text));
        QCOMPARE(text, QStringLiteral("<a href=\"one\">1</a>"));
        const auto hit = m_server->Hits().back();
        // The header is written out literally, so this test fixes the exact string the server
        // sees.
        QCOMPARE(hit.userAgent, std::string("Mozilla/4.0 (compatible; MSIE 6.0; Win32)"));
        QCOMPARE(hit.referer, std::string("http://127.0.0.2/ref"));
        QCOMPARE(hit.path, std::string("/page"));
    }

    void fetchPageFailure()
    {
        const TGeneralUtils utils(m_options, Service());
        int status = 0;
        // Starting from stale text shows that a failed fetch empties text rather than leaving old
        // content in it.
        QString text = QStringLiteral("stale");
        QVERIFY(
            !utils.FetchPage(m_server->Url(QStringLiteral("/missing")), QString(), status, text));
        QCOMPARE(status, 404);
        QVERIFY(text.isEmpty());
        // Port 1 on loopback should refuse the connection. Only a non-zero status is required, not
        // a particular code.
        QVERIFY(!utils.FetchPage(QStringLiteral("http://127.0.0.1:1/"), QString(), status, text));
        QVERIFY(status != 0);
    }

    void fetchFileCreatesFolder()
    {
        const QString root = testsupport::FreshFolder(QStringLiteral("fetchfile"));
        const QString path = root + QStringLiteral("/group/album name/picture.jpg");
        const TGeneralUtils utils(m_options, Service());
        int status = 0;
        QVERIFY(utils.FetchFile(m_server->Url(QStringLiteral("/picture.jpg")), QString(), status,
                                path));
        QCOMPARE(testsupport::ReadFile(path), QByteArray("JPEG bytes"));
        QVERIFY(!utils.FetchFile(m_server->Url(QStringLiteral("/missing")), QString(), status,
                                 root + QStringLiteral("/other/missing.jpg")));
        QCOMPARE(status, 404);
        // The failed fetch left neither a file nor its folder. Only the first picture is below
        // root.
        QCOMPARE(FilesBelow(root), QStringList{QStringLiteral("group/album name/picture.jpg")});
        // A file where the folder should be is a local error.
        testsupport::WriteFile(root + QStringLiteral("/blocked"), "file");
        // A local filesystem failure throws TFileError instead of returning false with a status,
        // unlike the 404 above.
        QVERIFY_THROWS_EXCEPTION(
            TFileError, utils.FetchFile(m_server->Url(QStringLiteral("/picture.jpg")), QString(),
                                        status, root + QStringLiteral("/blocked/picture.jpg")));
    }

    // Transient failures are tried again with growing pauses, up to three
    // times; others, and a stop, end the fetch at once.
    void transientFailuresAreRetried_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("times");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("requests");
        // requests counts the first try plus the retries. 500 failing twice takes 3 requests and
        // 503 failing three times takes 4. 429 failing nine times gives up after 4, while 403 and
        // 404 are asked only once.
        QTest::newRow("500 twice") << 500 << 2 << true << 3;
        QTest::newRow("503 three times") << 503 << 3 << true << 4;
        QTest::newRow("429 for ever") << 429 << 9 << false << 4;
        QTest::newRow("403 is final") << 403 << 1 << false << 1;
        QTest::newRow("404 is final") << 404 << 1 << false << 1;
    }

    void transientFailuresAreRetried()
    {
        QFETCH(int, status);
        QFETCH(int, times);
        QFETCH(bool, ok);
        QFETCH(int, requests);
        // A static counter gives each row, and each repeated run, a fresh id and so a fresh /flaky
        // counter.
        static int id = 0;
        const QString address = m_server->Url(
            QStringLiteral("/flaky?id=%1&status=%2&times=%3").arg(++id).arg(status).arg(times));
        TGeneralUtils utils(m_options, Service());
        utils.SetFirstRetryPause(5);
        utils.SetFirstServerPause(5); // 429 and 503 without Retry-After
        const QString root = testsupport::FreshFolder(QStringLiteral("retries"));
        // The page fetch runs first. The file fetch adds &file so it meets the same failures on a
        // new counter.
        for (const bool file : {false, true}) {
            const std::size_t before = m_server->Hits().size();
            int code = 0;
            QString text;
            const bool fetched = file
                                     ? utils.FetchFile(address + QStringLiteral("&file"), QString(),
                                                       code, root + QStringLiteral("/p.jpg"))
                                     : utils.FetchPage(address, QString(), code, text);
            QCOMPARE(fetched, ok);
            QCOMPARE(int(m_server->Hits().size() - before), requests);
            // On success the code is 0, not 200. On failure it is the last HTTP status seen.
            QCOMPARE(code, ok ? 0 : status);
        }
        // A stop asked for ends the retries.
        bool stop = false;
        // The abort check replaces any earlier one. The stop flag is already true before the fetch
        // starts, so at most one request may go out.
        utils.SetAbortCheck([&stop] { return stop; });
        const std::size_t before = m_server->Hits().size();
        int code = 0;
        QString text;
        stop = true;
        QVERIFY(!utils.FetchPage(address + QStringLiteral("&stopped"), QString(), code, text));
        QVERIFY(m_server->Hits().size() - before <= 1);
    }

    void extractLinksAsWritten()
    {
        const QString page = QStringLiteral(
            "<html><body><A HREF=\"First.html\">x</A><a name=\"anchor\">no href</a>"
            "<p><a href='/g/pictures?Page=2&amp;x=%20y'>y</a></p>"
            "<a href=plain?albumlist=a&b>z</a><a href=\"\">empty</a>"
            "<script>document.write('<a href=\"script\">')</script>"
            "<!-- <a href=\"comment\"> --><a href=\"&#x41;&eacute; b\">q</a>"
            "<img src=\"one.jpg\"><IMG SRC='_Secure/two.jpg' alt=x><img alt=nosrc></body></html>");
        const TGeneralUtils utils(m_options, Service());
        // The list starts non-empty, to show that ExtractLinks replaces its contents rather than
        // appending to them.
        QStringList list{QStringLiteral("left over")};
        utils.ExtractLinks(page, list);
        // Tag names match in any case, and an anchor without href adds nothing. An empty href
        // gives an empty string, and unquoted values run to the next >. Script and comment
        // contents are skipped, and &amp;, numeric and named references are decoded.
        QCOMPARE(list, (QStringList{QStringLiteral("First.html"),
                                    QStringLiteral("/g/pictures?Page=2&x=%20y"),
                                    QStringLiteral("plain?albumlist=a&b"), QString(),
                                    QStringLiteral("A\u00e9 b")}));
        // The same list is refilled with image sources only. The single-quoted, upper-case one
        // counts, and an img without src is skipped.
        utils.ExtractImageSources(page, list);
        QCOMPARE(list, (QStringList{QStringLiteral("one.jpg"), QStringLiteral("_Secure/two.jpg")}));
    }

    void absoluteLinks_data()
    {
        QTest::addColumn<QString>("basePath");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("absolute");
        const auto at = [](const char* path) -> QString {
            return QStringLiteral("http://127.0.0.2:8380") + QLatin1String(path);
        };
        QTest::newRow("relative, empty base path") << ""
                                                   << "group" << at("/group");
        QTest::newRow("rooted, empty base path") << ""
                                                 << "/group" << at("/group");
        QTest::newRow("relative with base path")
            << "/g"
            << "album?albumlist=1" << at("/g/album?albumlist=1");
        QTest::newRow("rooted with base path") << "/g"
                                               << "/pictures" << at("/g/pictures");
        // A lone slash comes back unchanged, with no host in front.
        QTest::newRow("root alone") << "/g"
                                    << "/"
                                    << "/";
        // http and https links in any letter case are kept exactly as written.
        QTest::newRow("http kept") << "/g"
                                   << "http://other/x"
                                   << "http://other/x";
        QTest::newRow("HTTP kept") << "/g"
                                   << "HTTP://Other/X"
                                   << "HTTP://Other/X";
        QTest::newRow("Http kept") << "/g"
                                   << "hTtP://o/"
                                   << "hTtP://o/";
        QTest::newRow("https kept") << ""
                                    << "https://s/x"
                                    << "https://s/x";
        // Other schemes are not recognised, so they are treated like a relative path and get the
        // host prefix.
        QTest::newRow("javascript prefixed") << ""
                                             << "javascript:iagree(document.adultcontent)"
                                             << at("/javascript:iagree(document.adultcontent)");
        QTest::newRow("mailto prefixed") << ""
                                         << "mailto:a@b" << at("/mailto:a@b");
        QTest::newRow("empty link") << ""
                                    << "" << at("/");
    }

    void absoluteLinks()
    {
        QFETCH(QString, basePath);
        QFETCH(QString, link);
        const TGeneralUtils utils(m_options, Service());
        QStringList list;
        // Each link is written twice to show duplicates are kept. It is HTML-escaped so that & and
        // quotes reach the extractor intact after decoding.
        utils.ExtractAbsoluteLinks(
            QStringLiteral("<a href=\"%1\">x</a><a href=\"%1\">y</a>").arg(link.toHtmlEscaped()),
            basePath, list);
        QFETCH(QString, absolute);
        QCOMPARE(list, (QStringList{absolute, absolute}));
    }

    void absoluteLinksKeepTheMainThreadResponsive()
    {
        const TGeneralUtils utils(m_options, Service());
        const QString page = QStringLiteral("<a href=a>1</a><a href=b>2</a>");
        bool handled = false;
        // A zero-delay timer fires only when events are processed. handled being true therefore
        // shows the call pumped the main thread's event loop.
        QTimer::singleShot(0, this, [&] { handled = true; });
        QStringList list;
        utils.ExtractAbsoluteLinks(page, QString(), list);
        QVERIFY(handled);
        // Elsewhere nothing is pumped: the thread has no windows.
        QStringList fromWorker;
        // On a worker thread no events are processed, but the list must still be the same.
        std::thread worker([&] { utils.ExtractAbsoluteLinks(page, QString(), fromWorker); });
        worker.join();
        QCOMPARE(fromWorker, list);
    }

    void debugCopies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "login.html"
                               << "login.html";
        QTest::newRow("backslash folders") << "group\\album one\\page1.html"
                                           << "group/album one/page1.html";
        QTest::newRow("slash folders") << "group/page.html"
                                       << "group/page.html";
        // Parent-folder parts become underscores, so nothing lands outside the debug folder. A
        // leading slash is simply dropped.
        QTest::newRow("parent folders stay inside") << "..\\..\\evil.html"
                                                    << "_/_/evil.html";
        QTest::newRow("absolute stays inside") << "/etc/passwd"
                                               << "etc/passwd";
        // Each part follows the rule of saved pictures' names.
        QTest::newRow("control characters") << "a\u0001b\nc.html"
                                            << "a_b_c.html";
        // The direction control is removed rather than replaced, so the name on disk reads in its
        // true order.
        QTest::newRow("direction controls") << "g\\photo\u202elmth.exe"
                                            << "g/photolmth.exe";
        // 300 n's plus .html become 250 n's plus .html. The stem is cut and the extension kept.
        QTest::newRow("long name keeps its extension")
            << QString(QString(300, QLatin1Char('n')) + QStringLiteral(".html"))
            << QString(QString(250, QLatin1Char('n')) + QStringLiteral(".html"));
        QTest::newRow("doubled separators") << "g\\\\a//p.html"
                                            << "g/a/p.html";
    }

    void debugCopies()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        m_options.boolDebugDownloads = true;
        const TGeneralUtils utils(m_options, Service());
        // Each line is written followed by a newline, encoded as UTF-8.
        utils.SaveDebugLines(name, {QStringLiteral("one"), QStringLiteral("two \u00e9")});
        QCOMPARE(FilesBelow(DebugFolder()), QStringList{file});
        QCOMPARE(testsupport::ReadFile(DebugFolder() + QLatin1Char('/') + file),
                 QStringLiteral("one\ntwo \u00e9\n").toUtf8());
        // A newer copy replaces the older one.
        utils.SaveDebugText(name, QStringLiteral("a\r\nb\rc\n\nd\n"));
        // CR LF and lone CR both become LF, and the empty line between c and d is kept.
        QCOMPARE(testsupport::ReadFile(DebugFolder() + QLatin1Char('/') + file),
                 QByteArray("a\nb\nc\n\nd\n"));
    }

    void nothingWrittenWhenDebuggingIsOff()
    {
        m_options.boolDebugDownloads = false;
        const TGeneralUtils utils(m_options, Service());
        utils.SaveDebugText(QStringLiteral("g\\home.html"), QStringLiteral("text"));
        utils.SaveDebugLines(QStringLiteral("g\\lines.html"), {QStringLiteral("x")});
        // Not even the debug folder is created while the option is off.
        QVERIFY(!QFileInfo::exists(DebugFolder()));
    }

    void unusableDebugNamesAreIgnored()
    {
        m_options.boolDebugDownloads = true;
        const TGeneralUtils utils(m_options, Service());
        // An empty name and a name made only of separators produce no file and raise no error.
        utils.SaveDebugText(QString(), QStringLiteral("x"));
        utils.SaveDebugText(QStringLiteral("\\\\"), QStringLiteral("x"));
        QVERIFY(FilesBelow(DebugFolder()).isEmpty());
        // A folder where the file should be: the write fails quietly.
        QDir().mkpath(DebugFolder() + QStringLiteral("/taken.html"));
        utils.SaveDebugText(QStringLiteral("taken.html"), QStringLiteral("x"));
        // The folder in the way is left as it was.
        QVERIFY(QFileInfo(DebugFolder() + QStringLiteral("/taken.html")).isDir());
    }

    // Several workers read pages at once: a page past the bound is refused,
    // and not asked for again (it would be as large again).
    void aPageLargerThanPagesAreIsRefused()
    {
        const TGeneralUtils utils(m_options, Service());
        int status = 0;
        QString text;
        const int before = m_server->HitsOf(QStringLiteral("/too-big"));
        QVERIFY(
            !utils.FetchPage(m_server->Url(QStringLiteral("/too-big")), QString(), status, text));
        // The status is curl's file-size error code. The single new hit shows an oversized page is
        // not retried.
        QCOMPARE(status, int(CURLE_FILESIZE_EXCEEDED));
        QCOMPARE(m_server->HitsOf(QStringLiteral("/too-big")), before + 1);
    }

    void aPageJustWithinTheBound()
    {
        const TGeneralUtils utils(m_options, Service());
        int status = 0;
        QString text;
        QVERIFY(utils.FetchPage(m_server->Url(QStringLiteral("/big")), QString(), status, text));
        // The page is pure ASCII, so its byte count equals its character count.
        QCOMPARE(text.size(), m_bigPage.size());
        QStringList links;
        utils.ExtractLinks(text, links);
        const qsizetype rows = m_bigPage.count("<tr>");
        // One link per row plus the closing last link; the img sources are not counted among
        // links.
        QCOMPARE(links.size(), rows + 1);
        QCOMPARE(links.first(), QStringLiteral("album?albumlist=1&x=2"));
        QCOMPARE(links.last(), QStringLiteral("last"));
    }
};

QTEST_GUILESS_MAIN(TestGeneralUtils)
#include "tst_generalutils.moc"
