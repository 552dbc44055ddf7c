/*
 * Checks that the session controller's sign-in types the password only into a page whose location
 * is exactly the sign-in address, with the console played from a script. Each data row sets where
 * the console says the sign-in page is shown and, optionally, where it jumps after the first field
 * is filled. The submit leads to `kRefused`, which the script gives no page, and the test expects
 * `Login` to report failure. Afterwards every recorded fill of the password value must carry the
 * sign-in location.
 */
#include "core/tmsndownloadoptions.h"
#include "session/tprofilestore.h"
#include "session/tregistrystore.h"
#include "session/tsessioncontroller.h"
#include "tests/support/pagepauses.h"
#include "tests/support/recordingshell.h"
#include "tests/support/recordingsigninhost.h"
#include "tests/support/sandbox.h"
#include "tests/support/scriptedprompts.h"
#include "tests/web/scriptedconsole.h"
#include "web/iwebaccess.h"
#include "web/tpagesequences.h"

#include <QtTest>

namespace {

const QString kUser = QStringLiteral("user@example.com");
const QString kPassword = QStringLiteral("secret-password");
// The rejected rows differ from this address in scheme only (https) or port only (8002), so the
// origin match must cover scheme, host and port.
const QString kSignIn = QStringLiteral("http://127.0.0.1:8001/login.srf");
const QString kRefused = QStringLiteral("http://127.0.0.1:8001/uilogin.srf");
// The form offers the fields `login` and `passwd` and the button `submit1`.
const QStringList kForm = {QStringLiteral("<form><input name=login><input name=passwd>"),
                           QStringLiteral("<input type=submit name=submit1></form>")};

// The sign-in needs no web of its own before it has landed.
class NoWeb : public IWebAccess
{
public:
    // Every call answers with an empty result, so any web access during the sign-in gets nothing
    // back.
    TFetchResult FetchPage(const QString&, const QString&) override { return {}; }
    TFetchResult FetchFile(const QString&, const QString&, const QString&, const TFileCheck&,
                           const TAdoptableFiles&) override
    {
        return {};
    }
    QStringList ExtractLinks(const QString&) override { return {}; }
    QStringList ExtractImageSources(const QString&) override { return {}; }
    void SaveDebugText(const QString&, const QString&) override {}
};

} // namespace

// Where the sign-in types the password, with the console played from a
// script: the page it fills may move the console on by itself.
class TestSignInFill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all rows.
    void initTestCase() { testsupport::SandboxRoot(); }

    // The password goes only into a page at the sign-in host's origin, even
    // when that page sends the console elsewhere right after a field is set.
    void passwordOnlyAtTheSignInHost_data()
    {
        QTest::addColumn<QString>("shownAt");
        QTest::addColumn<QString>("movesTo");
        QTest::addColumn<bool>("typed");
        // Here the console opens the sign-in address and reports the same location, so the
        // password is expected to be typed.
        QTest::newRow("the sign-in page") << kSignIn << QString() << true;
        QTest::newRow("moves elsewhere after a field")
            << kSignIn << QStringLiteral("http://elsewhere.test/login.srf") << true;
        QTest::newRow("moves to a local file after a field")
            << kSignIn << QStringLiteral("file:///tmp/login.srf") << true;
        // Shown-at rows other than the sign-in address expect no password anywhere, since `typed`
        // is false and the loop below rejects any other location.
        QTest::newRow("shown as a local file")
            << QStringLiteral("file:///tmp/login.srf") << QString() << false;
        QTest::newRow("shown from data")
            << QStringLiteral("data:text/html,<form>") << QString() << false;
        QTest::newRow("another port")
            << QStringLiteral("http://127.0.0.1:8002/login.srf") << QString() << false;
        QTest::newRow("another scheme")
            << QStringLiteral("https://127.0.0.1:8001/login.srf") << QString() << false;
    }

    void passwordOnlyAtTheSignInHost()
    {
        QFETCH(QString, shownAt);
        QFETCH(QString, movesTo);
        QFETCH(bool, typed);

        ScriptedConsole console;
        // Opening the sign-in address lands on a page whose reported location is `shownAt`, not
        // necessarily the address that was asked for.
        console.pages[kSignIn] = {kForm, ScriptedPage::cpCompletes, shownAt};
        // When `shownAt` equals `kSignIn` this overwrites the entry above with one that reports no
        // separate location.
        console.pages[shownAt] = {kForm, ScriptedPage::cpCompletes, {}};
        if (!movesTo.isEmpty())
            console.pages[movesTo] = {kForm, ScriptedPage::cpCompletes, {}};
        console.clickLeadsTo = kRefused;
        bool moved = false;
        // The `moved` flag makes the jump happen once, after the first field set, so later fills
        // do not trigger it again.
        console.afterFill = [&] {
            if (!movesTo.isEmpty() && !moved) {
                moved = true;
                console.MoveTo(movesTo);
            }
        };
        // Instant pauses keep the page waits from slowing the test.
        TPageSequences sequences(console, testsupport::InstantPauses());
        TRegistryStore registry;
        TProfileStore store(registry);
        NoWeb web;
        testsupport::ScriptedPrompts prompts;
        testsupport::RecordingShell shell;
        testsupport::RecordingSignInHost host;
        TServiceConfig service;
        service.strSignInAddress = kSignIn;
        TSessionController session(
            {console, sequences, store, web, prompts, shell, host, [] {}, false}, service);
        // Queues one answer for the login prompt carrying the user and the password.
        prompts.QueueLoginAnswer({true, kUser, kPassword, true});

        QVERIFY(!session.Login());

        QStringList passwordWentTo;
        // Only fills whose value equals the password count, so the user name typed elsewhere does
        // not matter.
        for (const ScriptedConsole::FilledField& field : console.filled)
            if (field.value == kPassword)
                passwordWentTo << field.location;
        // In rows that expect no typing an empty list passes, and the loop below checks nothing.
        if (typed)
            QVERIFY(!passwordWentTo.isEmpty());
        // Each location must be the sign-in address. A password typed after the console moved
        // would carry the new location and fail here.
        for (const QString& location : passwordWentTo)
            QCOMPARE(location, kSignIn);
    }
};

QTEST_GUILESS_MAIN(TestSignInFill)
#include "tst_signinfill.moc"
