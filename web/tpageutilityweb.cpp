#include "web/tpageutilityweb.h"

#include "core/tmsndownloadoptions.h"
#include "core/tstoprequests.h"
#include "web/tgeneralutils.h"

#include <curl/curl.h>

TPageUtilityWeb::TPageUtilityWeb(const TMSNDownloadOptions& options, const TServiceConfig& service,
                                 const TStopRequests* stop)
    : m_options(options), m_service(service), m_stop(stop)
{
}

TGeneralUtils TPageUtilityWeb::Utility() const
{
    TGeneralUtils utility(m_options, m_service);
    utility.SetFirstRetryPause(m_firstRetryPauseMs);
    m_pacer.Configure(m_options.intWaitMs, m_options.intLimitRate);
    utility.SetPacer(&m_pacer);
    if (const TStopRequests* stop = m_stop.load())
        utility.SetAbortCheck([stop] { return stop->AnyRequested(); });
    return utility;
}

TFetchResult TPageUtilityWeb::FetchPage(const QString& address, const QString& referer)
{
    TFetchResult result;
    const TGeneralUtils utility = Utility();
    result.ok = utility.FetchPage(address, referer, result.status, result.text);
    result.tooLarge = !result.ok && result.status == CURLE_FILESIZE_EXCEEDED;
    result.reason = utility.FailureReason();
    return result;
}

TFetchResult TPageUtilityWeb::FetchFile(const QString& address, const QString& referer,
                                        const QString& localPath, const TFileCheck& check,
                                        const TAdoptableFiles& adoptable)
{
    TFetchResult result;
    const TGeneralUtils utility = Utility();
    result.ok = utility.FetchFile(address, referer, result.status, localPath, check,
                                  &result.rejected, &result.nameTaken, adoptable, &result);
    result.tooLarge = !result.ok && result.status == CURLE_FILESIZE_EXCEEDED;
    result.reason = utility.FailureReason();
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
