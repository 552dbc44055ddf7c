/*
 * Draws the download side of the program into PNG files: the download options dialog, the progress
 * window of a run that is never started, each page of the settings dialog, and the archive check's
 * report. The windows are built over services that need no user. Prompts accept or cancel at once,
 * the shell and file chooser do nothing, and group states read back one fixed value. Every store
 * and history lives under the given home folder. The progress window is filled by emitting the
 * run's own progress signals by hand, and the check window is drawn only after its background
 * check has finished.
 */
#include "tools/screenshots/screenshots.h"

#include "archive/tdownloadhistory.h"
#include "core/iprompts.h"
#include "core/ishell.h"
#include "core/tmsndownloadoptions.h"
#include "core/translate.h"
#include "download/tdownloadrun.h"
#include "download/tdownloadstatus.h"
#include "model/tgrouptreemodel.h"
#include "session/igroupstatestore.h"
#include "session/tregistrystore.h"
#include "ui/ifilechooser.h"
#include "ui/tfrmcheckarchive.h"
#include "ui/tfrmmsnchooseoptions.h"
#include "ui/tfrmmsnoptions.h"
#include "ui/tfrmmsnprogressxx.h"
#include "web/tpageutilityweb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Message boxes count as accepted, input boxes as cancelled and the password box gives an empty
// answer, so no window waits on a user while it is drawn.
class SilentPrompts : public IPrompts
{
public:
    bool ShowMessageBox(const QString&, MessageKind, bool) override { return true; }
    bool ShowInputBox(const QString&, const QString&, QString&) override { return false; }
    LoginAnswer ShowPasswordBox(const QString&, const QString&, const QString&, bool) override
    {
        return {};
    }
    void ShowProgress(const QString&, int) override {}
    void SetProgressStatus(const QString&) override {}
    void SetProgressCaption(const QString&) override {}
    void ResetProgressWindow() override {}
};

class NoShell : public IShell
{
public:
    // Reports failure, so nothing is ever launched.
    bool Open(const QString&) override { return false; }
};

class NoChooser : public IFileChooser
{
public:
    // Empty paths read as a cancelled choice.
    QString ChooseDirectory(QWidget*, const QString&, const QString&) override { return {}; }
    QString ChooseOpenFile(QWidget*, const QString&, const QString&) override { return {}; }
};

class NoGroupStates : public IGroupStateStore
{
public:
    std::optional<QString> ReadGroupState(const QString&, const QString&) override
    {
        // Every group reads back the same fixed state, and flag changes and deletions are dropped,
        // so drawing cannot change what later windows show.
        return QStringLiteral("C:N");
    }
    void SetGroupFlag(const QString&, const QString&, TGroupFlag, bool) override {}
    void DeleteGroupState(const QString&, const QString&) override {}
};

} // namespace

