#pragma once

#include "core/serviceconfig.h"
#include "web/tpagesequences.h"

#include <QObject>

#include <memory>

class DesktopShell;
class IShell;
class IWebAccess;
class TBrowserConsole;
class TfrmMSNBrowser;
class TfrmMSNMain;
class TfrmProgress;
class THarvellaDownloads;
class TMaintenanceCommands;
class TProfileStore;
class TRegistryStore;
class TSessionController;
class TWindowPrompts;

// Harvella's windows and the services behind them, in the order the program
// creates them: the profile store, the prompts with the hidden small progress
// window, the main window (which loads the options before anything else reads
// one), the browser console with its hidden window, the sign-in sequence
// bound to the main window's "Login" and "Logout", the download run with the
// settings dialog behind "Start Download" and "Options", and the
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
    TSessionController& Session() { return *m_session; }
    THarvellaDownloads& Downloads() { return *m_downloads; }

private:
    void ReportStoreProblem(const QString& message);

    bool m_storeReportPending = false;
    // Ends the queued store report with this object; the store may report
    // before the main window exists.
    QObject m_reportContext;
    std::unique_ptr<DesktopShell> m_desktopShell;
    IShell* m_shell = nullptr;
    std::unique_ptr<TRegistryStore> m_registry;
    std::unique_ptr<TProfileStore> m_store;
    std::unique_ptr<TWindowPrompts> m_prompts;
    std::unique_ptr<TfrmMSNMain> m_main;
    std::unique_ptr<TBrowserConsole> m_console;
    std::unique_ptr<TfrmMSNBrowser> m_consoleWindow;
    std::unique_ptr<TPageSequences> m_sequences;
    std::unique_ptr<IWebAccess> m_pages;
    std::unique_ptr<TSessionController> m_session;
    std::unique_ptr<THarvellaDownloads> m_downloads;
    std::unique_ptr<TMaintenanceCommands> m_maintenance;
};

// Sets up the application object the way Harvella needs it; call once, first.
void PrepareHarvellaApplication();
