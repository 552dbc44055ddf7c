#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class TMSNDownloadOptions;
struct TStopRequests;

// The outcome of one request. Failures never raise: ok is false and status
// holds the HTTP status or the failed connection step's error code.
struct TFetchResult
{
    bool ok = false;
    int status = 0;
    QString text;          // pages only: whatever was received, even after a failure
    QString contentType;   // as the server declared it; may be empty
    bool rejected = false; // files only: complete, but the check refused it
    // files only: complete, but a different file holds the local name and
    // keeps it; the download was dropped
    bool nameTaken = false;
    // files only, when ok: where the bytes lie (the local name, or an
    // adoptable file that held them already)
    QString savedPath;
    // larger than the client takes (a page, a picture): asking again would
    // not help
    bool tooLarge = false;
    // why a failure would happen again on a later run, for the failed list
    // (a server's demand to wait longer than a run waits); may be empty
    QString reason;
    // files only, when ok: the SHA-256 and size of the bytes written, and
    // the answer's valid Last-Modified (invalid when none)
    QByteArray sha256;
    qint64 size = 0;
    QDateTime lastModified;
};

// Judges a downloaded file before it takes its name: its first bytes (at
// most 512) and the declared content type. False keeps the file away.
using TFileCheck = std::function<bool(const QByteArray& head, const QString& contentType)>;
// Names a complete download may already lie under, asked for when it is
// about to take its name (so that files another process wrote meanwhile
// count too).
using TAdoptableFiles = std::function<QStringList()>;

// What the engine needs of the web: direct fetches that carry the signed-in
// session, the link readers, and the debug copies. The page utility stands
// behind it in the programs (TPageUtilityWeb); tests give it scripted
// stand-ins. The walker and its workers call it from several threads at
// once, group discovery from the main thread, so implementations must be
// thread-safe.
class IWebAccess
{
public:
    virtual ~IWebAccess() = default;

    virtual TFetchResult FetchPage(const QString& address, const QString& referer) = 0;
    // Saves the response body under localPath, creating its folders. The body
    // is written under a temporary name beside it and takes the name only
    // when it is complete and the check (when given) accepts it; otherwise
    // nothing is left under localPath. A file already under localPath is
    // never replaced: one with the same bytes stands for the download (ok),
    // any other one stays and the result says nameTaken. The first of the
    // adoptable files that holds the same bytes stands for the download as
    // well, before localPath is taken; savedPath says which.
    virtual TFetchResult FetchFile(const QString& address, const QString& referer,
                                   const QString& localPath, const TFileCheck& check = {},
                                   const TAdoptableFiles& adoptable = {}) = 0;
    // The href of every anchor / the src of every image, in document order, as written.
    virtual QStringList ExtractLinks(const QString& pageText) = 0;
    virtual QStringList ExtractImageSources(const QString& pageText) = 0;
    // A copy of a page under the debug folder; does nothing unless debug copies are on.
    virtual void SaveDebugText(const QString& relativeName, const QString& text) = 0;
    // The download run's options and stop requests, or null for both: while
    // they are set, every request follows the run's copy of the options (not
    // the program's, which a dialog may change), and a stop request breaks
    // running transfers off within about a second. The crawl job sets them
    // for its run and clears them at its end. A web without real transfers
    // ignores them.
    virtual void SetRun(const TMSNDownloadOptions* options, const TStopRequests* stop)
    {
        static_cast<void>(options);
        static_cast<void>(stop);
    }
    // Seconds left of a pause a server asked for (429 or 503), during which
    // no request goes to it; 0 when none.
    virtual int ServerPauseSecondsLeft() const { return 0; }
};
