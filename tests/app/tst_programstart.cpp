/*
 * Starts the whole program in awkward situations: a readable options file, no emulator package, a
 * store folder that cannot be made, and an options file that cannot be read. Each time it checks
 * that the program still comes up with its windows and defaults, and that each problem shows in a
 * single box answered through ModalAnswers. Every case builds its own THarvellaStart or
 * THarvellaProgram inside the sandbox root set up once in initTestCase.
 */
#include "app/tharvellaprogram.h"
#include "app/tharvellastart.h"
#include "core/datafolders.h"
#include "session/tprofilestore.h"
#include "session/tregistrystore.h"
#include "tests/support/sandbox.h"
#include "tests/ui/modalanswers.h"
#include "ui/harvellaapplication.h"
#include "ui/tfrmmsnbrowser.h"
#include "ui/tfrmmsnmain.h"
#include "ui/tfrmprogress.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

class TestProgramStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::SandboxRoot();
        PrepareHarvellaApplication();
    }

    void startsWithItsWindowsAndQuitsWhenTheMainWindowCloses()
    {
        // A thread count of 4 differs from the default of 1, so the check below proves the file
        // was read.
        testsupport::WriteFile(OptionsFilePath(), "[Download]\nintThreadCount=4\n");
        THarvellaStart start;
        // Quitting on Closed is what lets exec below return once the window has closed.
        QObject::connect(&start.MainWindow(), &TfrmMSNMain::Closed, qApp, &QApplication::quit);
        start.MainWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&start.MainWindow()));

        QCOMPARE(start.MainWindow().windowTitle(), QStringLiteral("Harvella 1.0"));
        QCOMPARE(start.MainWindow().Options().intThreadCount, 4);
        QVERIFY(!start.Progress().isVisible());
        QCOMPARE(start.Progress().windowTitle(), QStringLiteral("Progress..."));
        QVERIFY(!start.ConsoleWindow().isVisible());
        QCOMPARE(start.ConsoleWindow().windowTitle(), QStringLiteral("Console - Harvella"));

        // The message loop runs until the main window closes, hidden console or
        // not; the close question is answered with OK.
        uitest::ModalAnswers answers;
        answers.ExpectMessage(true);
        // The zero-delay timer defers the close until exec is running the message loop; the close
        // question is answered with OK, and exec must then return 0.
        QTimer::singleShot(0, &start.MainWindow(), &QWidget::close);
        QCOMPARE(qApp->exec(), 0);
        QVERIFY(answers.Done());
        QVERIFY(!start.MainWindow().isVisible());
    }

    // Without the emulator package the sample community is not tried: one
    // box names the package, at start (--demo) and from the Help menu, and
    // the program goes on with its own addresses.
    void theSampleCommunityWithoutTheEmulator_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("harvella --demo") << true;
        QTest::newRow("Try the Sample Community") << false;
    }

    void theSampleCommunityWithoutTheEmulator()
    {
        QFETCH(bool, atStart);
        // Without the emulator binary beside the test, neither path may start the sample
        // community.
        QVERIFY(!QFileInfo::exists(QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/groupsim")));
        uitest::ModalAnswers answers;
        answers.Expect(QStringLiteral("TfrmCommonDlg"), [](QDialog* dialog) {
            QVERIFY(uitest::LabelText(dialog, "lbMessageBoxLabel")
                        .contains(QStringLiteral("harvella-groupsim")));
            uitest::Click(dialog, "btCenterOk");
        });
        THarvellaProgram program(atStart);
        program.Start().MainWindow().show();
        if (!atStart)
            program.Start().MainWindow().mnuItemHelpTryDemoClick();
        QTRY_VERIFY2(answers.Done(), qPrintable(answers.Seen().join(u'\n')));
        QVERIFY(answers.Unexpected().isEmpty());
        QVERIFY(!program.DemoRunning());
        QCOMPARE(program.Start().MainWindow().isVisible(), true);
    }

    // A profile store that cannot be created is reported once, and the
    // program goes on with a store in memory that loses nothing meanwhile.
    void aStoreThatCannotBeCreatedIsReported()
    {
        const QString folder = QFileInfo(TRegistryStore::DefaultPath()).absolutePath();
        QDir(folder).removeRecursively();
        // A file written at the folder's path keeps the folder from being created; the guard
        // removes that file even when a check fails.
        testsupport::WriteFile(folder, "a file where the store's folder belongs");
        const auto restore = qScopeGuard([&] { QFile::remove(folder); });
        uitest::ModalAnswers answers;
        answers.Expect(QStringLiteral("TfrmCommonDlg"), [](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Error"));
            QVERIFY(uitest::LabelText(dialog, "lbMessageBoxLabel")
                        .contains(QStringLiteral("cannot be created")));
            uitest::Click(dialog, "btCenterOk");
        });
        THarvellaStart start;
        QTRY_VERIFY(answers.Done());
        QCOMPARE(answers.Unexpected(), QStringList());
        // The store in memory still keeps what is written to it.
        start.Store().WriteProfiles({{QStringLiteral("ann@example.com"), QStringLiteral("pw")}});
        QCOMPARE(start.Store().ReadProfiles().size(), 1);
    }

    void aBrokenOptionsFileStillStarts_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("binary garbage") << false;
        QTest::newRow("folder in its place") << true;
    }

    void aBrokenOptionsFileStillStarts()
    {
        QFETCH(bool, folder);
        QFile::remove(OptionsFilePath());
        if (folder)
            QDir().mkpath(OptionsFilePath());
        else
            testsupport::WriteFile(OptionsFilePath(), QByteArray("\x00\xff\x01[Download\n=\n", 14));
        THarvellaStart start;
        // Both broken forms fall back to the default thread count of 1.
        QCOMPARE(start.MainWindow().Options().intThreadCount, 1);
        if (folder) {
            QVERIFY(start.MainWindow()
                        .StatusPanelText(ISignInHost::spThird)
                        .contains(QStringLiteral("default download options")));
            // Removes the folder so that later runs can write the options file there.
            QDir(OptionsFilePath()).removeRecursively();
        }
    }
};

QTEST_MAIN(TestProgramStart)
#include "tst_programstart.moc"
