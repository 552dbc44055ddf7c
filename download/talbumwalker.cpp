#include "download/talbumwalker.h"

#include "core/tfileerror.h"

#include "archive/taccountarchive.h"
#include "archive/tdownloadhistory.h"
#include "archive/tindexpage.h"
#include "core/safename.h"
#include "core/textutil.h"
#include "core/tmsndownloadoptions.h"
#include "core/trace.h"
#include "core/translate.h"
#include "core/tstoprequests.h"
#include "download/tdownloadservices.h"
#include "download/tdownloadstatus.h"
#include "download/tmsndlmanager.h"
#include "download/tmsnintlist.h"
#include "download/trunprogress.h"
#include "download/ttransferslots.h"
#include "web/iwebaccess.h"
#include "web/servicepages.h"
#include "web/tlinkresolver.h"
#include "web/tpartfile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// How long the batch wait may go without looking at the stop requests; a
// drained batch wakes the wait at once regardless.
constexpr int kStopCheckMs = 100;

QString DebugName(const QString& group, const QString& album, const QString& file)
{
    QString name = SafePathSegment(group) + QLatin1Char('/');
    if (!album.isNull())
        name += SafePathSegment(album) + QLatin1Char('/');
    return name + file;
}

} // namespace

TAlbumWalker::TAlbumWalker(const TMSNDownloadOptions& options, const TDownloadServices& services,
                           TRunProgress& progress)
    : m_options(options), m_services(services), m_service(m_services.service), m_web(*services.web),
      m_history(*services.history), m_progress(progress)
{
}

bool TAlbumWalker::StopRequested() const
{
    return m_services.stop && m_services.stop->AnyRequested();
}

TAlbumWalker::~TAlbumWalker()
{
    TerminateBatches();
}

void TAlbumWalker::ResetGroupCounters()
{
    DirsFound = 0;
    FilesFound = 0;
    FilesDownloaded = 0;
    DuplicateSkipped = false;
    FilesFailed = 0;
    FailedAddresses.clear();
}

QString TAlbumWalker::GroupAddress() const
{
    return m_service.strServiceBase + CurrentGroup;
}

bool TAlbumWalker::IsInGroup(const QString& link) const
{
    const QString group = GroupAddress();
    if (!StartsText(link, group))
        return false;
    return link.size() == group.size() || QStringLiteral("/?#").contains(link.at(group.size()));
}

void TAlbumWalker::AddFailures(int groupIndex, const QStringList& addresses)
{
    if (addresses.isEmpty())
        return;
    FilesFailed += int(addresses.size());
    FailedAddresses << addresses;
    Q_EMIT m_progress.UpdateGroupFailed(groupIndex, FilesFailed);
}

QString TAlbumWalker::FetchCountingFailure(int groupIndex, const QString& address,
                                           const QString& referer)
{
    // A page is taken as the list or album page asked for unless it is
    // recognisably something else (a failed transfer, an empty answer, the
    // sign-in form, the adult-content warning). Those would otherwise end the
    // list or album there without a word; they are asked for once more, then
    // counted as failed. A page of the service that lists nothing is empty.
    for (int attempt = 0;; ++attempt) {
        const TFetchResult page = m_web.FetchPage(address, referer);
        if (StopRequested())
            return page.text;
        const TPageFault fault = RecognisePageFault(page);
        if (fault == pfNone)
            return page.text;
        if (page.tooLarge || !page.reason.isEmpty()) {
            // Asked again, it would be as large again, or the server would
            // ask again for a longer pause than a run waits.
            AddFailures(groupIndex,
                        {TDownloadHistory::FailedLine(
                            address,
                            page.tooLarge ? TDownloadHistory::PageTooLargeReason() : page.reason)});
            return {};
        }
        Trace(QStringLiteral("Not the page asked for (") + PageFaultText(fault) +
              QStringLiteral("): ") + address);
        if (attempt > 0) {
            AddFailures(groupIndex, {address});
            // Whatever arrived is read: a page broken off may still hold links.
            return fault == pfFailed ? page.text : QString();
        }
    }
}

