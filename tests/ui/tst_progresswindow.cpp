/*
 * Tests the download progress window against a scripted run. `Prepare` builds a `RunWorld` holding
 * the groups, then a `TDownloadRun` that uses the world's options and services, then the window,
 * and shows the run in it. Tests call `Start` and wait until `DownloadInProgress` turns false.
 * `Hold` parks the run on one group until `Release`, so a test can act while the run is in a known
 * place. Prompts are scripted: queued answers reply to questions, and `Messages` and `ProgressLog`
 * record what the window asked and showed.
 */
#include "archive/tcatalogue.h"
#include "download/tdownloadrun.h"
#include "tests/support/recordingshell.h"
#include "tests/support/sandbox.h"
#include "tests/support/scriptedprompts.h"
#include "tests/ui/control.h"
#include "tests/ui/runworld.h"
#include "ui/tfrmmsnprogressxx.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Three group names give three rows, which the status checks index by position.
const QStringList kGroups{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")};

} // namespace

class TestProgressWindow : public QObject
{
    Q_OBJECT

    testsupport::ScriptedPrompts m_prompts;
    // Records the folders the window asks to open, in place of opening them.
    testsupport::RecordingShell m_shell;
    // Held across the test so that `cleanup` can release a held group and tear down in order.
    std::unique_ptr<RunWorld> m_world;
    std::unique_ptr<QWidget> m_owner; // the main window, where a test needs one
    std::unique_ptr<TDownloadRun> m_run;
    std::unique_ptr<TfrmMSNProgressXX> m_window;

    // Rebuilds the world, run and window for each call. The window is created last because it
    // shows the run it is handed. The defaults are the three groups, no owner window and a fixed
    // user name.
    void Prepare(const QStringList& groups = kGroups, QWidget* owner = nullptr,
                 const QString& user = QStringLiteral("someone@example.com"))
    {
        m_world = std::make_unique<RunWorld>();
        m_world->AddGroups(groups);
        m_run = std::make_unique<TDownloadRun>(user, m_world->options, groups,
                                               m_world->Services(&m_world->viewer));
        m_window = std::make_unique<TfrmMSNProgressXX>(m_prompts, m_shell, owner);
        m_window->ShowRun(*m_run, QStringLiteral("Harvella 1.0"));
    }
    void Start() { m_run->Start(); }
    // Waits up to 30 seconds, processing events, until the window says the run has ended.
    void WaitForTheEnd() { QTRY_VERIFY_WITH_TIMEOUT(!m_window->DownloadInProgress(), 30000); }
    // Finds a child of the window by object name and type through the shared test helper.
    template <typename T> T* Control(const char* name) const
    {
        return testsupport::Control<T>(*m_window, name);
    }
    QTreeWidget* Rows() const { return Control<QTreeWidget>("etFiles"); }
    // Gathers every column's text for one top-level row of the file list.
    QStringList Row(int row) const
    {
        QStringList texts;
        for (int column = 0; column < Rows()->columnCount(); ++column)
            texts << Rows()->topLevelItem(row)->text(column);
        return texts;
    }
    QString Status(int row) const
    {
        return Rows()->topLevelItem(row)->text(TfrmMSNProgressXX::colStatus);
    }

private Q_SLOTS:
    void init() { m_prompts.Clear(); }

    // Releases any held group first, since a run parked on `Hold` would otherwise never end. It
    // then waits for the run to finish and destroys the window, run, owner and world in the
    // reverse of their creation order.
    void cleanup()
    {
        if (m_world)
            m_world->Release();
        if (m_window && m_window->DownloadInProgress())
            WaitForTheEnd();
        m_window.reset();
        m_run.reset();
        m_owner.reset();
        m_world.reset();
    }

