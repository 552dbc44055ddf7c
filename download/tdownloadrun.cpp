#include "download/tdownloadrun.h"

#include "archive/taccountarchive.h"
#include "core/absolutepath.h"
#include "core/iviewerhandoff.h"
#include "core/threadhandover.h"
#include "download/tfilethread.h"

#include <QThread>

#include <exception>

namespace {

// The run's copy of the options: its save folder is a fact from its start on.
TMSNDownloadOptions RunOptions(const TMSNDownloadOptions& options)
{
    TMSNDownloadOptions copy = options;
    copy.strSaveDir = AbsolutePath(options.strSaveDir.trimmed());
    return copy;
}

} // namespace

// One call of the crawl job waiting for the main thread.
struct TDownloadRun::Handoff
{
    bool done = false;
    std::exception_ptr error;
};

TDownloadRun::TDownloadRun(const QString& userName, const TMSNDownloadOptions& options,
                           const QStringList& groups, const TDownloadServices& services,
                           QObject* parent)
    : QObject(parent), m_userName(userName), m_options(RunOptions(options)), m_groups(groups),
      m_services(services)
{
    m_services.stop = &m_stop;
    if (!m_services.archive && m_services.history) {
        m_archive = std::make_unique<TAccountArchive>(*m_services.history, m_userName.trimmed(),
                                                      m_options.strSaveDir);
        m_services.archive = m_archive.get();
    }
    m_previewWorker.setMaxThreadCount(1);
    m_job = std::make_unique<TFileThread>(*this, m_stop);
    connect(m_job.get(), &TFileThread::RunFinished, this, [this] {
        HandOverAcquire(m_job.get());
        m_unexpectedError = m_job->UnexpectedError();
        Q_EMIT Finished();
    });
}

TDownloadRun::~TDownloadRun()
{
    m_stop.StopAllRequested = true;
    {
        std::lock_guard lock(m_handoffMutex);
        m_abandoned = true;
    }
    m_handoffDone.notify_all();
    // The job takes the stop at its next step; a hand-off it waits for is
    // called off above, and its queued call goes with this object unrun.
    m_job->wait();
    HandOverAcquire(m_job.get());
    m_previewWorker.waitForDone();
}

void TDownloadRun::Start()
{
    if (m_started)
        return;
    m_started = true;
    if (m_services.viewer)
        m_services.viewer->StartViewer(true);
    m_job->start();
}

void TDownloadRun::Preview()
{
    IViewerHandoff* viewer = m_services.viewer;
    if (!viewer)
        return;
    m_previewWorker.start([viewer] {
        viewer->StartViewer(false);
        viewer->SendToViewer(QStringLiteral("wakeup"));
    });
}

void TDownloadRun::OnMainThread(const std::function<void()>& call)
{
    if (QThread::currentThread() == thread()) {
        call();
        return;
    }
    auto handoff = std::make_shared<Handoff>();
    {
        std::lock_guard lock(m_handoffMutex);
        if (m_abandoned)
            throw TRunAbandoned();
    }
    // Queued to this object: a run destroyed before the call ran drops it.
    HandOverRelease(handoff.get());
    QMetaObject::invokeMethod(
        this,
        [this, handoff, &call] {
            HandOverAcquire(handoff.get());
            std::exception_ptr error;
            try {
                call();
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard lock(m_handoffMutex);
            handoff->error = error;
            handoff->done = true;
            m_handoffDone.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_handoffMutex);
    m_handoffDone.wait(lock, [&] { return handoff->done || m_abandoned; });
    if (!handoff->done)
        throw TRunAbandoned();
    if (handoff->error)
        std::rethrow_exception(handoff->error);
}
