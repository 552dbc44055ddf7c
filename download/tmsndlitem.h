#pragma once

#include "download/tdownloadservices.h"
#include "web/iwebaccess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <thread>

class TMSNDownloadOptions;

// One file worker: reads a photo page, finds the picture's address, skips a
// picture the history knows (when skipping is on), downloads it to its local
// path and hands the path to the viewer. Runs on a thread of its own; its
// download manager owns it, is told once when it has ended, and joins it.
// The result fields are written by the worker thread and read only after the
// end notification.
class TMSNDLItem
{
public:
    TMSNDLItem(const QString& userName, const QString& groupName, const QString& albumName,
               const QString& photoPageAddress, const QString& referer,
               const TMSNDownloadOptions& options, const TDownloadServices& services);
    ~TMSNDLItem();
    TMSNDLItem(const TMSNDLItem&) = delete;
    TMSNDLItem& operator=(const TMSNDLItem&) = delete;

    // Runs the worker on its own thread; onEnded is called on that thread,
    // exactly once, after the result fields are final. For an item that
    // KnownWithoutRequest did not end: the worker does not ask again.
    void Start(std::function<void(TMSNDLItem&)> onEnded);
    // Runs the worker on the calling thread, as Start does.
    void Run();
    // True, with the item ended as a known picture, when the history knows
    // the picture by its photo page in this save folder and known pictures
    // are skipped without the full walk: such a picture costs no request, so
    // it needs no worker thread either.
    bool KnownWithoutRequest();

    bool Saved() const { return m_saved; }
    bool SkippedDuplicate() const { return m_skippedDuplicate; }
    // Skipped as known from a history entry without the picture's source.
    bool KnownWithoutSource() const { return m_knownWithoutSource; }
    const QString& SavedPath() const { return m_savedPath; }
    // 0, the HTTP status or connection error of a failed request, -1 when the
    // photo page had no picture address, kErrorNotAPicture when the server
    // answered with a web page instead of a picture, kErrorLocalFile when the
    // file could not be named or written.
    int LastError() const { return m_lastError; }
    const QString& PhotoPageAddress() const { return m_photoPage; }
    // The address that failed (the photo page, or the picture) when the
    // picture was neither saved nor known, as a line of the failed list
    // (TDownloadHistory::FailedLine); empty otherwise, and after a stop
    // request, which breaks transfers off on purpose.
    const QString& FailedAddress() const { return m_failedAddress; }
    // Why the picture could not be written to the disk (full disk, no
    // rights), or empty.
    const QString& LocalFileError() const { return m_localFileError; }
    // What the web told of the saved picture (its address, the bytes
    // written, the answer's date), for the catalogue.
    const QString& ImageAddress() const { return m_imageUrl; }
    const TFetchResult& SavedFacts() const { return m_savedFacts; }
    // A dry run found a picture that a run would fetch (to SavedPath).
    bool WouldFetch() const { return m_wouldFetch; }

    static constexpr int kErrorNoImage = -1;
    static constexpr int kErrorNotAPicture = -2;
    static constexpr int kErrorLocalFile = -3;

    // What tells one picture from another in the history: the photo page's
    // path and query, in lower case.
    static QString PictureSource(const QString& photoPageAddress);
    // The first image source holding "_Secure/" (ignoring case), unchanged; empty when none.
    static QString FindSecureImageUrl(const QStringList& imageSources);
    // The decoded, trimmed and sanitised text between the address's last "/"
    // and its last "?"; empty when no "?" follows the last "/" or an escape is malformed.
    static QString FileNameFromImageUrl(const QString& address);
    static QString SanitizeFileName(const QString& name);
    // True when the first bytes or the declared type show a web page, not a picture.
    static bool LooksLikeWebPage(const QByteArray& firstBytes, const QString& contentType);
    // True when the body cannot be a picture: empty, declared as text, or a web page.
    static bool IsNotAPicture(const QByteArray& firstBytes, const QString& contentType);

private:
    void RunSteps();
    // The picture's address from the photo page, or empty when it failed.
    QString ReadPhotoPage();
    bool DownloadPicture(const QString& imageUrl, const TAdoptableFiles& adoptable);
    // Claims the first name outside taken in place of m_savedPath.
    QString ClaimInstead(const QString& plainPath, const QString& source, const QStringList& taken);
    // The numbered names of plainPath that a file holds, without those the
    // history records for another picture than source's.
    QStringList NamesOnDisk(const QString& plainPath, const QString& source) const;

    QString m_userName;
    QString m_groupName;
    QString m_albumName;
    QString m_photoPage;
    QString m_referer;
    const TMSNDownloadOptions& m_options;
    TDownloadServices m_services;

    bool m_saved = false;
    bool m_skippedDuplicate = false;
    bool m_knownWithoutSource = false;
    bool m_nameTaken = false; // the last download found its name held by another file
    QString m_savedPath;
    int m_lastError = 0;
    QString m_localFileError;
    QString m_failedAddress;
    QString m_failureReason; // for the failed list, when a later run would fail alike
    QString m_imageUrl;
    TFetchResult m_savedFacts;
    bool m_wouldFetch = false;

    std::thread m_thread;
};
