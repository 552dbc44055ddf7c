#pragma once

#include <QString>

// File-system steps of the profile store that SQLite does not do itself:
// keeping the store private to the user. Moving a damaged store aside is
// databasefiles::MoveAside, shared with the catalogue. Any thread.
namespace storefiles {

// Creates the folder with all parents; the folder itself ends up 0700.
bool EnsurePrivateFolder(const QString& folder, QString& error);

// Creates the file empty with mode 0600 when it is missing, and takes group
// and other rights away from an existing one (owner rights stay as they are,
// so an unreadable file stays unreadable and is reported).
bool EnsurePrivateFile(const QString& path, QString& error);

} // namespace storefiles