    void theRowsBeforeTheFirstUpdate()
    {
        Prepare();
        QCOMPARE(Rows()->topLevelItemCount(), 3);
        // Before any update each row shows its group name, "unknown" twice, "0", "Waiting" and
        // "0".
        for (int row = 0; row < 3; ++row)
            QCOMPARE(Row(row), (QStringList{kGroups[row], QStringLiteral("unknown"),
                                            QStringLiteral("unknown"), QStringLiteral("0"),
                                            QStringLiteral("Waiting"), QStringLiteral("0")}));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Harvella 1.0"));
        QCOMPARE(Control<QGroupBox>("grbxFiles")->title(),
                 QStringLiteral("MSN Photos Download Status  [someone@example.com]"));
        QCOMPARE(Control<QPushButton>("btCancel")->text(), QStringLiteral("Stop"));
        QVERIFY(Control<QPushButton>("btCancellAll")->isEnabled());
        QVERIFY(Control<QPushButton>("btToTray")->isEnabled());
        // The design's size at least; wider where the columns need it.
        QVERIFY(m_window->width() >= 426);
        QCOMPARE(m_window->height(), 344);
        QVERIFY(m_window->DownloadInProgress());
        // Showing a run resets the small progress window once and logs nothing else.
        QCOMPARE(m_prompts.ProgressLog(), QStringList{QStringLiteral("reset")});
        for (const char* name : {"grbxFiles", "lbDownloadFilesStatus", "pbFilesGroupCounts",
                                 "lbFilesStatus", "pbFilesMessageCounts", "btToTray", "btPreview",
                                 "btDetails", "btCancellAll", "btCancel", "etFiles"})
            QVERIFY2(!Control<QWidget>(name)->accessibleName().isEmpty(), name);
        // Running to the end here leaves nothing in progress for `cleanup` to wait on.
        Start();
        WaitForTheEnd();
    }

    void fiveHundredGroups()
    {
        QStringList groups;
        for (int i = 0; i < 500; ++i)
            groups << QStringLiteral("group%1").arg(i);
        Prepare(groups);
        QCOMPARE(Rows()->topLevelItemCount(), 500);
        QCOMPARE(Row(499).first(), QStringLiteral("group499"));
        // Answers the Stop All confirmation in advance. The click comes straight after `Start`, so
        // at least the last of the 500 groups is skipped.
        m_prompts.QueueMessageAnswer(true);
        Start();
        Control<QPushButton>("btCancellAll")->click();
        WaitForTheEnd();
        QCOMPARE(Status(499), QStringLiteral("Skipped"));
    }

    void aWholeRunAndItsEnd()
    {
        Prepare();
        QSignalSpy finished(m_window.get(), &TfrmMSNProgressXX::Finished);
        Start();
        WaitForTheEnd();
        // `Finished` fires exactly once. The Stop button then reads Ok, and Stop All and To Tray
        // are disabled.
        QCOMPARE(finished.size(), 1);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(Status(row), QStringLiteral("Completed"));
        QCOMPARE(Control<QLabel>("lbDownloadFilesStatus")->text(),
                 QStringLiteral("Finished with all groups"));
        QCOMPARE(Control<QProgressBar>("pbFilesGroupCounts")->value(), 3);
        QCOMPARE(Control<QPushButton>("btCancel")->text(), QStringLiteral("Ok"));
        QVERIFY(!Control<QPushButton>("btCancellAll")->isEnabled());
        QVERIFY(!Control<QPushButton>("btToTray")->isEnabled());
        QSignalSpy closed(m_window.get(), &TfrmMSNProgressXX::Closed);
        // Clicking Ok after the run emits `Closed` without asking anything, so no message is
        // recorded.
        QTest::mouseClick(Control<QPushButton>("btCancel"), Qt::LeftButton);
        QCOMPARE(closed.size(), 1);
        QVERIFY(m_prompts.Messages().isEmpty());
    }

