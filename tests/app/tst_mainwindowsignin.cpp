/*
 * Drives the windowed program against a local group emulator loaded with the demo community, and
 * answers each modal box through ModalAnswers as a person would. Afterwards it checks the tree,
 * the status bar panels and which actions are enabled. initTestCase starts the emulator once and
 * builds the program on its addresses, and init signs out before every case. Cases that point the
 * program elsewhere or close its main window call startProgram again at their end. Expectations
 * are queued before the triggering call, because the boxes are answered as they open;
 * waitForAnswers then checks that every expectation was used and no box went unanswered.
 */
#include "app/tharvellastart.h"
#include "model/tgrouptreemodel.h"
#include "session/tprofilestore.h"
#include "session/tsessioncontroller.h"
#include "tests/support/recordingshell.h"
#include "tests/support/sandbox.h"
#include "tests/support/webenginetest.h"
#include "tests/ui/modalanswers.h"
#include "tools/groupsim/groupsimserver.h"
#include "ui/harvellaapplication.h"
#include "ui/tfrmmsnmain.h"
#include "ui/tfrmpageview.h"
#include "ui/tfrmprogress.h"
#include "ui/tgrouptreewidget.h"
#include "ui/tmainactions.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTcpServer>
#include <QToolBar>

using namespace uitest;

namespace {

// The demo community: four groups, one behind the adult-content warning.
const QString kUser = QStringLiteral("demo@harvella.example");
// The password the demo account accepts; the other cases pass "wrong" or an empty one to get a
// refusal or a local rejection.
const QString kPassword = QStringLiteral("demo-pass");

GroupSimCommunity Community()
{
    QString error;
    // A sample file that cannot be read stops the whole test binary through qFatal, since no case
    // can run without the emulator's community.
    GroupSimCommunity community = GroupSimCommunity::FromFile(
        QStringLiteral(HARVELLA_SOURCE_DIR "/tools/demo-community/sample.json"), &error);
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    return community;
}

// The login box as a person fills it in.
ModalAnswers::Action TypeLogin(const QString& password, bool useCache = true)
{
    // Passing false clicks the cached-groups box once, which flips it from the state the box opens
    // with; signInAndOut uses this to ask for a fresh list from the service.
    return [password, useCache](QDialog* dialog) {
        // The title check makes the answer fail if some other TfrmCommonDlg arrives where the
        // login box is expected.
        QCOMPARE(dialog->windowTitle(), QStringLiteral("MSN Login."));
        QVERIFY(IsShown(dialog, "txtUserName"));
        QVERIFY(IsShown(dialog, "cbUseCachedMyGroups"));
        Type(dialog, "txtUserName", kUser);
        Type(dialog, "txtPassword", password);
        if (!useCache)
            Click(dialog, "cbUseCachedMyGroups");
        Click(dialog, "btOk");
    };
}

QStringList TreeTexts(TfrmMSNMain& main)
{
    QStringList texts;
    // Each line becomes its text plus " [x]" or " [ ]" for its tick and " *" for a favourite, so a
    // ticked favourite GardenClub reads "GardenClub [x] *".
    for (const TGroupTreeModel::Line& line : main.Tree().Lines())
        texts << line.text + (line.checked ? QStringLiteral(" [x]") : QStringLiteral(" [ ]")) +
                     (line.favourite == TGroupTreeModel::kFavouriteMark ? QStringLiteral(" *")
                                                                        : QString());
    return texts;
}

} // namespace

class TestMainWindowSignIn : public QObject
{
    Q_OBJECT

    std::unique_ptr<GroupSimServer> m_sim;
    // Shared by every program that startProgram builds: opened collects each address the program
    // asks the desktop to open, and answer set to false makes opening fail, as on a desktop
    // without a web browser.
    testsupport::RecordingShell m_shell;
    std::unique_ptr<THarvellaStart> m_start;
    std::unique_ptr<ModalAnswers> m_answers;

    TfrmMSNMain& main() { return m_start->MainWindow(); }

    void trigger(const char* name)
    {
        main().Actions().Action(QString::fromLatin1(name))->trigger();
    }

    void waitForAnswers()
    {
        // Retries until every expected box has been answered, and prints the boxes seen so far if
        // the wait times out; Unexpected then lists boxes that no expectation matched.
        QTRY_VERIFY2(m_answers->Done(), qPrintable(m_answers->Seen().join(u'\n')));
        QVERIFY2(m_answers->Unexpected().isEmpty(),
                 qPrintable(m_answers->Unexpected().join(u'\n')));
    }

