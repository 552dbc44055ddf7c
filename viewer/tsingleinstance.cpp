/*
 * Decides whether this process is the viewer or hands its texts to the one that is. BecomePrimary
 * takes the lock at the socket path, and HandOver frames each text and delivers it over that
 * socket, retrying every 20 ms while no viewer listens yet.
 */
#include "viewer/tsingleinstance.h"

#include "core/handoffblock.h"
#include "core/handoffsocket.h"

#include <QDeadlineTimer>
#include <QThread>

#include <unistd.h>

namespace {

constexpr int kAcknowledgeMs = 5000;
constexpr int kRetryMs = 20;

} // namespace

TSingleInstance::TSingleInstance(QString socketPath) : m_socketPath(std::move(socketPath)) {}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::BecomePrimary()
{
    return m_lock.Acquire(m_socketPath);
}

bool TSingleInstance::HandOver(const QStringList& texts, int waitMs) const
{
    // One deadline covers all texts together; the first text that fails ends the hand-over and
    // later texts are not sent, while an empty list returns true.
    const QDeadlineTimer deadline(waitMs);
    for (const QString& text : texts) {
        const QByteArray frame = handoff::FrameBlock(handoff::EncodeBlock(text));
        for (;;) {
            const handoff::TDelivery delivery = handoff::DeliverFrame(
                m_socketPath, frame, kRetryMs * 5, kAcknowledgeMs, ::geteuid());
            if (delivery == handoff::dlDelivered)
                break;
            // The running viewer may not listen yet; anything else is final.
            if (delivery != handoff::dlNoViewer || deadline.hasExpired())
                return false;
            QThread::msleep(kRetryMs);
        }
    }
    return true;
}
