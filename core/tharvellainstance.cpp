#include "core/tharvellainstance.h"

#include "core/trace.h"

#include <QLocalSocket>

#include <unistd.h>

namespace {

constexpr int kAnswerMs = 2000;
const QByteArray kWakeup = QByteArrayLiteral("wakeup\n");
const QString kSocketName = QStringLiteral("harvella-instance");

} // namespace

THarvellaInstance::THarvellaInstance(const QString& socketPath, QObject* parent)
    : QObject(parent), m_path(socketPath),
      m_server([this](QLocalSocket* socket) { Accept(socket); },
               [this] {
                   Trace(QStringLiteral("Instance request from another user refused."));
                   Q_EMIT PeerRefused();
               }),
      m_peerUid(::geteuid())
{
}

THarvellaInstance::~THarvellaInstance()
{
    // Connections still open end with the server; they must not call back
    // into an instance that is half gone.
    for (QLocalSocket* socket : m_server.Server().findChildren<QLocalSocket*>())
        disconnect(socket, nullptr, this, nullptr);
}

QString THarvellaInstance::DefaultSocketPath()
{
    return localinstance::SocketPath(QStringLiteral("harvella"), kSocketName);
}

void THarvellaInstance::SetPeerUid(uid_t uid)
{
    m_peerUid = uid;
    m_server.SetPeerUid(uid);
}

bool THarvellaInstance::AnotherInstanceRuns()
{
    if (m_lock.Acquire(m_path)) {
        m_first = true;
        return false;
    }
    // The lock alone decides: this start ends even when the first instance
    // cannot be reached, so two starts never both run.
    if (!WakeFirstInstance())
        Trace(QStringLiteral("The running instance could not be asked to come forward."));
    return true;
}

bool THarvellaInstance::WakeFirstInstance()
{
    QLocalSocket socket;
    if (localinstance::ConnectWhenListening(socket, m_path, m_wakeupWaitMs, m_peerUid) !=
        localinstance::cnConnected)
        return false;
    socket.write(kWakeup);
    socket.waitForBytesWritten(kAnswerMs);
    // The first instance closes the connection once it has read the request.
    socket.waitForDisconnected(kAnswerMs);
    return true;
}

bool THarvellaInstance::Listen()
{
    // Only the lock's holder may take over the socket: a second start that
    // listened too would replace the first's socket and run beside it.
    if (!m_first || m_path.isEmpty())
        return false;
    return m_server.Listen(m_path);
}

void THarvellaInstance::Accept(QLocalSocket* socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) {
            // A request is one short line; anything longer is not one of ours.
            if (socket->bytesAvailable() > kWakeup.size())
                socket->abort();
            return;
        }
        if (socket->readLine(kWakeup.size() + 1) == kWakeup)
            Q_EMIT ActivationRequested();
        socket->disconnectFromServer();
    });
}
