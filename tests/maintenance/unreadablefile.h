#pragma once

#include <QFile>
#include <QString>

#include <unistd.h>

namespace testsupport {

// Puts a file at path that is listed as a file but cannot be read, also when
// the tests run as root (who ignores permissions): then it is a link to the
// process's own memory, whose first page is never mapped, so reading fails.
inline bool MakeUnreadable(const QString& path)
{
    if (::geteuid() == 0)
        return QFile::link(QStringLiteral("/proc/self/mem"), path);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("secret") == 6 &&
           file.setPermissions(QFileDevice::Permissions());
}

} // namespace testsupport
