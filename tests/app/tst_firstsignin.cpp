#include "app/tharvellaprogram.h"
#include "core/datafolders.h"
#include "core/tserviceconfig.h"
#include "model/tgrouptreemodel.h"
#include "session/tsessioncontroller.h"
#include "tests/support/recordingshell.h"
#include "tests/support/sandbox.h"
#include "tests/support/webenginetest.h"
#include "tests/ui/modalanswers.h"
#include "ui/harvellaapplication.h"
#include "ui/tfrmmsnmain.h"
#include "ui/tmainactions.h"
#include "web/reachability.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QStackedWidget>

using namespace uitest;

namespace {

// What the first sign-in box gets on a fresh install: an account of the
// person's own service, which is not running.
ModalAnswers::Action TypeOwnAccount()
{
    return [](QDialog* dialog) {
        Type(dialog, "txtUserName", QStringLiteral("ann@example.com"));
        Type(dialog, "txtPassword", QStringLiteral("secret"));
        Click(dialog, "btOk");
    };
}

} // namespace

// The desktop program as a fresh install finds itself: no options file, the
// addresses it came with, where nothing runs. The first Login leads on from
// the box that says so, through the program's own composition.
class TestFirstSignIn : public QObject
{
    Q_OBJECT

    testsupport::RecordingShell m_shell;

    THarvellaProgram::Setup FreshInstall()
    {
        THarvellaProgram::Setup setup;
        setup.settings.service = TServiceConfig::Load();
        setup.settings.shell = &m_shell;
        setup.settings.pauses.settleMs = 300;
        setup.settings.pauses.stopMs = 50;
        setup.settings.pauses.waitLimitMs = 10000;
        // The emulator and its sample community as the build lays them out.
        const QString bin = qEnvironmentVariable("HARVELLA_BIN_DIR");
        setup.sample = {bin + QStringLiteral("/groupsim"), bin + QStringLiteral("/sample.json")};
        return setup;
    }

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::SandboxRoot();
        PrepareHarvellaApplication();
    }

    void init() { QFile::remove(OptionsFilePath()); }

    // "Try the Sample Community" signs in to it with its account offered and
    // lists its groups; the Service page is where the address is set.
    void nothingAnswersOnAFreshInstall_data()
    {
        QTest::addColumn<bool>("sample");
        QTest::newRow("Try the Sample Community") << true;
        QTest::newRow("Open the Service Page") << false;
    }

    void nothingAnswersOnAFreshInstall()
    {
        QFETCH(bool, sample);
        const TServiceConfig defaults;
        QVERIFY2(!reachability::UnreachableReason(defaults.strSignInAddress, 5).isEmpty(),
                 "something answers at the default sign-in address");
        THarvellaProgram program(FreshInstall());
        QVERIFY(program.Start().Session().DefaultAddresses());
        program.Start().MainWindow().show();

        ModalAnswers answers;
        answers.Expect(QStringLiteral("TfrmCommonDlg"), TypeOwnAccount());
        answers.Expect(QStringLiteral("TfrmCommonDlg"), [sample, &defaults](QDialog* dialog) {
            QVERIFY2(
                LabelText(dialog, "lbMessageBoxLabel")
                    .startsWith(QStringLiteral("Nothing answers at ") + defaults.strSignInAddress),
                qPrintable(LabelText(dialog, "lbMessageBoxLabel")));
            QVERIFY(IsShown(dialog, "btChoice1"));
            QVERIFY(IsShown(dialog, "btChoice2"));
            Click(dialog, sample ? "btChoice1" : "btChoice2");
        });
        if (sample) {
            // The windows are built again on the emulator; its account is offered.
            answers.Expect(QStringLiteral("TfrmCommonDlg"), [](QDialog* dialog) {
                QCOMPARE(
                    dialog->findChild<QComboBox*>(QStringLiteral("txtUserName"))->currentText(),
                    QStringLiteral("demo@harvella.example"));
                Click(dialog, "btOk");
            });
        } else {
            answers.Expect(QStringLiteral("TfrmMSNOptions"), [](QDialog* dialog) {
                auto* pages = dialog->findChild<QStackedWidget*>(QStringLiteral("nbOptions"));
                QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("Service"));
                Click(dialog, "btCancel");
            });
        }
        program.Start().MainWindow().Actions().Action(QStringLiteral("mnuItemLogin"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(answers.Done(), 60000);
        QVERIFY2(answers.Unexpected().isEmpty(), qPrintable(answers.Unexpected().join(u'\n')));
        QCOMPARE(program.DemoRunning(), sample);
        if (!sample) {
            QCOMPARE(program.Start().Session().Result(), TSessionController::srRefused);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(program.Start().Session().Result(),
                                  TSessionController::srSignedIn, 60000);
        QStringList groups = program.Start().Session().Groups();
        groups.sort();
        QCOMPARE(groups,
                 (QStringList{QStringLiteral("CityLights"), QStringLiteral("GardenClub"),
                              QStringLiteral("MountainHikers"), QStringLiteral("NightOwlsArt")}));
        // The account's line and its four groups.
        QCOMPARE(program.Start().MainWindow().Tree().LineCount(), 5);
        // The sample community's addresses and account were never stored.
        QVERIFY(!QFile::exists(OptionsFilePath()) || TServiceConfig::Load() == TServiceConfig());
    }
};

HARVELLA_WEBENGINE_TEST_MAIN_APP(QApplication, TestFirstSignIn)
#include "tst_firstsignin.moc"
