/*
 * Runs the whole download command end to end against a local simulated group service with three
 * groups, each one album page of two photos, through a browser console signed in to it. The
 * service calls Gate::Pass on each request, so closing the gate on one group's pictures address
 * holds that answer and gives the test a point mid-run to press the progress window's buttons. A
 * Stepper queues condition-and-action steps that act while mnuItemStartDownloadClick runs. All
 * services are built once in initTestCase; init reloads the tree from the cached group names and
 * reshows the main window before each test.
 */
#include "archive/tdownloadhistory.h"
#include "core/isoundplayer.h"
#include "core/iviewerhandoff.h"
#include "session/tregistrystore.h"
#include "tests/support/emulatorsession.h"
#include "tests/support/recordingshell.h"
#include "tests/support/sandbox.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/webenginetest.h"
#include "tests/ui/memorygroupstore.h"
#include "tests/ui/stepper.h"
#include "tests/ui/testdownloadhost.h"
#include "tools/groupsim/groupsimserver.h"
#include "ui/tdownloadcommand.h"
#include "ui/tfrmmsnchooseoptions.h"
#include "ui/tfrmmsnprogressxx.h"
#include "web/tpagesequences.h"
#include "web/tpageutilityweb.h"

#include <QApplication>
#include <QCheckBox>
#include <QMutex>
#include <QPushButton>
#include <QTreeWidget>

#include <condition_variable>
#include <mutex>

