#include "ui/tmaindownloadhost.h"

#include "session/tprofilestore.h"
#include "ui/tfrmmsnmain.h"

QWidget* TMainDownloadHost::HostWindow()
{
    return &m_main;
}

TMSNDownloadOptions& TMainDownloadHost::Options()
{
    return m_main.Options();
}

TGroupTreeModel& TMainDownloadHost::Tree()
{
    return m_main.Tree();
}

QStringList& TMainDownloadHost::DownloadList()
{
    return m_main.DownloadList();
}

bool TMainDownloadHost::DebugSwitch() const
{
    return m_main.DebugSwitch();
}

void TMainDownloadHost::SetDebugSwitch(bool on)
{
    m_main.SetDebugSwitch(on);
}

QString TMainDownloadHost::UserName() const
{
    return m_main.UserName();
}

QStringList TMainDownloadHost::CachedGroupNames()
{
    return m_store.ReadCachedGroupNames(m_main.UserName());
}

void TMainDownloadHost::RunOptionsCommand()
{
    m_main.mnuItemViewOptionsClick();
}

void TMainDownloadHost::OpenHelp()
{
    m_main.mnuItemHelpFAQClick();
}

void TMainDownloadHost::ShowStatus(const QString& text)
{
    m_main.ShowStatus(text);
}
