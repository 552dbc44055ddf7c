/*
 * Forwards each download-host request to the main window; only the cached group names come from
 * the profile store, read under the main window's current user name.
 */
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

QString TMainDownloadHost::UserName() const
{
    return m_main.UserName();
}

QStringList TMainDownloadHost::CachedGroupNames()
{
    return m_store.ReadCachedGroupNames(m_main.UserName());
}

void TMainDownloadHost::OpenHelp()
{
    // The same handler as "Help Contents" in the help menu.
    m_main.mnuItemHelpFAQClick();
}

void TMainDownloadHost::ShowStatus(const QString& text)
{
    m_main.ShowStatus(text);
}
