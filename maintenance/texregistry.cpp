#include "maintenance/texregistry.h"

#include "core/translate.h"
#include "core/twholefilewriter.h"
#include "maintenance/iregscriptsink.h"
#include "maintenance/tregscriptwriter.h"
#include "session/tregistrystore.h"

#include <QFile>

#include <functional>

namespace {

// Writes each key and value of a script into the profile store.
class StoreSink : public IRegScriptSink
{
public:
    explicit StoreSink(TRegistryStore& store) : m_store(store) {}

    bool OpenKey(TRegRoot root, const QString& path) override
    {
        m_key = RegStorePath(root, path);
        return m_store.CreateKey(m_key);
    }

    bool SetValue(const QString& name, const TRegValue& value) override
    {
        return m_store.WriteValue(m_key, name, value);
    }

private:
    TRegistryStore& m_store;
    QString m_key;
};

} // namespace

TExRegistry::TExRegistry(TRegistryStore& store) : m_store(store) {}

bool TExRegistry::ExportRegKey(const QString& key, const QString& filePath, QString* error)
{
    TRegScriptWriter writer;
    // One transaction, so the script shows the branch as it was at one moment.
    const bool read = m_store.Transaction([&] {
        const std::function<void(const QString&)> addKey = [&](const QString& path) {
            const QString storePath = RegStorePath(m_root, path);
            writer.AddKey(m_root, path, m_store.Values(storePath));
            for (const QString& sub : m_store.SubKeys(storePath))
                addKey(path + QLatin1Char('\\') + sub);
        };
        if (m_store.KeyExists(RegStorePath(m_root, key)))
            addKey(key);
        return true;
    });
    if (!read) {
        if (error)
            *error = m_store.LastError();
        return false;
    }

    // The script carries the stored passwords, only scrambled: like the
    // profile store it is the user's alone, from its first byte.
    QString writeError;
    if (WriteWholeFile(filePath, writer.Text(), wrOwnerOnly, writeError))
        return true;
    if (error)
        *error = Tr("%1 cannot be written: %2").arg(filePath, writeError);
    return false;
}

TRegScriptOutcome TExRegistry::ImportRegFile(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {false, Tr("%1 cannot be read: %2").arg(filePath, file.errorString()), 0};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {false, Tr("%1 cannot be read: %2").arg(filePath, file.errorString()), 0};
    return ImportRegText(bytes, filePath);
}

TRegScriptOutcome TExRegistry::ImportRegText(const QByteArray& bytes, const QString& fileName)
{
    TRegScriptOutcome outcome;
    StoreSink sink(m_store);
    // One transaction for speed; it is kept even when the script stops part
    // way, so what was read before the error stays, as with the registry.
    const bool kept = m_store.Transaction([&] {
        outcome = TRegScriptReader::Read(bytes, fileName, sink);
        return true;
    });
    if (!kept && outcome.ok)
        outcome = {false, m_store.LastError(), 0};
    return outcome;
}
