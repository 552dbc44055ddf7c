/*
 * Tests the process-wide cookie store that HTTP clients and the console side share. The tests
 * cover conversions between cookie forms, exact add, replace and remove rules, session ending with
 * hooks, listeners, and concurrent use. A loopback server gives fixed routes that set cookies, and
 * init clears the store before each test because every test works on the same instance. Fetch uses
 * a fresh client per request, so a cookie sent on a later request has travelled through the store.
 */
#include "tests/support/loopbackserver.h"
#include "tests/support/sandbox.h"
#include "web/tcookiestore.h"
#include "web/tmsnwininet.h"

#include <QtTest>

#include <atomic>
#include <thread>

using testsupport::LoopbackServer;

namespace {

// Builds a cookie for the loopback host. A session cookie leaves expires unset, while any other
// cookie expires 30 days from now.
TCookie MakeCookie(const QString& name, const QString& value, bool session = true)
{
    TCookie cookie;
    cookie.domain = QStringLiteral("127.0.0.1");
    cookie.name = name;
    cookie.value = value;
    if (!session)
        cookie.expires = QDateTime::currentDateTimeUtc().addDays(30).addMSecs(0);
    return cookie;
}

// The store keeps whole seconds.
TCookie WholeSeconds(TCookie cookie)
{
    // Truncates the expiry to a UTC second, so 12:00:00.750 becomes 12:00:00, and the cookieForms
    // comparisons after a store round trip hold.
    if (!cookie.IsSession())
        cookie.expires = QDateTime::fromSecsSinceEpoch(cookie.expires.toSecsSinceEpoch(), Qt::UTC);
    return cookie;
}

// Sorted, so comparisons do not depend on the order in which the store lists its cookies.
QStringList Names(const QList<TCookie>& cookies)
{
    QStringList names;
    for (const TCookie& cookie : cookies)
        names << cookie.name;
    names.sort();
    return names;
}

} // namespace

class TestCookieStore : public QObject
{
    Q_OBJECT

private:
    LoopbackServer* m_server = nullptr;
    TCookieStore& Store() { return TCookieStore::Instance(); }

