/*
 * Forwards each page-source call unchanged to the referenced page utility, so group discovery
 * fetches with that utility's session and uses its debug copies and link resolution.
 */
#include "session/tgeneralutilspagesource.h"

#include "web/tgeneralutils.h"

bool TGeneralUtilsPageSource::FetchPage(const QString& address, const QString& referer, int& status,
                                        QString& text)
{
    return m_utils.FetchPage(address, referer, status, text);
}

void TGeneralUtilsPageSource::SaveDebugText(const QString& name, const QString& text)
{
    m_utils.SaveDebugText(name, text);
}

void TGeneralUtilsPageSource::ExtractAbsoluteLinks(const QString& text, const QString& basePath,
                                                   QStringList& list)
{
    m_utils.ExtractAbsoluteLinks(text, basePath, list);
}
