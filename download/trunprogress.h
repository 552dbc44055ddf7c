#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

// The progress of one download run: the crawl job's posting operations as
// signals, emitted on the crawl job's thread and never waited for. A window
// or a terminal shows the run by connecting to them
// (runprogress::ConnectPosting); their receivers on the main thread get them
// queued, in the order they were sent, and before the run's Finished.
// Nobody connected: they go nowhere. Owned by the run (TDownloadRun) or, for
// a walker alone, by whoever drives it.
class TRunProgress : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void SetGroupStatus(const QString& text, int position);
    void SetFileStatus(const QString& text, int position);
    void SetGroupRange(int minimum, int maximum);
    // The maximum is set first, so a range below the old minimum is kept.
    void SetFileRange(int minimum, int maximum);
    void ResetFileBar();
    // The group's row: its status text and icon follow status (TDownloadStatus).
    void UpdateGroupRow(int row, int dirsFound, int status, int filesDownloaded, int filesFound);
    // The row's count of pages and pictures that failed after their retries;
    // sent whenever it grows, and before the row's last status.
    void UpdateGroupFailed(int row, int filesFailed);
    // A dry run's picture: where it would be saved and its address; known
    // when the history has it, so that a run would skip it.
    void DryRunPicture(const QString& path, const QString& address, bool known);
    // The catalogue entries of the row's group that its complete walk no
    // longer found on the service; sent before the row's last status.
    void UpdateGroupGone(int row, int gone);
    // Something about the account's archive the user must read (its
    // catalogue was damaged and moved aside), said once, before any group.
    void ArchiveNotice(const QString& text);
    // The crawl job opens a group page: whoever shows the run comes forward.
    void BringToFront();
};

namespace runprogress {

// Shows one posting with show, for as long as context lives; a posting still
// queued when its progress (and so its run) has gone is dropped, so nothing
// of a run reaches the receiver after the run.
template <typename Show, typename... Args>
void ConnectPosting(const TRunProgress& progress, void (TRunProgress::*signal)(Args...),
                    const QObject* context, Show show, Qt::ConnectionType type = Qt::AutoConnection)
{
    const QPointer<const TRunProgress> source(&progress);
    QObject::connect(
        &progress, signal, context,
        [source, show](Args... args) {
            if (source)
                show(args...);
        },
        type);
}

} // namespace runprogress
