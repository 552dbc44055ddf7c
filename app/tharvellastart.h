#pragma once

#include "core/tdesktopshell.h"
#include "core/tmsndownloadoptions.h"
#include "core/tserviceconfig.h"
#include "web/tpagesequences.h"

#include <QObject>

#include <functional>

#include <memory>

class TDesktopShell;
class IShell;
class TBrowserConsole;
class TfrmMSNBrowser;
class TfrmMSNMain;
class TfrmPageView;
class TPageFallbackShell;
class TfrmProgress;
class THarvellaDownloads;
class TMaintenanceCommands;
class TProfileStore;
class TRegistryStore;
class TEngineServices;
class TSessionController;
class TWindowPrompts;

// The desktop program's composition root: the only place its services and
// its lasting windows are created (a command's dialogs and a run's progress
// window are made by the command that shows them, ui/tdownloadcommand), in
// the order they depend on each other: the program's download options
// (loaded first; the windows, the settings dialog and the engine borrow
// them), the profile store, the
// prompts with the hidden small progress window, the main window, the browser
// console with its hidden window, the engine's services (shared with
// harvella-cli) with the sign-in bound to "Login" and "Logout", the downloads
// with the viewer hand-off behind "Start Download" and "Options", and the
// configuration export, import and update check of the maintenance commands.
// Main thread.
class THarvellaStart
{
public:
    struct Settings
    {
        TServiceConfig service = TServiceConfig::Load();
        TPagePauses pauses;
        // The desktop's "open" action unless another one is given.
        IShell* shell = nullptr;
        // "Try the Sample Community"; without it the command says it is not
        // available.
        std::function<void()> tryDemo;
    };

    THarvellaStart();
    explicit THarvellaStart(const Settings& settings);
    ~THarvellaStart();

    TfrmMSNMain& MainWindow() { return *m_main; }
    TfrmProgress& Progress();
    TBrowserConsole& Console() { return *m_console; }
    TfrmMSNBrowser& ConsoleWindow() { return *m_consoleWindow; }
    TProfileStore& Store() { return *m_store; }
    TWindowPrompts& Prompts() { return *m_prompts; }
    TSessionController& Session();
    TMSNDownloadOptions& Options() { return m_options; }
    THarvellaDownloads& Downloads() { return *m_downloads; }
    // The window of pages the desktop could not open, once one was shown.
    TfrmPageView* PageView() { return m_pageView.get(); }

private:
    void ReportStoreProblem(const QString& message);
    bool ShowPage(const QString& address);

    bool m_storeReportPending = false;
    // Ends the queued store report with this object; the store may report
    // before the main window exists.
    QObject m_reportContext;
    std::unique_ptr<TDesktopShell> m_desktopShell;
    // Every window opens through it: pages the desktop cannot open are shown
    // in the program's own browser.
    std::unique_ptr<TPageFallbackShell> m_pageShell;
    IShell* m_shell = nullptr;
    TMSNDownloadOptions m_options;
    std::unique_ptr<TRegistryStore> m_registry;
    std::unique_ptr<TProfileStore> m_store;
    std::unique_ptr<TWindowPrompts> m_prompts;
    std::unique_ptr<TfrmMSNMain> m_main;
    std::unique_ptr<TBrowserConsole> m_console;
    std::unique_ptr<TfrmMSNBrowser> m_consoleWindow;
    std::unique_ptr<TEngineServices> m_engine;
    std::unique_ptr<THarvellaDownloads> m_downloads;
    std::unique_ptr<TMaintenanceCommands> m_maintenance;
    std::unique_ptr<TfrmPageView> m_pageView;
};
