/*
 * Drives TDownloadCommand's start-download menu action through its dialogs, with a RunWorld that
 * supplies the run's services and records the viewer's calls. Each test first fakes a signed-in
 * tree with SignedIn, then registers WhenShown handlers that answer the options, reorder and
 * progress windows as they appear, and finally calls mnuItemStartDownloadClick. The assertions
 * after that call expect the whole command, up to the progress window closing, to have happened
 * inside it. init builds the world, tree, host and command afresh for every test and cleanup tears
 * them down in reverse; only the registry store lasts for the whole case.
 */
#include "core/datafolders.h"
#include "model/tgrouptreemodel.h"
#include "session/tregistrystore.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedprompts.h"
#include "tests/ui/memorygroupstore.h"
#include "tests/ui/runworld.h"
#include "tests/ui/stepper.h"
#include "tests/ui/testdownloadhost.h"
#include "ui/tdownloadcommand.h"
#include "ui/tfrmmsnchooseoptions.h"
#include "ui/tfrmmsnprogressxx.h"
#include "ui/tfrmmsnreorder.h"

#include <QCheckBox>
#include <QFile>
#include <QTreeWidget>
#include <QtTest>

class TestDownloadCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<TRegistryStore> m_store;
    testsupport::ScriptedPrompts m_prompts;
    testsupport::RecordingShell m_shell;
    NoFileChooser m_chooser;
    MemoryGroupStore m_groups;
    // Rebuilt by init for every test; it holds the options the host uses and the viewer whose
    // calls the tests read.
    std::unique_ptr<RunWorld> m_world;
    std::unique_ptr<TGroupTreeModel> m_tree;
    std::unique_ptr<TestDownloadHost> m_host;
    // Built last in init on top of the host and the world's services, so cleanup resets it first.
    std::unique_ptr<TDownloadCommand> m_command;

    // Group names with their state texts, "name=C:F"; the cached names are the same.
    void SignedIn(const QStringList& groups)
    {
        // Example: {"a=C:N","b=U:F"} gives names a and b with states "C:N" and "U:F"; the same
        // names go to the world, the host's cached list and the tree.
        m_groups.states.clear();
        QStringList names;
        for (const QString& group : groups) {
            // Section 0 is the text before the first '=', section 1 everything after it.
            names << group.section(QLatin1Char('='), 0, 0);
            m_groups.states[names.last()] = group.section(QLatin1Char('='), 1);
        }
        m_world->AddGroups(names);
        m_host->cached = names;
        m_tree->LoadGroupTree(names);
        // The main window must be showing, since the tests check that a run hides it and brings it
        // back.
        m_host->window.show();
    }
    static void Choose(TDownloadMode mode, bool reorder, bool start)
    {
        // Registers the answer before the command runs, and the handler fires when the options
        // dialog appears; the reorder box only matters when more than one group is taken.
        testsupport::WhenShown<TfrmMSNChooseOptions>([=](TfrmMSNChooseOptions* dialog) {
            dialog->SetMode(mode);
            dialog->findChild<QCheckBox*>(QStringLiteral("cbReOrder"))->setChecked(reorder);
            if (start)
                dialog->btStartClick();
            else
                dialog->reject();
        });
    }
    // Closes the progress window once its run has ended; notes what the run looked like.
    void CloseAtTheEnd(QStringList* seen)
    {
        // Read when the progress window first shows, after the command has hidden the main window
        // and emptied the tree; column 0 of etFiles gives one group name per row.
        testsupport::WhenShown<TfrmMSNProgressXX>([this, seen](TfrmMSNProgressXX* window) {
            *seen << QStringLiteral("main window visible: %1").arg(m_host->window.isVisible())
                  << QStringLiteral("tree lines: %1").arg(m_tree->LineCount());
            auto* rows = window->findChild<QTreeWidget*>(QStringLiteral("etFiles"));
            for (int row = 0; row < rows->topLevelItemCount(); ++row)
                *seen << rows->topLevelItem(row)->text(0);
            // Closing through a zero-length timer lets the show handler or the Finished signal
            // return before the window goes away.
            const auto close = [window] { QTimer::singleShot(0, window, &QWidget::close); };
            // A run still going is closed once Finished fires; a run already over is closed at
            // once.
            if (window->DownloadInProgress())
                connect(window, &TfrmMSNProgressXX::Finished, window, close);
            else
                close();
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Created once for the whole case, so values the dialogs store carry over from test to
        // test.
        m_store = std::make_unique<TRegistryStore>(
            testsupport::FreshFolder(QStringLiteral("store")) + QStringLiteral("/profiles.sqlite"));
    }

    void init()
    {
        // Removing the saved options file makes each test start from default options on disk,
        // which the first test reads back with Load.
        QFile::remove(OptionsFilePath());
        m_prompts.Clear();
        m_shell.opened.clear();
        // The shell answers yes unless a test changes it; aWholeCommand sets it from its row.
        m_shell.answer = true;
        m_world = std::make_unique<RunWorld>();
        m_tree = std::make_unique<TGroupTreeModel>(m_groups, m_prompts, m_shell,
                                                   TServiceConfig{}.strServiceBase);
        m_tree->SetUserName(QStringLiteral("someone@example.com"));
        // The host wraps the world's options and the tree, and the command is built on the host,
        // so they must be created in this order.
        m_host = std::make_unique<TestDownloadHost>(m_world->options, *m_tree);
        m_command = std::make_unique<TDownloadCommand>(
            *m_host, TDownloadCommand::Services{m_prompts, m_shell, m_chooser, *m_store,
                                                m_world->Services(&m_world->viewer)});
    }

    void cleanup()
    {
        // Reset in reverse of creation: the command first, since it was built on the host, the
        // world and the tree.
        m_command.reset();
        m_host.reset();
        m_tree.reset();
        m_world.reset();
    }

    void aCancelAfterARejectedStartWritesTheFolderAndTheDebugSwitch()
    {
        // Both groups are unticked, so Start in checked-groups mode finds nothing and is refused
        // with one message.
        SignedIn({QStringLiteral("a=U:N"), QStringLiteral("b=U:N")});
        const QString folder =
            testsupport::FreshFolder(QStringLiteral("picked")) + QLatin1Char('/');
        const bool ignoreBefore = m_host->options.boolIgnoreDuplicated;
        // Start is refused, then the dialog is cancelled; the folder and debug switch set before
        // Start must still reach the host's options and the options file, while the flipped
        // ignore-previous box must not.
        testsupport::WhenShown<TfrmMSNChooseOptions>([&](TfrmMSNChooseOptions* dialog) {
            dialog->SetMode(dmAllCheckedGroups);
            dialog->SetFolder(folder);
            dialog->SetDebugDownloads(true);
            dialog->SetIgnorePreviousDownload(!ignoreBefore);
            dialog->btStartClick();
            dialog->reject();
        });
        m_command->mnuItemStartDownloadClick();
        QCOMPARE(m_prompts.Messages().size(), 1);
        QVERIFY(m_host->options.boolDebugDownloads);
        QCOMPARE(m_host->options.boolIgnoreDuplicated, ignoreBefore);
        // A fresh options object loads what was written to disk, not the host's copy.
        TMSNDownloadOptions stored;
        stored.Load();
        QCOMPARE(stored.strSaveDir, folder);
        QVERIFY(stored.boolDebugDownloads);
        // Nothing was downloaded, so no folder went to the shell and the main window never left.
        QVERIFY(m_shell.opened.isEmpty());
        QVERIFY(m_host->window.isVisible());
    }

    // Where the desktop has no file manager the save folder is named in the
    // status line: a run that went well ends without an error box.
    void aWholeCommand_data()
    {
        QTest::addColumn<bool>("fileManager");
        QTest::newRow("with a file manager") << true;
        QTest::newRow("without a file manager") << false;
    }

    void aWholeCommand()
    {
        QFETCH(bool, fileManager);
        // The row's flag is what the recording shell answers when the save folder is opened.
        m_shell.answer = fileManager;
        SignedIn({QStringLiteral("a=C:N"), QStringLiteral("b=U:F"), QStringLiteral("c=C:F")});
        // d is only in the cached list, not the tree, so the 5 lines after the run (root plus a,
        // b, c, d) show the tree was reloaded from the cache.
        m_host->cached << QStringLiteral("d");
        Choose(dmAllCheckedGroups, true, true);
        // Only the ticked groups, a and c, are offered for reordering, in tree order.
        testsupport::WhenShown<TfrmMSNReorder>([](TfrmMSNReorder* dialog) {
            QCOMPARE(dialog->Groups(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
            dialog->accept();
        });
        QStringList seen;
        CloseAtTheEnd(&seen);
        m_command->mnuItemStartDownloadClick();

        // During the run: the main window hidden, its tree empty, one row per group.
        QCOMPARE(seen, (QStringList{QStringLiteral("main window visible: 0"),
                                    QStringLiteral("tree lines: 0"), QStringLiteral("a"),
                                    QStringLiteral("c")}));
        QCOMPARE(m_world->viewer.Calls().first(), QStringLiteral("start minimised"));
        // Afterwards: the stored groups again, the window back, the save folder opened.
        QCOMPARE(m_tree->LineCount(), 5);
        QVERIFY(m_host->window.isVisible());
        // The save folder is handed to the shell once, whatever the shell answers.
        QCOMPARE(m_shell.opened, QStringList{m_host->options.strSaveDir});
        QVERIFY(!m_command->ProgressWindow());
        QVERIFY(m_prompts.Messages().isEmpty());
        // Without a file manager the status line names the folder in native separators, and no
        // error box is shown.
        const QStringList said =
            fileManager ? QStringList()
                        : QStringList{QStringLiteral("The pictures are in ") +
                                      QDir::toNativeSeparators(m_host->options.strSaveDir)};
        QCOMPARE(m_host->statuses, said);
    }

    void aListOfOneNameSkipsTheReorderDialog()
    {
        // Only a is ticked, so one group is taken and no reorder dialog appears even with reorder
        // on.
        SignedIn({QStringLiteral("a=C:N"), QStringLiteral("b=U:N")});
        Choose(dmAllCheckedGroups, true, true);
        bool reorderShown = false;
        QTimer watch;
        // A 1 ms timer polls the top-level windows while the command runs, since a dialog that is
        // never shown would never trigger a WhenShown handler.
        connect(&watch, &QTimer::timeout, this, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                reorderShown |= qobject_cast<TfrmMSNReorder*>(window) && window->isVisible();
        });
        watch.start(1);
        QStringList seen;
        CloseAtTheEnd(&seen);
        m_command->mnuItemStartDownloadClick();
        QVERIFY(!reorderShown);
        // The first two entries are the window and tree notes; what remains is the one row, a.
        QCOMPARE(seen.mid(2), QStringList{QStringLiteral("a")});
    }

    void aCancelledReorderDownloadsNothing()
    {
        SignedIn({QStringLiteral("a=C:N"), QStringLiteral("b=C:N")});
        Choose(dmAllCheckedGroups, true, true);
        QStringList offered;
        // Rejecting the reorder dialog must end the command before any progress window, viewer
        // call or shell open.
        testsupport::WhenShown<TfrmMSNReorder>([&offered](TfrmMSNReorder* dialog) {
            offered = dialog->Groups();
            dialog->reject();
        });
        m_command->mnuItemStartDownloadClick();
        QCOMPARE(offered, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QVERIFY(!m_command->ProgressWindow());
        // 3 lines: the root plus a and b, as they were.
        QCOMPARE(m_tree->LineCount(), 3);
        QVERIFY(m_world->viewer.Calls().isEmpty());
        QVERIFY(m_shell.opened.isEmpty());
    }
};

QTEST_MAIN(TestDownloadCommand)
#include "tst_downloadcommand.moc"
