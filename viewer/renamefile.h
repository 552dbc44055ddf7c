#pragma once

#include <QString>

// Renames a file unless the new name is taken: an existing file is never
// replaced, even when another process creates it at the same moment.
bool RenameNoReplace(const QString& from, const QString& to);
