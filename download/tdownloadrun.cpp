#include "download/tdownloadrun.h"

#include "core/iviewerhandoff.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

TDownloadRun::TDownloadRun(const QString& userName, const TMSNDownloadOptions& options,
                           const QStringList& groups, const TCrawlServices& services,
                           QObject* parent)
    : QObject(parent), m_userName(userName), m_options(options), m_groups(groups),
      m_services(services)
{
    m_previewWorker.setMaxThreadCount(1);
    m_job = std::make_unique<TFileThread>(m_userName, m_options, m_groups,
                                          static_cast<IProgressSink&>(*this), m_stop, m_services);
    connect(m_job.get(), &TFileThread::RunFinished, this, [this] {
        m_unexpectedError = m_job->UnexpectedError();
        Q_EMIT Finished();
    });
    connect(m_job.get(), &TFileThread::BringProgressToFront, this,
            &TDownloadRun::BringToFrontRequested);
}

TDownloadRun::~TDownloadRun()
{
    // A job never started, or ended, is waited for at once.
    m_sink = nullptr;
    m_stop.StopAllRequested = true;
    WaitForTheJob();
    m_previewWorker.waitForDone();
}

void TDownloadRun::WaitForTheJob()
{
    // The job hands its console and window steps to this thread and waits for
    // them: blocking here without serving them would never end. They are
    // served directly rather than by an event loop, which the caller's event
    // handler may keep from delivering them.
    while (!m_job->wait(QDeadlineTimer(20)))
        QCoreApplication::sendPostedEvents(m_job.get(), QEvent::MetaCall);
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

void TDownloadRun::SetGroupStatus(const QString& text, int position)
{
    if (m_sink)
        m_sink->SetGroupStatus(text, position);
}

void TDownloadRun::SetFileStatus(const QString& text, int position)
{
    if (m_sink)
        m_sink->SetFileStatus(text, position);
}

void TDownloadRun::SetGroupRange(int minimum, int maximum)
{
    if (m_sink)
        m_sink->SetGroupRange(minimum, maximum);
}

void TDownloadRun::SetFileRange(int minimum, int maximum)
{
    if (m_sink)
        m_sink->SetFileRange(minimum, maximum);
}

void TDownloadRun::ResetFileBar()
{
    if (m_sink)
        m_sink->ResetFileBar();
}

void TDownloadRun::UpdateGroupRow(int row, int dirsFound, int status, int filesDownloaded,
                                  int filesFound)
{
    if (m_sink)
        m_sink->UpdateGroupRow(row, dirsFound, status, filesDownloaded, filesFound);
}

void TDownloadRun::UpdateGroupFailed(int row, int filesFailed)
{
    if (m_sink)
        m_sink->UpdateGroupFailed(row, filesFailed);
}

void TDownloadRun::DryRunPicture(const QString& path, const QString& address, bool known)
{
    if (m_sink)
        m_sink->DryRunPicture(path, address, known);
}

void TDownloadRun::UpdateGroupGone(int row, int gone)
{
    if (m_sink)
        m_sink->UpdateGroupGone(row, gone);
}
