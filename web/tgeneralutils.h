#pragma once

#include "core/tserviceconfig.h"

#include <QString>
#include <QStringList>

#include <functional>

struct TFetchResult;

class TMSNDownloadOptions;
class TMSNWinInet;
class TRequestPacer;

// The page utility: fetches a page into text or a file onto the disk with
// the signed-in session's cookies, pulls the links or image sources out of a
// page, and keeps debug copies of what was read while debugging is on. The
// programs' web access (TPageUtilityWeb) makes one for each request, on the
// thread that asks (the walker, a file worker, group discovery); an instance
// is used by one thread at a time. The options are only read.
class TGeneralUtils
{
public:
    // The user agent of every direct fetch.
    static const QString UserAgent; // "Mozilla/4.0 (compatible; MSIE 6.0; Win32)"

    // Keeps a reference to options, which must outlive the instance.
    TGeneralUtils(const TMSNDownloadOptions& options, const TServiceConfig& service);

    // How often a transient failure (a dropped or refused connection, a
    // time-out, a 5xx or 429 answer) is tried again by default (the
    // options' intRetries), and the first pause before it; each further
    // pause is twice the one before. A 429 or 503 answer with Retry-After
    // holds every request to its host for what it asks (at most
    // TRequestPacer::kMaxServerPauseSecs; a longer demand fails the fetch);
    // a 429 without it holds them for a pause from 5 s
    // (TRequestPacer::HostBusy); a 503 without it is tried again after the
    // growing pause, as any transient failure.
    static constexpr int kRetries = 3;
    void SetFirstRetryPause(int milliseconds) { m_firstRetryPauseMs = milliseconds; }
    // The pacer the run's requests share (waits, rate, server pauses); null:
    // requests are not paced, and a server's pause holds this fetch only.
    void SetPacer(TRequestPacer* pacer) { m_pacer = pacer; }
    // The first pause of a server's 429 without Retry-After (5 s).
    void SetFirstServerPause(int milliseconds) { m_firstServerPauseMs = milliseconds; }
    // Why the last fetch failed, when a later fetch would fail alike and the
    // failed list should say so (a server's demand to wait too long).
    const QString& FailureReason() const { return m_failureReason; }
    // Asked during every transfer and every pause: true breaks the fetch off
    // within about a second, with no retry (a stop of the user).
    void SetAbortCheck(std::function<bool()> check) { m_abort = std::move(check); }
    // True when a failed fetch's status is worth trying again.
    static bool IsTransient(int status);

    // Pages of the service are kilobytes; a larger answer is refused
    // (CURLE_FILESIZE_EXCEEDED) before it fills memory, since several
    // workers read pages at once.
    static constexpr qint64 kMaxPageBytes = 4 * 1024 * 1024;
    // One GET of address into text (empty unless the status was 2xx, partial
    // when the transfer broke off). status is the client's ErrorCode: the
    // HTTP status outside 2xx, or a transfer error code. Never raises.
    bool FetchPage(const QString& address, const QString& referer, int& status,
                   QString& text) const;
    // One GET of address into the file at path, creating its folder first;
    // true when the file is complete. Raises TFileError when the folder or
    // the file cannot be made or written.
    // The check judges the complete file before it takes its name; a file
    // it refuses is dropped and rejected (when given) is set. A file is
    // never put over another one (TMSNWinInet::GetToFile): when a different
    // file holds path, the download is dropped and nameTaken (when given)
    // is set. A body larger than intMaxPictureMB, or a transfer longer than
    // intMaxTransferTime, fails without a retry. A file of adoptable that
    // holds the same bytes stands for the download; facts (when given)
    // get where the bytes lie, their SHA-256, size and Last-Modified.
    bool FetchFile(const QString& address, const QString& referer, int& status, const QString& path,
                   const std::function<bool(const QByteArray&, const QString&)>& check = {},
                   bool* rejected = nullptr, bool* nameTaken = nullptr,
                   const std::function<QStringList()>& adoptable = {},
                   TFetchResult* facts = nullptr) const;

    // The href of every A tag, in document order, as written in the page.
    void ExtractLinks(const QString& text, QStringList& list) const;
    // The src of every IMG tag, in document order, as written.
    void ExtractImageSources(const QString& text, QStringList& list) const;
    // The links of ExtractLinks made absolute on the service (TLinkResolver):
    // relative and root-relative ones follow base root + basePath; "/" and
    // "http://" or "https://" links stay.
    void ExtractAbsoluteLinks(const QString& text, const QString& basePath,
                              QStringList& list) const;

    // Writes a debug copy under the debug folder while debugging is on. The
    // name is a relative path whose "\" or "/" make sub-folders. Errors are
    // ignored.
    void SaveDebugText(const QString& name, const QString& text) const;
    void SaveDebugLines(const QString& name, const QStringList& lines) const;
    // Where a debug copy of that name goes: always inside DebugFolder(), with
    // every part of the name made safe as a saved picture's name is
    // (SafePathSegment).
    static QString DebugFilePath(const QString& name);

private:
    // Runs the transfer, and again after a growing pause while it failed
    // transiently and no abort was asked for.
    // A transfer that sets final is not tried again.
    struct Attempt
    {
        int status = 0;
        bool final = false;
        QString retryAfter; // the answer's Retry-After header, if any
    };
    bool WithRetries(const QString& address, const std::function<bool(Attempt&)>& transfer,
                     int& status) const;
    bool Aborted() const { return m_abort && m_abort(); }
    // Sets the client up for one request of this utility: options, address,
    // the run's rate and proxy.
    void Prepare(TMSNWinInet& client, const QString& address, const QString& referer) const;

    const TMSNDownloadOptions& m_options;
    TServiceConfig m_service;
    int m_firstRetryPauseMs = 500;
    int m_firstServerPauseMs = 5000;
    TRequestPacer* m_pacer = nullptr;
    mutable QString m_failureReason;
    std::function<bool()> m_abort;
};
