#pragma once

#include <QString>

// The files of an SQLite database that SQLite does not handle itself: a
// database found damaged is moved aside with its companions ("-journal",
// "-wal", "-shm"), never deleted and never replacing another file. Shared by
// the profile store and the catalogue, so both keep one rule. Any thread.
namespace databasefiles {

// Renames path and its companions to path + ".damaged-<timestamp>", adding a
// number when that name is taken. Returns the new name, or an empty text
// with error set. Nothing is moved while another process holds a lock on the
// file or its companions (it still uses them), and no companion is ever
// deleted: when one cannot be moved, nothing is, since a "-wal" left beside
// a fresh database would be played into it.
QString MoveAside(const QString& path, QString& error);

// True when another process holds a lock on any byte of the file.
bool LockedByAnotherProcess(const QString& path);

} // namespace databasefiles
