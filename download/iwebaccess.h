#pragma once

#include <QString>
#include <QStringList>

struct TStopRequests;

// The outcome of one request. Failures never raise: ok is false and status
// holds the HTTP status or the failed connection step's error code.
struct TFetchResult
{
    bool ok = false;
    int status = 0;
    QString text;        // pages only: whatever was received, even after a failure
    QString contentType; // as the server declared it; may be empty
};

// What the download engine needs of the web: direct fetches that carry the
// signed-in session, the link readers, and the debug copies. The page utility
// stands behind it in the program; tests give it a scripted stand-in. Called
// from the crawl job's thread and from every file worker's thread at once, so
// implementations must be thread-safe.
class IWebAccess
{
public:
    virtual ~IWebAccess() = default;

    virtual TFetchResult FetchPage(const QString& address, const QString& referer) = 0;
    // Saves the response body to localPath, creating its folders.
    virtual TFetchResult FetchFile(const QString& address, const QString& referer,
                                   const QString& localPath) = 0;
    // The href of every anchor / the src of every image, in document order, as written.
    virtual QStringList ExtractLinks(const QString& pageText) = 0;
    virtual QStringList ExtractImageSources(const QString& pageText) = 0;
    // A copy of a page under the debug folder; does nothing unless debug copies are on.
    virtual void SaveDebugText(const QString& relativeName, const QString& text) = 0;
    // The run's stop requests, or null: while one is set, running transfers
    // break off within about a second. The crawl job sets them for its run
    // and clears them at its end. A web without real transfers ignores them.
    virtual void SetStopRequests(const TStopRequests* stop) { static_cast<void>(stop); }
};
