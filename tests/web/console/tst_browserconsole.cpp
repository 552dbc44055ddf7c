#include "core/textutil.h"
#include "tests/support/loopbackserver.h"
#include "tests/support/recordingshell.h"
#include "tests/support/webenginetest.h"
#include "tests/ui/modalanswers.h"
#include "tests/web/console/consolepages.h"
#include "tests/web/tracerecorder.h"
#include "ui/tfrmmsnbrowser.h"
#include "web/console/tconsolebrowserdata.h"
#include "web/tcookie.h"
#include "web/tcookiestore.h"
#include "web/tmsnwininet.h"
#include "web/tpagesequences.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QNetworkCookie>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QToolBar>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <unistd.h>

namespace {

using testsupport::RecordingShell;

// Records the settles' limits and settles within a short time.
class RecordingSequences : public TPageSequences
{
public:
    using TPageSequences::TPageSequences;
    QList<int> pauses;

protected:
    void Settle(int limitMs) override
    {
        pauses << limitMs;
        TPageSequences::Settle(200);
    }
};

TPagePauses TestPauses()
{
    TPagePauses pauses;
    pauses.waitLimitMs = 8000;
    return pauses;
}

QString FormState(TBrowserConsole& console)
{
    return console
        .EvaluateScript(QStringLiteral(
            "[document.getElementsByName('user')[0].value, document.getElementsByName('user')[1]"
            ".value, String(document.getElementsByName('cbConsent')[0].checked), "
            "String(document.getElementsByName('cbconsent')[0].checked), "
            "document.getElementById('log').textContent].join('|')"))
        .value_or(QString())
        .toString();
}

} // namespace

class TestBrowserConsole : public QObject
{
    Q_OBJECT

    testsupport::LoopbackServer m_server;
    std::unique_ptr<TBrowserConsole> m_console;
    std::unique_ptr<TfrmMSNBrowser> m_window;
    std::unique_ptr<RecordingSequences> m_sequences;
    std::atomic<bool> m_finished{false};
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
    RecordingShell m_shell;

