#pragma once

#include "core/tmsndownloadoptions.h"
#include "core/tserviceconfig.h"
#include "session/isigninhost.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class IPrompts;
class IShell;
class QCloseEvent;
class QLabel;
class QLocale;
class QTimer;
class QToolBar;
class TGroupTreeModel;
class TGroupTreeWidget;
class TMainActions;
class TFormStorage;
class TProfileStore;
class TSessionController;

// What the main window works with; all of it outlives the window.
struct TMainWindowServices
{
    TProfileStore& store;
    IPrompts& prompts;
    IShell& shell;
    TServiceConfig service;
    // The program's, created and loaded in app/ before the window is made;
    // the window and the dialogs it opens borrow them.
    TMSNDownloadOptions& options;
};

// Commands whose windows live elsewhere. A command left empty tells the user
// it is not available.
struct TMainWindowHooks
{
    // The download options dialog and the run it starts.
    std::function<void()> startDownload;
    // The settings dialog over the program's options, modal over the owner;
    // true when closed with OK after storing its values.
    std::function<bool(QWidget* owner)> optionsDialog;
    std::function<void()> exportConfiguration;
    std::function<void()> importConfiguration;
    std::function<void()> checkForUpdates;
    // The sample community of the emulator package, in place of the service.
    std::function<void()> tryDemo;
    // "Check Archive...": the signed-in account's archive in the save
    // folder, over the program's one history.
    std::function<void()> checkArchive;
};

// Harvella's main window: the group tree under its small tool bar, framed by
// the main menu, the tool bar and the status bar. It owns the tree for the
// program's life, borrows the program's download options from the
// composition root (app/), hosts the sign-in and sign-out, and is the first
// window created: closing it ends the program. Main thread.
class TfrmMSNMain : public QMainWindow, public ISignInHost
{
    Q_OBJECT
public:
    explicit TfrmMSNMain(const TMainWindowServices& services, QWidget* parent = nullptr);
    ~TfrmMSNMain() override;

    // The sign-in sequence behind "Login" and "Logout"; restores the stored
    // credentials for the next sign-in box.
    void AttachSession(TSessionController& session);
    void SetHooks(const TMainWindowHooks& hooks) { m_hooks = hooks; }

    // What the other windows read and change.
    TMSNDownloadOptions& Options() { return m_s.options; }
    TGroupTreeModel& Tree() { return *m_tree; }
    TGroupTreeWidget& TreeWidget() { return *m_treeWidget; }
    TMainActions& Actions() { return *m_actions; }
    QString UserName() const;
    int GroupCount() const { return m_groupCount; }
    int FailedSignInCount() const;
    QString StatusPanelText(StatusPanel panel) const;

    // ISignInHost
    void EnterSignedOutState() override;
    void EnterSignedInState() override;
    void ShowStatus(const QString& text) override;
    void SetStatusPanel(StatusPanel panel, const QString& text) override;
    void SetGroupCount(int count) override { m_groupCount = count; }
    void ShowMainWindow(bool focus) override;
    void LoadGroupTree(const QStringList& names) override;
    bool SaveGroupStates() override;

    // The commands of the menus and tool bars that are not tree operations.
    void mnuItemLoginClick();
    void mnuItemLogoutClick();
    void mnuItemStartDownloadClick();
    void mnuItemLoginProfilesClick();
    void pmnuExitClick();
    void mnuItemViewOptionsClick();
    void mnuItemViewDebugFilesFolderClick();
    void mnuItemViewProfilesFolderClick();
    void ExportConfigurationData1Click();
    void ImportConfigurationData1Click();
    void mnuItemHelpFAQClick();
    void mnuItemHelpTryDemoClick();
    void mnuItemCheckArchiveClick();
    void mnuItemHelpCheckforUpdatesClick();
    void mnuItemHelpReportBugClick();
    void mnuItemHelpSendSuggestionClick();
    void mnuItemHelpVisitWebsiteClick();
    void mnuItemHelpAboutClick();

    // The manual shipped beside the program, in the program's language.
    static QString HelpFilePath();
    // The manual of the data folder for the locale: the first of its
    // languages that has one, as the catalogue of texts is chosen, else the
    // English one.
    static QString HelpFilePath(const QLocale& locale, const QString& dataFolder);
    // Where the window's size is kept between starts.
    static QString FormStorageKey();

Q_SIGNALS:
    // The main window has closed: the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    void BuildStatusBar();
    void PlaceWindow();
    void RunHook(const std::function<void()>& hook);
    void AskMail(const QString& caption, const QString& prompt, const QString& proposal,
                 const QString& address, const QString& subject);
    void ShowClosingInformation();

    TMainWindowServices m_s;
    TMainWindowHooks m_hooks;
    TSessionController* m_session = nullptr;
    TGroupTreeModel* m_tree = nullptr;
    TGroupTreeWidget* m_treeWidget = nullptr;
    TMainActions* m_actions = nullptr;
    std::unique_ptr<TFormStorage> m_placement;
    QToolBar* m_groupToolBar = nullptr;
    QLabel* m_panels[3] = {};
    QTimer* m_tmrCheckUpdates = nullptr;
    int m_groupCount = 0;
};
