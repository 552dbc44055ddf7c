#pragma once

#include "core/singleinstance.h"

namespace localinstance {

// The first-instance lock: "<socket path>.lock", held from Acquire to the
// end of the object (normally the process's life).
class TInstanceLock
{
public:
    TInstanceLock() = default;
    ~TInstanceLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    // True when this object now holds the lock. Also true when there is no
    // socket path or no lock file can be made: then no other instance can be
    // found either, and the program runs as the only one.
    bool Acquire(const QString& socketPath)
    {
        if (m_fd >= 0)
            return true;
        if (socketPath.isEmpty())
            return true;
        const QByteArray lockPath = QFile::encodeName(socketPath + QStringLiteral(".lock"));
        const int fd =
            ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return true;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        m_fd = fd;
        return true;
    }
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace localinstance
