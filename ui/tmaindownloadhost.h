/*
 * Adapts the main window and the profile store to the download host interface. It keeps references
 * only, so both must outlive it.
 */
#pragma once

#include "ui/idownloadhost.h"

class TfrmMSNMain;
class TProfileStore;

// The main window as the download command sees it. Main thread.
class TMainDownloadHost : public IDownloadHost
{
public:
    TMainDownloadHost(TfrmMSNMain& main, TProfileStore& store) : m_main(main), m_store(store) {}

    QWidget* HostWindow() override;
    TMSNDownloadOptions& Options() override;
    TGroupTreeModel& Tree() override;
    QString UserName() const override;
    QStringList CachedGroupNames() override;
    void OpenHelp() override;
    void ShowStatus(const QString& text) override;

private:
    TfrmMSNMain& m_main;
    TProfileStore& m_store;
};
