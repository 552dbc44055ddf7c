// The sign-in's waits on a busy service. The group list is fetched on the
// main thread, where the windows live: its waits keep handling events, and
// the sign-in's Cancel ends them. The console is played from a script; the
// group list comes from a loopback server.
#include "core/tmsndownloadoptions.h"
#include "core/tstoprequests.h"
#include "session/tprofilestore.h"
#include "session/tregistrystore.h"
#include "session/tsessioncontroller.h"
#include "tests/support/loopbackserver.h"
#include "tests/support/pagepauses.h"
#include "tests/support/recordingshell.h"
#include "tests/support/recordingsigninhost.h"
#include "tests/support/sandbox.h"
#include "tests/support/scriptedprompts.h"
#include "tests/web/scriptedconsole.h"
#include "web/tpagesequences.h"
#include "web/tpageutilityweb.h"

#include <QtTest>

namespace {

const QString kUser = QStringLiteral("user@example.com");
const QString kPassword = QStringLiteral("secret-password");
const QString kSignIn = QStringLiteral("http://127.0.0.1:8001/login.srf");
const QString kSignedIn = QStringLiteral("http://127.0.0.1:8001/home");
const QStringList kForm = {QStringLiteral("<form><input name=login><input name=passwd>"),
                           QStringLiteral("<input type=submit name=submit1></form>")};
// Longer than the test waits for anything: only Cancel ends it in time.
constexpr int kWaitMs = 20000;

} // namespace

class TestSignInWaits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testsupport::SandboxRoot(); }

    // The my-groups page answers 503, with a pause for the whole program
    // or without one (the fetch's own rest), or it never answers. A timer
    // keeps firing during the wait, and the Cancel it presses ends the
    // sign-in there: nothing more is asked, no box says the list is
    // missing, the account stays signed in without a list, and later
    // fetches are not cancelled.
    void aBusyGroupListWaitsAliveUntilCancel_data()
    {
        QTest::addColumn<QString>("retryAfter");
        QTest::addColumn<bool>("stalls");
        QTest::newRow("503 with Retry-After") << QString::number(kWaitMs / 1000) << false;
        QTest::newRow("503 without Retry-After") << QString() << false;
        QTest::newRow("no answer") << QString() << true;
    }

    void aBusyGroupListWaitsAliveUntilCancel()
    {
        QFETCH(QString, retryAfter);
        QFETCH(bool, stalls);
        testsupport::LoopbackServer server;
        server.Route("/mygroups", [&](const httplib::Request&, httplib::Response& res) {
            if (stalls)
                server.Stall();
            res.status = 503;
            if (!retryAfter.isEmpty())
                res.set_header("Retry-After", retryAfter.toStdString());
        });
        server.Start();
        TServiceConfig service;
        service.strServiceBase = server.Url(QStringLiteral("/"));
        service.strSignInAddress = kSignIn;

        ScriptedConsole console;
        console.pages[kSignIn] = {kForm, ScriptedPage::cpCompletes, {}};
        console.pages[kSignedIn] = {
            {QStringLiteral("<a href=\"http://127.0.0.1:8002/logout.asp?x\">Sign out</a>")},
            ScriptedPage::cpCompletes,
            {}};
        console.clickLeadsTo = kSignedIn;
        TPageSequences sequences(console, testsupport::InstantPauses());
        TRegistryStore registry;
        TProfileStore store(registry);
        TMSNDownloadOptions options;
        options.intRetries = 1;
        options.intTimeOut = kWaitMs / 1000;
        TStopRequests cancel;
        TPageUtilityWeb web(options, service, &cancel);
        web.SetFirstRetryPause(kWaitMs);
        web.SetFirstServerPause(kWaitMs);
        testsupport::ScriptedPrompts prompts;
        testsupport::RecordingShell shell;
        testsupport::RecordingSignInHost host;
        TSessionController session(
            {console, sequences, store, web, prompts, shell, host, [] {}, false, {}, {}, &cancel},
            service);
        prompts.QueueLoginAnswer({true, kUser, kPassword, false});

        int ticksWhileWaiting = 0;
        bool cancelOffered = false;
        QElapsedTimer sinceAsked;
        QTimer ticker;
        ticker.setInterval(10);
        connect(&ticker, &QTimer::timeout, this, [&] {
            if (server.HitsOf(QStringLiteral("/mygroups")) == 0)
                return;
            if (!sinceAsked.isValid())
                sinceAsked.start();
            if (++ticksWhileWaiting == 5)
                cancelOffered = prompts.PressProgressCancel();
        });
        ticker.start();
        const bool signedIn = session.Login();
        ticker.stop();

        QVERIFY2(ticksWhileWaiting >= 5, qPrintable(QString::number(ticksWhileWaiting)));
        QVERIFY(cancelOffered);
        QVERIFY2(sinceAsked.elapsed() < kWaitMs, qPrintable(QString::number(sinceAsked.elapsed())));
        QCOMPARE(server.HitsOf(QStringLiteral("/mygroups")), 1);
        QVERIFY(signedIn);
        QVERIFY(!session.GroupListError().isEmpty());
        QVERIFY(prompts.Messages().isEmpty());
        QVERIFY(!prompts.PressProgressCancel());
        QVERIFY(!cancel.AnyRequested());
    }
};

QTEST_GUILESS_MAIN(TestSignInWaits)
#include "tst_signinwaits.moc"