namespace {

class SilentSound : public ISoundPlayer
{
public:
    void PlayAndWait(const QString&) override {}
};

// The viewer: notes the calls, and what the progress window showed when the
// launcher started the viewer (after the rows were prepared, before the crawl).
class Viewer : public IViewerHandoff
{
public:
    std::function<void()> onStart;
    // Only a minimised start runs onStart.
    void StartViewer(bool minimised) override
    {
        if (minimised && onStart)
            onStart();
    }
    void SendToViewer(const QString&) override
    {
        // Sent may be read while sends are still coming in, so both sides lock the same mutex.
        QMutexLocker lock(&m_mutex);
        ++m_sent;
    }
    int Sent() const
    {
        QMutexLocker lock(&m_mutex);
        return m_sent;
    }

private:
    mutable QMutex m_mutex;
    int m_sent = 0;
};

// Holds the service's answer to one address until the test lets it go.
class Gate
{
public:
    // Arms the gate for one address and forgets any earlier arrival.
    void Close(const QString& target)
    {
        std::lock_guard lock(m_mutex);
        m_target = target;
        m_reached = false;
    }
    void Pass(const QString& target)
    {
        std::unique_lock lock(m_mutex);
        // Requests for other addresses, or any request while the gate is open, go straight
        // through.
        if (m_target.isEmpty() || target != m_target)
            return;
        // Marks the arrival, then holds this request until Open clears the target.
        m_reached = true;
        m_changed.wait(lock, [this] { return m_target.isEmpty(); });
    }
    bool Reached() const
    {
        std::lock_guard lock(m_mutex);
        return m_reached;
    }
    // Releases every held request; tests call it after pressing their buttons, and cleanupTestCase
    // calls it so no request stays held when the server stops.
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_target.clear();
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QString m_target;
    bool m_reached = false;
};

// Texts of one column across the etFiles rows, in row order.
QStringList RowTexts(const TfrmMSNProgressXX& window, int column)
{
    QStringList texts;
    const auto* rows = window.findChild<QTreeWidget*>(QStringLiteral("etFiles"));
    for (int row = 0; row < rows->topLevelItemCount(); ++row)
        texts << rows->topLevelItem(row)->text(column);
    return texts;
}

QPushButton* Button(const QWidget& window, const char* name)
{
    return window.findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

class TestDownloadRunEndToEnd : public QObject
{
    Q_OBJECT

    Gate m_gate;
    std::unique_ptr<GroupSimServer> m_sim;
    TServiceConfig m_config;
    std::unique_ptr<TBrowserConsole> m_console;
    std::unique_ptr<TRegistryStore> m_store;
    testsupport::ScriptedPrompts m_prompts;
    testsupport::RecordingShell m_shell;
    NoFileChooser m_chooser;
    MemoryGroupStore m_groups;
    TMSNDownloadOptions m_options;
    std::unique_ptr<TGroupTreeModel> m_tree;
    std::unique_ptr<TestDownloadHost> m_host;
    std::unique_ptr<TPageUtilityWeb> m_web;
    std::unique_ptr<TDownloadHistory> m_history;
    SilentSound m_sound;
    Viewer m_viewer;
    std::unique_ptr<TDownloadCommand> m_command;

    // Names come from the generated community in its order, so index 1 is the second group.
    QString Group(int index) const { return m_sim->community().groups.at(index).name; }
    QString Pictures(int index) const
    {
        // Example: a group named g gives "/g/pictures", the request target the gate is closed on.
        return QLatin1Char('/') + Group(index) + QStringLiteral("/pictures");
    }
    TfrmMSNProgressXX* Window() const { return m_command->ProgressWindow(); }

    // The download options dialog: every group, in tree order, no reordering.
    void StartAllGroups(testsupport::Stepper& steps)
    {
        // Waits until the options dialog is shown, then picks all groups with no reordering and
        // presses Start.
        steps.Then(
            [] { return testsupport::ShownWindow<TfrmMSNChooseOptions>(); },
            [] {
                auto* dialog = testsupport::ShownWindow<TfrmMSNChooseOptions>();
                dialog->SetMode(dmAllGroups);
                dialog->findChild<QCheckBox*>(QStringLiteral("cbReOrder"))->setChecked(false);
                Button(*dialog, "btStart")->click();
            });
    }
    void CloseWhenDone(testsupport::Stepper& steps)
    {
        steps.Then([this] { return Window() && !Window()->DownloadInProgress(); },
                   [this] { Button(*Window(), "btCancel")->click(); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        GroupSimSizes sizes;
        // 3 groups of 1 album, 1 page and 2 photos, so each completed group leaves 2 files.
        sizes.groups = 3;
        sizes.albums = 1;
        sizes.albumPages = 1;
        sizes.photosPerPage = 2;
        GroupSimOptions options;
        // Every request passes the gate first, so a closed gate holds the answer for its address.
        options.onRequest = [this](const GroupSimRequest& request) { m_gate.Pass(request.target); };
        m_sim = std::make_unique<GroupSimServer>(GroupSimCommunity::Generate(sizes), options);
        QVERIFY2(m_sim->start(), qPrintable(m_sim->errorString()));
        m_config.strServiceBase = m_sim->serviceBase();
        m_config.strSignInAddress = m_sim->signInAddress();
        m_config.strLogoutHost = m_sim->logoutHost();

        m_console = std::make_unique<TBrowserConsole>();
        // Signs the console in through the simulated service; on failure the message is where the
        // console ended up.
        QVERIFY2(testsupport::SignInConsole(*m_console, *m_sim, sizes.login, sizes.password),
                 qPrintable(m_console->LocationURL()));

        const QString folder = testsupport::FreshFolder(QStringLiteral("run"));
        m_store = std::make_unique<TRegistryStore>(folder + QStringLiteral("/profiles.sqlite"));
        m_options.boolEnableSoundEvents = false;
        m_options.strSaveDir = folder + QStringLiteral("/save/");
        m_web = std::make_unique<TPageUtilityWeb>(m_options, m_config);
        m_history = std::make_unique<TDownloadHistory>(folder + QStringLiteral("/history"));
        m_tree = std::make_unique<TGroupTreeModel>(m_groups, m_prompts, m_shell,
                                                   m_config.strServiceBase);
        m_tree->SetUserName(sizes.login);
        m_host = std::make_unique<TestDownloadHost>(m_options, *m_tree);
        // The three generated groups, which init loads into the tree before each test.
        m_host->cached = {Group(0), Group(1), Group(2)};

        TDownloadServices crawl;
        crawl.viewer = &m_viewer;
        crawl.console = m_console.get();
        crawl.web = m_web.get();
        crawl.history = m_history.get();
        crawl.sound = &m_sound;
        crawl.service = m_config;
        crawl.pauses = testsupport::ShortPauses();
        m_command = std::make_unique<TDownloadCommand>(
            *m_host, TDownloadCommand::Services{m_prompts, m_shell, m_chooser, *m_store, crawl});
    }

    void init()
    {
        // Each test starts with the three groups in the tree, the main window shown and the
        // prompt, shell and viewer records empty.
        m_tree->LoadGroupTree(m_host->cached);
        m_host->window.show();
        m_prompts.Clear();
        m_shell.opened.clear();
        m_viewer.onStart = nullptr;
    }

    // Stop during the second of three groups; the close box and To Tray meanwhile.
    void aRunWithStopCloseAndTray()
    {
        QStringList before;
        // Captures columns 1 to 4 of every row when the viewer is started minimised, before any
        // group is crawled.
        m_viewer.onStart = [&] {
            auto* window = m_host->window.findChild<TfrmMSNProgressXX*>();
            for (int column : {1, 2, 3, 4})
                before << RowTexts(*window, column).join(QLatin1Char(','));
        };
        // Hold the answer for the second group's pictures.
        m_gate.Close(Pictures(1));
        testsupport::Stepper steps;
        StartAllGroups(steps);
        bool refused = false;
        steps.Then([this] { return m_gate.Reached(); },
                   [&] {
                       // While the run goes on, closing the window must fail and leave it visible.
                       refused = !Window()->close() && Window()->isVisible();
                       // Queued before Cancel, so any question the click raises is answered yes.
                       m_prompts.QueueMessageAnswer(true);
                       Button(*Window(), "btCancel")->click();
                       Button(*Window(), "btToTray")->click();
                       // Opened only after the buttons, so the held answer arrives once the stop
                       // has been asked for and the second group ends Skipped.
                       m_gate.Open();
                   });
        // Hidden behind the tray icon, or minimised to the task bar where the
        // desktop has no notification area.
        bool awayWhileRunning = false;
        // Once in the tray, the window is either hidden or minimised.
        steps.Then([this] { return Window() && Window()->InTray(); },
                   [&] { awayWhileRunning = !Window()->isVisible() || Window()->isMinimized(); });
        QStringList after;
        bool backAtTheEnd = false;
        steps.Then([this] { return Window() && !Window()->DownloadInProgress(); },
                   [&] {
                       // When the run ends the window is shown again and out of the tray.
                       backAtTheEnd = Window()->isVisible() && !Window()->InTray();
                       after = RowTexts(*Window(), TfrmMSNProgressXX::colStatus);
                       Button(*Window(), "btCancel")->click();
                   });
        m_command->mnuItemStartDownloadClick();
        QVERIFY2(steps.Done(), qPrintable(QString::number(steps.Left())));

        // At viewer start every row reads unknown in columns 1 and 2, 0 in column 3 and Waiting in
        // column 4.
        QCOMPARE(before,
                 (QStringList{QStringLiteral("unknown,unknown,unknown"),
                              QStringLiteral("unknown,unknown,unknown"), QStringLiteral("0,0,0"),
                              QStringLiteral("Waiting,Waiting,Waiting")}));
        QVERIFY(refused);
        QCOMPARE(m_prompts.Messages().first().text,
                 QStringLiteral("Download is in Progress... You cannot quite now"));
        QVERIFY(awayWhileRunning);
        QVERIFY(backAtTheEnd);
        // Only the second group was stopped; the first and third complete.
        QCOMPARE(after, (QStringList{QStringLiteral("Completed"), QStringLiteral("Skipped"),
                                     QStringLiteral("Completed")}));
        QVERIFY(m_prompts.ProgressLog().contains(
            QStringLiteral("status:Trying to stop the current download...")));
        // Back in the main window: the stored groups, the save folder handed to the shell.
        QVERIFY(m_host->window.isVisible());
        // 4 lines: the root plus the three cached groups.
        QCOMPARE(m_tree->LineCount(), 4);
        QCOMPARE(m_shell.opened, QStringList{m_options.strSaveDir});
        // Two completed groups of two photos each make at least 4 sends.
        QVERIFY(m_viewer.Sent() >= 4);
        // The third group's folder under the save folder holds its 2 photos.
        QCOMPARE(testsupport::FilesUnder(m_options.strSaveDir + Group(2)).size(), 2);
    }

    void stopAll()
    {
        // Hold the first group's pictures, then stop everything while it waits.
        m_gate.Close(Pictures(0));
        testsupport::Stepper steps;
        StartAllGroups(steps);
        steps.Then([this] { return m_gate.Reached(); },
                   [this] {
                       m_prompts.QueueMessageAnswer(true);
                       Button(*Window(), "btCancellAll")->click();
                       m_gate.Open();
                   });
        QStringList after;
        bool finishedLook = false;
        steps.Then([this] { return Window() && !Window()->DownloadInProgress(); },
                   [&] {
                       after = RowTexts(*Window(), TfrmMSNProgressXX::colStatus);
                       // A finished run relabels Cancel as Ok and disables Cancel All and To Tray.
                       finishedLook =
                           Button(*Window(), "btCancel")->text() == QStringLiteral("Ok") &&
                           !Button(*Window(), "btCancellAll")->isEnabled() &&
                           !Button(*Window(), "btToTray")->isEnabled();
                       Button(*Window(), "btCancel")->click();
                   });
        m_command->mnuItemStartDownloadClick();
        QVERIFY(steps.Done());
        // Cancel All with the queued yes stops the held group and all those after it, so all three
        // end Skipped.
        QCOMPARE(after, (QStringList{QStringLiteral("Skipped"), QStringLiteral("Skipped"),
                                     QStringLiteral("Skipped")}));
        QVERIFY(finishedLook);
        // The last progress entry is reset.
        QCOMPARE(m_prompts.ProgressLog().last(), QStringLiteral("reset"));
        QCOMPARE(m_tree->LineCount(), 4);
    }

    void cleanupTestCase()
    {
        // Release any held request before the command, console and server go away.
        m_gate.Open();
        m_command.reset();
        m_console.reset();
        m_sim->stop();
    }
};

HARVELLA_WEBENGINE_TEST_MAIN_APP(QApplication, TestDownloadRunEndToEnd)
#include "tst_downloadrunendtoend.moc"
