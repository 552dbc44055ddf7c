#include "core/viewerhandoff.h"

#include "core/datafolders.h"
#include "core/delaywithmessages.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QtEndian>

#include <unistd.h>

namespace {

// Connecting to a local socket either succeeds or fails at once; the limit
// only guards against a listener that never accepts.
constexpr int kConnectTimeoutMs = 2000;

} // namespace

TViewerHandoff::TViewerHandoff()
    : TViewerHandoff(Settings{}, std::make_shared<ProcessViewerLauncher>())
{
}

TViewerHandoff::TViewerHandoff(Settings settings, std::shared_ptr<IViewerLauncher> launcher)
    : m_settings(std::move(settings)), m_launcher(std::move(launcher))
{
    if (m_settings.serverName.isEmpty())
        m_settings.serverName = ViewerServerName();
    if (m_settings.viewerProgram.isEmpty())
        m_settings.viewerProgram = ProgramFolder() + QStringLiteral("vistelle");
    if (!m_launcher)
        m_launcher = std::make_shared<ProcessViewerLauncher>();
}

QString TViewerHandoff::ViewerServerName()
{
    return QStringLiteral("TfrmIEEPreview-") + QString::number(::getuid());
}

QByteArray TViewerHandoff::EncodeHandoffBlock(const QString& text)
{
    QByteArray block;
    block += '\x01';
    block += '\x03';
    block += text.toUtf8();
    block += '\0';
    block += '\0';
    return block;
}

QByteArray TViewerHandoff::FrameHandoffBlock(const QByteArray& block)
{
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(quint32(block.size()), frame.data());
    return frame + block;
}

bool TViewerHandoff::ViewerListens() const
{
    QLocalSocket socket;
    socket.connectToServer(m_settings.serverName);
    const bool listens = socket.waitForConnected(kConnectTimeoutMs);
    socket.abort();
    return listens;
}

void TViewerHandoff::StartViewer(bool minimised)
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

TViewerHandoff::Delivery TViewerHandoff::Deliver(const QByteArray& frame) const
{
    QLocalSocket socket;
    socket.connectToServer(m_settings.serverName);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return Delivery::NoViewer;
    socket.write(frame);
    const QDeadlineTimer deadline(m_settings.acknowledgeTimeoutMs);
    while (socket.bytesToWrite() > 0 && !deadline.hasExpired())
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            break;
    // The viewer answers after it has handled the text; a viewer that dies
    // or hangs only costs the wait up to the deadline.
    while (socket.bytesAvailable() < 1 && !deadline.hasExpired() &&
           socket.state() == QLocalSocket::ConnectedState)
        if (!socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    socket.abort();
    return Delivery::Delivered;
}

void TViewerHandoff::SendToViewer(const QString& text)
{
    const QByteArray frame = FrameHandoffBlock(EncodeHandoffBlock(text));
    if (Deliver(frame) == Delivery::Delivered)
        return;
    StartViewer(true);
    DelayWithMessages(m_settings.startWaitMs);
    // Still no viewer: the text is dropped, as nothing depends on the viewer.
    Deliver(frame);
}