    bool Fetch(const QString& path)
    {
        // A new client per call, so anything a later call sends must have come from the store.
        TMSNWinInet client;
        client.SetURL(m_server->Url(path));
        return client.Get();
    }

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::SandboxRoot();
        m_server = new LoopbackServer;
        m_server->Http().Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("page", "text/plain");
        });
        m_server->Http().Get("/sign-in", [](const httplib::Request&, httplib::Response& res) {
            // One session cookie with no Expires and one persistent cookie with a far-off Expires,
            // which the session-end and listener tests tell apart.
            res.set_header("Set-Cookie", "MSPAuth=token; Path=/; HttpOnly");
            res.set_header("Set-Cookie",
                           "MSPProf=p; Path=/; Expires=Wed, 01 Jan 2098 00:00:00 GMT");
            res.set_content("signed in", "text/plain");
        });
        m_server->Http().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            // Sets a cookie on a response that redirects, so the listener tests can check which
            // address is reported.
            res.set_header("Set-Cookie", "moved=1");
            res.set_redirect("/page");
        });
        m_server->Start();
    }

    void cleanupTestCase() { delete m_server; }

    void init() { Store().Clear(); }

    void cookieForms_data()
    {
        // Rows cover a host-only session cookie, a persistent cookie with a path, a dotted domain
        // with both flags and a value holding a space and '=', and a non-ASCII value.
        QTest::addColumn<TCookie>("cookie");
        TCookie session = MakeCookie(QStringLiteral("s"), QStringLiteral("1"));
        QTest::newRow("session, host only") << session;
        TCookie persistent = MakeCookie(QStringLiteral("p"), QStringLiteral("2"), false);
        persistent.path = QStringLiteral("/group");
        QTest::newRow("persistent with path") << WholeSeconds(persistent);
        TCookie flags = MakeCookie(QStringLiteral("f"), QStringLiteral("a b=c"));
        flags.domain = QStringLiteral(".groups.example");
        flags.secure = true;
        flags.httpOnly = true;
        QTest::newRow("domain cookie, secure, http only") << flags;
        QTest::newRow("non-ASCII value")
            << MakeCookie(QStringLiteral("n"), QStringLiteral("\u00e9t\u00e9"));
    }

    void cookieForms()
    {
        QFETCH(TCookie, cookie);
        // Through the browser engine's form and libcurl's, and into the store.
        QCOMPARE(TCookie::FromNetworkCookie(cookie.ToNetworkCookie()), cookie);
        // FromNetscapeLine returns an optional, so the expected cookie is wrapped to compare.
        QCOMPARE(TCookie::FromNetscapeLine(cookie.ToNetscapeLine()), std::optional(cookie));
        Store().AddCookie(cookie);
        QCOMPARE(Store().Cookies(), QList<TCookie>{cookie});
        // Removal by domain, path and name, with no value, must leave the store empty again.
        Store().RemoveCookie(cookie.domain, cookie.path, cookie.name);
        QVERIFY(Store().Cookies().isEmpty());
    }

    void hostOnlyCookieTakesOriginHost()
    {
        const QNetworkCookie raw("a", "b");
        // The raw cookie has no domain, so the origin host given here fills it, and the path
        // defaults to "/".
        const TCookie cookie = TCookie::FromNetworkCookie(raw, QStringLiteral("127.0.0.2"));
        QCOMPARE(cookie.domain, QStringLiteral("127.0.0.2"));
        QCOMPARE(cookie.path, QStringLiteral("/"));
        QVERIFY(cookie.IsSession());
    }

    // Host-only and domain cookies of one host are two cookies, so are names
    // in other letter case; a removal with a value leaves a newer value alone.
    void removeIsExact()
    {
        TCookie domainCookie = MakeCookie(QStringLiteral("s"), QStringLiteral("d"));
        domainCookie.domain = QStringLiteral(".example.test");
        TCookie hostOnly = MakeCookie(QStringLiteral("s"), QStringLiteral("h"));
        hostOnly.domain = QStringLiteral("example.test");
        TCookie otherCase = MakeCookie(QStringLiteral("S"), QStringLiteral("c"));
        otherCase.domain = QStringLiteral("example.test");
        for (const TCookie& cookie : {domainCookie, hostOnly, otherCase})
            Store().AddCookie(cookie);
        // All three cookies have path "/". Only hostOnly matches, because ".example.test" differs
        // by its dot and "S" differs by case, which leaves 2 cookies.
        Store().RemoveCookie(QStringLiteral("example.test"), QStringLiteral("/"),
                             QStringLiteral("s"));
        QCOMPARE(Store().Cookies().size(), 2);
        QVERIFY(Store().Cookies().contains(domainCookie));
        QVERIFY(Store().Cookies().contains(otherCase));
        // The value argument must equal the stored value "d", and "older" does not, so nothing is
        // removed.
        Store().RemoveCookie(QStringLiteral(".example.test"), QStringLiteral("/"),
                             QStringLiteral("s"), QStringLiteral("older"));
        QVERIFY(Store().Cookies().contains(domainCookie));
        Store().RemoveCookie(QStringLiteral(".example.test"), QStringLiteral("/"),
                             QStringLiteral("s"), QStringLiteral("d"));
        // Now the value matches, and only the other-case cookie remains.
        QCOMPARE(Store().Cookies(), QList<TCookie>{otherCase});
    }

    void removeTouchesOnlyItsCookie()
    {
        Store().AddCookie(MakeCookie(QStringLiteral("keep"), QStringLiteral("1")));
        Store().AddCookie(MakeCookie(QStringLiteral("drop"), QStringLiteral("2"), false));
        TCookie otherPath = MakeCookie(QStringLiteral("drop"), QStringLiteral("3"));
        otherPath.path = QStringLiteral("/x");
        Store().AddCookie(otherPath);
        // Removes only the "/" drop. The "/x" one survives, so both names are still listed.
        Store().RemoveCookie(QStringLiteral("127.0.0.1"), QStringLiteral("/"),
                             QStringLiteral("drop"));
        QCOMPARE(Names(Store().Cookies()),
                 (QStringList{QStringLiteral("drop"), QStringLiteral("keep")}));
        // Removed cookies are no longer sent.
        TMSNWinInet client;
        client.SetURL(m_server->Url(QStringLiteral("/page")));
        QVERIFY(client.Get());
        // The surviving "drop" has path /x, which does not cover /page, so only keep=1 goes out.
        QCOMPARE(client.Cookies(), QStringList{QStringLiteral("keep=1")});
    }

    void addReplacesSameCookie()
    {
        Store().AddCookie(MakeCookie(QStringLiteral("a"), QStringLiteral("old")));
        // Same domain, path and name, so the second add overwrites the first.
        Store().AddCookie(MakeCookie(QStringLiteral("a"), QStringLiteral("new")));
        const QList<TCookie> cookies = Store().Cookies();
        QCOMPARE(cookies.size(), 1);
        QCOMPARE(cookies.first().value, QStringLiteral("new"));
    }

    void endBrowserSessionKeepsPersistentCookies()
    {
        Store().AddCookie(MakeCookie(QStringLiteral("session"), QStringLiteral("1")));
        Store().AddCookie(MakeCookie(QStringLiteral("persistent"), QStringLiteral("2"), false));
        int hookCalls = 0;
        const int hook = Store().AddSessionEndHook([&] {
            ++hookCalls;
            // The store has already dropped its own session cookies.
            QCOMPARE(Names(Store().Cookies()), QStringList{QStringLiteral("persistent")});
        });
        EndBrowserSession();
        QCOMPARE(hookCalls, 1);
        QCOMPARE(Names(Store().Cookies()), QStringList{QStringLiteral("persistent")});
        // Once removed by its id, the hook no longer runs, and the count stays 1 after a second
        // session end.
        Store().RemoveSessionEndHook(hook);
        EndBrowserSession();
        QCOMPARE(hookCalls, 1);
    }

    void cookiesOfOneClientAreSentByAnother()
    {
        QVERIFY(Fetch(QStringLiteral("/sign-in")));
        QCOMPARE(Names(Store().Cookies()),
                 (QStringList{QStringLiteral("MSPAuth"), QStringLiteral("MSPProf")}));
        QVERIFY(Fetch(QStringLiteral("/page")));
        // The last request the server received, and the Cookie header it carried.
        const std::string sent = m_server->Hits().back().cookie;
        QVERIFY(sent.find("MSPAuth=token") != std::string::npos);
        QVERIFY(sent.find("MSPProf=p") != std::string::npos);
        // Ending the session drops the session cookie for every client.
        EndBrowserSession();
        QVERIFY(Fetch(QStringLiteral("/page")));
        // An exact match: only the persistent cookie is left to send.
        QCOMPARE(m_server->Hits().back().cookie, std::string("MSPProf=p"));
    }

    void listenersSeeCookiesOfDirectFetches()
    {
        QList<QNetworkCookie> seen;
        QList<QUrl> origins;
        std::mutex mutex;
        const int id =
            Store().AddCookieListener([&](const QNetworkCookie& cookie, const QUrl& origin) {
                // Guarded in case the client notifies from another thread.
                const std::lock_guard lock(mutex);
                seen << cookie;
                origins << origin;
            });
        QVERIFY(Fetch(QStringLiteral("/sign-in")));
        Store().RemoveCookieListener(id);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].name(), QByteArray("MSPAuth"));
        QVERIFY(seen[0].isHttpOnly());
        // Set-Cookie named no Domain, so the cookie reaches the listener host-only.
        QVERIFY(seen[0].domain().isEmpty());
        QVERIFY(seen[0].isSessionCookie());
        QCOMPARE(seen[1].name(), QByteArray("MSPProf"));
        QVERIFY(!seen[1].isSessionCookie());
        QCOMPARE(origins[0].host(), QStringLiteral("127.0.0.1"));
        // The origin is the full requested address, path included.
        QCOMPARE(origins[0].path(), QStringLiteral("/sign-in"));
        // Cookies added from outside are not echoed back to the listeners.
        const int again = Store().AddCookieListener(
            [&](const QNetworkCookie& cookie, const QUrl&) { seen << cookie; });
        Store().AddCookie(MakeCookie(QStringLiteral("mirrored"), QStringLiteral("1")));
        Store().RemoveCookieListener(again);
        QCOMPARE(seen.size(), 2);
        // Both listeners are removed by now, so setting the same cookies again reaches neither,
        // and the count stays 2.
        QVERIFY(Fetch(QStringLiteral("/sign-in")));
        QCOMPARE(seen.size(), 2);
    }

    void listenersSeeTheAddressThatSetTheCookie()
    {
        QList<QUrl> origins;
        const int id = Store().AddCookieListener(
            [&](const QNetworkCookie&, const QUrl& origin) { origins << origin; });
        QVERIFY(Fetch(QStringLiteral("/moved")));
        Store().RemoveCookieListener(id);
        // Only the /moved response carries Set-Cookie, so there is one notification, reported with
        // that address rather than the redirect target.
        QCOMPARE(origins.size(), 1);
        QCOMPARE(origins[0].path(), QStringLiteral("/moved"));
    }

    void concurrentUse()
    {
        LoopbackServer server;
        server.Http().Get(R"(/n/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // Each name is unique per request, for example thread 2, i 5 gives c205, so every
            // fetch adds a new cookie.
            res.set_header("Set-Cookie", "c" + req.matches[1].str() + "=1");
            res.set_content("ok", "text/plain");
        });
        server.Start();
        std::atomic<int> good{0};
        std::atomic<bool> fetching{true};
        std::atomic<int> notified{0};
        const int id =
            Store().AddCookieListener([&](const QNetworkCookie&, const QUrl&) { ++notified; });
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 20; ++i) {
                    TMSNWinInet client;
                    client.SetURL(server.Url(QStringLiteral("/n/%1").arg(t * 100 + i)));
                    good += client.Get() ? 1 : 0;
                }
            });
        }
        // Meanwhile the console side mirrors, lists and ends sessions.
        std::thread mirror([&] {
            int i = 0;
            while (fetching) {
                // Names cycle through m0 to m6, and removal targets the name three ahead, for
                // example i = 4 adds m4 and removes m0.
                Store().AddCookie(MakeCookie(QStringLiteral("m%1").arg(i % 7), QString::number(i)));
                Store().RemoveCookie(QStringLiteral("127.0.0.1"), QStringLiteral("/"),
                                     QStringLiteral("m%1").arg((i + 3) % 7));
                Store().Cookies();
                // Every tenth pass also drops session cookies while the fetch threads are still
                // running.
                if (++i % 10 == 0)
                    Store().DropSessionCookies();
            }
        });
        for (auto& thread : threads)
            thread.join();
        // Cleared only after every fetch thread has joined, so the mirror works throughout the
        // fetching.
        fetching = false;
        mirror.join();
        Store().RemoveCookieListener(id);
        // 4 threads times 20 fetches gives 80 successes. Exactly 80 notifications also shows that
        // the mirror's own adds are never echoed to listeners.
        QCOMPARE(good.load(), 80);
        QCOMPARE(notified.load(), 80);
    }
};

// Runs the tests with a QCoreApplication, without any GUI objects.
QTEST_GUILESS_MAIN(TestCookieStore)
#include "tst_cookiestore.moc"
