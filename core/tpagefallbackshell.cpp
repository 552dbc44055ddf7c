/*
 * Opens a target with the desktop first and, only when that fails, shows web pages and HTML files
 * in the program's own browser through the ShowPage callback.
 */
#include "core/tpagefallbackshell.h"

#include <QFileInfo>
#include <QUrl>

TPageFallbackShell::TPageFallbackShell(IShell& desktop, ShowPage showPage)
    : m_desktop(desktop), m_showPage(std::move(showPage))
{
}

bool TPageFallbackShell::Open(const QString& target)
{
    if (m_desktop.Open(target))
        return true;
    // Folders, mail links and other non-page targets stay failed, as do pages when no ShowPage
    // callback was given.
    return IsPage(target) && m_showPage && m_showPage(target);
}

bool TPageFallbackShell::IsPage(const QString& target)
{
    const QUrl url(target.trimmed());
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.isValid() && !url.host().isEmpty();
    if (!scheme.isEmpty() && scheme != QLatin1String("file"))
        return false; // a mail link, or another program's address
    // Without a scheme the target is a plain path, so "/tmp/list.HTML" has suffix "html" and
    // counts as a page, while "mailto:x" was already refused above.
    const QString path = scheme.isEmpty() ? target : url.toLocalFile();
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm");
}