QString TAlbumWalker::ResolveLink(const QString& href) const
{
    if (href == QLatin1String("/"))
        return {};
    return TLinkResolver(m_service.BaseRoot(), GroupAddress()).Resolve(href);
}

QString TAlbumWalker::AlbumSegmentFromUrl(const QString& link)
{
    const qsizetype query = link.lastIndexOf(QLatin1Char('?'));
    const QString beforeQuery = query < 0 ? QString() : link.left(query);
    return beforeQuery.mid(beforeQuery.lastIndexOf(QLatin1Char('/')) + 1);
}

QString TAlbumWalker::AlbumNameFromUrl(const QString& link)
{
    QString segment = AlbumSegmentFromUrl(link);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        // The extension's first occurrence goes, as the name was always cut.
        const QString extension = segment.mid(dot);
        segment.remove(segment.indexOf(extension), extension.size());
    }
    return segment;
}

int TAlbumWalker::NextPageNumber(const TmsnIntList& pages, int currentPage)
{
    for (int i = 0; i < pages.Count(); ++i)
        if (pages.Item(i) == currentPage)
            return i + 1 < pages.Count() ? int(pages.Item(i + 1)) : -1;
    return -1;
}

void TAlbumWalker::TakePageNumber(qint64& next, int currentPage, const QString& link)
{
    const QString text = TrimControl(link.mid(link.lastIndexOf(QLatin1Char('=')) + 1));
    if (text.isEmpty())
        return;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Numbers beyond a 32-bit page count are no page of this service.
    if (!ok || value > std::numeric_limits<int>::max())
        return;
    // Only the smallest number above the current page matters (the next
    // page), so a page of many links is read in one pass.
    if (value > currentPage && (next < 0 || value < next))
        next = value;
}

int TAlbumWalker::ExtractAlbumLinks(int currentPage, const QString& pageText,
                                    QStringList& albumLinks)
{
    // The service promises album links holding "?albumlist=" and page links
    // holding "pictures?Page=" on its picture lists; nothing else of the page
    // is read.
    albumLinks.clear();
    if (pageText.isEmpty())
        return -1;
    qint64 next = -1;
    QSet<QString> seen; // case-folded
    for (const QString& href : m_web.ExtractLinks(pageText)) {
        const QString link = ResolveLink(href);
        if (link.isEmpty() || !IsInGroup(link))
            continue;
        if (ContainsText(link, QStringLiteral("?albumlist=")) &&
            !ContainsText(link, QStringLiteral("shoebox.msnw?albumlist=")) &&
            !seen.contains(link.toCaseFolded())) {
            seen.insert(link.toCaseFolded());
            albumLinks << link;
        }
        if (ContainsText(link, QStringLiteral("pictures?Page=")))
            TakePageNumber(next, currentPage, link);
    }
    return int(next);
}

int TAlbumWalker::ExtractPhotoLinks(int currentPage, const QString& albumName,
                                    QStringList& photoLinks, const QString& pageText)
{
    // The service promises photo links holding the album name and
    // "action=ShowPhoto", and page links holding "?Page=", on album pages.
    photoLinks.clear();
    if (pageText.isEmpty()) {
        Trace(QStringLiteral("Album = ") + albumName + QStringLiteral(" Previous Page = ") +
              QString::number(currentPage));
        return -1;
    }
    qint64 nextPage = -1;
    QSet<QString> seen; // case-folded
    for (const QString& href : m_web.ExtractLinks(pageText)) {
        const QString link = ResolveLink(href);
        if (link.isEmpty() || !ContainsText(link, albumName))
            continue;
        if (ContainsText(link, QStringLiteral("action=ShowPhoto")) &&
            !seen.contains(link.toCaseFolded())) {
            seen.insert(link.toCaseFolded());
            photoLinks << link;
        }
        if (IsInGroup(link) && !ContainsText(link, QStringLiteral("?albumlist=")) &&
            ContainsText(link, QStringLiteral("?Page=")))
            TakePageNumber(nextPage, currentPage, link);
    }
    const int next = int(nextPage);
    Trace(QStringLiteral("Album = ") + albumName + QStringLiteral(" Previous Page = ") +
          QString::number(currentPage) + QStringLiteral("  NextPage = ") + QString::number(next));
    return next;
}

