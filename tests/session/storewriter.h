#pragma once

#include "session/tprofilestore.h"
#include "session/tregistrystore.h"

#include <QString>

// One writer of the concurrency tests: marks <count> groups named <tag><n> as
// favourites and adds <count> to the value "Counter", one transaction per
// step, through its own connection to the store at path. True when every
// step succeeded and nothing was reported. Runs on the calling thread.
inline bool WriteConcurrently(const QString& path, const QString& tag, int count)
{
    bool reported = false;
    TRegistryStore registry(path, [&](const QString&) { reported = true; });
    TProfileStore store(registry);
    const QString key = TProfileStore::RootKey();
    for (int i = 0; i < count && !reported; ++i) {
        store.SetGroupFlag(QStringLiteral("writer@example.test"), tag + QString::number(i),
                           gfFavourite, true);
        registry.Transaction([&] {
            const auto value = registry.ReadValue(key, QStringLiteral("Counter"));
            const quint32 counter = value ? value->AsDWord() : 0;
            return registry.WriteValue(key, QStringLiteral("Counter"),
                                       TRegValue::DWord(counter + 1));
        });
    }
    return !reported && !registry.IsInMemory();
}
