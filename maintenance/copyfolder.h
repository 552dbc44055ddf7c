#pragma once

#include <QString>
#include <QStringList>

// What a folder copy did, for the message that reports it, and what it is
// to leave out.
struct TCopyLog
{
    // Source paths (files or folders) not to copy.
    QStringList leaveOut;
    // Source files whose copies only their owner may read: settings that may
    // hold a password, as the exported registry script does.
    QStringList ownerOnly;
    // Target paths written.
    QStringList copied;
    // "path: reason" for every file that could not be copied and every
    // folder whose copy was given up.
    QStringList notCopied;
};

// Copies the files of one folder that match the pattern ("*.*" and "*" match
// every name) into the destination folder under the same names; folders,
// pipes, sockets and devices are not copied. Each file is copied whole to a
// temporary name beside its target and renamed into place, so the target
// always holds either its old or its new content. With create, a missing
// destination is made with its parents; with overwrite off an existing file
// is kept and counts as copied. False when the source folder is missing, the
// destination cannot be had, or any file failed (the others are still
// copied). Any thread.
bool CopyFolderFiles(const QString& source, const QString& destination, const QString& pattern,
                     bool create, bool overwrite, TCopyLog* log = nullptr);

// Copies a folder tree: its files, then each sub-folder in turn. A folder
// whose files could not all be copied keeps its sub-folders from being
// copied; its sibling folders still are. Folders reached through a symbolic
// link are left out, so a link cannot make the copy endless. Any thread.
bool CopyFolder(const QString& source, const QString& destination, bool overwrite,
                TCopyLog* log = nullptr);
