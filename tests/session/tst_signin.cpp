/*
 * Qt Test suite that runs TSessionController's sign-in and sign-out against a local GroupSimServer
 * emulator. A scripted prompt queue, a recording shell and a recording sign-in host stand in for
 * the user and the UI. initTestCase builds the shared console, page sequences, store, pages and
 * m_session once for the whole suite. init then clears the recorded prompts, the opened links and
 * the server requests before each test, and cleanup fails a test that raised an unscripted prompt
 * or showed a box under the progress window. The profile store, the session and the TCookieStore
 * singleton keep their state from one test to the next, so later tests inherit earlier sign-ins
 * and failure counts; several tests therefore build a local TSessionController with a changed
 * config or services instead.
 */
#include "core/tmsndownloadoptions.h"
#include "session/tprofilestore.h"
#include "session/tregistrystore.h"
#include "session/tsessioncontroller.h"
#include "tests/support/emulatorsession.h"
#include "tests/support/loopbackserver.h"
#include "tests/support/recordingshell.h"
#include "tests/support/recordingsigninhost.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/webenginetest.h"
#include "tools/groupsim/groupsimserver.h"
#include "web/reachability.h"
#include "web/tcookiestore.h"
#include "web/tgeneralutils.h"
#include "web/tmsnwininet.h"
#include "web/tpagesequences.h"
#include "web/tpageutilityweb.h"

#include <QTcpServer>

namespace {

using testsupport::RecordingShell;

// The only account the emulator knows: signing in with kPassword succeeds, and any other password,
// such as "wrong", is refused.
const QString kUser = QStringLiteral("user@example.com");
const QString kPassword = QStringLiteral("secret");
// The account's groups in the order its my-groups page lists them.
const QStringList kPageGroups = {QStringLiteral("gamma"), QStringLiteral("Alpha"),
                                 QStringLiteral("beta")};

// The my-groups page lists the groups out of tree order.
GroupSimCommunity Community()
{
    GroupSimCommunity community;
    // One account: its name, its password and the groups its my-groups page lists, in that page's
    // order.
    community.accounts = {{kUser, kPassword, kPageGroups}};
    // The groups are declared in tree order Alpha, beta, gamma; every group gets the same
    // remaining fields.
    community.groups = {{QStringLiteral("Alpha"), false, 1, {}},
                        {QStringLiteral("beta"), false, 1, {}},
                        {QStringLiteral("gamma"), false, 1, {}}};
    // Called once both lists are filled, before the community is handed to the server.
    community.assignIds();
    return community;
}

// The controller's text for a group list it could not read; signInThatDoesNotArrive compares
// GroupListError against it.
QString NoListMessage()
{
    return QString::fromLatin1(TSessionController::kGroupListMissing);
}

// The first line of every message box, in order.
QStringList FirstLines(const testsupport::ScriptedPrompts& prompts)
{
    // section('\n', 0, 0) keeps the text up to the first newline, or the whole text if there is
    // none, so expected lists name only headlines.
    QStringList lines;
    for (const auto& message : prompts.Messages())
        lines << message.text.section(QLatin1Char('\n'), 0, 0);
    return lines;
}

} // namespace

// Shared fixtures are members, so every test function and data row reuses the same server, store
// and session.
class TestSignIn : public QObject
{
    Q_OBJECT

    std::unique_ptr<GroupSimServer> m_sim;
    TServiceConfig m_config;
    TMSNDownloadOptions m_options;
    std::unique_ptr<TBrowserConsole> m_console;
    std::unique_ptr<TPageSequences> m_sequences;
    std::unique_ptr<TRegistryStore> m_registry;
    std::unique_ptr<TProfileStore> m_store;
    std::unique_ptr<TPageUtilityWeb> m_pages;
    testsupport::ScriptedPrompts m_prompts;
    RecordingShell m_shell;
    testsupport::RecordingSignInHost m_host;
    std::unique_ptr<TSessionController> m_session;

    // Queues one answer for the login box and then calls Login; useCache is handed through as the
    // box's last field, which cachedGroups relies on.
    bool signIn(const QString& password, bool useCache)
    {
        m_prompts.QueueLoginAnswer({true, kUser, password, useCache});
        return m_session->Login();
    }

    // Counts recorded requests whose target contains fragment as a substring; counting starts
    // again after each clearRequests, which init and some tests call.
    int requestsFor(const QString& fragment) const
    {
        int count = 0;
        for (const GroupSimRequest& request : m_sim->requests())
            count += request.target.contains(fragment) ? 1 : 0;
        return count;
    }

