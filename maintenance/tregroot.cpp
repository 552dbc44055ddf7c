/*
 * Names the seven registry roots by their position in one table and maps each root key to its
 * place in the profile store.
 */
#include "maintenance/tregroot.h"

#include <array>

namespace {

const std::array<const char*, 7> kRootNames = {
    "HKEY_CLASSES_ROOT",     "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA",
};

} // namespace

QString RegRootName(TRegRoot root)
{
    return QString::fromLatin1(kRootNames.at(static_cast<size_t>(root)));
}

std::optional<TRegRoot> RegRootFromName(const QString& name)
{
    for (size_t i = 0; i < kRootNames.size(); ++i) {
        if (name == QLatin1String(kRootNames[i]))
            return static_cast<TRegRoot>(i);
    }
    return std::nullopt;
}

QString RegStorePath(TRegRoot root, const QString& key)
{
    if (root == rrCurrentUser)
        return key;
    // Root HKEY_LOCAL_MACHINE with key "Software" gives "HKEY_LOCAL_MACHINE\Software"; an empty
    // key gives that root's own top key.
    return key.isEmpty() ? RegRootName(root) : RegRootName(root) + QLatin1Char('\\') + key;
}
