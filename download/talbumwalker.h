#pragma once

#include "download/tdownloadservices.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

class TMSNDLManager;
class TMSNDownloadOptions;
class TRunProgress;
class TTransferSlots;
class TmsnIntList;

// Turns one group into downloads: reads the group's picture-list pages and
// every album's pages over HTTP, hands each album page's photo links as one
// batch to a download manager, and records the saved files in the history.
// The next album page is read as soon as every link of the current batch has
// a worker, so a slow last picture never holds up the transfers behind it;
// one shared bound of intThreadCount covers all batches in flight, and each
// batch is recorded, in the order the batches began, once it has drained.
// It belongs to the crawl job, which holds the group's counters here and
// resets them at each group's start. Runs on the crawl job's thread and
// never waits for another thread's event loop.
class TAlbumWalker
{
public:
    // Uses the services' web, history, viewer and stop requests; the
    // progress is sent, never waited for.
    TAlbumWalker(const TMSNDownloadOptions& options, const TDownloadServices& services,
                 TRunProgress& progress);
    // Running workers finish; nothing new starts.
    ~TAlbumWalker();
    TAlbumWalker(const TAlbumWalker&) = delete;
    TAlbumWalker& operator=(const TAlbumWalker&) = delete;

    // The crawl job's state for the group being walked.
    QString UserName;
    QString CurrentGroup;
    int DirsFound = 0;
    int FilesFound = 0;
    int FilesDownloaded = 0;
    bool DuplicateSkipped = false;
    // Pages and pictures of the group that failed after their retries, and
    // their addresses, in the order they failed. A stop request breaks
    // transfers off on purpose; those are not counted.
    int FilesFailed = 0;
    QStringList FailedAddresses;
    // Catalogue entries of the group that its last complete walk no longer
    // found on the service.
    int PicturesGone = 0;

    // Counters to 0, the failures forgotten and DuplicateSkipped false, as at a group's start.
    void ResetGroupCounters();

    // Walks the whole group (CurrentGroup becomes groupName, trimmed). Returns
    // dsCompleted, or dsSkipped when a stop request was seen.
    int WalkGroupPictures(int groupIndex, const QString& groupName);
    // Fills albumLinks with the page's album links (first appearance, no
    // repeats ignoring case) and returns the next list page, or -1.
    int ExtractAlbumLinks(int currentPage, const QString& pageText, QStringList& albumLinks);
    // Walks one album; dsCompleted, or dsSkipped when a stop request was
    // seen. Its last batches may still run when it returns; the group's walk
    // waits for them.
    int WalkAlbum(int groupIndex, const QString& albumLink);
    // Fills photoLinks with the album page's photo-page links and returns the
    // next album page, or -1.
    int ExtractPhotoLinks(int currentPage, const QString& albumName, QStringList& photoLinks,
                          const QString& pageText);
    // Starts one download manager over the links and waits until each link
    // has its worker; the batches before it are recorded as they drain.
    // Raises TFileError when the history cannot be written or a picture
    // cannot be saved (after recording every batch in flight).
    void DownloadPhotoBatch(int groupIndex, const QString& groupName, const QStringList& photoLinks,
                            const QString& referer, const QString& albumName, int pageNumber);

    // The album link's last path segment before its last "?", without its extension.
    static QString AlbumNameFromUrl(const QString& link);
    // That segment with its extension; the album's pages are addressed by it.
    static QString AlbumSegmentFromUrl(const QString& link);
    // The value following currentPage in the ascending set, or -1.
    static int NextPageNumber(const TmsnIntList& pages, int currentPage);
    // An href made absolute on the service, or empty for an href of "/".
    QString ResolveLink(const QString& href) const;

    // How often the file status line is refreshed while a batch runs
    // (2000 ms); tests shorten it.
    void SetStatusInterval(int milliseconds) { m_statusIntervalMs = milliseconds; }

private:
    struct PendingBatch
    {
        std::unique_ptr<TMSNDLManager> manager;
        QString groupName;
        QString albumName;
        int pageNumber = 0;
        int count = 0;
    };

    // Refreshes the status while waiting until the newest batch has handed
    // out every link, or until every batch has drained.
    void WaitForBatches(int groupIndex, bool untilDrained);
    // Records the batches at the head of the queue that have drained.
    void RecordDrainedBatches(int groupIndex);
    // Its counters and history entries; returns its local file error.
    QString RecordBatch(int groupIndex, PendingBatch& batch);
    void FinishBatches(int groupIndex) { WaitForBatches(groupIndex, true); }
    // No batch starts another worker; the running ones end by themselves.
    void TerminateBatches();
    // The group's list pages and their albums.
    int WalkListPages(int groupIndex);

    QString GroupAddress() const; // B + G
    // True when the link leads into the current group: B + G followed by
    // "/", "?" or its end, so a group "Cats" never takes "CatsAndDogs".
    bool IsInGroup(const QString& link) const;
    // The page number of the link when it is above currentPage and below next.
    static void TakePageNumber(qint64& next, int currentPage, const QString& link);
    // The page's text; a page that came back twice as something else than
    // the page asked for (see RecognisePageFault) is counted against the group.
    QString FetchCountingFailure(int groupIndex, const QString& address, const QString& referer);
    void AddFailures(int groupIndex, const QStringList& addresses);
    // The run's archive when this walk records into it: a run, not a dry
    // run, that has one.
    TAccountArchive* Archive() const;
    // The group's index page, when it is wanted; a page that cannot be
    // written is said on standard error and ends nothing.
    void WriteIndexPage();

    bool StopRequested() const;

    const TMSNDownloadOptions& m_options;
    const TDownloadServices m_services;
    const TServiceConfig& m_service;
    IWebAccess& m_web;
    TDownloadHistory& m_history;
    TRunProgress& m_progress;
    int m_statusIntervalMs = 2000;
    int m_groupSaved = 0;
    std::unique_ptr<TTransferSlots> m_slots;
    std::deque<PendingBatch> m_pending;
    // The number of the group's walk in the catalogue, which orders its marks.
    qint64 m_walk = 0;
    // The group's albums in the service's order, for its index page.
    QStringList m_albumOrder;
};
