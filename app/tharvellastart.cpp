/*
 * Builds the desktop program's services and lasting windows in the order they depend on each
 * other, and tears them down in a fixed order. Every window opens addresses through a
 * page-fallback shell, which hands what the desktop cannot open to a page view created on first
 * use. The main window gets its commands as hooks: lambdas capturing this that reach the
 * downloads, the maintenance commands and the engine's history, so those members must live as long
 * as the main window. Store write failures are gathered into one deferred error box at a time.
 */
#include "app/tharvellastart.h"

#include "app/tharvelladownloads.h"
#include "core/ishell.h"
#include "core/tdesktopshell.h"
#include "core/tpagefallbackshell.h"
#include "core/translate.h"
#include "engine/tengineservices.h"
#include "maintenance/window/tmaintenancecommands.h"
#include "session/tprofilestore.h"
#include "session/tregistrystore.h"
#include "ui/tdownloadcommand.h"
#include "ui/tfrmcheckarchive.h"
#include "ui/tfrmmsnbrowser.h"
#include "ui/tfrmmsnmain.h"
#include "ui/tfrmpageview.h"
#include "ui/tfrmprogress.h"
#include "ui/twindowprompts.h"
#include "web/console/tbrowserconsole.h"

#include <QTimer>

THarvellaStart::THarvellaStart() : THarvellaStart(Settings()) {}

THarvellaStart::THarvellaStart(const Settings& settings)
{
    IShell* desktop = settings.shell;
    // Without a shell in the settings, a desktop shell is made and owned here; a shell that is
    // given is only borrowed.
    if (!desktop) {
        m_desktopShell = std::make_unique<TDesktopShell>();
        desktop = m_desktopShell.get();
    }
    m_pageShell = std::make_unique<TPageFallbackShell>(
        *desktop, [this](const QString& address) { return ShowPage(address); });
    m_shell = m_pageShell.get();
    // The options come first: everything created later reads them.
    m_options.Load();
    m_registry = std::make_unique<TRegistryStore>(
        TRegistryStore::DefaultPath(),
        [this](const QString& message) { ReportStoreProblem(message); });
    m_store = std::make_unique<TProfileStore>(*m_registry);
    m_prompts = std::make_unique<TWindowPrompts>(*m_store);
    m_main = std::make_unique<TfrmMSNMain>(
        TMainWindowServices{*m_store, *m_prompts, *m_shell, settings.service, m_options});
    // The prompts get their owner only after the main window exists, because the main window
    // itself is built with the prompts.
    m_prompts->SetOwner(m_main.get());
    // A refused proxy is shown as a warning and the start carries on.
    if (const QString refusal = TBrowserConsole::UseProxy(m_options.strProxy); !refusal.isEmpty())
        m_prompts->ShowMessageBox(refusal, IPrompts::mkWarning, false);
    m_console = std::make_unique<TBrowserConsole>();
    m_consoleWindow = std::make_unique<TfrmMSNBrowser>(*m_console, settings.service, *m_shell);
    TEngineServices::Inputs engine{*m_console, m_options,  settings.service, settings.pauses,
                                   *m_store,   *m_prompts, *m_shell,         *m_main};
    engine.trySampleCommunity = settings.tryDemo;
    // m_downloads is still null here; the lambda dereferences it only when called, after the
    // constructor has set it.
    engine.openServiceSettings = [this] { m_downloads->OptionsDialog(m_main.get(), true); };
    m_engine = std::make_unique<TEngineServices>(engine);
    m_main->AttachSession(m_engine->Session());
    m_downloads = std::make_unique<THarvellaDownloads>(THarvellaDownloads::Services{
        *m_main, *m_registry, *m_store, *m_prompts, *m_shell, *m_console, *m_engine, m_options});
    TMainWindowHooks hooks;
    // The main window calls the command itself: no step of app/ in between.
    hooks.startDownload =
        std::bind_front(&TDownloadCommand::mnuItemStartDownloadClick, &m_downloads->Command());
    hooks.optionsDialog = [this](QWidget* owner) { return m_downloads->OptionsDialog(owner); };
    m_maintenance = std::make_unique<TMaintenanceCommands>(
        TMaintenanceCommands::Services{m_main.get(), *m_prompts, *m_shell, settings.service,
                                       m_registry->Path(), [this] { m_options.Load(); }});
    hooks.exportConfiguration = [this] { m_maintenance->ExportConfigurationData(); };
    hooks.importConfiguration = [this] { m_maintenance->ImportConfigurationData(); };
    hooks.checkForUpdates = [this] { m_maintenance->CheckForUpdates(); };
    hooks.tryDemo = settings.tryDemo;
    hooks.checkArchive = [this] {
        // Its check borrows the engine's history, the one every run records into.
        auto* window = new TfrmCheckArchive(m_engine->History(), m_options.strSaveDir,
                                            m_main->UserName(), m_main.get());
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    };
    // The hooks are handed over last, once every object they call exists.
    m_main->SetHooks(hooks);
}

THarvellaStart::~THarvellaStart()
{
    // The sign-in and the console go before the main window that owns the
    // options they read; the console's window before the console it shows.
    m_pageView.reset();
    m_maintenance.reset();
    m_downloads.reset();
    m_engine.reset();
    m_consoleWindow.reset();
    m_console.reset();
    m_main.reset();
    m_prompts.reset();
}

bool THarvellaStart::ShowPage(const QString& address)
{
    // Created for the first page the desktop could not open and reused for later ones; every
    // address returns true.
    if (!m_pageView)
        m_pageView = std::make_unique<TfrmPageView>();
    m_pageView->ShowPage(address);
    return true;
}

TSessionController& THarvellaStart::Session()
{
    return m_engine->Session();
}

TfrmProgress& THarvellaStart::Progress()
{
    return m_prompts->Progress();
}

// A store that cannot be written must not stop the program nor show one box
// per failed write: one box at a time, after the operation that failed.
void THarvellaStart::ReportStoreProblem(const QString& message)
{
    // While one report waits in the queue, later messages are dropped. Five failed writes in one
    // operation give a single box, showing the first message.
    if (m_storeReportPending)
        return;
    m_storeReportPending = true;
    // Queued on a member QObject, so the call is dropped if this object is destroyed first;
    // m_prompts is checked before use, and the flag is cleared either way so the next failure can
    // report again.
    QTimer::singleShot(0, &m_reportContext, [this, message] {
        if (m_prompts)
            m_prompts->ShowMessageBox(message, IPrompts::mkError, false);
        m_storeReportPending = false;
    });
}
