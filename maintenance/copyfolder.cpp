/*
 * Copies the files of a folder, or a whole folder tree, one file at a time through a writer that
 * commits each file when it is done. The optional log steers the copy: it lists paths to leave out
 * and files to give owner-only rights. It also collects the targets that were written and, with a
 * reason, the files that failed. Without a log nothing is left out and nothing is recorded. Paths
 * are compared after cleaning, so "a//b/" matches "a/b".
 */
#include "maintenance/copyfolder.h"

#include "core/translate.h"
#include "core/twholefilewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Read size for each loop, 256 KiB, so a large file passes through in pieces rather than being
// read all at once.
constexpr qint64 kChunk = 256 * 1024;

void Note(TCopyLog* log, const QString& path, const QString& reason)
{
    if (log)
        log->notCopied << path + QStringLiteral(": ") + reason;
}

bool Listed(const QStringList& paths, const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    return std::any_of(paths.begin(), paths.end(),
                       [&](const QString& listed) { return QDir::cleanPath(listed) == clean; });
}

bool LeftOut(const TCopyLog* log, const QString& path)
{
    return log && Listed(log->leaveOut, path);
}

WholeFileRights RightsOfCopy(const TCopyLog* log, const QString& path)
{
    return log && Listed(log->ownerOnly, path) ? wrOwnerOnly : wrKeepExisting;
}

// Returns false with error at the first open, read, write or commit that fails, and stops there.
bool CopyWhole(const QString& from, const QString& to, WholeFileRights rights, QString& error)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    TWholeFileWriter out(to, rights);
    if (!out.Open()) {
        error = out.ErrorString();
        return false;
    }
    // Read until the source says it has no more: files of the kernel's
    // folders report a size of 0 and still have content.
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), kChunk);
        if (got < 0) {
            error = in.errorString();
            return false;
        }
        if (got == 0)
            break;
        if (!out.Write(buffer.constData(), got)) {
            error = out.ErrorString();
            return false;
        }
    }
    if (!out.Commit()) {
        error = out.ErrorString();
        return false;
    }
    return true;
}

} // namespace

bool CopyFolderFiles(const QString& source, const QString& destination, const QString& pattern,
                     bool create, bool overwrite, TCopyLog* log)
{
    const QDir from(source);
    if (!from.exists()) {
        Note(log, source, Tr("the folder does not exist"));
        return false;
    }
    QString target = destination.trimmed();
    // Drops one trailing slash so that file names join cleanly below; a lone "/" stays as the
    // root.
    if (target.endsWith(QLatin1Char('/')) && target.size() > 1)
        target.chop(1);
    // An existing folder is used as it is; otherwise, with create, it is made along with its
    // parents, and a failure is logged under the trimmed name.
    if (!QFileInfo(target).isDir() && (!create || !QDir().mkpath(target))) {
        Note(log, target,
             create ? Tr("the folder cannot be created") : Tr("the folder does not exist"));
        return false;
    }
    // QDir reads "*.*" as names that contain a dot, so it becomes "*" to match names without one
    // as well.
    const QString filter = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
    bool ok = true;
    for (const QFileInfo& file :
         from.entryInfoList({filter}, QDir::Files | QDir::Hidden, QDir::Name)) {
        if (LeftOut(log, file.filePath()))
            continue;
        const QString to = target + QLatin1Char('/') + file.fileName();
        // An existing target that is left alone counts as success but is not logged as copied.
        if (!overwrite && QFileInfo::exists(to))
            continue;
        QString error;
        // A folder at the target name fails only this file; the loop goes on with the rest.
        if (QFileInfo(to).isDir()) {
            error = Tr("a folder of that name is in the way");
        } else if (CopyWhole(file.filePath(), to, RightsOfCopy(log, file.filePath()), error)) {
            if (log)
                log->copied << to;
            continue;
        }
        Note(log, file.filePath(), error);
        ok = false;
    }
    return ok;
}

bool CopyFolder(const QString& source, const QString& destination, bool overwrite, TCopyLog* log)
{
    // Files come first. If any file failed, this folder's sub-folders are only noted, but the
    // caller still goes on with this folder's siblings.
    const bool filesCopied =
        CopyFolderFiles(source, destination, QStringLiteral("*.*"), true, overwrite, log);
    bool ok = filesCopied;
    const QDir from(source);
    for (const QFileInfo& folder : from.entryInfoList(
             QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name)) {
        if (LeftOut(log, folder.filePath()))
            continue;
        if (!filesCopied) {
            Note(log, folder.filePath(),
                 Tr("not copied, since the folder above it was not copied whole"));
            continue;
        }
        // For source a holding a/b/c.txt and destination d, the files of a go to d, then this call
        // makes d/b (create is on) and copies c.txt to d/b/c.txt.
        if (!CopyFolder(folder.filePath(), destination + QLatin1Char('/') + folder.fileName(),
                        overwrite, log)) {
            ok = false;
        }
    }
    return ok;
}
