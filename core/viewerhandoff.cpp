#include "core/viewerhandoff.h"

#include "core/datafolders.h"
#include "core/delaywithmessages.h"
#include "core/handoffblock.h"
#include "core/handoffsocket.h"

#include <unistd.h>

namespace {

// Connecting to a local socket either succeeds or fails at once; the limit
// only guards against a listener that never accepts.
constexpr int kConnectTimeoutMs = 2000;
constexpr int kQuietConnectTimeoutMs = 100;

} // namespace

TViewerHandoff::Settings::Settings() : peerUid(::geteuid()) {}

TViewerHandoff::TViewerHandoff()
    : TViewerHandoff(Settings{}, std::make_shared<ProcessViewerLauncher>())
{
}

TViewerHandoff::TViewerHandoff(Settings settings, std::shared_ptr<IViewerLauncher> launcher)
    : m_settings(std::move(settings)), m_launcher(std::move(launcher))
{
    if (m_settings.serverName.isEmpty())
        m_settings.serverName = handoff::SocketPath();
    if (m_settings.viewerProgram.isEmpty())
        m_settings.viewerProgram = ProgramFolder() + QStringLiteral("vistelle");
    if (!m_launcher)
        m_launcher = std::make_shared<ProcessViewerLauncher>();
}

bool TViewerHandoff::ViewerListens() const
{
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
    m_quiet = false;
    Launch(minimised);
}

void TViewerHandoff::SendToViewer(const QString& text)
{
    using handoff::Delivery;
    const QByteArray frame = handoff::FrameBlock(handoff::EncodeBlock(text));
    const bool quiet = m_quiet;
    const auto deliver = [&] {
        return handoff::DeliverFrame(
            m_settings.serverName, frame, quiet ? kQuietConnectTimeoutMs : kConnectTimeoutMs,
            quiet ? 0 : m_settings.acknowledgeTimeoutMs, m_settings.peerUid);
    };
    Delivery delivery = deliver();
    if (delivery == Delivery::NoViewer && !quiet) {
        Launch(true);
        DelayWithMessages(m_settings.startWaitMs);
        delivery = deliver();
    }
    // Nothing depends on the viewer: an unreachable, foreign or silent one
    // only means the text is lost, and later texts do not wait for it again.
    if (delivery != Delivery::Delivered)
        m_quiet = true;
}
