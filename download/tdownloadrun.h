#pragma once

#include "core/tmsndownloadoptions.h"
#include "core/tstoprequests.h"
#include "download/tdownloadservices.h"
#include "download/trunprogress.h"

#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class TAccountArchive;
class TFileThread;

// One download run over an ordered list of groups, owned by whoever started
// it (the desktop's download command, harvella-cli, a test) and by no window.
// It owns the crawl job and its thread, its copy of the options (the one its
// web access reads while it runs), the two stop requests, the worker that
// hands previews to the viewer, and its progress, which a window or a
// terminal connects to. It is the one bridge between the crawl job and the
// main thread: progress leaves as queued signals, the job's console steps
// cross through OnMainThread, the end arrives as Finished. Destroying the run
// stops it and waits for its thread; a console step still waiting then is
// called off, so the destructor never needs the main thread's event loop.
// Main thread.
class TDownloadRun : public QObject
{
    Q_OBJECT
public:
    // The services' stop requests are the run's own, and so is the
    // account's archive in the options' save folder, which the run makes
    // absolute: a relative folder means the working folder of now.
    TDownloadRun(const QString& userName, const TMSNDownloadOptions& options,
                 const QStringList& groups, const TDownloadServices& services,
                 QObject* parent = nullptr);
    ~TDownloadRun() override;

    const QString& UserName() const { return m_userName; }
    const QStringList& Groups() const { return m_groups; }
    const TMSNDownloadOptions& Options() const { return m_options; }
    const TDownloadServices& Services() const { return m_services; }
    const TRunProgress& Progress() const { return m_progress; }
    TRunProgress& Progress() { return m_progress; }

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

    // The crawl job's one way to the main thread, for the console (which
    // lives there): carries out the call there and waits for it. An error it
    // raises is raised again here. Raises TRunAbandoned when the run is
    // being destroyed before the call could run; so the run must not be
    // destroyed from inside one of these calls.
    void OnMainThread(const std::function<void()>& call);

    // What OnMainThread raises on a run that is going away; the crawl job
    // ends quietly on it.
    struct TRunAbandoned
    {
    };

Q_SIGNALS:
    // The crawl job has taken its last step (also after an unexpected
    // error); arrives after every posting of its progress.
    void Finished();

private:
    struct Handoff;

    const QString m_userName;
    const TMSNDownloadOptions m_options;
    const QStringList m_groups;
    TStopRequests m_stop;
    TDownloadServices m_services;
    std::unique_ptr<TAccountArchive> m_archive;
    TRunProgress m_progress;
    bool m_started = false;
    QString m_unexpectedError;
    // The state of the crawl job's hand-offs; the lock is the job's and the
    // main thread's only meeting point besides the event queue.
    std::mutex m_handoffMutex;
    std::condition_variable m_handoffDone;
    bool m_abandoned = false;
    QThreadPool m_previewWorker; // the viewer hand-off may wait; never on the main thread
    std::unique_ptr<TFileThread> m_job;
};