int TAlbumWalker::WalkGroupPictures(int groupIndex, const QString& groupName)
{
    CurrentGroup = groupName.trimmed();
    m_groupSaved = 0;
    PicturesGone = 0;
    m_walk = 0;
    m_albumOrder.clear();
    m_slots = std::make_unique<TTransferSlots>(std::clamp(m_options.intThreadCount, 1, 9));
    try {
        if (TAccountArchive* archive = Archive())
            m_walk = archive->BeginWalk(CurrentGroup);
        int result = WalkListPages(groupIndex);
        FinishBatches(groupIndex);
        // A stop cuts the walk short wherever it was, also inside the first
        // page (which then reads as a group without albums): what the walk
        // did not see is not gone, and the walk is not complete.
        if (StopRequested())
            result = dsSkipped;
        // Only a walk that saw every page and every picture can tell what is
        // no longer there; the files stay whatever it finds.
        if (TAccountArchive* archive = Archive();
            archive && result == dsCompleted && FilesFailed == 0)
            PicturesGone = archive->MarkGone(CurrentGroup, m_walk, DirsFound);
        WriteIndexPage();
        return result;
    } catch (...) {
        // The run ends: what still loads finishes, nothing new starts.
        TerminateBatches();
        m_pending.clear();
        throw;
    }
}

int TAlbumWalker::WalkListPages(int groupIndex)
{
    const QString group = CurrentGroup;
    QString address = GroupAddress() + QStringLiteral("/pictures");
    QString pageText = FetchCountingFailure(groupIndex, address, GroupAddress());
    m_web.SaveDebugText(DebugName(group, {}, QStringLiteral("shoebox.html")), pageText);

    QStringList albumNames; // upper case
    QStringList albumLinks;
    int currentPage = 1;
    int result = dsCompleted;
    for (;;) {
        const int nextPage = ExtractAlbumLinks(currentPage, pageText, albumLinks);
        for (const QString& link : std::as_const(albumLinks)) {
            const QString name = AlbumNameFromUrl(link).toUpper();
            if (!albumNames.contains(name))
                albumNames << name;
        }
        DirsFound = int(albumNames.size());
        for (const QString& link : std::as_const(albumLinks)) {
            Q_EMIT m_progress.UpdateGroupRow(groupIndex, DirsFound, dsProgress, FilesDownloaded,
                                             FilesFound);
            result = WalkAlbum(groupIndex, link);
            if (result == dsSkipped) {
                Trace(QStringLiteral("Breaking now"));
                break;
            }
        }
        if (result == dsSkipped) {
            Trace(QStringLiteral("Breaking now out of the loop"));
            break;
        }
        if (nextPage == -1 || nextPage == currentPage)
            break;
        // The list pages keep their place after every picture of the page before.
        FinishBatches(groupIndex);
        const QString referer = address;
        address = GroupAddress() + QStringLiteral("/pictures?Page=") + QString::number(nextPage);
        pageText = FetchCountingFailure(groupIndex, address, referer);
        m_web.SaveDebugText(DebugName(group, {}, QStringLiteral("shoebox_%1.html").arg(nextPage)),
                            pageText);
        currentPage = nextPage;
    }
    return result;
}

