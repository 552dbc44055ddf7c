#pragma once

#include "core/singleinstance.h"

namespace localinstance {

// The first instance's listening end: a user-only socket that hands on only
// connections from a process of the expected user; any other is closed
// unheard. Lives on the thread that created it; not a QObject of its own, so
// that it needs no moc in either program.
class TPeerCheckedServer
{
public:
    using Accepted = std::function<void(QLocalSocket* socket)>;
    using Refused = std::function<void()>;

    TPeerCheckedServer(Accepted accepted, Refused refused)
        : m_accepted(std::move(accepted)), m_refused(std::move(refused))
    {
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
            while (QLocalSocket* socket = m_server.nextPendingConnection()) {
                if (!PeerIsUser(socket->socketDescriptor(), m_peerUid)) {
                    socket->abort();
                    socket->deleteLater();
                    if (m_refused)
                        m_refused();
                    continue;
                }
                m_accepted(socket);
            }
        });
    }
    TPeerCheckedServer(const TPeerCheckedServer&) = delete;
    TPeerCheckedServer& operator=(const TPeerCheckedServer&) = delete;

    // Listens at path, taking over a socket an ended instance left there. Only
    // the holder of the instance lock may call this: it removes whatever lies
    // at path.
    bool Listen(const QString& path)
    {
        if (path.isEmpty())
            return false;
        QLocalServer::removeServer(path);
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        return m_server.listen(path);
    }
    // The user a peer must run as; ours unless a test puts in a stand-in.
    void SetPeerUid(uid_t uid) { m_peerUid = uid; }
    QLocalServer& Server() { return m_server; }
    const QLocalServer& Server() const { return m_server; }

private:
    Accepted m_accepted;
    Refused m_refused;
    QLocalServer m_server;
    uid_t m_peerUid = ::geteuid();
};

} // namespace localinstance
