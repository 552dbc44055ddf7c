#include "viewer/tsingleinstance.h"

#include "core/handoffblock.h"
#include "core/handoffsocket.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int kAcknowledgeMs = 5000;
constexpr int kRetryMs = 20;

} // namespace

TSingleInstance::TSingleInstance(QString socketPath) : m_socketPath(std::move(socketPath)) {}

TSingleInstance::~TSingleInstance()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool TSingleInstance::BecomePrimary()
{
    if (m_socketPath.isEmpty())
        return true;
    const QByteArray lockPath = QFile::encodeName(m_socketPath + QStringLiteral(".lock"));
    m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Without a lock file nobody can tell who runs: act as the one viewer.
    if (m_lockFd < 0)
        return true;
    return ::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0;
}

bool TSingleInstance::HandOver(const QStringList& texts, int waitMs) const
{
    const QDeadlineTimer deadline(waitMs);
    for (const QString& text : texts) {
        const QByteArray frame = handoff::FrameBlock(handoff::EncodeBlock(text));
        for (;;) {
            const handoff::Delivery delivery = handoff::DeliverFrame(
                m_socketPath, frame, kRetryMs * 5, kAcknowledgeMs, ::geteuid());
            if (delivery == handoff::Delivery::Delivered)
                break;
            // The running viewer may not listen yet; anything else is final.
            if (delivery != handoff::Delivery::NoViewer || deadline.hasExpired())
                return false;
            QThread::msleep(kRetryMs);
        }
    }
    return true;
}
