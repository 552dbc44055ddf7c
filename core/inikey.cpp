/*
 * Moves typed option values between an INI document and the variables that IniKey entries point
 * to. Reading parses each key present by its kind, then clamps numbers. Writing clamps first and
 * then stores each value as text, so a written number lies within its key's range.
 */
#include "core/inikey.h"

#include "core/inidocument.h"

#include <algorithm>
#include <optional>

namespace {

std::optional<qint64> ParseNumber(const QString& text)
{
    bool ok = false;
    qint64 value = 0;
    // A "0x" prefix, in any case, reads hex, so "0x1F" gives 31. Text that is not a whole number
    // leaves the variable untouched.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toLongLong(&ok, 16);
    else
        value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

void ReadKey(const IniKey& key, const QString& value)
{
    switch (key.kind) {
    case IniKey::ikText:
        *key.text = value;
        break;
    case IniKey::ikAddress:
        // An empty address keeps the current value, whereas an empty plain text clears it.
        if (!value.isEmpty())
            *key.text = value;
        break;
    case IniKey::ikNumber:
        if (const auto number = ParseNumber(value))
            *key.number = int(std::clamp<qint64>(*number, key.min, key.max));
        break;
    case IniKey::ikSwitch:
        if (const auto number = ParseNumber(value))
            *key.flag = *number != 0;
        break;
    }
}

QString TextOf(const IniKey& key)
{
    switch (key.kind) {
    case IniKey::ikText:
    case IniKey::ikAddress:
        return *key.text;
    case IniKey::ikNumber:
        return QString::number(*key.number);
    case IniKey::ikSwitch:
        return *key.flag ? QStringLiteral("1") : QStringLiteral("0");
    }
    return {};
}

} // namespace

void ReadIniKeys(const IniDocument& doc, const QString& section, const QList<IniKey>& keys)
{
    for (const IniKey& key : keys) {
        if (const std::optional<QString> value = doc.Value(section, key.name))
            ReadKey(key, *value);
    }
    ClampIniKeys(keys);
}

void WriteIniKeys(IniDocument& doc, const QString& section, const QList<IniKey>& keys)
{
    ClampIniKeys(keys);
    for (const IniKey& key : keys)
        doc.SetValue(section, key.name, TextOf(key));
}

void ClampIniKeys(const QList<IniKey>& keys)
{
    for (const IniKey& key : keys) {
        if (key.kind == IniKey::ikNumber)
            *key.number = std::clamp(*key.number, key.min, key.max);
    }
}
