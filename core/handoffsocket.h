#pragma once

#include "core/handoffblock.h"
#include "core/singleinstance.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QString>

// Where the viewer's hand-off socket lives and who may use it, shared by
// Harvella (sender) and Vistelle (receiver); header-only for the same reason
// as handoffblock.h. The socket lies in a folder only the user can enter, and
// both ends check that the peer runs as the same user, so another local
// account can neither read the saved paths nor feed the viewer.
namespace handoff {

// Named after the program, as a person listing the folder would look for it.
inline constexpr char kSocketName[] = "vistelle";

using localinstance::FolderIsPrivate;
using localinstance::PeerIsUser;

// $XDG_RUNTIME_DIR when it is private, else a 0700 folder of the user in the
// temporary folder. Empty when neither is safe (someone else made the
// fallback folder): then there is no hand-off at all.
inline QString SocketFolder()
{
    return localinstance::PrivateFolder(QStringLiteral("vistelle"));
}

inline QString SocketPath()
{
    return localinstance::SocketPath(QStringLiteral("vistelle"), QLatin1String(kSocketName));
}

enum TDelivery
{
    dlNoViewer,   // nobody listens at the path
    dlRefused,    // the listener runs as another user: nothing was written
    dlUnanswered, // written, but no acknowledgement within the wait
    dlDelivered,
};

// Writes one frame to the viewer at path and waits up to acknowledgeMs for its
// answer, which it sends once it has handled the text (0: no wait).
inline TDelivery DeliverFrame(const QString& path, const QByteArray& frame, int connectMs,
                              int acknowledgeMs, uid_t peerUid)
{
    QLocalSocket socket;
    switch (localinstance::ConnectToInstance(socket, path, connectMs, peerUid)) {
    case localinstance::cnNoListener:
        return dlNoViewer;
    case localinstance::cnRefused:
        return dlRefused;
    case localinstance::cnConnected:
        break;
    }
    socket.write(frame);
    const QDeadlineTimer deadline(qMax(acknowledgeMs, connectMs));
    while (socket.bytesToWrite() > 0 && !deadline.hasExpired())
        if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    if (socket.bytesToWrite() > 0)
        return dlUnanswered;
    if (acknowledgeMs <= 0) {
        socket.disconnectFromServer();
        return dlDelivered;
    }
    const QDeadlineTimer answer(acknowledgeMs);
    while (socket.bytesAvailable() < 1 && !answer.hasExpired() &&
           socket.state() == QLocalSocket::ConnectedState)
        if (!socket.waitForReadyRead(int(qMax<qint64>(1, answer.remainingTime()))))
            break;
    const bool answered = socket.bytesAvailable() > 0 && socket.read(1).at(0) == kAcknowledge;
    socket.abort();
    return answered ? dlDelivered : dlUnanswered;
}

} // namespace handoff
