#include "ui/tdownloadcommand.h"

#include "core/ishell.h"
#include "core/textutil.h"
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

const QString kProgressPlacementKey = QStringLiteral("Software\\Corvane\\TfrmMSNProgressXX");

} // namespace

TDownloadCommand::TDownloadCommand(IDownloadHost& host, const Services& services)
    : m_host(host), m_services(services)
{
}

void TDownloadCommand::mnuItemStartDownloadClick()
{
    TMSNDownloadOptions& options = m_host.Options();
    bool reorder = false;
    {
        TfrmMSNChooseOptions dialog(options, m_host.Tree(), m_services.prompts, m_services.chooser,
                                    m_services.store, m_host.HostWindow());
        QObject::connect(&dialog, &TfrmMSNChooseOptions::OptionsRequested, &dialog,
                         [this] { m_host.RunOptionsCommand(); });
        QObject::connect(&dialog, &TfrmMSNChooseOptions::HelpRequested, &dialog,
                         [this] { m_host.OpenHelp(); });
        dialog.SetIgnorePreviousDownload(options.boolIgnoreDuplicated);
        dialog.SetFullWalk(options.boolFullWalk);
        dialog.SetDebugDownloads(options.boolDebugDownloads);
        dialog.SetFolder(options.strSaveDir.trimmed());
        const bool ok = dialog.exec() == QDialog::Accepted;
        options.boolDebugDownloads = dialog.DebugDownloads();
        m_host.SetDebugSwitch(dialog.DebugDownloads());
        if (!ok) {
            options.Save();
            return;
        }
        options.boolIgnoreDuplicated = dialog.IgnorePreviousDownload();
        options.boolFullWalk = dialog.FullWalk();
        reorder = dialog.ReOrder();
        options.Save();
        m_host.DownloadList() = dialog.SelectDownloadGroups();
    }
    if (reorder && !TfrmMSNReorder::Reorder(m_host.DownloadList(), m_host.HostWindow()))
        return;
    RunDownload();
    // The run went well; a desktop without a file manager is no error after
    // it, so the status line tells where the pictures are instead of a box.
    const QString folder = WithTrailingSlash(options.strSaveDir);
    if (!m_services.shell.Open(folder))
        m_host.ShowStatus(
            FormatText(Tr("The pictures are in %s"), {QDir::toNativeSeparators(folder)}));
}

void TDownloadCommand::RunDownload()
{
    QWidget* window = m_host.HostWindow();
    TCrawlServices crawl = m_services.crawl;
    crawl.viewer = m_services.viewer;
    TDownloadRun run(m_host.UserName(), m_host.Options(), m_host.DownloadList(), crawl);
    m_host.DownloadList().clear();
    auto progress =
        std::make_unique<TfrmMSNProgressXX>(m_services.prompts, m_services.shell, window);
    m_progress = progress.get();
    // The size the user gave the window last time comes back.
    TFormStorage placement(m_services.store, kProgressPlacementKey, {progress.get()});
    placement.RestoreFormPlacement();
    const QString caption = window ? window->windowTitle() : QString();
    if (window)
        window->hide();
    TGroupTreeModel& tree = m_host.Tree();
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
    if (!m_progress)
        return false;
    m_progress->ReturnFromTray();
    return true;
}
