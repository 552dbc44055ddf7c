#pragma once

#include "core/serviceconfig.h"
#include "web/iwebaccess.h"

class TMSNDownloadOptions;

// The engine's web over the page utility: each call uses a page utility and
// an HTTP client of its own, so any number of threads may call at once.
// Requests carry the signed-in session of the shared cookie store.
class TPageUtilityWeb : public IWebAccess
{
public:
    // Both must outlive the instance; the options are only read.
    TPageUtilityWeb(const TMSNDownloadOptions& options, const TServiceConfig& service);

    TFetchResult FetchPage(const QString& address, const QString& referer) override;
    // Raises TFileError when the file cannot be created or written.
    TFetchResult FetchFile(const QString& address, const QString& referer, const QString& localPath,
                           const TFileCheck& check = {}) override;
    QStringList ExtractLinks(const QString& pageText) override;
    QStringList ExtractImageSources(const QString& pageText) override;
    void SaveDebugText(const QString& relativeName, const QString& text) override;

private:
    const TMSNDownloadOptions& m_options;
    const TServiceConfig m_service;
};
