/*
 * Runs a TArchiveCheck on a thread of its own and hands its progress and its end back to this
 * object's thread as queued signals. Start launches the thread once. The thread stores the report
 * or an error text, sets m_ended, then queues Finished, so Report and Error are read after
 * Finished. Cancel and the destructor set the flag the progress callback returns, and the
 * destructor then joins the thread.
 */
#include "archive/tarchivecheckrun.h"

#include "archive/taccountarchive.h"
#include "archive/tdownloadhistory.h"
#include "core/tfileerror.h"

#include <QPointer>

TArchiveCheckRun::TArchiveCheckRun(TDownloadHistory& history, const QString& saveDir,
                                   const QString& userName, QObject* parent)
    : QObject(parent), m_archive(std::make_unique<TAccountArchive>(history, userName, saveDir))
{
}

TArchiveCheckRun::~TArchiveCheckRun()
{
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

void TArchiveCheckRun::Start(const QStringList& groups)
{
    // A thread that has ended is still joinable, so a second Start does nothing even after
    // Finished; each object runs one check.
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this, groups] {
        TArchiveCheck check(*m_archive);
        // A progress signal for every file would flood the main thread on
        // a large archive; a step of about a percent is what a bar shows.
        int lastShown = -1;
        const auto progress = [this, &lastShown](int done, int total) {
            // For 5000 pictures the step is 50; under 200 it is 1. done == total always sends the
            // last signal, so a bar ends full.
            const int step = qMax(1, total / 100);
            if (done == total || done - lastShown >= step) {
                lastShown = done;
                QMetaObject::invokeMethod(
                    this, [this, done, total] { Q_EMIT Progress(done, total); },
                    Qt::QueuedConnection);
            }
            // Returning false cancels the check, so a Cancel from the main thread is seen at the
            // next call.
            return !m_cancel.load();
        };
        try {
            m_report = check.Run(groups, progress);
        } catch (const TFileError& error) {
            m_error = error.Message();
        } catch (const std::exception& error) {
            m_error = QString::fromLocal8Bit(error.what());
        }
        // Set before Finished is queued, so Running is already false when the signal arrives.
        m_ended = true;
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT Finished(); }, Qt::QueuedConnection);
    });
}

QStringList TArchiveCheckRun::Refetch()
{
    return TArchiveCheck(*m_archive).Refetch(m_report);
}
