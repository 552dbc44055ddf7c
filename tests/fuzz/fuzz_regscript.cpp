// libFuzzer target for the registry script reader. Every input is read into a
// plain list of keys and values; what was read is then written as a script
// and read again, which must give the same keys and values (the writer and
// the reader agree on every text the reader can produce).

#include "maintenance/iregscriptsink.h"
#include "maintenance/tregscriptreader.h"
#include "maintenance/tregscriptwriter.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace {

struct Key
{
    TRegRoot root;
    QString path;
    QList<TRegEntry> values;

    friend bool operator==(const Key& a, const Key& b)
    {
        if (a.root != b.root || a.path != b.path || a.values.size() != b.values.size())
            return false;
        for (qsizetype i = 0; i < a.values.size(); ++i) {
            if (a.values[i].name != b.values[i].name || !(a.values[i].value == b.values[i].value))
                return false;
        }
        return true;
    }
};

class ListSink : public IRegScriptSink
{
public:
    QList<Key> keys;

    bool OpenKey(TRegRoot root, const QString& path) override
    {
        keys.append({root, path, {}});
        return true;
    }
    bool SetValue(const QString& name, const TRegValue& value) override
    {
        keys.last().values.append({name, value});
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ListSink first;
    TRegScriptReader::Read(bytes, QStringLiteral("fuzz.reg"), first);

    TRegScriptWriter writer;
    for (const Key& key : first.keys)
        writer.AddKey(key.root, key.path, key.values);
    ListSink second;
    const TRegScriptOutcome outcome =
        TRegScriptReader::Read(writer.Text(), QStringLiteral("fuzz.reg"), second);
    FUZZ_CHECK(outcome.ok);
    FUZZ_CHECK(second.keys == first.keys);
    return 0;
}
