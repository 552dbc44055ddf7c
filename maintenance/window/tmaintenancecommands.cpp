/*
 * Runs the main window's maintenance commands. Export and import each build a fresh
 * TConfigCommands over the prompts, the folder dialog, the exact data root and the store path. The
 * update check shows a modal dialog that lives only for the call.
 */
#include "maintenance/window/tmaintenancecommands.h"

#include "core/datafolders.h"
#include "maintenance/tconfigcommands.h"
#include "maintenance/window/tfrmmsnwebupdate.h"

TMaintenanceCommands::TMaintenanceCommands(Services services)
    : m_s(std::move(services)), m_lvkDirectoryDialog1(m_s.owner)
{
}

void TMaintenanceCommands::ExportConfigurationData()
{
    TConfigCommands(m_s.prompts, m_lvkDirectoryDialog1, DataRootFolder(afExact), m_s.storePath)
        .ExportConfigurationData();
}

void TMaintenanceCommands::ImportConfigurationData()
{
    const bool imported =
        TConfigCommands(m_s.prompts, m_lvkDirectoryDialog1, DataRootFolder(afExact), m_s.storePath)
            .ImportConfigurationData();
    // Only a successful import triggers a reload, and only when a callback was given.
    if (imported && m_s.reloadOptions)
        m_s.reloadOptions();
}

void TMaintenanceCommands::CheckForUpdates()
{
    TfrmMSNWebUpdate dialog(m_s.shell, m_s.service, m_s.owner);
    dialog.exec();
}
