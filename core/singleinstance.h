#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QString>
#include <QThread>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

// One instance per user for Harvella and for Vistelle, and the local socket
// by which a later start reaches the first. Header-only: Vistelle links none
// of Harvella's libraries, and both programs must decide the same way.
//
// - A lock file beside the socket decides the first instance. The lock goes
//   with the process, so a crash leaves nothing stale, and only its holder
//   may remove and re-create the socket: two quick starts can never both
//   listen.
// - The socket lives in a folder only the user can enter.
// - Both ends check that the peer runs as the same user (SO_PEERCRED), so
//   another local account can neither reach nor impersonate an instance.
namespace localinstance {

// A real folder (not a link) owned by the user that nobody else may enter.
inline bool FolderIsPrivate(const QString& folder)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// $XDG_RUNTIME_DIR when it is private, else a 0700 folder "<program>-<uid>"
// of the user in the temporary folder. Empty when neither is safe (someone
// else made the fallback folder).
inline QString PrivateFolder(const QString& program)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && FolderIsPrivate(runtime))
        return runtime;
    const QString own = QDir::tempPath() + u'/' + program + u'-' + QString::number(::geteuid());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return FolderIsPrivate(own) ? own : QString();
}

// The socket's path in the private folder; empty when there is no such folder.
inline QString SocketPath(const QString& program, const QString& socketName)
{
    const QString folder = PrivateFolder(program);
    return folder.isEmpty() ? QString() : folder + u'/' + socketName;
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

enum TConnection
{
    cnNoListener, // nobody listens at the path
    cnRefused,    // the listener runs as another user: the connection is closed
    cnConnected,
};

// Connects socket to the instance at path and checks that it runs as uid.
inline TConnection ConnectToInstance(QLocalSocket& socket, const QString& path, int connectMs,
                                     uid_t uid)
{
    if (path.isEmpty())
        return cnNoListener;
    socket.connectToServer(path);
    if (!socket.waitForConnected(connectMs))
        return cnNoListener;
    if (!PeerIsUser(socket.socketDescriptor(), uid)) {
        socket.abort();
        return cnRefused;
    }
    return cnConnected;
}

// Connects as ConnectToInstance does, trying again until waitMs has passed
// while nobody listens yet: the first instance holds the lock a moment
// before it listens, and may be starting at this very moment.
inline TConnection ConnectWhenListening(QLocalSocket& socket, const QString& path, int waitMs,
                                        uid_t uid)
{
    constexpr int kRetryMs = 20;
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        const TConnection connection = ConnectToInstance(socket, path, kRetryMs * 5, uid);
        if (connection != cnNoListener || deadline.hasExpired())
            return connection;
        socket.abort();
        QThread::msleep(kRetryMs);
    }
}

} // namespace localinstance
