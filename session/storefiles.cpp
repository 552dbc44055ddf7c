#include "session/storefiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storefiles {
namespace {

QString systemError(const QString& path)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// rename(2) silently replaces its target; RENAME_NOREPLACE makes the move fail
// instead, so an earlier damaged copy is never lost.
bool renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name.
    if (::link(a.constData(), b.constData()) != 0)
        return false;
    return ::unlink(a.constData()) == 0;
}

const char* const kCompanions[] = {"-journal", "-wal", "-shm"};

} // namespace

bool EnsurePrivateFolder(const QString& folder, QString& error)
{
    if (!QDir().mkpath(folder)) {
        error = folder + QStringLiteral(": cannot create the folder");
        return false;
    }
    if (::chmod(QFile::encodeName(folder).constData(), 0700) != 0) {
        error = systemError(folder);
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
        error = systemError(path);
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

QString MoveAside(const QString& path, QString& error)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 1; !renameNoReplace(path, target); ++n) {
        if (errno != EEXIST || n > 999) {
            error = systemError(path);
            return {};
        }
        target = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    }
    // A journal left beside a fresh database would be played into it.
    for (const char* suffix : kCompanions) {
        const QString companion = path + QLatin1String(suffix);
        if (QFileInfo::exists(companion) &&
            !renameNoReplace(companion, target + QLatin1String(suffix)))
            QFile::remove(companion);
    }
    return target;
}

} // namespace storefiles
