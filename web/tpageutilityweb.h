#pragma once

#include "core/tserviceconfig.h"
#include "web/iwebaccess.h"
#include "web/trequestpacer.h"

#include <atomic>

class TMSNDownloadOptions;
class TGeneralUtils;
struct TStopRequests;

// The engine's web over the page utility: each call uses a page utility and
// an HTTP client of its own, so any number of threads may call at once.
// Requests carry the signed-in session of the shared cookie store.
class TPageUtilityWeb : public IWebAccess
{
public:
    // Both must outlive the instance; the options are only read. A stop
    // request (when given) breaks running transfers and their waits off
    // within about a second while no run is set (the sign-in's Cancel).
    TPageUtilityWeb(const TMSNDownloadOptions& options, const TServiceConfig& service,
                    const TStopRequests* stop = nullptr);
    // The first pause before a transient failure is tried again (500 ms).
    void SetFirstRetryPause(int milliseconds) { m_firstRetryPauseMs = milliseconds; }
    // The first pause of a server's 429 without Retry-After (5 s).
    void SetFirstServerPause(int milliseconds) { m_pacer.SetFirstServerPause(milliseconds); }

    TFetchResult FetchPage(const QString& address, const QString& referer) override;
    // Raises TFileError when the file cannot be created or written.
    TFetchResult FetchFile(const QString& address, const QString& referer, const QString& localPath,
                           const TFileCheck& check = {},
                           const TAdoptableFiles& adoptable = {}) override;
    QStringList ExtractLinks(const QString& pageText) override;
    QStringList ExtractImageSources(const QString& pageText) override;
    void SaveDebugText(const QString& relativeName, const QString& text) override;
    void SetRun(const TMSNDownloadOptions* options, const TStopRequests* stop) override;
    int ServerPauseSecondsLeft() const override { return m_pacer.ServerPauseSecondsLeft(); }

private:
    TGeneralUtils Utility() const;
    // The run's options while a run is set, else the program's.
    const TMSNDownloadOptions& Options() const;

    const TMSNDownloadOptions& m_options;
    std::atomic<const TMSNDownloadOptions*> m_runOptions{nullptr};
    const TServiceConfig m_service;
    std::atomic<const TStopRequests*> m_stop;
    const TStopRequests* const m_programStop;
    int m_firstRetryPauseMs = 500;
    // Shared by every request: the pace of the runs (the options say it).
    mutable TRequestPacer m_pacer;
};
