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
        browser->setCookie(cookie.ToNetworkCookie(), cookie.Origin());
}

void TConsoleBrowserData::ClearHistory()
{
    m_console.Profile()->clearAllVisitedLinks();
    if (QWebEnginePage* page = m_console.Page())
        page->history()->clear();
}
