/*
 * Draws the main window signed out and then signed in, the login box and the profile editor into
 * PNG files. Two profiles are written to a store inside the home folder. The group flags are set
 * before the tree loads, so the signed-in picture shows them.
 */
#include "tools/screenshots/screenshots.h"

#include "core/iprompts.h"
#include "core/ishell.h"
#include "model/tgrouptreemodel.h"
#include "session/tprofilestore.h"
#include "session/tregistrystore.h"
#include "ui/tfrmcommondlg.h"
#include "ui/tfrmmsnmain.h"
#include "ui/tfrmmsnprofiles.h"
#include "ui/tgrouptreewidget.h"
#include "ui/twindowprompts.h"

#include <QApplication>

namespace {

const QString kUser = QStringLiteral("demo@harvella.example");

class NoShell : public IShell
{
public:
    bool Open(const QString&) override { return false; }
};

} // namespace

bool DrawMainWindows(const QString& folder, const QString& home)
{
    TRegistryStore registry(home + QStringLiteral("/main-profiles.sqlite"));
    TProfileStore store(registry);
    // Two profiles, so the editor lists more than one.
    store.WriteProfiles({{kUser, QStringLiteral("demo-pass")},
                         {QStringLiteral("holiday@harvella.example"), QStringLiteral("x")}});
    TWindowPrompts prompts(store);
    NoShell shell;
    TMSNDownloadOptions options;
    options.Load();
    TfrmMSNMain main(TMainWindowServices{store, prompts, shell, TServiceConfig(), options});
    // The prompts need the main window as owner, so this can only happen after the window exists.
    prompts.SetOwner(&main);

    bool ok = SaveWindowPicture(main, folder + QStringLiteral("/main-signed-out.png"));

    const QStringList groups = {
        QStringLiteral("MountainHikers"), QStringLiteral("CityLights"),
        QStringLiteral("GardenClub"),     QStringLiteral("NightOwlsArt"),
        QStringLiteral("RiverKayaks"),    QStringLiteral("OldTrainsFans"),
    };
    // The flags must be stored before LoadGroupTree reads them.
    store.SetGroupFlag(kUser, QStringLiteral("CityLights"), gfFavourite, true);
    store.SetGroupFlag(kUser, QStringLiteral("CityLights"), gfCheck, true);
    store.SetGroupFlag(kUser, QStringLiteral("OldTrainsFans"), gfCheck, false);
    store.SetGroupFlag(kUser, QStringLiteral("RiverKayaks"), gfCheck, false);
    main.Tree().SetUserName(kUser);
    main.SetGroupCount(int(groups.size()));
    main.EnterSignedInState();
    main.LoadGroupTree(groups);
    main.ShowStatus(QStringLiteral("Ready..."));
    // With ok placed last, the && never skips this drawing after an earlier failure.
    ok = SaveWindowPicture(main, folder + QStringLiteral("/main-signed-in.png")) && ok;

    TfrmCommonDlg login(&main, &store, &prompts);
    login.PreparePasswordBox(QStringLiteral("MSN Login."), kUser, QStringLiteral("demo-pass"),
                             false);
    ok = SaveWindowPicture(login, folder + QStringLiteral("/login-box.png")) && ok;
    // Hidden so that it does not stay open while the editor is drawn.
    login.hide();

    TfrmMSNProfiles editor(&main, store, prompts);
    ok = SaveWindowPicture(editor, folder + QStringLiteral("/profile-editor.png")) && ok;
    return ok;
}