int TAlbumWalker::WalkAlbum(int groupIndex, const QString& albumLink)
{
    const QString album = AlbumNameFromUrl(albumLink);
    const QString segment = AlbumSegmentFromUrl(albumLink);
    if (StopRequested())
        return dsSkipped;
    if (!m_albumOrder.contains(album.trimmed()))
        m_albumOrder << album.trimmed();
    Q_EMIT m_progress.SetFileStatus(
        FormatText(Tr("Downloading From Album %s - Page %d"), {album, QStringLiteral("1")}), 0);
    // What a killed run left in the album's folder goes before new files come.
    if (!m_options.dryRun)
        TPartFile::RemoveLeftovers(QFileInfo(LocalPicturePath(m_options.strSaveDir, CurrentGroup,
                                                              album, QStringLiteral("_")))
                                       .absolutePath());
    QString pageText = FetchCountingFailure(groupIndex, albumLink, QString());
    m_web.SaveDebugText(DebugName(CurrentGroup, album, QStringLiteral("Album_1.html")), pageText);

    int currentPage = 1;
    QString batchReferer = albumLink;
    QString pageReferer = albumLink;
    QStringList photoLinks;
    for (;;) {
        if (StopRequested())
            return dsSkipped;
        const int nextPage = ExtractPhotoLinks(currentPage, album, photoLinks, pageText);
        Trace(QStringLiteral("Album = %1 intNextPage = %2 , intCurrentPage %3")
                  .arg(album, QString::number(nextPage), QString::number(currentPage)));
        Trace(QStringLiteral("Started Downloading..."));
        DownloadPhotoBatch(groupIndex, CurrentGroup, photoLinks, batchReferer, album, currentPage);
        if (nextPage == -1 || nextPage == currentPage) {
            Trace(QStringLiteral("Breaking the look..."));
            return dsCompleted;
        }
        if (StopRequested())
            return dsSkipped;
        const QString address = GroupAddress() + QLatin1Char('/') + segment +
                                QStringLiteral("?Page=") + QString::number(nextPage);
        pageText = FetchCountingFailure(groupIndex, address, pageReferer);
        pageReferer = address;
        batchReferer = address;
        m_web.SaveDebugText(
            DebugName(CurrentGroup, album, QStringLiteral("Album_%1.html").arg(nextPage)),
            pageText);
        currentPage = nextPage;
    }
}

void TAlbumWalker::DownloadPhotoBatch(int groupIndex, const QString& groupName,
                                      const QStringList& photoLinks, const QString& referer,
                                      const QString& albumName, int pageNumber)
{
    if (photoLinks.isEmpty())
        return;
    const int count = int(photoLinks.size());
    FilesFound += count;
    TDownloadServices services = m_services;
    services.slots = m_slots.get();
    PendingBatch batch;
    batch.manager = std::make_unique<TMSNDLManager>(UserName, groupName, albumName, referer,
                                                    photoLinks, m_options, services);
    batch.groupName = groupName;
    batch.albumName = albumName;
    batch.pageNumber = pageNumber;
    batch.count = count;
    batch.manager->Start();
    m_pending.push_back(std::move(batch));
    Q_EMIT m_progress.SetFileRange(0, count - 1);
    WaitForBatches(groupIndex, false);
}

