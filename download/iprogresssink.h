#pragma once

#include <QString>

// Where a download run reports its progress: the crawl job's posting
// operations. The crawl job implements it by handing each call to the main
// thread and waiting until the progress window has shown it; tests record the
// calls. Called on the crawl job's thread.
class IProgressSink
{
public:
    virtual ~IProgressSink() = default;

    virtual void SetGroupStatus(const QString& text, int position) = 0;
    virtual void SetFileStatus(const QString& text, int position) = 0;
    virtual void SetGroupRange(int minimum, int maximum) = 0;
    // The maximum is set first, so a range below the old minimum is kept.
    virtual void SetFileRange(int minimum, int maximum) = 0;
    virtual void ResetFileBar() = 0;
    // The group's row: its status text and icon follow status (TDownloadStatus).
    virtual void UpdateGroupRow(int row, int dirsFound, int status, int filesDownloaded,
                                int filesFound) = 0;
    // The row's count of pages and pictures that failed after their retries;
    // sent whenever it grows, and before the row's last status.
    virtual void UpdateGroupFailed(int row, int filesFailed) = 0;
    // A dry run's picture: where it would be saved and its address; known
    // when the history has it, so that a run would skip it.
    virtual void DryRunPicture(const QString& path, const QString& address, bool known)
    {
        static_cast<void>(path);
        static_cast<void>(address);
        static_cast<void>(known);
    }
    // The catalogue entries of the row's group that its complete walk no
    // longer found on the service; sent before the row's last status.
    virtual void UpdateGroupGone(int row, int gone)
    {
        static_cast<void>(row);
        static_cast<void>(gone);
    }
};
