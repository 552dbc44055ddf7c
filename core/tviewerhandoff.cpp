/*
 * Hands saved texts to the viewer over its local socket. SendToViewer first tries a direct
 * delivery; when no viewer listens, it starts the viewer once and polls until startWaitMs has
 * passed. After that it queues the text for a background flusher thread, which retries every
 * retryMs until each text's queueWaitMs runs out. Queued texts keep their order because new texts
 * join the queue while it is non-empty. The destructor stops the flusher and traces whatever is
 * still waiting.
 */
#include "core/tviewerhandoff.h"

#include "core/datafolders.h"
#include "core/delaywithmessages.h"
#include "core/handoffblock.h"
#include "core/tprocessviewerlauncher.h"
#include "core/trace.h"

#include <unistd.h>

namespace {

// Connecting to a local socket either succeeds or fails at once; the limit
// only guards against a listener that never accepts.
constexpr int kConnectTimeoutMs = 2000;
// Used once the viewer has been slow to answer, and by the flusher, so that a missing viewer costs
// little on each try.
constexpr int kQuietConnectTimeoutMs = 100;
// The pause between polls for a freshly started viewer; the last pause is shortened to the time
// that is left.
constexpr int kStartPollMs = 20;

void TraceDropped(const QString& why, const QString& text)
{
    Trace(QStringLiteral("Not handed to the viewer (") + why + QStringLiteral("): ") + text);
}

} // namespace

// By default the viewer must run as this process's effective user.
TViewerHandoff::Settings::Settings() : peerUid(::geteuid()) {}

TViewerHandoff::TViewerHandoff()
    : TViewerHandoff(Settings{}, std::make_shared<TProcessViewerLauncher>())
{
}

TViewerHandoff::TViewerHandoff(Settings settings, std::shared_ptr<IViewerLauncher> launcher)
    : m_settings(std::move(settings)), m_launcher(std::move(launcher))
{
    // Empty settings fall back to the program's socket path, viewer program and launcher.
    if (m_settings.serverName.isEmpty())
        m_settings.serverName = handoff::SocketPath();
    if (m_settings.viewerProgram.isEmpty())
        m_settings.viewerProgram = ProgramFolder() + QStringLiteral("vistelle");
    if (!m_launcher)
        m_launcher = std::make_shared<TProcessViewerLauncher>();
}

TViewerHandoff::~TViewerHandoff()
{
    {
        // m_stopping is set under the lock so that Flush's wait predicates see it, and
        // EnqueueLocked starts no new thread.
        std::lock_guard lock(m_queueMutex);
        m_stopping = true;
    }
    m_queueChanged.notify_all();
    // The flusher is joined before the queue is read, so no other thread touches it below.
    if (m_flusher.joinable())
        m_flusher.join();
    for (const Queued& queued : m_queue)
        TraceDropped(QStringLiteral("the program ended first"), queued.text);
}

bool TViewerHandoff::ViewerListens() const
{
    // Connects and drops the connection at once, only to learn whether anything is accepting.
    if (m_settings.serverName.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_settings.serverName);
    const bool listens = socket.waitForConnected(kConnectTimeoutMs);
    socket.abort();
    return listens;
}

void TViewerHandoff::Launch(bool minimised)
{
    // The check and the start run under one lock, so two callers cannot both find no viewer and
    // both start one at the same moment.
    std::lock_guard lock(m_startMutex);
    if (ViewerListens())
        return;
    QStringList arguments;
    if (minimised)
        arguments << QStringLiteral("-minimize");
    // A viewer that cannot be started is not reported: nothing depends on it.
    m_launcher->Launch(m_settings.viewerProgram, arguments);
}

void TViewerHandoff::StartViewer(bool minimised)
{
    // Reopens both choices: deliveries wait for acknowledgements again, and the next failed
    // delivery may start the viewer again.
    m_quiet = false;
    m_startTried = false;
    Launch(minimised);
}

handoff::TDelivery TViewerHandoff::Deliver(const QString& text, int connectMs) const
{
    // In quiet mode the acknowledgement wait is 0, so a slow viewer stops holding up the sender.
    return handoff::DeliverFrame(m_settings.serverName,
                                 handoff::FrameBlock(handoff::EncodeBlock(text)), connectMs,
                                 m_quiet ? 0 : m_settings.acknowledgeTimeoutMs, m_settings.peerUid);
}

