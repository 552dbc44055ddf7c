#include "core/tharvellainstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

constexpr int kAnswerMs = 2000;
const QByteArray kWakeup = QByteArrayLiteral("wakeup\n");

} // namespace

THarvellaInstance::THarvellaInstance(const QString& socketPath, QObject* parent)
    : QObject(parent), m_path(socketPath)
{
}

THarvellaInstance::~THarvellaInstance() = default;

QString THarvellaInstance::DefaultSocketPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("harvella-instance"));
}

bool THarvellaInstance::AnotherInstanceRuns()
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(kAnswerMs))
        return false;
    socket.write(kWakeup);
    socket.waitForBytesWritten(kAnswerMs);
    // The first instance closes the connection once it has read the request.
    socket.waitForDisconnected(kAnswerMs);
    return true;
}

bool THarvellaInstance::Listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left behind by a program that ended without closing it.
    QLocalServer::removeServer(m_path);
    if (!m_server->listen(m_path))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == kWakeup)
                    Q_EMIT ActivationRequested();
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}
