/*
 * Serves IWebAccess through a TGeneralUtils built anew for each call from the options in force,
 * the run's or the program's, and the service configuration. Fetches also get the retry pause, the
 * shared pacer and an abort check on the current stop requests. The run options and stop pointer
 * are held atomically, so SetRun may swap them while other threads fetch.
 */
#include "web/tpageutilityweb.h"

#include "core/tmsndownloadoptions.h"
#include "core/tstoprequests.h"
#include "web/tgeneralutils.h"

#include <curl/curl.h>

TPageUtilityWeb::TPageUtilityWeb(const TMSNDownloadOptions& options, const TServiceConfig& service,
                                 const TStopRequests* stop)
    : m_options(options), m_service(service), m_stop(stop), m_programStop(stop)
{
}

void TPageUtilityWeb::SetRun(const TMSNDownloadOptions* options, const TStopRequests* stop)
{
    m_runOptions = options;
    // A run that ends hands the requests back to the program's stop.
    m_stop = options || stop ? stop : m_programStop;
}

const TMSNDownloadOptions& TPageUtilityWeb::Options() const
{
    const TMSNDownloadOptions* run = m_runOptions.load();
    return run ? *run : m_options;
}

TGeneralUtils TPageUtilityWeb::Utility() const
{
    const TMSNDownloadOptions& options = Options();
    TGeneralUtils utility(options, m_service);
    utility.SetFirstRetryPause(m_firstRetryPauseMs);
    // Reconfigured on every fetch, so a run's wait and rate apply from its next request on.
    m_pacer.Configure(options.intWaitMs, options.intLimitRate);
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
    // Only a failed fetch whose status is curl's file-size-exceeded code counts as too large.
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
    // Extraction needs no pacer, retry pause or stop, so a plain utility serves.
    TGeneralUtils(Options(), m_service).ExtractLinks(pageText, links);
    return links;
}

QStringList TPageUtilityWeb::ExtractImageSources(const QString& pageText)
{
    QStringList sources;
    TGeneralUtils(Options(), m_service).ExtractImageSources(pageText, sources);
    return sources;
}

void TPageUtilityWeb::SaveDebugText(const QString& relativeName, const QString& text)
{
    TGeneralUtils(Options(), m_service).SaveDebugText(relativeName, text);
}