handoff::TDelivery TViewerHandoff::DeliverAfterStart(const QString& text)
{
    const QDeadlineTimer deadline(m_settings.startWaitMs);
    for (;;) {
        const handoff::TDelivery delivery = Deliver(text, kConnectTimeoutMs);
        // Only "no viewer" is retried, because any other outcome means the viewer was reached.
        if (delivery != handoff::dlNoViewer || deadline.hasExpired())
            return delivery;
        DelayWithMessages(int(qMin<qint64>(kStartPollMs, deadline.remainingTime())));
    }
}

void TViewerHandoff::SendToViewer(const QString& text)
{
    {
        // Texts behind queued ones wait their turn, so the viewer gets them
        // in the order they were saved.
        std::lock_guard lock(m_queueMutex);
        // The check and the enqueue happen under one lock, so a text cannot overtake one that is
        // already waiting.
        if (!m_queue.empty() || m_flushing) {
            EnqueueLocked(text);
            return;
        }
    }
    handoff::TDelivery delivery =
        Deliver(text, m_quiet ? kQuietConnectTimeoutMs : kConnectTimeoutMs);
    // exchange lets only the first caller start the viewer; later misses go straight to the queue
    // until StartViewer resets the flag.
    if (delivery == handoff::dlNoViewer && !m_startTried.exchange(true)) {
        Launch(true);
        delivery = DeliverAfterStart(text);
    }
    switch (delivery) {
    case handoff::dlDelivered:
        break;
    case handoff::dlUnanswered:
        // Written, but the viewer is slow to answer: later texts do not wait for it.
        m_quiet = true;
        break;
    case handoff::dlRefused:
        TraceDropped(QStringLiteral("it runs as another user"), text);
        break;
    // Still no viewer after any start attempt, so the text waits for the flusher.
    case handoff::dlNoViewer: {
        std::lock_guard lock(m_queueMutex);
        EnqueueLocked(text);
        break;
    }
    }
}

void TViewerHandoff::EnqueueLocked(const QString& text)
{
    if (m_stopping)
        return;
    // A negative queueLimit counts as 0, so then every text that cannot be delivered is dropped.
    if (m_queue.size() >= size_t(qMax(0, m_settings.queueLimit))) {
        TraceDropped(QStringLiteral("too many texts wait for it"), text);
        return;
    }
    m_queue.push_back({text, QDeadlineTimer(m_settings.queueWaitMs)});
    // The thread starts with the first queued text and runs until the destructor; it is never
    // started twice.
    if (!m_flusher.joinable())
        m_flusher = std::thread([this] { Flush(); });
    m_queueChanged.notify_all();
}

void TViewerHandoff::Flush()
{
    std::unique_lock lock(m_queueMutex);
    while (!m_stopping) {
        // Every text gets the same queueWaitMs and is queued in order, so expired texts are always
        // at the front.
        while (!m_queue.empty() && m_queue.front().expires.hasExpired()) {
            TraceDropped(QStringLiteral("it did not take it in time"), m_queue.front().text);
            m_queue.pop_front();
        }
        if (m_queue.empty()) {
            m_queueChanged.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            continue;
        }
        const QString text = m_queue.front().text;
        m_flushing = true;
        // The lock is released during delivery, so senders and the destructor are not held up by
        // the connect and acknowledgement waits.
        lock.unlock();
        const handoff::TDelivery delivery = Deliver(text, kQuietConnectTimeoutMs);
        lock.lock();
        m_flushing = false;
        // The text stays at the front and is tried again after retryMs, or sooner when stopping;
        // new texts do not cut the pause short.
        if (delivery == handoff::dlNoViewer) {
            m_queueChanged.wait_for(lock, std::chrono::milliseconds(m_settings.retryMs),
                                    [this] { return m_stopping; });
            continue;
        }
        // Delivered, unanswered and refused texts all leave the queue; only "no viewer" keeps one.
        m_queue.pop_front();
        if (delivery == handoff::dlUnanswered)
            m_quiet = true;
        else if (delivery == handoff::dlRefused)
            TraceDropped(QStringLiteral("it runs as another user"), text);
    }
}
