#pragma once

#include "core/tmsndownloadoptions.h"
#include "core/tstoprequests.h"
#include "download/iprogresssink.h"
#include "download/tfilethread.h"

#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <memory>

// One download run over an ordered list of groups, owned by whoever started
// it (the desktop's download command, harvella-cli, a test) and by no window.
// It owns the crawl job's thread, the run's two stop requests and the worker
// that hands previews to the viewer. A window or a terminal shows the run by
// attaching itself as its progress sink; the run forwards every posting of
// the crawl job to that sink on the main thread, and drops them while none is
// attached. Destroying the run stops it and waits for its thread.
// Main thread; its event loop must keep running while the run lasts.
class TDownloadRun : public QObject, private IProgressSink
{
    Q_OBJECT
public:
    TDownloadRun(const QString& userName, const TMSNDownloadOptions& options,
                 const QStringList& groups, const TCrawlServices& services,
                 QObject* parent = nullptr);
    ~TDownloadRun() override;

    const QString& UserName() const { return m_userName; }
    const QStringList& Groups() const { return m_groups; }
    const TMSNDownloadOptions& Options() const { return m_options; }

    // Who shows the run from now on; null detaches the current one.
    void SetProgressSink(IProgressSink* sink) { m_sink = sink; }

    // Starts the viewer in the tray when the run has one, then the crawl
    // job. A second call does nothing.
    void Start();

    // "Stop" (the current group) and "Stop All"; the crawl job takes them at
    // its next step and clears them.
    void StopCurrent() { m_stop.StopCurrentRequested = true; }
    void StopAll() { m_stop.StopAllRequested = true; }
    const TStopRequests& StopRequests() const { return m_stop; }

    // Brings the viewer up with what the run saved so far. Starting the
    // viewer can take seconds, so it happens on the run's own worker.
    void Preview();

    // Why the run ended early, or empty; read it once Finished has arrived.
    const QString& UnexpectedError() const { return m_unexpectedError; }

Q_SIGNALS:
    // The crawl job has taken its last step (also after an unexpected error).
    void Finished();
    // The crawl job opens a group page: whoever shows the run comes forward.
    void BringToFrontRequested();

private:
    void SetGroupStatus(const QString& text, int position) override;
    void SetFileStatus(const QString& text, int position) override;
    void SetGroupRange(int minimum, int maximum) override;
    void SetFileRange(int minimum, int maximum) override;
    void ResetFileBar() override;
    void UpdateGroupRow(int row, int dirsFound, int status, int filesDownloaded,
                        int filesFound) override;
    void UpdateGroupFailed(int row, int filesFailed) override;
    void DryRunPicture(const QString& path, const QString& address, bool known) override;
    void UpdateGroupGone(int row, int gone) override;
    // Waits for the crawl job's end while serving its hand-offs to this thread.
    void WaitForTheJob();

    const QString m_userName;
    const TMSNDownloadOptions m_options;
    const QStringList m_groups;
    TCrawlServices m_services;
    TStopRequests m_stop;
    IProgressSink* m_sink = nullptr;
    bool m_started = false;
    QString m_unexpectedError;
    QThreadPool m_previewWorker; // the viewer hand-off may wait; never on the main thread
    std::unique_ptr<TFileThread> m_job;
};