bool DrawDownloadWindows(const QString& folder, const QString& home)
{
    SilentPrompts prompts;
    NoShell shell;
    NoChooser chooser;
    NoGroupStates states;
    // The profile store is a file inside the home folder, not the user's own.
    TRegistryStore store(home + QStringLiteral("/profiles.sqlite"));
    TMSNDownloadOptions options;
    options.strSaveDir = QStringLiteral("/home/ada/MSN Groups Pictures/");
    TGroupTreeModel tree(states, prompts, shell, TServiceConfig{}.strServiceBase);
    tree.SetUserName(QStringLiteral("ada@example.com"));
    // The tree is filled before the dialog that borrows it is built.
    tree.LoadGroupTree({QStringLiteral("CityLights"), QStringLiteral("GardenClub"),
                        QStringLiteral("MountainHikers")});
    bool ok = true;

    TfrmMSNChooseOptions choose(options, tree, prompts, chooser, store);
    choose.SetFolder(options.strSaveDir);
    choose.SetIgnorePreviousDownload(true);
    // The &= keeps drawing after a failed picture, so the other files are still written and the
    // result is false.
    ok &= SaveWindowPicture(choose, folder + QStringLiteral("/download-options.png"));

    TPageUtilityWeb web(options, TServiceConfig{});
    TDownloadHistory history(home + QStringLiteral("/history"));
    // Only the web page helper and the history are set; the other services keep their defaults.
    TDownloadServices services;
    services.web = &web;
    services.history = &history;
    const QStringList groups{QStringLiteral("CityLights"), QStringLiteral("GardenClub"),
                             QStringLiteral("MountainHikers"), QStringLiteral("NightOwlsArt")};
    // Shown, never started: the picture shows the rows the calls below fill.
    TDownloadRun run(QStringLiteral("ada@example.com"), options, groups, services);
    TfrmMSNProgressXX progress(prompts, shell);
    progress.ShowRun(run, QStringLiteral("Harvella 1.0"));
    // Sent on the window's thread, the postings reach it at once.
    TRunProgress& posted = run.Progress();
    // The group range covers the four groups of the run.
    Q_EMIT posted.SetGroupRange(0, 4);
    // The status lines in the language of the window, as the run words them.
    Q_EMIT posted.SetGroupStatus(
        FormatText(Tr("Downloading From Group - %s (%d of %d)"),
                   {QStringLiteral("GardenClub"), QStringLiteral("2"), QStringLiteral("4")}),
        1);
    // Two rows: the first completed with both counts equal, the second still in progress.
    Q_EMIT posted.UpdateGroupRow(0, 2, dsCompleted, 40, 40);
    Q_EMIT posted.UpdateGroupRow(1, 3, dsProgress, 29, 45);
    // A file bar from 0 to 12 with its status at 7.
    Q_EMIT posted.SetFileRange(0, 12);
    Q_EMIT posted.SetFileStatus(FormatText(Tr("Downloading From Album %s - Page %d"),
                                           {QStringLiteral("Roses"), QStringLiteral("1")}),
                                7);
    // Drawn only after the postings, which have already reached the window by this point.
    ok &= SaveWindowPicture(progress, folder + QStringLiteral("/progress-window.png"));

    // Every page of the settings dialog; the first is the README's picture.
    TfrmMSNOptions settings(options, store, prompts, chooser, nullptr);
    // The controls take their values from the options before any page is drawn.
    settings.LoadSettingsControls();
    // The pages are chosen through the selector tree by index, so the five names below must follow
    // the order of its top-level items.
    auto* pages = settings.findChild<QTreeWidget*>(QStringLiteral("tvOptionSelector"));
    const QStringList pictures{QStringLiteral("settings-dialog"), QStringLiteral("settings-sounds"),
                               QStringLiteral("settings-browser"),
                               QStringLiteral("settings-service"),
                               QStringLiteral("settings-network")};
    for (int page = 0; page < pictures.size(); ++page) {
        pages->setCurrentItem(pages->topLevelItem(page));
        ok &= SaveWindowPicture(settings, folder + QLatin1Char('/') + pictures.at(page) +
                                              QStringLiteral(".png"));
    }
    return ok;
}

bool DrawCheckWindow(const QString& folder, const QString& home)
{
    // An archive with a recorded picture that is gone and one that nobody
    // recorded, so that the report has rows of several kinds.
    const QString user = QStringLiteral("ada@example.com");
    const QString album = home + QStringLiteral("/archive/GardenClub/Roses/");
    // Creates the album folders inside the home folder.
    QDir().mkpath(album);
    QFile stray(album + QStringLiteral("Roses 08.jpg"));
    if (stray.open(QIODevice::WriteOnly))
        stray.write("\xff\xd8\xff");
    stray.close();
    TDownloadHistory archiveHistory;
    // Roses 07 is recorded but never written, so it is gone from the disk, while Roses 08 is on
    // disk but unrecorded.
    archiveHistory.RecordDownloadedFile(user, QStringLiteral("GardenClub"), QStringLiteral("Roses"),
                                        album + QStringLiteral("Roses 07.jpg"));
    TfrmCheckArchive check(archiveHistory, home + QStringLiteral("/archive/"), user);
    // The check runs on a thread of its own; the picture shows its report.
    const auto* cancel = check.findChild<QPushButton*>(QStringLiteral("btCancel"));
    QElapsedTimer waited;
    waited.start();
    // A disabled Cancel button is taken as the end of the check. After 30 seconds the picture is
    // drawn anyway, and each wait sleeps at most 100 ms for events instead of spinning.
    while (cancel->isEnabled() && waited.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return SaveWindowPicture(check, folder + QStringLiteral("/check-window.png"));
}