    // Names of session cookies whose domain contains the service base's host, matched as a
    // substring; tests use it to show that sign-in set them and sign-out removed them.
    QStringList serviceSessionCookies() const
    {
        const QString host = QUrl(m_config.strServiceBase).host();
        QStringList names;
        for (const TCookie& cookie : TCookieStore::Instance().Cookies())
            if (cookie.IsSession() && cookie.domain.contains(host))
                names << cookie.name;
        return names;
    }

private Q_SLOTS:
    // Runs once for the whole class, in order: the server must be started before EmulatorService
    // reads its address from it, and sound events are switched off for the tests.
    void initTestCase()
    {
        m_sim = std::make_unique<GroupSimServer>(Community());
        // A server that cannot start aborts the whole test case, reporting the server's own error
        // string.
        QVERIFY2(m_sim->start(), qPrintable(m_sim->errorString()));
        m_config = testsupport::EmulatorService(*m_sim);
        m_options.boolEnableSoundEvents = false;

        m_console = std::make_unique<TBrowserConsole>();
        m_sequences = std::make_unique<TPageSequences>(*m_console, testsupport::ShortPauses());
        m_registry = std::make_unique<TRegistryStore>();
        m_store = std::make_unique<TProfileStore>(*m_registry);
        m_pages = std::make_unique<TPageUtilityWeb>(m_options, m_config);
        // Both pauses are set to 10 so that retried page loads do not slow the tests down.
        m_pages->SetFirstRetryPause(10);
        m_pages->SetFirstServerPause(10);
        // Services holds references to these members, so they must outlive m_session;
        // cleanupTestCase resets the session first for that reason.
        m_session = std::make_unique<TSessionController>(
            TSessionController::Services{*m_console, *m_sequences, *m_store, *m_pages, m_prompts,
                                         m_shell, m_host, &EndBrowserSession},
            m_config);
    }

    // Runs before every test function and data row, so request counts and message lists start
    // empty; it leaves the store, the cookies and the session's counters untouched.
    void init()
    {
        m_prompts.Clear();
        m_shell.opened.clear();
        m_sim->clearRequests();
    }

    void cleanup()
    {
        // Unexpected holds prompts that no queued answer covered; they are joined with '|' into
        // the failure text.
        QVERIFY2(m_prompts.Unexpected().isEmpty(), qPrintable(m_prompts.Unexpected().join(u'|')));
        // A box under the small progress window would be covered by it.
        for (const auto& message : m_prompts.Messages())
            QVERIFY2(!message.underProgress, qPrintable(message.text));
    }

    // Paths that stop before the service is reached: the stored credentials
    // come back at start-up, are offered in the box and stay as they were.
    void stopsBeforeSigningIn_data()
    {
        // storedUser is put in the store before StartUp; ok, user and password are the answer to
        // the login box; messages are the expected box headlines, in order.
        QTest::addColumn<QString>("storedUser");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("messages");

        // Spellings are kept exactly as the controller writes them, because the rows compare whole
        // lines.
        const QString cancelled = QStringLiteral("You have choosen to cancel the AutoLogin.");
        const QString blank = QStringLiteral("You havent provided the user name or password.");
        const QString badEmail = QStringLiteral("Please enter a valid email address");
        // With nothing stored and the box cancelled, a second box about the address follows the
        // cancel notice.
        QTest::newRow("cancel on first use")
            << QString() << false << QString() << QString() << QStringList{cancelled, badEmail};
        QTest::newRow("cancel with stored account")
            << kUser << false << QString() << QString() << QStringList{cancelled};
        QTest::newRow("blank password")
            << kUser << true << kUser << QStringLiteral("  ")
            << QStringList{blank, QStringLiteral("Please enter a valid password")};
        QTest::newRow("not an address")
            << QString() << true << QStringLiteral("someone") << kPassword << QStringList{badEmail};
    }

    void stopsBeforeSigningIn()
    {
        QFETCH(QString, storedUser);
        QFETCH(bool, ok);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QStringList, messages);
        // A password is stored only alongside a stored user, so first-use rows start with both
        // fields empty.
        const QString storedPassword = storedUser.isEmpty() ? QString() : kPassword;
        m_store->StoreUserName(storedUser);
        m_store->StorePassword(storedPassword);
        m_session->StartUp();