    void closingIsRefusedWhileTheRunLasts()
    {
        Prepare();
        m_world->Hold(kGroups[0]);
        Start();
        // `Waiting` turns true once the run is parked inside the held group, so the close attempt
        // lands mid-run.
        QTRY_VERIFY(m_world->Waiting());
        QSignalSpy closed(m_window.get(), &TfrmMSNProgressXX::Closed);
        // The close is refused, the window stays, and a single error message explains why.
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_prompts.Messages().size(), 1);
        QCOMPARE(m_prompts.Messages().first().text,
                 QStringLiteral("Download is in Progress... You cannot quite now"));
        QCOMPARE(m_prompts.Messages().first().kind, IPrompts::mkError);
        m_world->Release();
        WaitForTheEnd();
        QVERIFY(m_window->close());
        QCOMPARE(closed.size(), 1);
    }

    // A window that goes during the run (its owner went) leaves the run to
    // its end: the crawl job waits for no window, and nothing reaches the
    // window after it has gone.
    void theRunOutlivesAWindowThatGoes()
    {
        Prepare();
        m_world->Hold(kGroups[0]);
        QSignalSpy finished(m_run.get(), &TDownloadRun::Finished);
        Start();
        QTRY_VERIFY(m_world->Waiting());
        // Destroys the window while the run is parked; the run must still reach `Finished` without
        // an unexpected error.
        m_window.reset();
        m_world->Release();
        QVERIFY(finished.wait(30000));
        QVERIFY(m_run->UnexpectedError().isEmpty());
        // The console is shown once per group, three here, proving every group was still processed
        // after the window went.
        QCOMPARE(m_world->console.calls.count(QStringLiteral("Show")), int(kGroups.size()));
    }

    void stops_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("progress");
        const QString skipped = QStringLiteral("Skipped");
        const QString completed = QStringLiteral("Completed");
        // Rows cover Stop, Stop All and a declined Stop while the second group is held. Stop skips
        // only that group, and Stop All skips it and every group after. Declining lets all three
        // complete. The two questions differ in wording and case.
        QTest::newRow("Stop during the second group")
            << false << true << QStringList{completed, skipped, completed}
            << QStringLiteral("Downloading is in Progress.Do you want to Stop it ?")
            << QStringLiteral("status:Trying to stop the current download...");
        QTest::newRow("Stop All during the second group")
            << true << true << QStringList{completed, skipped, skipped}
            << QStringLiteral("Downloading is in progress. Do you want to stop it ?")
            << QStringLiteral("status:Trying to stop all the Downloads...");
        QTest::newRow("Stop, then Cancel")
            << false << false << QStringList{completed, completed, completed}
            << QStringLiteral("Downloading is in Progress.Do "
                              "you want to Stop it ?")
            << QString();
    }

    void stops()
    {
        QFETCH(bool, all);
        QFETCH(bool, confirmed);
        QFETCH(QStringList, statuses);
        QFETCH(QString, question);
        QFETCH(QString, progress);
        Prepare();
        // Holding "beta" makes the stop arrive while the second group is in progress and the first
        // is already complete.
        m_world->Hold(kGroups[1]);
        Start();
        QTRY_VERIFY(m_world->Waiting());
        // Clears the "reset" recorded when the run was shown, so only this stop's question and
        // progress entries are counted.
        m_prompts.Clear();
        m_prompts.QueueMessageAnswer(confirmed);
        QTest::mouseClick(Control<QPushButton>(all ? "btCancellAll" : "btCancel"), Qt::LeftButton);
        QCOMPARE(m_prompts.Messages().size(), 1);
        QCOMPARE(m_prompts.Messages().first().text, question);
        QCOMPARE(m_prompts.Messages().first().kind, IPrompts::mkInformation);
        QVERIFY(m_prompts.Messages().first().ask);
        if (confirmed) {
            QCOMPARE(m_prompts.ProgressLog(),
                     (QStringList{QStringLiteral("show:Stopping"), progress}));
            // The small progress window stays until the stop is taken.
            QTest::qWait(0);
            QVERIFY(!m_prompts.ProgressLog().contains(QStringLiteral("reset")));
        } else {
            QVERIFY(m_prompts.ProgressLog().isEmpty());
        }
        m_world->Release();
        WaitForTheEnd();
        // Once a confirmed stop is taken, the small progress window is reset; a declined stop
        // never showed it.
        QTRY_VERIFY(!confirmed || m_prompts.ProgressLog().contains(QStringLiteral("reset")));
        QStringList ended;
        for (int row = 0; row < 3; ++row)
            ended << Status(row);
        QCOMPARE(ended, statuses);
        // No stop request remains pending after the run ends.
        QVERIFY(!m_run->StopRequests().AnyRequested());
    }

    // With a notification area the windows hide behind the tray icon;
    // without one they go to the task bar, minimised, where they can be
    // found. Either way the window comes back when the run ends.
    void toTrayAndBackWhenTheRunEnds_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::newRow("notification area") << true;
        QTest::newRow("none: the task bar") << false;
    }

    void toTrayAndBackWhenTheRunEnds()
    {
        QFETCH(bool, tray);
        m_owner = std::make_unique<QWidget>();
        QWidget& owner = *m_owner;
        owner.show();
        Prepare(kGroups, &owner, QStringLiteral("u"));
        // Unary plus turns each captureless lambda into a plain function pointer, so the tray
        // check answers true or false without a real notification area.
        m_window->SetTrayCheck(tray ? +[] { return true; } : +[] { return false; });
        m_world->Hold(kGroups[0]);
        Start();
        QTRY_VERIFY(m_world->Waiting());
        QTest::mouseClick(Control<QPushButton>("btToTray"), Qt::LeftButton);
        QVERIFY(m_window->InTray());
        // With a tray, both the window and its owner hide; without one, both stay visible but
        // minimised.
        QCOMPARE(m_window->isVisible(), !tray);
        QCOMPARE(owner.isVisible(), !tray);
        if (!tray) {
            QVERIFY(m_window->isMinimized());
            QTRY_VERIFY(owner.isMinimized());
        }
        m_world->Release();
        WaitForTheEnd();
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->isMinimized());
        QVERIFY(!m_window->InTray());
        // At the end the progress window comes back, but the owner is visible and not minimised
        // only in the task-bar case.
        QCOMPARE(owner.isVisible() && !owner.isMinimized(), !tray);
    }

    // Details puts the list out of view and back; the size the user gave
    // the window stays through it.
    void detailsToggleKeepsTheUsersSize()
    {
        // With no groups the run ends at once, so only the layout is exercised.
        Prepare({});
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Grows the window by 120 by 90 so the size differs from the design's and must be kept
        // deliberately.
        const QSize users = m_window->size() + QSize(120, 90);
        m_window->resize(users);
        QTRY_COMPARE(m_window->size(), users);
        auto* details = Control<QPushButton>("btDetails");
        auto* list = Rows();
        QCOMPARE(details->text(), QStringLiteral("Details <<"));
        details->click();
        QCOMPARE(details->text(), QStringLiteral("Details >>"));
        QVERIFY(!list->isVisible());
        QVERIFY(Control<QPushButton>("btCancel")->isVisible());
        // Collapsing keeps the user's width and only shortens the window; expanding restores the
        // exact size.
        QCOMPARE(m_window->width(), users.width());
        QVERIFY(m_window->height() < users.height());
        details->click();
        QCOMPARE(details->text(), QStringLiteral("Details <<"));
        QVERIFY(list->isVisible());
        QCOMPARE(m_window->size(), users);
        // A double click on the status area does the same.
        QTest::mouseDClick(Control<QGroupBox>("grbxFiles"), Qt::LeftButton);
        QVERIFY(!list->isVisible());
        QTest::mouseDClick(Control<QLabel>("lbFilesStatus"), Qt::LeftButton);
        QVERIFY(list->isVisible());
        QCOMPARE(m_window->size(), users);
        Start();
        WaitForTheEnd();
    }

    void previewStartsTheViewerAndWakesItUp()
    {
        Prepare({});
        Start();
        WaitForTheEnd();
        Control<QPushButton>("btPreview")->click();
        // After the run, Preview records three viewer calls in order: start minimised, start, then
        // a wake-up.
        QTRY_COMPARE(m_world->viewer.Calls(),
                     (QStringList{QStringLiteral("start minimised"), QStringLiteral("start"),
                                  QStringLiteral("send wakeup")}));
    }

    // The folder the group's pictures are saved in, whose name is the safe
    // form of the group's: ".." must not open the folder above.
    void aRowDoubleClickOpensTheGroupsFolder_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("folder");
        // Each row pairs a group name with the folder name expected for it: "beta" keeps its name,
        // while ".." and "a/b" have the unsafe characters replaced by "_".
        QTest::newRow("plain") << QStringLiteral("beta") << QStringLiteral("/beta/");
        QTest::newRow("dots") << QStringLiteral("..") << QStringLiteral("/_/");
        QTest::newRow("separator") << QStringLiteral("a/b") << QStringLiteral("/a_b/");
    }

    void aRowDoubleClickOpensTheGroupsFolder()
    {
        QFETCH(QString, group);
        QFETCH(QString, folder);
        Prepare({QStringLiteral("alpha"), group});
        Start();
        WaitForTheEnd();
        m_shell.opened.clear();
        // With no current row, a double click opens nothing.
        Rows()->setCurrentItem(nullptr);
        m_window->etFilesDblClick();
        QVERIFY(m_shell.opened.isEmpty());
        // Row 1 is the group under test; row 0 is "alpha".
        Rows()->setCurrentItem(Rows()->topLevelItem(1));
        m_window->etFilesDblClick();
        QString saveDir = m_world->options.strSaveDir;
        // Drops the last character of `strSaveDir`, since the expected folder carries its own
        // leading and trailing slashes.
        saveDir.chop(1);
        QCOMPARE(m_shell.opened, QStringList{saveDir + folder});
    }

    void minimisingMinimisesTheOtherWindows()
    {
        QWidget other;
        other.show();
        Prepare({});
        Start();
        WaitForTheEnd();
        m_window->showMinimized();
        // Minimising the progress window also minimises the other open window.
        QTRY_VERIFY(other.isMinimized());
        // After the run this button reads Ok, so clicking it closes the window.
        Control<QPushButton>("btCancel")->click();
    }

    // A damaged catalogue is moved aside before the first request, and the
    // window says so where it stays to be read.
    void aDamagedCatalogueIsSaid()
    {
        Prepare({kGroups[0]});
        const QString catalogue = TCatalogue::PathFor(
            m_world->history->AccountFolder(QStringLiteral("someone@example.com")));
        // Writes 400 copies of a non-database line where the account's catalogue belongs, before
        // the run starts.
        testsupport::WriteFile(catalogue, QByteArray("no database\n").repeated(400));
        auto* notice = Control<QLabel>("lbArchiveNotice");
        // The notice is hidden until the run meets the damaged catalogue, and afterwards shows its
        // path.
        QVERIFY(!notice->isVisibleTo(m_window.get()));
        Start();
        WaitForTheEnd();
        QVERIFY(notice->isVisibleTo(m_window.get()));
        QVERIFY2(notice->text().contains(catalogue), qPrintable(notice->text()));
        QVERIFY(m_window->close());
    }

    void anUnexpectedErrorEndsTheRunWithAMessage()
    {
        Prepare({kGroups[0]});
        // Makes the world fail on the only group. The run ends with the recorded error text and
        // one error message that starts with "The download stopped: ".
        m_world->Fail(kGroups[0]);
        Start();
        WaitForTheEnd();
        QCOMPARE(m_window->UnexpectedError(), QStringLiteral("No space left on device"));
        QCOMPARE(m_prompts.Messages().size(), 1);
        QVERIFY(
            m_prompts.Messages().first().text.startsWith(QStringLiteral("The download stopped: ")));
        QCOMPARE(m_prompts.Messages().first().kind, IPrompts::mkError);
        QVERIFY(m_window->close());
    }
};

QTEST_MAIN(TestProgressWindow)
#include "tst_progresswindow.moc"