void TAlbumWalker::WaitForBatches(int groupIndex, bool untilDrained)
{
    QElapsedTimer sinceStatus;
    sinceStatus.start();
    for (;;) {
        RecordDrainedBatches(groupIndex);
        if (m_pending.empty())
            return;
        const PendingBatch& newest = m_pending.back();
        if (untilDrained) {
            const TMSNDLManager& oldest = *m_pending.front().manager;
            // Running workers are never cut off; the drain wakes when the last one ends.
            if (oldest.Wait(TMSNDLManager::stDrained, kStopCheckMs))
                continue;
        } else if (newest.manager->Wait(TMSNDLManager::stAllStarted, kStopCheckMs)) {
            RecordDrainedBatches(groupIndex);
            return;
        }
        if (StopRequested()) {
            TerminateBatches();
            untilDrained = true;
        }
        if (sinceStatus.elapsed() >= m_statusIntervalMs) {
            const int done = newest.manager->Counts().done;
            // While the server's pause holds every transfer, the user is told
            // why nothing moves.
            const int serverPause = m_web.ServerPauseSecondsLeft();
            Q_EMIT m_progress.SetFileStatus(
                serverPause > 0
                    ? Tr("Server asked to wait %1 s").arg(serverPause)
                    : FormatText(
                          QStringLiteral("Downloading From Album %s (Page - %d) - File %d of %d "),
                          {newest.albumName, QString::number(newest.pageNumber),
                           QString::number(done), QString::number(newest.count)}),
                done);
            Q_EMIT m_progress.UpdateGroupRow(groupIndex, DirsFound, dsProgress, FilesDownloaded,
                                             FilesFound);
            sinceStatus.restart();
        }
    }
}

void TAlbumWalker::RecordDrainedBatches(int groupIndex)
{
    QString localError;
    const auto recordHead = [&] {
        while (!m_pending.empty()) {
            PendingBatch& oldest = m_pending.front();
            if (!oldest.manager->Counts().Drained())
                return;
            PendingBatch batch = std::move(oldest);
            m_pending.pop_front();
            const QString error = RecordBatch(groupIndex, batch);
            if (localError.isEmpty())
                localError = error;
        }
    };
    recordHead();
    if (localError.isEmpty())
        return;
    // A picture that cannot be written (a full disk, a save folder without
    // rights) ends the run like any other local file error, after what was
    // saved has been recorded: every further picture would fail the same way.
    TerminateBatches();
    for (PendingBatch& later : m_pending) {
        later.manager->Wait(TMSNDLManager::stDrained, -1);
    }
    recordHead();
    throw TFileError(localError);
}

QString TAlbumWalker::RecordBatch(int groupIndex, PendingBatch& batch)
{
    const TBatchCounts counts = batch.manager->Counts();
    FilesDownloaded += counts.saved;
    DuplicateSkipped = counts.lastSkippedDuplicate;
    AddFailures(groupIndex, counts.failedAddresses);
    if (m_options.dryRun) {
        for (const auto& [path, address] : counts.wouldFetch)
            Q_EMIT m_progress.DryRunPicture(path, address, false);
        for (const QString& path : counts.knownPaths)
            Q_EMIT m_progress.DryRunPicture(path, QString(), true);
        return counts.localFileError;
    }
    if (TAccountArchive* archive = Archive()) {
        archive->RecordBatch(batch.groupName, batch.albumName, counts.savedPictures,
                             counts.knownPaths, m_walk);
    } else {
        QStringList paths;
        for (const TCataloguePicture& picture : counts.savedPictures)
            paths << picture.path;
        m_history.RecordDownloadedFiles(UserName, batch.groupName, batch.albumName.trimmed(),
                                        paths);
    }
    // Entries of earlier versions get the source of the picture that was
    // found under them.
    m_history.RecordDownloadedFiles(UserName, batch.groupName, batch.albumName.trimmed(),
                                    counts.sourcelessPaths);
    m_groupSaved += counts.saved;
    Trace(QStringLiteral("Total Files are : ") + QString::number(m_groupSaved));
    return counts.localFileError;
}

TAccountArchive* TAlbumWalker::Archive() const
{
    return m_options.dryRun ? nullptr : m_services.archive;
}

void TAlbumWalker::WriteIndexPage()
{
    TAccountArchive* archive = Archive();
    if (!m_options.boolIndexPage || !archive)
        return;
    try {
        archive->WriteIndexPage(CurrentGroup, m_albumOrder);
    } catch (const TFileError& error) {
        qWarning("%s", qPrintable(error.Message()));
    }
}

void TAlbumWalker::TerminateBatches()
{
    for (PendingBatch& batch : m_pending)
        batch.manager->Terminate();
}
