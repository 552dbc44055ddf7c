#include "web/console/tconsolebrowserdata.h"

#include "web/console/tbrowserconsole.h"

#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>

void TConsoleBrowserData::ClearCache()
{
    m_console.Profile()->clearHttpCache();
}

void TConsoleBrowserData::ClearHistory()
{
    m_console.Profile()->clearAllVisitedLinks();
    if (QWebEnginePage* page = m_console.Page())
        page->history()->clear();
}
