// Writes <count> groups named <tag><n> and adds <count> to the value "Counter",
// one transaction per step, into the store at <path>. Exit code 0 when every
// step succeeded.
#include "session/tprofilestore.h"
#include "session/tregistrystore.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    bool reported = false;
    TRegistryStore registry(QString::fromLocal8Bit(argv[1]), [&](const QString& message) {
        reported = true;
        std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    TProfileStore store(registry);
    const QString tag = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    const QString key = TProfileStore::RootKey();
    for (int i = 0; i < count && !reported; ++i) {
        store.SetGroupFlag(QStringLiteral("writer@example.test"), tag + QString::number(i),
                           TGroupFlag::Favourite, true);
        registry.Transaction([&] {
            const auto value = registry.ReadValue(key, QStringLiteral("Counter"));
            const quint32 counter = value ? value->AsDWord() : 0;
            return registry.WriteValue(key, QStringLiteral("Counter"),
                                       TRegValue::DWord(counter + 1));
        });
    }
    return reported || registry.IsInMemory() ? 1 : 0;
}