    // The program on the emulator, or with the sign-in address given. A
    // helper, not a test: Qt Test runs every private slot it can call
    // without arguments, and a default argument makes this one such.
    void startProgram(const QString& signInAddress = QString())
    {
        // The previous program and its windows are destroyed before the new one is built.
        m_start.reset();
        THarvellaStart::Settings settings;
        // All three service addresses come from the emulator; only the sign-in address can be
        // replaced, as signInAgainstAClosedPort does.
        settings.service.strServiceBase = m_sim->serviceBase();
        settings.service.strSignInAddress =
            signInAddress.isEmpty() ? m_sim->signInAddress() : signInAddress;
        settings.service.strLogoutHost = m_sim->logoutHost();
        // Short settle and stop pauses and a ten-second wait limit keep the sign-in steps quick
        // under test.
        settings.pauses.settleMs = 300;
        settings.pauses.stopMs = 50;
        settings.pauses.waitLimitMs = 10000;
        settings.shell = &m_shell;
        m_start = std::make_unique<THarvellaStart>(settings);
        main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&main()));
    }

    // A box that the small progress window covers cannot be read or answered.
    ModalAnswers::Action Uncovered(ModalAnswers::Action action)
    {
        return [this, action](QDialog* dialog) {
            // Wraps an answer with two checks made at the moment the box opens, that the progress
            // window is hidden and the box is enabled, and only then runs the answer itself.
            QVERIFY(!m_start->Progress().isVisible());
            QVERIFY(dialog->isEnabled());
            action(dialog);
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::SandboxRoot();
        PrepareHarvellaApplication();
        m_sim = std::make_unique<GroupSimServer>(Community());
        // The emulator starts once for all cases; if it cannot start, its errorString explains
        // why.
        QVERIFY2(m_sim->start(), qPrintable(m_sim->errorString()));
        m_answers = std::make_unique<ModalAnswers>();
        startProgram();
    }

    // Every case starts signed out, as a person finds the program.
    void init()
    {
        m_answers->Clear();
        // An enabled Logout means the previous case left the program signed in.
        if (!main().Actions().Action(QStringLiteral("mnuItemLogout"))->isEnabled())
            return;
        // The logout question is answered with OK, and the answers are cleared again afterwards so
        // the case's own Seen counts start from zero.
        m_answers->ExpectMessage(true);
        trigger("mnuItemLogout");
        waitForAnswers();
        m_answers->Clear();
    }

    void cleanupTestCase()
    {
        m_answers.reset();
        m_start.reset();
        // The emulator goes last, after the program that talks to it.
        m_sim.reset();
    }

    // The tree fills from the service with the ticks and favourites the store
    // holds; sign-out keeps the tree and its tool bar usable.
    void signInAndOut()
    {
        TProfileStore& store = m_start->Store();
        // The stored flags before sign-in: GardenClub a ticked favourite and NightOwlsArt
        // unticked; groups with nothing stored come in ticked, as CityLights and MountainHikers
        // show.
        store.SetGroupFlag(kUser, QStringLiteral("GardenClub"), gfFavourite, true);
        store.SetGroupFlag(kUser, QStringLiteral("GardenClub"), gfCheck, true);
        store.SetGroupFlag(kUser, QStringLiteral("NightOwlsArt"), gfCheck, false);

        // A fresh list from the service: the stored ticks stay as they are.
        m_answers->Expect(QStringLiteral("TfrmCommonDlg"), TypeLogin(kPassword, false));
        trigger("tbLogin");
        waitForAnswers();
        QCOMPARE(m_start->Session().Result(), TSessionController::srSignedIn);
        // The account line comes first and unticked, followed by the four groups of the demo
        // community.
        QCOMPARE(TreeTexts(main()),
                 (QStringList{QStringLiteral("<demo@harvella.example> [ ]"),
                              QStringLiteral("CityLights [x]"), QStringLiteral("GardenClub [x] *"),
                              QStringLiteral("MountainHikers [x]"),
                              QStringLiteral("NightOwlsArt [ ]")}));
        QCOMPARE(main().StatusPanelText(ISignInHost::spSecond), QStringLiteral("Groups :4"));
        QCOMPARE(main().StatusPanelText(ISignInHost::spThird), QStringLiteral("Ready..."));
        QVERIFY(!main().Actions().Action(QStringLiteral("mnuItemLogin"))->isEnabled());
        QVERIFY(!main().Actions().Action(QStringLiteral("mnuItemLoginProfiles"))->isEnabled());
        QVERIFY(main().Actions().Action(QStringLiteral("tbLogout"))->isEnabled());
        QVERIFY(main().isEnabled());
        QVERIFY(!m_start->Progress().isVisible());

        // Unticks every line before sign-out; the state strings read back below are what the store
        // holds for those two groups after sign-out.
        main().Tree().CheckGroups(false);
        m_answers->Expect(QStringLiteral("TfrmCommonDlg"), [](QDialog* dialog) {
            QCOMPARE(LabelText(dialog, "lbMessageBoxLabel"),
                     QStringLiteral("Do you really want to logout ?"));
            Click(dialog, "btOk");
        });
        trigger("mnuItemLogout");
        waitForAnswers();
        QCOMPARE(main().StatusPanelText(ISignInHost::spSecond), QStringLiteral("Not logged in."));
        // Sign-out keeps the account line and its four groups in the tree.
        QCOMPARE(main().Tree().LineCount(), 5);
        QCOMPARE(store.ReadGroupState(kUser, QStringLiteral("NightOwlsArt")).value_or(QString()),
                 QStringLiteral(":C:N"));
        QCOMPARE(store.ReadGroupState(kUser, QStringLiteral("GardenClub")).value_or(QString()),
                 QStringLiteral(":F:C"));

        auto* groupBar = main().findChild<QToolBar*>(QStringLiteral("tbGroupsMiniToolbar"));
        QVERIFY(groupBar->isVisible());
        // The new group's name is answered as "delta", and it is appended at index 5, after the
        // account and the four groups.
        m_answers->ExpectInput(QStringLiteral("delta"));
        main().findChild<QAbstractButton*>(QStringLiteral("tbAddGroup"))->click();
        waitForAnswers();
        QCOMPARE(main().Tree().LineAt(5).text, QStringLiteral("delta"));
        // The new line is selected so that the delete button removes it; its confirmation is
        // answered with OK, which brings the count back to five.
        main().TreeWidget().setCurrentItem(main().TreeWidget().ItemOf(5));
        m_answers->ExpectMessage(true);
        main().findChild<QAbstractButton*>(QStringLiteral("tbDeleteGroup"))->click();
        waitForAnswers();
        QCOMPARE(main().Tree().LineCount(), 5);
    }

    // An empty password never reaches the service: two boxes explain, and
    // the window stays signed out and usable.
    void emptyPassword()
    {
        // The request log is cleared so that the empty check below proves the empty password sent
        // nothing at all to the service.
        m_sim->clearRequests();
        m_answers->Expect(QStringLiteral("TfrmCommonDlg"), TypeLogin(QString()));
        m_answers->Expect(QStringLiteral("TfrmCommonDlg"), [](QDialog* dialog) {
            QVERIFY(
                LabelText(dialog, "lbMessageBoxLabel")
                    .startsWith(QStringLiteral("You havent provided the user name or password.")));
            Click(dialog, "btCenterOk");
        });
        m_answers->Expect(QStringLiteral("TfrmCommonDlg"), [](QDialog* dialog) {
            QCOMPARE(LabelText(dialog, "lbMessageBoxLabel"),
                     QStringLiteral("Please enter a valid password"));
            Click(dialog, "btCenterOk");
        });
        trigger("mnuItemLogin");
        waitForAnswers();
        QVERIFY(m_sim->requests().isEmpty());
        QCOMPARE(main().StatusPanelText(ISignInHost::spSecond), QStringLiteral("Not logged in."));
        QVERIFY(main().isEnabled());
        QVERIFY(main().Actions().Action(QStringLiteral("tbLogin"))->isEnabled());
    }

    // A refused sign-in: one error box, not covered by the small progress
    // window (its offer of the help page declined), "Login Failed" in the
    // status bar; closing then mentions the sign-in problem.
    void refusedSignInAndTheClosingBox()
    {
        // The emulator refuses this password, which leads to exactly two boxes: the login box and
        // the error.
        m_answers->Expect(QStringLiteral("TfrmCommonDlg"), TypeLogin(QStringLiteral("wrong")));
        m_answers->Expect(QStringLiteral("TfrmCommonDlg"), Uncovered([](QDialog* dialog) {
                              QCOMPARE(dialog->windowTitle(), QStringLiteral("Error"));
                              QVERIFY(LabelText(dialog, "lbMessageBoxLabel")
                                          .startsWith(QStringLiteral("Login Error")));
                              // Declining the help-page offer is why the shell must not have
                              // opened anything afterwards.
                              Click(dialog, "btCancel");
                          }));
        trigger("mnuItemLogin");
        waitForAnswers();
        QCOMPARE(m_answers->Seen().size(), 2);
        QCOMPARE(main().StatusPanelText(ISignInHost::spThird), QStringLiteral("Login Failed"));
        QCOMPARE(main().StatusPanelText(ISignInHost::spSecond), QStringLiteral("Not logged in."));
        // The empty-password case before did not count as a failed sign-in, so this one refusal
        // gives 1.
        QCOMPARE(main().FailedSignInCount(), 1);
        QVERIFY(m_shell.opened.isEmpty());
        QVERIFY(main().Actions().Action(QStringLiteral("mnuItemLogin"))->isEnabled());

        QSignalSpy closed(&main(), &TfrmMSNMain::Closed);
        // Closing first asks the usual question, answered with OK, and then shows the information
        // box about the sign-in problem.
        m_answers->ExpectMessage(true);
        m_answers->Expect(QStringLiteral("closingInformation"), [](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(
                box->text().startsWith(QStringLiteral("It seems you have problem login to MSN.")));
            QVERIFY(box->text().contains(QStringLiteral("support@tarnwick.example for support.")));
            box->button(QMessageBox::Ok)->click();
        });
        main().close();
        waitForAnswers();
        QCOMPARE(closed.count(), 1);
        // The main window is closed, so the program is built again, which also resets the failed
        // count for the cases that follow.
        startProgram();
    }

    // Where the desktop has no web browser, the help page offered after a
    // refusal opens in the program's own browser, not in a second box.
    void helpPageInTheOwnBrowser()
    {
        // With opening refused by the shell, accepting the offer must show the help page in the
        // program's own page view; the shell still records the attempt.
        m_shell.answer = false;
        m_answers->Expect(QStringLiteral("TfrmCommonDlg"), TypeLogin(QStringLiteral("wrong")));
        m_answers->Expect(QStringLiteral("TfrmCommonDlg"),
                          Uncovered([](QDialog* dialog) { Click(dialog, "btOk"); }));
        trigger("mnuItemLogin");
        waitForAnswers();
        // Set back before the checks, so a failing check below cannot leave later cases with a
        // shell that refuses.
        m_shell.answer = true;
        QCOMPARE(m_answers->Seen().size(), 2);
        // startProgram sets only the three service addresses, so the help page is that of the
        // default configuration.
        QCOMPARE(m_shell.opened, QStringList{TServiceConfig().strHelpPage});
        QVERIFY(m_start->PageView());
        QVERIFY(m_start->PageView()->isVisible());
        QCOMPARE(m_start->PageView()->Address().toString(), TServiceConfig().strHelpPage);
        m_start->PageView()->close();
        // Clearing the shell's list keeps the following cases' checks on opened meaningful.
        m_shell.opened.clear();
    }

    // Nothing listens at the sign-in address: one box names the address, the
    // reason and where the address is set, once the small progress window
    // has gone.
    void signInAgainstAClosedPort()
    {
        QTcpServer closed;
        // Listening on any free port and closing it again yields a port where nothing listens, so
        // the connection is refused.
        QVERIFY(closed.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
        const QString address =
            QStringLiteral("http://127.0.0.1:%1/login.srf").arg(closed.serverPort());
        closed.close();
        startProgram(address);
        m_answers->Expect(QStringLiteral("TfrmCommonDlg"), TypeLogin(kPassword));
        m_answers->Expect(QStringLiteral("TfrmCommonDlg"), Uncovered([address](QDialog* dialog) {
                              // The exact text is kNothingAnswers with the address and the reason
                              // "connection refused" filled in.
                              QCOMPARE(LabelText(dialog, "lbMessageBoxLabel"),
                                       QStringLiteral("Nothing answers at ") + address +
                                           QStringLiteral(" (connection refused). Is the service "
                                                          "running? The address is set in "
                                                          "Options, Service."));
                              Click(dialog, "btCenterOk");
                          }));
        trigger("mnuItemLogin");
        waitForAnswers();
        QCOMPARE(m_answers->Seen().size(), 2);
        QCOMPARE(main().StatusPanelText(ISignInHost::spThird), QStringLiteral("Login Failed"));
        QVERIFY(main().isEnabled());
        // Builds the program on the emulator's addresses again for any case after this one.
        startProgram();
    }
};

HARVELLA_WEBENGINE_TEST_MAIN_APP(QApplication, TestMainWindowSignIn)
#include "tst_mainwindowsignin.moc"
