#pragma once

#include <QString>

// File-system steps of the profile store that SQLite does not do itself:
// keeping the store private to the user and moving a damaged store aside
// without ever replacing another file. Any thread.
namespace storefiles {

// Creates the folder with all parents; the folder itself ends up 0700.
bool EnsurePrivateFolder(const QString& folder, QString& error);

// Creates the file empty with mode 0600 when it is missing, and takes group
// and other rights away from an existing one (owner rights stay as they are,
// so an unreadable file stays unreadable and is reported).
bool EnsurePrivateFile(const QString& path, QString& error);

// Renames path (and its SQLite companions "-journal", "-wal", "-shm") to
// path + ".damaged-<timestamp>", adding a number when that name is taken.
// Returns the new name, or an empty text with error set. Nothing is moved
// while another process holds a lock on the file or its companions (it still
// uses them), and no companion is ever deleted: when one cannot be moved,
// nothing is.
QString MoveAside(const QString& path, QString& error);

// True when another process holds a lock on any byte of the file.
bool LockedByAnotherProcess(const QString& path);

} // namespace storefiles
