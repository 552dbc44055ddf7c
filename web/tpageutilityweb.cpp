#include "web/tpageutilityweb.h"

#include "web/tgeneralutils.h"

TPageUtilityWeb::TPageUtilityWeb(const TMSNDownloadOptions& options, const TServiceConfig& service)
    : m_options(options), m_service(service)
{
}

TFetchResult TPageUtilityWeb::FetchPage(const QString& address, const QString& referer)
{
    TFetchResult result;
    result.ok =
        TGeneralUtils(m_options, m_service).FetchPage(address, referer, result.status, result.text);
    return result;
}

TFetchResult TPageUtilityWeb::FetchFile(const QString& address, const QString& referer,
                                        const QString& localPath, const TFileCheck& check)
{
    TFetchResult result;
    result.ok = TGeneralUtils(m_options, m_service)
                    .FetchFile(address, referer, result.status, localPath, check, &result.rejected);
    return result;
}

QStringList TPageUtilityWeb::ExtractLinks(const QString& pageText)
{
    QStringList links;
    TGeneralUtils(m_options, m_service).ExtractLinks(pageText, links);
    return links;
}

QStringList TPageUtilityWeb::ExtractImageSources(const QString& pageText)
{
    QStringList sources;
    TGeneralUtils(m_options, m_service).ExtractImageSources(pageText, sources);
    return sources;
}

void TPageUtilityWeb::SaveDebugText(const QString& relativeName, const QString& text)
{
    TGeneralUtils(m_options, m_service).SaveDebugText(relativeName, text);
}
