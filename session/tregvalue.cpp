/*
 * Builds and reads registry-style values: the factories store text as UTF-8 and numbers as four
 * little-endian bytes, and the accessors decode only when the type matches.
 */
#include "session/tregvalue.h"

#include <QtEndian>

TRegValue TRegValue::String(const QString& text)
{
    return {rtString, text.toUtf8()};
}

TRegValue TRegValue::DWord(quint32 number)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(number, bytes.data());
    return {rtDWord, bytes};
}

TRegValue TRegValue::Binary(const QByteArray& bytes)
{
    return {rtBinary, bytes};
}

QString TRegValue::AsString() const
{
    if (type != rtString && type != rtExpandString)
        return {};
    return QString::fromUtf8(data);
}

quint32 TRegValue::AsDWord() const
{
    // A wrong length also gives 0.
    if (type != rtDWord || data.size() != 4)
        return 0;
    return qFromLittleEndian<quint32>(data.constData());
}
