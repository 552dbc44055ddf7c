/*
 * Runs the Start Download command. The options dialog writes its choices back into the host's
 * options and yields the groups. An optional reorder dialog can still end the command. RunDownload
 * then runs the progress window while the main window is hidden and its tree emptied. m_progress
 * points at the progress window only while RunDownload holds it, which lets BringRunToFront reach
 * it from outside. A TFileError thrown anywhere in ChooseAndRun ends the command with an error
 * box.
 */
#include "ui/tdownloadcommand.h"

#include "core/iprompts.h"
#include "core/ishell.h"
#include "core/textutil.h"
#include "core/tfileerror.h"
#include "core/tmsndownloadoptions.h"
#include "core/translate.h"
#include "download/tdownloadrun.h"
#include "model/tgrouptreemodel.h"
#include "ui/idownloadhost.h"
#include "ui/tformstorage.h"
#include "ui/tfrmmsnchooseoptions.h"
#include "ui/tfrmmsnprogressxx.h"
#include "ui/tfrmmsnreorder.h"

#include <QDir>

#include <memory>

namespace {

// The store key under which the progress window's size is kept between runs.
const QString kProgressPlacementKey = QStringLiteral("Software\\Corvane\\TfrmMSNProgressXX");

} // namespace

TDownloadCommand::TDownloadCommand(IDownloadHost& host, const Services& services)
    : m_host(host), m_services(services)
{
}

void TDownloadCommand::mnuItemStartDownloadClick()
{
    try {
        ChooseAndRun();
    } catch (const TFileError& error) {
        m_services.prompts.ShowMessageBox(error.Message(), IPrompts::mkError, false);
    }
}

void TDownloadCommand::ChooseAndRun()
{
    TMSNDownloadOptions& options = m_host.Options();
    bool reorder = false;
    QStringList groups;
    {
        TfrmMSNChooseOptions dialog(options, m_host.Tree(), m_services.prompts, m_services.chooser,
                                    m_services.store, m_host.HostWindow());
        // Both connections use the dialog as context, so they end with it. An empty optionsDialog
        // leaves the Options button without effect.
        QObject::connect(&dialog, &TfrmMSNChooseOptions::OptionsRequested, &dialog, [this] {
            if (m_services.optionsDialog)
                m_services.optionsDialog(m_host.HostWindow());
        });
        QObject::connect(&dialog, &TfrmMSNChooseOptions::HelpRequested, &dialog,
                         [this] { m_host.OpenHelp(); });
        dialog.SetIgnorePreviousDownload(options.boolIgnoreDuplicated);
        dialog.SetFullWalk(options.boolFullWalk);
        dialog.SetDebugDownloads(options.boolDebugDownloads);
        dialog.SetFolder(options.strSaveDir.trimmed());
        const bool ok = dialog.exec() == QDialog::Accepted;
        // The debug choice is kept even when the dialog is cancelled. The other choices are taken
        // only on accept.
        options.boolDebugDownloads = dialog.DebugDownloads();
        if (!ok) {
            // Saved on cancel too, so that the debug choice reaches the options file.
            options.Save();
            return;
        }
        options.boolIgnoreDuplicated = dialog.IgnorePreviousDownload();
        options.boolFullWalk = dialog.FullWalk();
        reorder = dialog.ReOrder();
        options.Save();
        groups = dialog.SelectDownloadGroups();
    }
    // Cancelling the reorder dialog ends the command with no download. The options are already
    // saved by then.
    if (reorder && !TfrmMSNReorder::Reorder(groups, m_host.HostWindow()))
        return;
    RunDownload(groups);
    // The run went well; a desktop without a file manager is no error after
    // it, so the status line tells where the pictures are instead of a box.
    const QString folder = WithTrailingSlash(options.strSaveDir);
    // Open returns false when no folder window could be opened. The folder then goes to the status
    // line.
    if (!m_services.shell.Open(folder))
        m_host.ShowStatus(
            FormatText(Tr("The pictures are in %s"), {QDir::toNativeSeparators(folder)}));
}

void TDownloadCommand::RunDownload(const QStringList& groups)
{
    QWidget* window = m_host.HostWindow();
    TDownloadRun run(m_host.UserName(), m_host.Options(), groups, m_services.download);
    auto progress =
        std::make_unique<TfrmMSNProgressXX>(m_services.prompts, m_services.shell, window);
    // The QPointer clears itself when the progress window is destroyed at reset, so
    // BringRunToFront returns false again after the run.
    m_progress = progress.get();
    // The size the user gave the window last time comes back.
    TFormStorage placement(m_services.store, kProgressPlacementKey, {progress.get()});
    placement.RestoreFormPlacement();
    // The caption is read before the window is hidden. Without a host window it is empty, and no
    // hide or show happens.
    const QString caption = window ? window->windowTitle() : QString();
    if (window)
        window->hide();
    TGroupTreeModel& tree = m_host.Tree();
    // Group states are saved before the tree is emptied for the run. Afterwards the tree is
    // rebuilt from the host's cached group names.
    tree.SaveGroupStates();
    tree.ClearGroupTree();
    progress->Execute(run, caption);
    placement.SaveFormPlacement();
    tree.LoadGroupTree(m_host.CachedGroupNames());
    progress.reset();
    if (window) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

bool TDownloadCommand::BringRunToFront()
{
    // Null before the first run and again after each run's progress window is gone.
    if (!m_progress)
        return false;
    m_progress->ReturnFromTray();
    return true;
}
