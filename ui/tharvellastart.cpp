/*
 * Builds the program's objects in dependency order and connects the main window's hooks to the
 * download and maintenance services. The registry store comes first so that any failed write can
 * be reported. The prompts are made before the main window that needs them and only take it as
 * owner afterwards. The hooks capture this and look the services up only when called, so hooks set
 * before the maintenance commands exist still work. The destructor releases the members in a fixed
 * order before their own reverse order runs.
 */
#include "ui/tharvellastart.h"

#include "core/ishell.h"
#include "core/programversion.h"
#include "core/translate.h"
#include "maintenance/window/tmaintenancecommands.h"
#include "session/tprofilestore.h"
#include "session/tregistrystore.h"
#include "session/tsessioncontroller.h"
#include "ui/tfrmmsnbrowser.h"
#include "ui/tfrmmsnmain.h"
#include "ui/tfrmprogress.h"
#include "ui/tharvelladownloads.h"
#include "ui/ticons.h"
#include "ui/twindowprompts.h"
#include "web/console/tbrowserconsole.h"
#include "web/tmsnwininet.h"
#include "web/tpageutilityweb.h"

#include <QApplication>
#include <QTimer>

// Default settings load the service configuration and leave the shell empty, so the desktop shell
// is used.
THarvellaStart::THarvellaStart() : THarvellaStart(Settings()) {}

THarvellaStart::THarvellaStart(const Settings& settings)
{
    m_shell = settings.shell;
    // Without a given shell this object makes and owns a desktop one; m_shell points at whichever
    // shell is in use.
    if (!m_shell) {
        m_desktopShell = std::make_unique<DesktopShell>();
        m_shell = m_desktopShell.get();
    }
    m_registry = std::make_unique<TRegistryStore>(
        TRegistryStore::DefaultPath(),
        [this](const QString& message) { ReportStoreProblem(message); });
    m_store = std::make_unique<TProfileStore>(*m_registry);
    m_prompts = std::make_unique<TWindowPrompts>(*m_store);
    m_main = std::make_unique<TfrmMSNMain>(
        TMainWindowServices{*m_store, *m_prompts, *m_shell, settings.service});
    // The prompts exist before the main window, so their owner window can only be set now.
    m_prompts->SetOwner(m_main.get());
    m_console = std::make_unique<TBrowserConsole>();
    m_consoleWindow = std::make_unique<TfrmMSNBrowser>(*m_console, settings.service, m_shell);
    m_sequences = std::make_unique<TPageSequences>(*m_console, settings.pauses);
    // Reads the main window's options, so the main window has to exist first.
    m_pages = std::make_unique<TPageUtilityWeb>(m_main->Options(), settings.service);
    m_session = std::make_unique<TSessionController>(
        TSessionController::Services{*m_console, *m_sequences, *m_store, *m_pages, *m_prompts,
                                     *m_shell, *m_main, &EndBrowserSession},
        settings.service);
    m_main->AttachSession(*m_session);
    m_downloads = std::make_unique<THarvellaDownloads>(
        THarvellaDownloads::Services{*m_main, *m_registry, *m_store, *m_prompts, *m_shell,
                                     *m_console, settings.service, settings.pauses});
    TMainWindowHooks hooks;
    hooks.startDownload = [this] { m_downloads->StartDownload(); };
    hooks.optionsDialog = [this](QWidget* owner) { return m_downloads->OptionsDialog(owner); };
    // The maintenance commands get the options file's path and a callback that reloads the main
    // window's options whenever they call it.
    m_maintenance = std::make_unique<TMaintenanceCommands>(
        TMaintenanceCommands::Services{m_main.get(), *m_prompts, *m_shell, settings.service,
                                       m_registry->Path(), [this] { m_main->Options().Load(); }});
    hooks.exportConfiguration = [this] { m_maintenance->ExportConfigurationData(); };
    hooks.importConfiguration = [this] { m_maintenance->ImportConfigurationData(); };
    hooks.checkForUpdates = [this] { m_maintenance->CheckForUpdates(); };
    m_main->SetHooks(hooks);
}

THarvellaStart::~THarvellaStart()
{
    // The sign-in and the console go before the main window that owns the
    // options they read; the console's window before the console it shows.
    m_maintenance.reset();
    m_downloads.reset();
    m_session.reset();
    m_pages.reset();
    m_sequences.reset();
    m_consoleWindow.reset();
    m_console.reset();
    m_main.reset();
    m_prompts.reset();
}

TfrmProgress& THarvellaStart::Progress()
{
    // The progress window belongs to the prompts.
    return m_prompts->Progress();
}

// A store that cannot be written must not stop the program nor show one box
// per failed write: one box at a time, after the operation that failed.
void THarvellaStart::ReportStoreProblem(const QString& message)
{
    // Reports that arrive while one is queued are dropped: three failed writes in one operation
    // give one box, carrying the first message.
    if (m_storeReportPending)
        return;
    m_storeReportPending = true;
    // Deferred to the event loop so the box appears after the failing operation has returned; the
    // context object cancels the call if this object goes first.
    QTimer::singleShot(0, &m_reportContext, [this, message] {
        if (m_prompts)
            m_prompts->ShowMessageBox(message, IPrompts::mkError, false);
        // The flag is cleared whether or not a box was shown, so a later failure can report again.
        m_storeReportPending = false;
    });
}

// The window icon comes from HarvellaIcon, which also registers the compiled icon resources on its
// first use.
void PrepareHarvellaApplication()
{
    QApplication::setApplicationName(QStringLiteral("Harvella"));
    QApplication::setApplicationVersion(ProgramVersion());
    QApplication::setDesktopFileName(QStringLiteral("example.tarnwick.Harvella"));
    QApplication::setWindowIcon(HarvellaIcon(TIcon::Program));
    // Closing the main window ends the program even while the hidden console
    // window still exists.
    QApplication::setQuitOnLastWindowClosed(false);
}
