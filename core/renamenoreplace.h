#pragma once

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Moves the file at from to the name to, but never over a file that is
// already there: rename(2) would silently replace it. Returns 0 once the file
// is under its new name, otherwise the errno of the failure: EEXIST when the
// name is taken (by a file, a folder or a link, even a dangling one), and
// then nothing has changed. Where the file system has no RENAME_NOREPLACE, a
// hard link takes the name (it fails on an existing name as well) and the old
// name is dropped; if dropping it fails, the file keeps both names and the
// move still counts as done. Both names should lie in one folder or at least
// on one file system. Header-only, so that both programs can use it.
inline int RenameNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    ::unlink(source.constData());
    return 0;
}
