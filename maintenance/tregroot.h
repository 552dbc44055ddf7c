#pragma once

#include <QString>

#include <optional>

// The seven predefined registry roots a script may name, in their order of
// lookup. The profile store keeps only the current user's tree at its top;
// the other roots live below a top-level key of their own name, so a script
// that writes there changes nothing the program reads. Any thread.
enum TRegRoot
{
    rrClassesRoot,
    rrCurrentUser,
    rrLocalMachine,
    rrUsers,
    rrPerformanceData,
    rrCurrentConfig,
    rrDynData,
};

// "HKEY_CURRENT_USER" and the like.
QString RegRootName(TRegRoot root);
// The root of that exact name (letter case counts); nothing for any other text.
std::optional<TRegRoot> RegRootFromName(const QString& name);
// Where a key of that root lives in the profile store.
QString RegStorePath(TRegRoot root, const QString& key);
