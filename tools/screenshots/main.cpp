// harvella-screenshots OUTPUT-FOLDER: renders the main window signed out and
// signed in, the login box and the profile editor into PNG files. It runs on
// the offscreen platform unless another is chosen, keeps every file it writes
// apart from the output in a temporary folder, and never starts the browser
// engine or signs in anywhere: the tree is filled as a sign-in fills it.

#include "core/iprompts.h"
#include "core/ishell.h"
#include "session/tprofilestore.h"
#include "session/tregistrystore.h"
#include "ui/tfrmcommondlg.h"
#include "ui/tfrmmsnmain.h"
#include "ui/tfrmmsnprofiles.h"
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
    return ok ? 0 : 1;
}