        m_prompts.QueueLoginAnswer({ok, user, password, true});
        QVERIFY(!m_session->Login());
        QCOMPARE(m_prompts.Logins().size(), 1);
        QCOMPARE(m_prompts.Logins().first().userName, storedUser);
        QCOMPARE(m_prompts.Logins().first().password, storedPassword);
        QCOMPARE(FirstLines(m_prompts), messages);
        // None of these paths may send a request to the server or change the stored credentials.
        QVERIFY(m_sim->requests().isEmpty());
        QCOMPARE(m_session->Result(), TSessionController::srNone);
        QCOMPARE(m_store->ReadCredentials().userName, storedUser);
        QCOMPARE(m_store->ReadCredentials().password, storedPassword);
    }

    // Both answers are tried in one test function, so the clearing that init does is repeated by
    // hand on each pass.
    void refusedAccount()
    {
        // The help page opens only when the error box is closed with OK.
        for (const bool help : {false, true}) {
            m_prompts.Clear();
            m_shell.opened.clear();
            // The count is read before each attempt because it keeps growing across passes and
            // across earlier tests.
            const int failed = m_session->FailedSignInCount();
            m_prompts.QueueMessageAnswer(help);
            QVERIFY(!signIn(QStringLiteral("wrong"), false));
            QCOMPARE(m_session->Result(), TSessionController::srRefused);
            QCOMPARE(m_session->FailedSignInCount(), failed + 1);
            // One box says it; "Login Failed" is the status line's.
            QCOMPARE(FirstLines(m_prompts),
                     QStringList{QStringLiteral("Login Error : Please check your Login and "
                                                "password.Please click Ok to check the correct "
                                                "Login parameters from the Help Website.")});
            // The page that is opened is the configured help page, and it opens only on the OK
            // pass.
            QCOMPARE(m_shell.opened, help ? QStringList{m_config.strHelpPage} : QStringList());
        }
        // A refused sign-in never fetches the my-groups page.
        QCOMPARE(requestsFor(QStringLiteral("mygroups")), 0);
    }

    // A closed port: asked first, the address and the reason are named at
    // once, before the browser loads anything; without the question the
    // sign-in page's missing form is what is known. Through a proxy that does
    // not run, the proxy is named, not the address behind it.
    void unreachableSignInPageFails_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("viaProxy");
        QTest::newRow("reachability asked") << true << false;
        QTest::newRow("browser only") << false << false;
        QTest::newRow("through a closed proxy") << true << true;
    }

    void unreachableSignInPageFails()
    {
        QFETCH(bool, asked);
        QFETCH(bool, viaProxy);
        // Listening on a free loopback port and closing it again leaves a port that refuses
        // connections.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
        const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        // A copy, so m_config stays intact for later tests; without a proxy the sign-in address
        // points at the closed port, and with a proxy only the proxy is closed.
        TServiceConfig config = m_config;
        if (!viaProxy)
            config.strSignInAddress = closed + QStringLiteral("/login.srf");
        const QString proxy = viaProxy ? closed : QString();
        TSessionController::Services services{*m_console, *m_sequences,      *m_store,
                                              *m_pages,   m_prompts,         m_shell,
                                              m_host,     &EndBrowserSession};
        // The reachability callbacks are installed only in the asked rows; without them the
        // controller reports kSignInPageMissing.
        if (asked) {
            // Both lambdas capture proxy by value; it is empty unless the row goes through a
            // proxy.
            services.unreachableReason = [proxy](const QString& address) {
                return reachability::UnreachableReason(address, 10, proxy);
            };
            services.unreachableProxy = [proxy] {
                return TSessionController::ProxyNoAnswer{
                    proxy, reachability::UnreachableProxyReason(proxy, 10)};
            };
        }
        // A local session with the altered config, so m_session and its counters are unaffected.
        TSessionController session(services, config);
        m_prompts.QueueLoginAnswer({true, kUser, kPassword, false});
        QVERIFY(!session.Login());
        QCOMPARE(session.Result(), TSessionController::srRefused);
        // An unreachable page is not counted as a refused sign-in, unlike the wrong password in
        // refusedAccount.
        QCOMPARE(session.FailedSignInCount(), 0);
        // Not asked gives kSignInPageMissing; asked through a proxy names the proxy; asked
        // directly names the sign-in address.
        const QString expected =
            !asked ? QString::fromLatin1(TSessionController::kSignInPageMissing)
            : viaProxy
                ? QStringLiteral("Nothing answers at the proxy ") + closed +
                      QStringLiteral(" (connection refused). Is it running? The proxy is set in "
                                     "Options, Network.")
                : QStringLiteral("Nothing answers at ") + config.strSignInAddress +
                      QStringLiteral(" (connection refused). Is the service running? The "
                                     "address is set in Options, Service.");
        QCOMPARE(FirstLines(m_prompts), QStringList{expected});
        QCOMPARE(requestsFor(QStringLiteral("mygroups")), 0);
    }

    // Uses the shared m_session, so the failure count it checks may already carry earlier
    // refusals.
    void goodAccountListsItsGroups()
    {
        // A refused sign-in first: the good one clears its count.
        m_prompts.QueueMessageAnswer(false);
        // Answering false to the error box keeps the help page from opening.
        QVERIFY(!signIn(QStringLiteral("wrong"), false));
        QVERIFY(m_session->FailedSignInCount() > 0);
        // Cleared after the refused attempt, so the checks below see only the good sign-in.
        m_prompts.Clear();
        m_sim->clearRequests();
        QVERIFY(signIn(kPassword, false));
        QCOMPARE(m_session->Result(), TSessionController::srSignedIn);
        QCOMPARE(m_session->FailedSignInCount(), 0);
        // As the page lists them: the tree puts them in its own order.
        QCOMPARE(m_host.LastLoaded(), kPageGroups);
        QCOMPARE(m_session->GroupCount(), 3);
        QCOMPARE(requestsFor(QStringLiteral("mygroups")), 1);
        QVERIFY(m_prompts.Messages().isEmpty());
        QCOMPARE(m_store->ReadCredentials().userName, kUser);
        // A good sign-in leaves session cookies for the service host, which the sign-out tests
        // later expect to be removed.
        QVERIFY(!serviceSessionCookies().isEmpty());
    }

    // Neither the signed-in page nor the refusal: a failure with a message
    // naming where it ended, never a success with an empty group list; and
    // the password goes only into the configured sign-in host's page. A
    // landing page that fails is loaded again before the form is sent again,
    // three times at most.
    void signInThatDoesNotArrive_data()
    {
        // posts is the expected count of post.srf requests; message is the expected prefix of the
        // first box, or empty for no box at all.
        QTest::addColumn<QString>("failPath");
        QTest::addColumn<int>("times");
        QTest::addColumn<GroupSimFault>("kind");
        QTest::addColumn<bool>("otherSignInHost");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("posts");
        QTest::addColumn<QString>("message");
        const QString landing = QStringLiteral("/");
        const QString myGroups = QStringLiteral("/mygroups");
        const QString notLanded = QString::fromLatin1(TSessionController::kSignInNotLanded);
        const QString noList = QString::fromLatin1(TSessionController::kGroupListMissing);
        // The landing page fails on every try: the form is sent three times, then the sign-in ends
        // with kSignInNotLanded.
        QTest::newRow("landing page fails")
            << landing << -1 << GroupSimFault::ErrorStatus << false << false << 3 << notLanded;
        // One failure: a reload succeeds, so the form is sent once and no box appears.
        QTest::newRow("landing page fails once")
            << landing << 1 << GroupSimFault::ErrorStatus << false << true << 1 << QString();
        // Two broken-off loads are still within the limit, so sign-in succeeds after one post.
        QTest::newRow("landing page breaks off twice")
            << landing << 2 << GroupSimFault::CloseEarly << false << true << 1 << QString();
        // Sign-in itself succeeds in the my-groups rows; only the group list fails, and it reports
        // kGroupListMissing.
        QTest::newRow("my-groups page fails")
            << myGroups << -1 << GroupSimFault::ErrorStatus << false << true << 1 << noList;
        QTest::newRow("my-groups page empty")
            << myGroups << -1 << GroupSimFault::EmptyBody << false << true << 1 << noList;
        QTest::newRow("my-groups page is an outage notice")
            << myGroups << -1 << GroupSimFault::HtmlAsImage << false << true << 1 << noList;
        QTest::newRow("my-groups page empty once")
            << myGroups << 1 << GroupSimFault::EmptyBody << false << true << 1 << QString();
        // The sign-in address points at the emulator's my-groups page, so no form is sent and the
        // password never leaves the program.
        QTest::newRow("sign-in page elsewhere")
            << QString() << 0 << GroupSimFault::None << true << false << 0
            << QString::fromLatin1(TSessionController::kSignInWrongHost);
    }

    void signInThatDoesNotArrive()
    {
        QFETCH(QString, failPath);
        QFETCH(int, times);
        QFETCH(GroupSimFault, kind);
        QFETCH(bool, otherSignInHost);
        QFETCH(bool, signedIn);
        QFETCH(int, posts);
        QFETCH(QString, message);
        GroupSimFaults faults;
        if (!failPath.isEmpty())
            faults.failPaths = {{failPath, times, kind, 500}};
        // Faults are set before the local session signs in and are removed right after Login, so
        // the checks and later tests see a working server.
        m_sim->setFaults(faults);
        TServiceConfig config = m_config;
        if (otherSignInHost) // the service sends a visitor on to Passport's page
            config.strSignInAddress = m_sim->serviceBase() + QStringLiteral("mygroups");
        TSessionController session(TSessionController::Services{*m_console, *m_sequences, *m_store,
                                                                *m_pages, m_prompts, m_shell,
                                                                m_host, &EndBrowserSession},
                                   config);
        m_prompts.QueueLoginAnswer({true, kUser, kPassword, false});
        const bool result = session.Login();
        m_sim->setFaults({});
        QCOMPARE(result, signedIn);
        // None of these outcomes counts as a refused sign-in.
        QCOMPARE(session.FailedSignInCount(), 0);
        QCOMPARE(requestsFor(QStringLiteral("post.srf")), posts);
        const QStringList lines = FirstLines(m_prompts);
        // Without a message, no box may appear and all three groups must be loaded.
        if (message.isEmpty()) {
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'|')));
            QCOMPARE(session.Groups().size(), 3);
        } else {
            QVERIFY2(!lines.isEmpty() && lines.first().startsWith(message),
                     qPrintable(lines.join(u'|')));
        }
        // GroupListError is set exactly when the row expects the missing-list message.
        QCOMPARE(session.GroupListError().isEmpty(), message != NoListMessage());
        // A failed sign-in shows exactly one box.
        if (!signedIn)
            QCOMPARE(lines.size(), 1);
    }

    // The console's fill checks the page's origin inside the page, where the
    // page's own scripts cannot fool the check, and fills both fields or none.
    void fillChecksTheOriginInThePage_data()
    {
        // %1 is replaced with the loopback server's port, so only the first row matches the page's
        // real origin.
        QTest::addColumn<QString>("origin"); // %1: the page's port
        QTest::addColumn<bool>("filled");
        QTest::newRow("the page's origin") << "http://127.0.0.1:%1/login.srf" << true;
        QTest::newRow("another host, same port") << "http://127.0.0.2:%1/login.srf" << false;
        QTest::newRow("another port") << "http://127.0.0.1:1/login.srf" << false;
        QTest::newRow("https") << "https://127.0.0.1:%1/login.srf" << false;
        QTest::newRow("not a web address") << "file:///login.srf" << false;
    }

    void fillChecksTheOriginInThePage()
    {
        QFETCH(QString, origin);
        QFETCH(bool, filled);
        // A separate loopback server serves just this hostile page, apart from the emulator.
        testsupport::LoopbackServer server;
        // The page lies about every lower-case text, as one that wants the
        // password for 127.0.0.2 would.
        server.Page("/login.srf",
                    "<html><head><script>String.prototype.toLowerCase = function () {"
                    " return '127.0.0.2'; };</script></head><body><form>"
                    "<input name=login><input name=passwd type=password></form></body></html>");
        server.Start();
        QStringList lines;
        // Opened through the shared m_sequences, so m_console now shows this page.
        QVERIFY(m_sequences->OpenPage(server.Url(QStringLiteral("/login.srf")), lines));
        // Gets the origin the page must have and the name/value pairs; ffFilled is the only result
        // that counts as filled.
        const TFieldFill fill = m_console->SetFieldValuesAt(
            origin.arg(server.Port()),
            {{QStringLiteral("login"), kUser}, {QStringLiteral("passwd"), kPassword}});
        QCOMPARE(fill == ffFilled, filled);
        // Reading the password field back shows the fill is all or nothing: it holds kPassword
        // after a fill and is empty otherwise.
        const std::optional<QVariant> typed = m_console->EvaluateScript(
            QStringLiteral("document.getElementsByName('passwd')[0].value"));
        QVERIFY(typed);
        QCOMPARE(typed->toString(), filled ? kPassword : QString());
    }

    // cache is what the store holds before sign-in, asksService says whether my-groups is fetched,
    // groups is what the host receives.
    void cachedGroups_data()
    {
        QTest::addColumn<QStringList>("cache");
        QTest::addColumn<bool>("asksService");
        QTest::addColumn<QStringList>("groups");

        // The cache comes back in the store's order.
        QTest::newRow("cache filled")
            << QStringList{QStringLiteral("Zeta"), QStringLiteral("alpha")} << false
            << QStringList{QStringLiteral("alpha"), QStringLiteral("Zeta")};
        // With an empty cache the service is asked, and the host gets the page's order.
        QTest::newRow("cache empty") << QStringList() << true << kPageGroups;
    }

    void cachedGroups()
    {
        QFETCH(QStringList, cache);
        QFETCH(bool, asksService);
        QFETCH(QStringList, groups);
        // The cache for kUser is replaced before signing in with useCache true.
        m_store->ReplaceCachedGroups(kUser, cache);

        QVERIFY(signIn(kPassword, true));
        QCOMPARE(requestsFor(QStringLiteral("mygroups")), asksService ? 1 : 0);
        QCOMPARE(m_host.LastLoaded(), groups);
        if (asksService) {
            // After a fetch the store's cache holds tree order, while the host received page
            // order.
            QCOMPARE(m_store->ReadCachedGroupNames(kUser),
                     (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"),
                                  QStringLiteral("gamma")}));
            // Every fetched group gets the same stored state, "C:N".
            for (const QString& group : groups)
                QCOMPARE(m_store->ReadGroupState(kUser, group).value_or(QString()),
                         QStringLiteral("C:N"));
        }
    }

    // Declining the sign-out box sends no request, saves nothing and keeps the MSPAuth cookie.
    void cancelledSignOut()
    {
        QVERIFY(signIn(kPassword, false));
        m_sim->clearRequests();
        QVERIFY(serviceSessionCookies().contains(QStringLiteral("MSPAuth")));
        m_prompts.QueueMessageAnswer(false);
        const int saves = m_host.saves;
        m_session->Logout();
        QVERIFY(m_sim->requests().isEmpty());
        QCOMPARE(m_host.saves, saves);
        QVERIFY(serviceSessionCookies().contains(QStringLiteral("MSPAuth")));
    }

    void signOut_data()
    {
        // signedIn false signs out once before the measured sign-out; serviceDown makes every
        // emulator path fail during it.
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("serviceDown");
        QTest::newRow("signed in") << true << false;
        // Signed out already: the sign-out runs all the same.
        QTest::newRow("second time") << false << false;
        // Only the program itself can drop the session then.
        QTest::newRow("service pages fail") << true << true;
    }

    void signOut()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, serviceDown);
        QVERIFY(signIn(kPassword, false));
        QVERIFY(serviceSessionCookies().contains(QStringLiteral("MSPAuth")));
        // The first sign-out is answered with OK and must already remove every service session
        // cookie.
        if (!signedIn) {
            m_prompts.QueueMessageAnswer(true);
            m_session->Logout();
            QCOMPARE(serviceSessionCookies(), QStringList());
        }
        // With scope AllPaths and errorRate 1, every request to the emulator fails.
        if (serviceDown) {
            GroupSimFaults faults;
            faults.scope = GroupSimFaultScope::AllPaths;
            faults.errorRate = 1;
            m_sim->setFaults(faults);
        }
        m_sim->clearRequests();
        m_prompts.QueueMessageAnswer(true);
        // Snapshots taken just before the measured sign-out, so the checks below compare against
        // them.
        const int loads = m_host.loaded.size();
        const int saves = m_host.saves;
        m_session->Logout();
        // Faults are removed before the checks so later tests start with a working server.
        m_sim->setFaults({});

        // The pages hold two logout links; the later one is followed.
        QVERIFY(requestsFor(QStringLiteral("/logout.srf?id=2&ru=")) > 0);
        // The link with "lc=" must not be requested.
        QCOMPARE(requestsFor(QStringLiteral("/logout.srf?id=2&lc=")), 0);
        // Cookies are gone even when the service's pages fail.
        QCOMPARE(serviceSessionCookies(), QStringList());
        // The user name survives sign-out.
        QCOMPARE(m_session->UserName(), kUser);
        // The tree's ticks are saved, and the tree stays as it was.
        QCOMPARE(m_host.saves, saves + 1);
        QCOMPARE(m_host.loaded.size(), loads);
        // Signing out opens no page in the shell.
        QCOMPARE(m_shell.opened, QStringList());
    }

    // The session goes first because it holds references to the console and the other fixtures;
    // the server stops last.
    void cleanupTestCase()
    {
        m_session.reset();
        m_console.reset();
        m_sim->stop();
    }
};

HARVELLA_WEBENGINE_TEST_MAIN(TestSignIn)
#include "tst_signin.moc"
