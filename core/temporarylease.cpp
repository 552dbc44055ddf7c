#include "core/temporarylease.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool TryLock(int fd)
{
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

} // namespace

bool HoldTemporaryLease(int fd)
{
    return TryLock(fd);
}

bool RemoveAbandonedTemporary(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat held
    {
    };
    struct stat named
    {
    };
    // The name is looked at again under the lock: if it holds another file by
    // now, that one is not the file judged here.
    const bool abandoned = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && TryLock(fd) &&
                           ::lstat(name.constData(), &named) == 0 && named.st_dev == held.st_dev &&
                           named.st_ino == held.st_ino;
    const bool removed = abandoned && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}
