/*
 * Moves values between an INI section and settings fields through the pointers each TIniKey
 * carries. Reading parses text, bounds it and stores it in the field; writing bounds the field
 * first and then formats it back.
 */
#include "core/tinikey.h"

#include "core/tinidocument.h"

#include <algorithm>
#include <optional>

namespace {

std::optional<qint64> ParseNumber(const QString& text)
{
    bool ok = false;
    qint64 value = 0;
    // Only a "0x" prefix in either letter case selects base 16; "0x" alone or "-0x5" is no number,
    // so the field keeps its value.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toLongLong(&ok, 16);
    else
        value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

void ReadKey(const TIniKey& key, const QString& value)
{
    switch (key.kind) {
    case TIniKey::ikText:
        *key.text = value;
        break;
    case TIniKey::ikAddress:
        if (!value.isEmpty())
            *key.text = value;
        break;
    case TIniKey::ikNumber:
        if (const auto number = ParseNumber(value))
            *key.number = int(std::clamp<qint64>(*number, key.min, key.max));
        break;
    case TIniKey::ikSwitch:
        if (const auto number = ParseNumber(value))
            *key.flag = *number != 0;
        break;
    }
}

QString TextOf(const TIniKey& key)
{
    switch (key.kind) {
    case TIniKey::ikText:
    case TIniKey::ikAddress:
        return *key.text;
    case TIniKey::ikNumber:
        return QString::number(*key.number);
    case TIniKey::ikSwitch:
        return *key.flag ? QStringLiteral("1") : QStringLiteral("0");
    }
    return {};
}

} // namespace

void ReadIniKeys(const TIniDocument& doc, const QString& section, const QList<TIniKey>& keys)
{
    for (const TIniKey& key : keys) {
        if (const std::optional<QString> value = doc.Value(section, key.name))
            ReadKey(key, *value);
    }
}

void WriteIniKeys(TIniDocument& doc, const QString& section, const QList<TIniKey>& keys)
{
    // Bounding first changes the fields themselves, so the record and the written file hold the
    // same number.
    ClampIniKeys(keys);
    for (const TIniKey& key : keys)
        doc.SetValue(section, key.name, TextOf(key));
}

void ClampIniKeys(const QList<TIniKey>& keys)
{
    for (const TIniKey& key : keys) {
        if (key.kind == TIniKey::ikNumber)
            *key.number = std::clamp(*key.number, key.min, key.max);
    }
}
