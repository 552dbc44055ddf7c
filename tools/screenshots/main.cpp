// harvella-screenshots OUTPUT-FOLDER: renders the main window signed out and
// signed in, the login box, the profile editor, the download options dialog,
// the progress window in the middle of a run and the settings dialog into PNG
// files. It runs on
// the offscreen platform unless another is chosen, keeps every file it writes
// apart from the output in a temporary folder, and never starts the browser
// engine or signs in anywhere: the tree is filled as a sign-in fills it.

#include "core/iprompts.h"
#include "core/ishell.h"
#include "download/tdownloadhistory.h"
#include "download/tdownloadstatus.h"
#include "download/tpageutilityweb.h"
#include "session/tprofilestore.h"
#include "session/tregistrystore.h"
#include "ui/ifilechooser.h"
#include "ui/tfrmcommondlg.h"
#include "ui/tfrmmsnchooseoptions.h"
#include "ui/tfrmmsnmain.h"
#include "ui/tfrmmsnoptions.h"
#include "ui/tfrmmsnprofiles.h"
#include "ui/tfrmmsnprogressxx.h"
#include "ui/tgrouptreemodel.h"
#include "ui/tgrouptreewidget.h"
#include "ui/tharvellastart.h"
#include "ui/twindowprompts.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

const QString kUser = QStringLiteral("demo@harvella.example");

class NoShell : public IShell
{
public:
    bool Open(const QString&) override { return false; }
};

bool save(QWidget& window, const QString& folder, const QString& name)
{
    window.show();
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name);
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

class NoChooser : public IFileChooser
{
public:
    QString ChooseDirectory(QWidget*, const QString&, const QString&) override { return {}; }
    QString ChooseOpenFile(QWidget*, const QString&, const QString&) override { return {}; }
};

// The download options dialog, the progress window half-way through a run
// (filled through its posting operations; no crawl runs) and the settings dialog.
bool saveDownloadRun(TfrmMSNMain& main, TRegistryStore& registry, IPrompts& prompts, IShell& shell,
                     const QString& output, const QString& scratch)
{
    NoChooser chooser;
    TMSNDownloadOptions& options = main.Options();
    options.strSaveDir = QStringLiteral("/home/ada/MSN Groups Pictures/");
    TfrmMSNChooseOptions choose(options, main.Tree(), prompts, chooser, registry, &main);
    choose.SetFolder(options.strSaveDir);
    choose.SetIgnorePreviousDownload(true);
    bool ok = save(choose, output, QStringLiteral("download-options.png"));
    choose.hide();

    TPageUtilityWeb web(options, TServiceConfig{});
    TDownloadHistory history(scratch + QStringLiteral("/history"));
    TCrawlServices services;
    services.web = &web;
    services.history = &history;
    TfrmMSNProgressXX progress(prompts, shell, nullptr);
    const QStringList groups{QStringLiteral("CityLights"), QStringLiteral("GardenClub"),
                             QStringLiteral("MountainHikers"), QStringLiteral("NightOwlsArt")};
    progress.SetInputs(groups, options, false);
    progress.Prepare(QStringLiteral("Harvella 1.0"), kUser, services);
    progress.SetGroupRange(0, 4);
    progress.SetGroupStatus(QStringLiteral("Downloading From Group - GardenClub (2 of 4)"), 1);
    progress.UpdateGroupRow(0, 2, dsCompleted, 40, 40);
    progress.UpdateGroupRow(1, 3, dsProgress, 29, 45);
    progress.SetFileRange(0, 12);
    progress.SetFileStatus(QStringLiteral("Trying to Download..."), 7);
    ok = save(progress, output, QStringLiteral("progress-window.png")) && ok;
    progress.hide();

    TfrmMSNOptions settings(registry, prompts, chooser, nullptr, &main);
    settings.LoadSettingsControls();
    return save(settings, output, QStringLiteral("settings-dialog.png")) && ok;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: harvella-screenshots OUTPUT-FOLDER\n");
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's folders point into a temporary one: the pictures show a
    // fresh installation and the user's own store and options stay untouched.
    QTemporaryDir home;
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(variable,
                QFile::encodeName(home.path() + QLatin1Char('/') + QString::fromLatin1(variable)));
    QApplication app(argc, argv);
    PrepareHarvellaApplication();
    const QString output = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(output);

    TRegistryStore registry(home.filePath(QStringLiteral("profiles.sqlite")));
    TProfileStore store(registry);
    store.WriteProfiles({{kUser, QStringLiteral("demo-pass")},
                         {QStringLiteral("holiday@harvella.example"), QStringLiteral("x")}});
    TWindowPrompts prompts(store);
    NoShell shell;
    TfrmMSNMain main(TMainWindowServices{store, prompts, shell, TServiceConfig()});
    prompts.SetOwner(&main);

    bool ok = save(main, output, QStringLiteral("main-signed-out.png"));

    const QStringList groups = {
        QStringLiteral("MountainHikers"), QStringLiteral("CityLights"),
        QStringLiteral("GardenClub"),     QStringLiteral("NightOwlsArt"),
        QStringLiteral("RiverKayaks"),    QStringLiteral("OldTrainsFans"),
    };
    store.SetGroupFlag(kUser, QStringLiteral("CityLights"), TGroupFlag::Favourite, true);
    store.SetGroupFlag(kUser, QStringLiteral("CityLights"), TGroupFlag::Check, true);
    store.SetGroupFlag(kUser, QStringLiteral("OldTrainsFans"), TGroupFlag::Check, false);
    store.SetGroupFlag(kUser, QStringLiteral("RiverKayaks"), TGroupFlag::Check, false);
    main.Tree().SetUserName(kUser);
    main.SetGroupCount(int(groups.size()));
    main.EnterSignedInState();
    main.LoadGroupTree(groups);
    main.ShowStatus(QStringLiteral("Ready..."));
    ok = save(main, output, QStringLiteral("main-signed-in.png")) && ok;

    TfrmCommonDlg login(&main, &store, &prompts);
    login.PreparePasswordBox(QStringLiteral("MSN Login."), kUser, QStringLiteral("demo-pass"),
                             false);
    ok = save(login, output, QStringLiteral("login-box.png")) && ok;
    login.hide();

    TfrmMSNProfiles editor(&main, store, prompts);
    ok = save(editor, output, QStringLiteral("profile-editor.png")) && ok;
    editor.hide();

    ok = saveDownloadRun(main, registry, prompts, shell, output, home.path()) && ok;
    return ok ? 0 : 1;
}
