#pragma once

#include <QString>

// Creates the folder with its missing parents and proves that a file can be
// written into it (a read-only file system, or a folder without write rights,
// fails here instead of at the first picture). On failure the reason is
// written to error. Any thread.
bool MakeWritableFolder(const QString& folder, QString* error = nullptr);
