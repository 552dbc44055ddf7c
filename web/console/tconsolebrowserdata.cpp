#include "web/console/tconsolebrowserdata.h"

#include "web/console/tbrowserconsole.h"
#include "web/tcookie.h"
#include "web/tcookiestore.h"

#include <QDir>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

// The console's cache folder and its fresh twin take turns.
const QString kFreshSuffix = QStringLiteral(".fresh");

// The address a cookie of the shared store is set from in the browser, as
// the cookie mirror gives it: its host (a domain cookie's without the leading
// dot) and path.
QUrl originOf(const TCookie& cookie)
{
    QString host = cookie.domain;
    if (host.startsWith(QLatin1Char('.')))
        host.remove(0, 1);
    QUrl origin;
    origin.setScheme(cookie.secure ? QStringLiteral("https") : QStringLiteral("http"));
    origin.setHost(host);
    origin.setPath(cookie.path.isEmpty() ? QStringLiteral("/") : cookie.path);
    return origin;
}

} // namespace

// The engine's own clearHttpCache starts the profile's network context
// afresh once the cache is gone, later and unannounced, and the fresh context
// has lost every session cookie: the console was signed out while the shared
// store still held the session. The same fresh start is made here at once
// instead: the profile moves to an empty cache folder (the engine starts the
// new context before the call returns), the folder it left is removed, and
// the shared store's cookies, which the console's equal, go straight to the
// new context. The cookies are never deleted.
void TConsoleBrowserData::ClearCache()
{
    QWebEngineProfile* profile = m_console.Profile();
    const QString current = profile->cachePath();
    const QString fresh = current.endsWith(kFreshSuffix) ? current.chopped(kFreshSuffix.size())
                                                         : current + kFreshSuffix;
    QDir(fresh).removeRecursively();
    profile->setCachePath(fresh);
    QDir(current).removeRecursively();
    QWebEngineCookieStore* browser = profile->cookieStore();
    for (const TCookie& cookie : TCookieStore::Instance().Cookies())
        browser->setCookie(cookie.ToNetworkCookie(), originOf(cookie));
}

void TConsoleBrowserData::ClearHistory()
{
    m_console.Profile()->clearAllVisitedLinks();
    if (QWebEnginePage* page = m_console.Page())
        page->history()->clear();
}
