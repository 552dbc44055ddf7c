#include "session/storefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storefiles {
namespace {

QString SystemError(const QString& path)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

bool EnsurePrivateFolder(const QString& folder, QString& error)
{
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent)) {
        error = parent + QStringLiteral(": cannot create the folder");
        return false;
    }
    // Made private as it is created: while it was open to others, another
    // account could put its own file under the store's name.
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        error = SystemError(folder);
        return false;
    }
    struct stat st
    {
    };
    if (::stat(name.constData(), &st) != 0) {
        error = SystemError(folder);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = folder + QStringLiteral(": cannot create the folder");
        return false;
    }
    if ((st.st_mode & 07777) != 0700 && ::chmod(name.constData(), 0700) != 0) {
        error = SystemError(folder);
        return false;
    }
    return true;
}

bool EnsurePrivateFile(const QString& path, QString& error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // An existing file without read rights is still ours to tighten; a
        // folder or a dangling link in its place is the caller's to report.
        struct stat st
        {
        };
        if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            ::chmod(name.constData(), st.st_mode & 0700);
            return true;
        }
        error = SystemError(path);
        return false;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
        ::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
    return true;
}

} // namespace storefiles
