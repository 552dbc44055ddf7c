#include "core/databasefiles.h"

#include "core/renamenoreplace.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace databasefiles {
namespace {

QString SystemError(const QString& path)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

const char* const kCompanions[] = {"-journal", "-wal", "-shm"};

} // namespace

bool LockedByAnotherProcess(const QString& path)
{
    // Read from the kernel's list rather than by opening the file: closing
    // any descriptor of a file drops every POSIX lock this process holds on
    // it, which would pull the locks from under SQLite.
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    const QString id = QStringLiteral("%1:%2:%3")
                           .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(quint64(st.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QString self = QString::number(::getpid());
    // "1: POSIX  ADVISORY  WRITE 1234 08:01:5678 0 EOF" (a "->" marks waiters)
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList fields =
            QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const qsizetype at = fields.indexOf(id);
        if (at >= 1 && fields.at(at - 1) != self)
            return true;
    }
    return false;
}

QString MoveAside(const QString& path, QString& error)
{
    QStringList present{path};
    for (const char* suffix : kCompanions)
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            present << path + QLatin1String(suffix);
    for (const QString& file : std::as_const(present)) {
        if (LockedByAnotherProcess(file)) {
            error = file + QStringLiteral(": in use by another program");
            return {};
        }
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 1; RenameNoReplace(path, target) != 0; ++n) {
        if (errno != EEXIST || n > 999) {
            error = SystemError(path);
            return {};
        }
        target = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    }
    // A journal left beside a fresh database would be played into it, so the
    // companions go with the file; one that cannot go brings the file back.
    QStringList moved;
    for (const char* suffix : kCompanions) {
        const QString companion = path + QLatin1String(suffix);
        if (!QFileInfo::exists(companion))
            continue;
        if (RenameNoReplace(companion, target + QLatin1String(suffix)) == 0) {
            moved << QLatin1String(suffix);
            continue;
        }
        error = SystemError(companion);
        for (const QString& back : std::as_const(moved))
            RenameNoReplace(target + back, path + back);
        RenameNoReplace(target, path);
        return {};
    }
    return target;
}

} // namespace databasefiles
