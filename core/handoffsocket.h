#pragma once

#include "core/handoffblock.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QString>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

// Where the viewer's hand-off socket lives and who may use it, shared by
// Harvella (sender) and Vistelle (receiver); header-only for the same reason
// as handoffblock.h. The socket lies in a folder only the user can enter, and
// both ends check that the peer runs as the same user, so another local
// account can neither read the saved paths nor feed the viewer.
namespace handoff {

inline constexpr char kSocketName[] = "TfrmIEEPreview";

// A real folder (not a link) owned by the user that nobody else may enter.
inline bool FolderIsPrivate(const QString& folder)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// $XDG_RUNTIME_DIR when it is private, else a 0700 folder of the user in the
// temporary folder. Empty when neither is safe (someone else made the
// fallback folder): then there is no hand-off at all.
inline QString SocketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && FolderIsPrivate(runtime))
        return runtime;
    const QString own =
        QDir::tempPath() + QStringLiteral("/vistelle-") + QString::number(::geteuid());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return FolderIsPrivate(own) ? own : QString();
}

inline QString SocketPath()
{
    const QString folder = SocketFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + QLatin1String(kSocketName);
}

// True when the process at the other end of the connected socket runs as uid.
inline bool PeerIsUser(qintptr socketDescriptor, uid_t uid)
{
    struct ucred cred = {};
    socklen_t length = sizeof cred;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return length == sizeof cred && cred.uid == uid;
}

enum class Delivery
{
    NoViewer,   // nobody listens at the path
    Refused,    // the listener runs as another user: nothing was written
    Unanswered, // written, but no acknowledgement within the wait
    Delivered,
};

// Writes one frame to the viewer at path and waits up to acknowledgeMs for its
// answer, which it sends once it has handled the text (0: no wait).
inline Delivery DeliverFrame(const QString& path, const QByteArray& frame, int connectMs,
                             int acknowledgeMs, uid_t peerUid)
{
    if (path.isEmpty())
        return Delivery::NoViewer;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(connectMs))
        return Delivery::NoViewer;
    if (!PeerIsUser(socket.socketDescriptor(), peerUid)) {
        socket.abort();
        return Delivery::Refused;
    }
    socket.write(frame);
    const QDeadlineTimer deadline(qMax(acknowledgeMs, connectMs));
    while (socket.bytesToWrite() > 0 && !deadline.hasExpired())
        if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    if (socket.bytesToWrite() > 0)
        return Delivery::Unanswered;
    if (acknowledgeMs <= 0) {
        socket.disconnectFromServer();
        return Delivery::Delivered;
    }
    const QDeadlineTimer answer(acknowledgeMs);
    while (socket.bytesAvailable() < 1 && !answer.hasExpired() &&
           socket.state() == QLocalSocket::ConnectedState)
        if (!socket.waitForReadyRead(int(qMax<qint64>(1, answer.remainingTime()))))
            break;
    const bool answered = socket.bytesAvailable() > 0 && socket.read(1).at(0) == kAcknowledge;
    socket.abort();
    return answered ? Delivery::Delivered : Delivery::Unanswered;
}

} // namespace handoff