    QString url(const char* path) const { return m_server.Url(QLatin1String(path)); }
    // The Cookie header of a page load in the console.
    QString consoleCookies()
    {
        QStringList lines;
        m_sequences->OpenPage(url("/echo"), lines);
        return lines.join(QLatin1Char('\n'));
    }
    bool open(const char* path)
    {
        QStringList lines;
        return m_sequences->OpenPage(url(path), lines);
    }
    // A console that has loaded nothing, its window and sequences. The one
    // before goes first: two consoles of one process would open the same
    // profile storage on disk at once.
    void makeConsole()
    {
        m_sequences.reset();
        m_window.reset();
        m_console.reset();
        TServiceConfig config;
        config.strServiceBase = url("/");
        config.strWebSite = QStringLiteral("http://127.0.0.9/maker/");
        m_console = std::make_unique<TBrowserConsole>();
        m_window = std::make_unique<TfrmMSNBrowser>(*m_console, config, m_shell);
        m_window->show();
        m_sequences = std::make_unique<RecordingSequences>(*m_console, TestPauses());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server.Page("/noforms", kNoForms);
        m_server.Page("/twoforms", kTwoForms);
        m_server.Page("/anchors", kAnchors);
        m_server.Page("/clicktorefresh", kClickToRefresh);
        m_server.Page("/refreshing", kRefreshing);
        m_server.Page("/target", "<html><body>target page</body></html>");
        m_server.Route("/redirect", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/target");
        });
        m_server.Route("/broken", [](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(100000, "text/html",
                                          [](size_t, size_t, httplib::DataSink&) { return false; });
        });
        m_server.Page("/scriptredirect", kScriptRedirect);
        m_server.Page("/refreshsoon", kRefreshSoon);
        m_server.Page("/stringtimer", kStringTimerRedirect);
        m_server.Page("/interval", kIntervalRedirect);
        m_server.Page("/clicktorefreshsoon", kClickToRefreshSoon);
        m_server.Page("/latecontent", kLateContent);
        m_server.Route("/slowanswer", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            response.set_content("late answer", "text/plain");
        });
        m_server.Page("/fartimer", kFarTimer);
        m_server.Page("/heldrequest", kHeldRequest);
        m_server.Route("/held", [this](const httplib::Request&, httplib::Response& response) {
            m_released.wait_for(std::chrono::seconds(30));
            response.set_content("released", "text/plain");
        });
        m_server.Page("/scripterror", kScriptError);
        m_server.Page("/popups", kPopUps);
        m_server.Page("/spin", kSpin);
        m_server.Route("/loop1", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/loop2");
        });
        m_server.Route("/loop2", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/loop1");
        });
        m_server.Route("/huge", [](const httplib::Request&, httplib::Response& response) {
            std::string body = "<html><body>\n";
            for (int i = 0; i < kHugeLines; ++i)
                body += "<p>a line of a very large document</p>\n";
            response.set_content(body + "</body></html>", "text/html");
        });
        m_server.Route("/endless", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "text/html", [this](size_t, httplib::DataSink& sink) {
                    sink.write("<p>more</p>\n", 12);
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return !m_finished.load() && sink.is_writable();
                });
        });
        m_server.Page("/mygroups", "<html>my groups</html>");
        m_server.Page("/setcookie", kSetCookie);
        m_server.Route("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("<html><body>cookies: " + request.get_header_value("Cookie") +
                                     "</body></html>",
                                 "text/html");
        });
        m_server.Route("/setdirect", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Set-Cookie", "fromFetch=7; Path=/");
            response.set_content("set", "text/plain");
        });
        m_server.Start();
        makeConsole();
    }

    void engineSandbox()
    {
        QCOMPARE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), geteuid() == 0);
    }

    void captureBeforeAnyLoad()
    {
        makeConsole();
        QStringList lines{QStringLiteral("kept")};
        QVERIFY(!m_console->CaptureDocument(lines));
        QCOMPARE(lines, QStringList{QStringLiteral("kept")});
    }

    void formOperations_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("state");

        const auto row = [](const char* name, const char* page, const char* operation,
                            const char* field, const char* value, bool result, const char* state) {
            QTest::newRow(name) << QString::fromLatin1(page) << QString::fromLatin1(operation)
                                << QString::fromLatin1(field) << QString::fromLatin1(value)
                                << result << QString::fromLatin1(state);
        };
        row("no forms: value", "/noforms", "value", "user", "x", false, "");
        row("no forms: check", "/noforms", "check", "user", "", false, "");
        row("no forms: click", "/noforms", "click", "user", "kept", false, "");
        row("value in both forms", "/twoforms", "value", "user", "x", true, "x|x|false|false|");
        row("name with blanks and other case", "/twoforms", "value", "  USER ", "y", true,
            "y|y|false|false|");
        row("check in both forms", "/twoforms", "check", "CBCONSENT", "", true, "a|b|true|true|");
        row("click by name clicks the first", "/twoforms", "click", "go", "", true,
            "a|b|false|false|1");
        row("click by value only", "/twoforms", "click", "", " continue ", true,
            "a|b|false|false|3");
        // Each element is tested by value, then by name: the first in order wins.
        row("first element matching by value or name", "/twoforms", "click", "go", "CONTINUE", true,
            "a|b|false|false|1");
        row("nothing matches", "/twoforms", "click", "stop", "Stop", false, "a|b|false|false|");
        row("unknown field", "/twoforms", "value", "pass", "x", false, "a|b|false|false|");
    }

    void formOperations()
    {
        QFETCH(QString, page);
        QFETCH(QString, operation);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, result);
        QFETCH(QString, state);

        QVERIFY(open(page.toLatin1().constData()));
        if (operation == QLatin1String("value"))
            QCOMPARE(m_console->SetFieldValue(name, value), result);
        else if (operation == QLatin1String("check"))
            QCOMPARE(m_console->SetCheckBox(name, true), result);
        else
            QCOMPARE(m_console->ClickControl(name, value), result);

        if (page == QLatin1String("/noforms")) {
            const auto kept = m_console->EvaluateScript(
                QStringLiteral("document.getElementsByName('user')[0].value + '|' + "
                               "document.getElementById('log').textContent"));
            QCOMPARE(kept.value_or(QString()).toString(), QStringLiteral("kept|"));
        } else {
            QCOMPARE(FormState(*m_console), state);
        }
    }

    void anchorTargets()
    {
        QStringList targets{QStringLiteral("old")};
        QVERIFY(open("/anchors"));
        QVERIFY(!m_console->ListAnchorTargets(targets));
        QCOMPARE(targets, (QStringList{url("/g/one?x=1"), QStringLiteral("http://127.0.0.9/two"),
                                       url("/three.html")}));

        QVERIFY(open("/twoforms"));
        QVERIFY(m_console->ListAnchorTargets(targets));
        QVERIFY(targets.isEmpty());
    }

    void captureKeepsTheMarkup()
    {
        QStringList lines;
        QVERIFY(m_sequences->OpenPage(url("/refreshing"), lines));
        const QString text = lines.join(QLatin1Char('\n'));
        QVERIFY(lines.size() > 2);
        QVERIFY(ContainsText(text, QStringLiteral("HTTP-EQUIV")));
        QVERIFY(ContainsText(text, QStringLiteral("\"REFRESH\"")));
        QCOMPARE(m_console->LocationURL(), url("/refreshing"));
    }

    void redirectIsCapturedWithoutReload()
    {
        QStringList lines;
        const int before = m_server.HitsOf(QStringLiteral("/redirect"));
        QVERIFY(m_sequences->OpenPage(url("/redirect"), lines));
        QCOMPARE(m_server.HitsOf(QStringLiteral("/redirect")), before + 1);
        QVERIFY(lines.join(QString()).contains(QStringLiteral("target page")));
        QCOMPARE(m_console->LocationURL(), url("/target"));
    }

    void pageThatNeverCompletes()
    {
        TraceRecorder traces;
        QStringList lines{QStringLiteral("old")};
        QVERIFY(!m_sequences->OpenPage(url("/broken"), lines));
        QVERIFY(lines.isEmpty());
        QVERIFY(traces.texts().contains(QStringLiteral("Tries Exceeded...")));
        QCOMPARE(m_server.HitsOf(QStringLiteral("/broken")), 7);
    }

    void clickedPageWithMetaRefresh()
    {
        QVERIFY(open("/clicktorefresh"));
        QStringList lines;
        m_sequences->pauses.clear();
        m_sequences->ClickAndCapture(QStringLiteral("go"), QString(), lines);
        QVERIFY(lines.join(QString()).contains(QStringLiteral("wait")));
        QCOMPARE(m_sequences->pauses, (QList<int>{2000, 2000, 2000}));
    }

    // The page is taken once it is quiet, and what its scripts, meta refresh
    // or own requests do within the settle is still followed.
    // The console leaves by the downloads' proxy with all of its address, or
    // says why it cannot.
    void engineProxy_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("type"); // -1: none
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("refused");
        QTest::newRow("http with credentials")
            << QStringLiteral("http://ann:p%40ss@proxy.example:3128")
            << int(QNetworkProxy::HttpProxy) << QStringLiteral("proxy.example") << 3128
            << QStringLiteral("ann") << QStringLiteral("p@ss") << false;
        QTest::newRow("http, the HTTP client's default port")
            << QStringLiteral("http://proxy.example") << int(QNetworkProxy::HttpProxy)
            << QStringLiteral("proxy.example") << 1080 << QString() << QString() << false;
        QTest::newRow("socks5h") << QStringLiteral("socks5h://proxy.example")
                                 << int(QNetworkProxy::Socks5Proxy)
                                 << QStringLiteral("proxy.example") << 1080 << QString()
                                 << QString() << false;
        QTest::newRow("socks4 refused") << QStringLiteral("socks4://proxy.example:1081") << -1
                                        << QString() << 0 << QString() << QString() << true;
        QTest::newRow("https refused") << QStringLiteral("https://proxy.example") << -1 << QString()
                                       << 0 << QString() << QString() << true;
        QTest::newRow("none") << QString() << -1 << QString() << 0 << QString() << QString()
                              << false;
    }

    void engineProxy()
    {
        QFETCH(QString, address);
        QFETCH(int, type);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, refused);
        QString refusal;
        const std::optional<QNetworkProxy> proxy = TBrowserConsole::EngineProxy(address, refusal);
        QCOMPARE(!refusal.isEmpty(), refused);
        // The refusal names the proxy but never its password.
        QVERIFY(!refusal.contains(QLatin1String("p%40ss")));
        QCOMPARE(proxy.has_value(), type >= 0);
        if (!proxy)
            return;
        QCOMPARE(int(proxy->type()), type);
        QCOMPARE(proxy->hostName(), host);
        QCOMPARE(int(proxy->port()), port);
        QCOMPARE(proxy->user(), user);
        QCOMPARE(proxy->password(), password);
    }

    void settleFollowsThePage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("click");
        QTest::addColumn<QString>("expected");
        QTest::newRow("script redirect after 500 ms")
            << QStringLiteral("/scriptredirect") << false << QStringLiteral("target page");
        QTest::newRow("timer of a string after 800 ms")
            << QStringLiteral("/stringtimer") << false << QStringLiteral("target page");
        QTest::newRow("interval, second tick after 800 ms")
            << QStringLiteral("/interval") << false << QStringLiteral("target page");
        QTest::newRow("meta refresh of 1 s")
            << QStringLiteral("/refreshsoon") << false << QStringLiteral("target page");
        QTest::newRow("click to a meta refresh of 1 s")
            << QStringLiteral("/clicktorefreshsoon") << true << QStringLiteral("target page");
        QTest::newRow("answer to a request of its own")
            << QStringLiteral("/latecontent") << false << QStringLiteral("late answer");
    }

    void settleFollowsThePage()
    {
        QFETCH(QString, page);
        QFETCH(bool, click);
        QFETCH(QString, expected);

        TPageSequences sequences(*m_console);
        QStringList lines;
        QVERIFY(sequences.OpenPage(m_server.Url(page), lines));
        if (click)
            sequences.ClickAndCapture(QStringLiteral("go"), QString(), lines);
        const QString text = lines.join(QLatin1Char('\n'));
        QVERIFY2(text.contains(expected), qPrintable(text));
    }

    void quietness()
    {
        // A timer due within the horizon keeps the page from being quiet; one
        // due later does not count.
        QVERIFY(open("/fartimer"));
        QTRY_VERIFY(m_console->QuietForMs(2000) > 0);
        QCOMPARE(m_console->QuietForMs(120000), 0);

        // A request of its own in flight keeps it busy until it is answered.
        QVERIFY(open("/heldrequest"));
        QCOMPARE(m_console->QuietForMs(2000), 0);
        m_release.set_value();
        QTRY_VERIFY(m_console->QuietForMs(2000) > 0);
    }

    void javaScriptAddress()
    {
        QVERIFY(open("/twoforms"));
        m_console->Navigate(QStringLiteral("javascript:log('%20js')"));
        QTRY_COMPARE(FormState(*m_console), QStringLiteral("a|b|false|false| js"));
    }

    void window()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Console - Harvella"));
        auto* tools = m_window->findChild<QToolBar*>(QStringLiteral("TBMain"));
        QVERIFY(tools);
        QStringList buttons;
        for (QAction* action : tools->actions())
            buttons << action->text();
        QCOMPARE(buttons.join(QLatin1Char(',')),
                 QStringLiteral("Back,Forward,Stop,Refresh,Home,Group List"));
        QVERIFY2(uitest::UnnamedControls(m_window.get()).isEmpty(),
                 qPrintable(uitest::UnnamedControls(m_window.get()).join(u' ')));

        QVERIFY(open("/noforms"));
        QVERIFY(open("/anchors"));
        auto* address = m_window->findChild<QLineEdit*>(QStringLiteral("IEAddressMain"));
        QVERIFY(address && address->isReadOnly());
        QCOMPARE(address->text(), url("/anchors"));
        QVERIFY(tools->actions().at(0)->isEnabled()); // back to the earlier pages

        // Home loads the service's group list page.
        tools->actions().at(4)->trigger();
        QTRY_COMPARE(m_console->LocationURL(), url("/mygroups"));
        // The address changes when the load starts; the next test's page must
        // not meet this load's end.
        QTRY_VERIFY_WITH_TIMEOUT(!m_console->Busy(), 30000);

        const QList<QAction*> menus = m_window->menuBar()->actions();
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus.first()->text(), QStringLiteral("Console"));
        const QList<QAction*> entries = menus.first()->menu()->actions();
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries.at(0)->text(), QStringLiteral("Group Downloader Home"));
        QCOMPARE(entries.at(1)->text(), QStringLiteral("MSN Groups Home"));
        QVERIFY(entries.at(2)->isSeparator());
        QCOMPARE(entries.at(3)->text(), QStringLiteral("Close"));
        entries.at(0)->trigger();
        entries.at(1)->trigger();
        QCOMPARE(m_shell.opened,
                 (QStringList{QStringLiteral("http://127.0.0.9/maker/"), url("/")}));

        // Closing only hides the console; it keeps its page.
        m_console->ShowConsole();
        QVERIFY(m_window->isVisible());
        entries.at(3)->trigger();
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_console->LocationURL(), url("/mygroups"));
        m_console->ShowConsole();
    }

    void cookiesBothWays()
    {
        // A cookie set by a page script reaches the HTTP client's requests.
        QVERIFY(open("/setcookie"));
        const auto fetched = [this] {
            TMSNWinInet client;
            client.SetURL(url("/echo"));
            return client.Get() ? client.ContentAsString() : QString();
        };
        QTRY_VERIFY(fetched().contains(QStringLiteral("fromPage=42")));
        QVERIFY(fetched().contains(QStringLiteral("kept=1")));

        // A cookie set on a direct fetch reaches the console.
        QSignalSpy added(m_console->Profile()->cookieStore(), &QWebEngineCookieStore::cookieAdded);
        TMSNWinInet client;
        client.SetURL(url("/setdirect"));
        QVERIFY(client.Get());
        QTRY_VERIFY(std::any_of(added.cbegin(), added.cend(), [](const QList<QVariant>& args) {
            return args.first().value<QNetworkCookie>().name() == "fromFetch";
        }));
        QVERIFY(consoleCookies().contains(QStringLiteral("fromFetch=7")));

        // The end of the session drops the session cookies on both sides.
        EndBrowserSession();
        const QString direct = fetched();
        QVERIFY(!direct.contains(QStringLiteral("fromPage")));
        QVERIFY(!direct.contains(QStringLiteral("fromFetch")));
        QVERIFY(direct.contains(QStringLiteral("kept=1")));
        QTRY_VERIFY(!consoleCookies().contains(QStringLiteral("fromPage")));
        const QString console = consoleCookies();
        QVERIFY(!console.contains(QStringLiteral("fromFetch")));
        QVERIFY(console.contains(QStringLiteral("kept=1")));
    }

    // Clearing the cache keeps the session: the engine's own clearing starts
    // its network context afresh without the session cookies, and the
    // console's next pages went out signed out.
    void clearingTheCacheKeepsTheCookies()
    {
        QVERIFY(open("/setcookie"));
        QTRY_VERIFY(consoleCookies().contains(QStringLiteral("fromPage=42")));
        TConsoleBrowserData(*m_console).ClearCache();
        for (int load = 0; load < 2; ++load) {
            const QString cookies = consoleCookies();
            QVERIFY2(cookies.contains(QStringLiteral("fromPage=42")), qPrintable(cookies));
            QVERIFY2(cookies.contains(QStringLiteral("kept=1")), qPrintable(cookies));
        }
        TMSNWinInet client;
        client.SetURL(url("/echo"));
        QVERIFY(client.Get());
        QVERIFY(client.ContentAsString().contains(QStringLiteral("fromPage=42")));
    }

    // A direct fetch set "turn=1" and, before the console reported that
    // cookie back, another one set "turn=2": the late report must not take
    // the newer value's place in the shared store.
    void anEchoNeverRestoresAnOlderValue()
    {
        TCookieStore& shared = TCookieStore::Instance();
        const QUrl origin(url("/"));
        TCookie newer;
        newer.domain = origin.host();
        newer.name = QStringLiteral("turn");
        newer.value = QStringLiteral("2");
        QNetworkCookie older("turn", "1");
        older.setPath(QStringLiteral("/"));
        QSignalSpy added(m_console->Profile()->cookieStore(), &QWebEngineCookieStore::cookieAdded);

        shared.NotifyCookieSet(older, origin);
        shared.AddCookie(newer);
        // The mirror sees each report before the spy does.
        QTRY_VERIFY(std::any_of(added.cbegin(), added.cend(), [](const QList<QVariant>& args) {
            const auto cookie = args.first().value<QNetworkCookie>();
            return cookie.name() == "turn" && cookie.value() == "1";
        }));
        const QList<TCookie> cookies = shared.Cookies();
        const auto turn = std::find_if(cookies.cbegin(), cookies.cend(),
                                       [](const TCookie& c) { return c.name == u"turn"; });
        QVERIFY(turn != cookies.cend());
        QCOMPARE(turn->value, QStringLiteral("2"));
        shared.RemoveCookie(newer.domain, newer.path, newer.name);
    }

    void badInput_data()
    {
        // The result of a page that is not a proper page is open (-1); the
        // sequence must end within its bound either way.
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("trace");
        const auto row = [](const char* name, const char* page, int result, const char* trace) {
            QTest::newRow(name) << QString::fromLatin1(page) << result
                                << QString::fromLatin1(trace);
        };
        row("script error", "/scripterror", 1,
            "^Script Error : URL = http://127.0.0.1:\\d+/scripterror$");
        row("endless pop-ups", "/popups", 1, "^Opening new PopUp$");
        row("redirect loop", "/loop1", -1, "^(OpenStep6|Tries Exceeded...)$");
        row("very large document", "/huge", 1, "^OpenStep6$");
        row("load without end", "/endless", -1, "^(OpenStep6|Tries Exceeded...)$");
        // Last: the page's renderer stays blocked.
        row("script without end", "/spin", 0, "^Tries Exceeded...$");
    }

    void badInput()
    {
        QFETCH(QString, page);
        QFETCH(int, result);
        QFETCH(QString, trace);

        // Pages that must open get a bound a loaded machine cannot reach;
        // the others are there to reach it.
        const int limitMs = result == 1 ? 30000 : 5000;
        TPagePauses pauses;
        pauses.settleMs = 300;
        pauses.waitLimitMs = limitMs;
        TPageSequences sequences(*m_console, pauses);
        m_console->SetScriptLimit(limitMs);
        TraceRecorder traces;
        QStringList lines;
        const bool opened = sequences.OpenPage(m_server.Url(page), lines);
        if (result >= 0)
            QCOMPARE(opened, result == 1);
        const QStringList texts = traces.texts();
        QVERIFY2(!texts.filter(QRegularExpression(trace)).isEmpty(),
                 qPrintable(texts.join(QLatin1Char(','))));
        if (page == QLatin1String("/huge"))
            QVERIFY(lines.size() > kHugeLines);
    }

    void cleanupTestCase()
    {
        m_finished = true;
        if (m_released.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            m_release.set_value();
        m_sequences.reset();
        m_window.reset();
        m_console.reset();
    }
};

HARVELLA_WEBENGINE_TEST_MAIN_APP(QApplication, TestBrowserConsole)
#include "tst_browserconsole.moc"
