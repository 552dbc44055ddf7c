// Draws the download options dialog, the progress window in the middle of a
// run and the settings dialog into PNG files, for the README. Runs on the
// offscreen platform with a private home, so nothing of the user's is read.

#include "core/iprompts.h"
#include "core/ishell.h"
#include "core/tmsndownloadoptions.h"
#include "download/tdownloadhistory.h"
#include "download/tdownloadstatus.h"
#include "download/tpageutilityweb.h"
#include "session/igroupstatestore.h"
#include "session/tregistrystore.h"
#include "ui/ifilechooser.h"
#include "ui/tfrmmsnchooseoptions.h"
#include "ui/tfrmmsnoptions.h"
#include "ui/tfrmmsnprogressxx.h"
#include "ui/tgrouptreemodel.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace {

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
    bool Open(const QString&) override { return false; }
};

class NoChooser : public IFileChooser
{
public:
    QString ChooseDirectory(QWidget*, const QString&, const QString&) override { return {}; }
    QString ChooseOpenFile(QWidget*, const QString&, const QString&) override { return {}; }
};

class NoGroupStates : public IGroupStateStore
{
public:
    std::optional<QString> ReadGroupState(const QString&, const QString&) override
    {
        return QStringLiteral("C:N");
    }
    void SetGroupFlag(const QString&, const QString&, TGroupFlag, bool) override {}
    void DeleteGroupState(const QString&, const QString&) override {}
};

bool Save(QWidget& window, const QString& path)
{
    window.show();
    QApplication::processEvents();
    const bool saved = window.grab().save(path);
    std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    SilentPrompts prompts;
    NoShell shell;
    NoChooser chooser;
    NoGroupStates states;
    TRegistryStore store(home.path() + QStringLiteral("/profiles.sqlite"));
    TMSNDownloadOptions options;
    options.strSaveDir = QStringLiteral("/home/ada/MSN Groups Pictures/");
    TGroupTreeModel tree(states, prompts, shell, TServiceConfig{}.strServiceBase);
    tree.SetUserName(QStringLiteral("ada@example.com"));
    tree.LoadGroupTree({QStringLiteral("CityLights"), QStringLiteral("GardenClub"),
                        QStringLiteral("MountainHikers")});
    bool ok = true;

    TfrmMSNChooseOptions choose(options, tree, prompts, chooser, store);
    choose.SetFolder(options.strSaveDir);
    choose.SetIgnorePreviousDownload(true);
    ok &= Save(choose, folder + QStringLiteral("/download-options.png"));

    TPageUtilityWeb web(options, TServiceConfig{});
    TDownloadHistory history(home.path() + QStringLiteral("/history"));
    TCrawlServices services;
    services.web = &web;
    services.history = &history;
    TfrmMSNProgressXX progress(prompts, shell, nullptr);
    const QStringList groups{QStringLiteral("CityLights"), QStringLiteral("GardenClub"),
                             QStringLiteral("MountainHikers"), QStringLiteral("NightOwlsArt")};
    progress.SetInputs(groups, options, false);
    progress.Prepare(QStringLiteral("Harvella 1.0"), QStringLiteral("ada@example.com"), services);
    progress.SetGroupRange(0, 4);
    progress.SetGroupStatus(QStringLiteral("Downloading From Group - GardenClub (2 of 4)"), 1);
    progress.UpdateGroupRow(0, 2, dsCompleted, 40, 40);
    progress.UpdateGroupRow(1, 3, dsProgress, 29, 45);
    progress.SetFileRange(0, 12);
    progress.SetFileStatus(QStringLiteral("Downloading Roses (7 of 12)"), 7);
    ok &= Save(progress, folder + QStringLiteral("/progress-window.png"));

    TfrmMSNOptions settings(store, prompts, chooser, nullptr);
    settings.LoadSettingsControls();
    ok &= Save(settings, folder + QStringLiteral("/settings-dialog.png"));
    return ok ? 0 : 1;
}
