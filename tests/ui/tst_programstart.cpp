/*
 * Starts the whole program inside a sandbox and checks its windows, its options loading and its
 * small progress window. `initTestCase` sets up the sandbox and the application once, before any
 * test. Each test then builds a `THarvellaStart`, which owns the main, progress and console
 * windows. The options file is written or broken before that object is built, since the main
 * window's options are already loaded by the time the tests check them.
 */
#include "core/datafolders.h"
#include "tests/support/sandbox.h"
#include "ui/tfrmmsnmain.h"
#include "ui/tfrmprogress.h"
#include "ui/tharvellastart.h"
#include "ui/tfrmmsnbrowser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStatusBar>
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
        // Written before `THarvellaStart` is built, so the main window loads a thread count of 4
        // instead of the default.
        testsupport::WriteFile(OptionsFilePath(), "[Download]\nintThreadCount=4\n");
        THarvellaStart start;
        // Closing the main window ends `qApp->exec()` below; without this connection the loop
        // would never return.
        QObject::connect(&start.MainWindow(), &TfrmMSNMain::Closed, qApp, &QApplication::quit);
        start.MainWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&start.MainWindow()));

        QCOMPARE(start.MainWindow().windowTitle(), QStringLiteral("Harvella 1.0"));
        QCOMPARE(start.MainWindow().Options().intThreadCount, 4);
        QVERIFY(!start.Progress().isVisible());
        QCOMPARE(start.Progress().windowTitle(), QStringLiteral("Progress..."));
        QVERIFY(!start.ConsoleWindow().isVisible());
        QCOMPARE(start.ConsoleWindow().windowTitle(), QStringLiteral("Console - Harvella"));

        // The message loop runs until the main window closes, hidden console or not.
        QTimer::singleShot(0, &start.MainWindow(), &QWidget::close);
        // The zero-delay timer fires only once `exec` runs the event loop. It closes the main
        // window, which emits `Closed` and quits with code 0.
        QCOMPARE(qApp->exec(), 0);
        QVERIFY(!start.MainWindow().isVisible());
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
        // Any file left by an earlier test is removed so that each row starts from the broken
        // state it describes.
        QFile::remove(OptionsFilePath());
        if (folder)
            QDir().mkpath(OptionsFilePath());
        else
            testsupport::WriteFile(OptionsFilePath(), QByteArray("\x00\xff\x01[Download\n=\n", 14));
        THarvellaStart start;
        // Either kind of broken options file falls back to a thread count of 1.
        QCOMPARE(start.MainWindow().Options().intThreadCount, 1);
        if (folder) {
            QVERIFY(start.MainWindow().statusBar()->currentMessage().contains(
                QStringLiteral("default download options")));
            // The folder is removed so that it does not stand in the way of later writes to the
            // options path.
            QDir(OptionsFilePath()).removeRecursively();
        }
    }

    void smallProgressWindow()
    {
        QWidget owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QApplication::setActiveWindow(&owner);
        TfrmProgress progress(&owner);
        // With an empty caption the window title is "Copy". While it shows, the owner stays
        // disabled until `HideProgress` enables it again.
        progress.ShowProgress(QString());
        QCOMPARE(progress.windowTitle(), QStringLiteral("Copy"));
        QVERIFY(!owner.isEnabled());
        progress.SetProgressStatus(QStringLiteral("Logging in. Please Wait.."));
        QCOMPARE(progress.Status(), QStringLiteral("Logging in. Please Wait.."));
        progress.HideProgress();
        QVERIFY(owner.isEnabled());
        QVERIFY(!progress.isVisible());
    }
};

QTEST_MAIN(TestProgramStart)
#include "tst_programstart.moc"
