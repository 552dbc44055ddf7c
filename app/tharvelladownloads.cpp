/*
 * Wires the desktop program's download command and settings dialog together. The constructor owns
 * the viewer hand-off, the dialog file chooser, the console's browser data and the main-window
 * host, then builds the command over them. The command's options callback leads back into
 * OptionsDialog here, and BringToFront asks the command first.
 */
#include "app/tharvelladownloads.h"

#include "core/iprompts.h"
#include "core/tfileerror.h"
#include "core/tviewerhandoff.h"
#include "engine/tengineservices.h"
#include "ui/ifilechooser.h"
#include "ui/tdialogfilechooser.h"
#include "ui/tdownloadcommand.h"
#include "ui/tfrmmsnmain.h"
#include "ui/tfrmmsnoptions.h"
#include "ui/tmaindownloadhost.h"
#include "web/console/tbrowserconsole.h"
#include "web/console/tconsolebrowserdata.h"

THarvellaDownloads::THarvellaDownloads(const Services& services)
    : m_s(services), m_viewer(std::make_unique<TViewerHandoff>()),
      m_chooser(std::make_unique<TDialogFileChooser>()),
      m_browserData(std::make_unique<TConsoleBrowserData>(services.console)),
      m_host(std::make_unique<TMainDownloadHost>(services.main, services.store))
{
    // Built in the body, after every member it borrows. Its options lambda captures this, so the
    // command's "Options" opens OptionsDialog below over the widget it passes.
    m_command = std::make_unique<TDownloadCommand>(
        *m_host,
        TDownloadCommand::Services{services.prompts, services.shell, *m_chooser, services.registry,
                                   services.engine.DownloadServices(m_viewer.get()),
                                   [this](QWidget* owner) { return OptionsDialog(owner); }});
}

THarvellaDownloads::~THarvellaDownloads() = default;

bool THarvellaDownloads::OptionsDialog(QWidget* owner, bool servicePage)
{
    TfrmMSNOptions dialog(m_s.options, m_s.registry, m_s.prompts, *m_chooser, m_browserData.get(),
                          owner);
    dialog.LoadSettingsControls();
    if (servicePage)
        dialog.ShowServicePage();
    // Cancel leaves the program's options as they were: the controls are written back only after
    // OK.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // A failed write of the settings is shown as an error box and returns false, the same result
    // Cancel gives.
    try {
        dialog.StoreSettingsControls();
    } catch (const TFileError& error) {
        m_s.prompts.ShowMessageBox(error.Message(), IPrompts::mkError, false);
        return false;
    }
    return true;
}

void THarvellaDownloads::BringToFront()
{
    // A running download's window takes the front when the command has one; otherwise the main
    // window is shown.
    if (m_command->BringRunToFront())
        return;
    m_s.main.ShowMainWindow(true);
}
