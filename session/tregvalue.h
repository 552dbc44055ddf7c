#pragma once

#include <QByteArray>
#include <QString>

// One typed value of the profile store, kept the way the registry keeps it:
// a type number and its raw bytes. Strings are held as UTF-8 without a
// terminator, 32-bit numbers as four little-endian bytes; any other type
// keeps its bytes untouched so that an exported script round-trips exactly.
// A plain value type, usable on any thread.
struct TRegValue
{
    enum Type : quint32
    {
        rtNone = 0,
        rtString = 1,
        rtExpandString = 2,
        rtBinary = 3,
        rtDWord = 4,
    };

    quint32 type = rtString;
    QByteArray data;

    static TRegValue String(const QString& text);
    static TRegValue DWord(quint32 number);
    static TRegValue Binary(const QByteArray& bytes);

    // The text of a string value; empty for values of other types.
    QString AsString() const;
    // The number of a 32-bit value; 0 for values of other types.
    quint32 AsDWord() const;

    friend bool operator==(const TRegValue&, const TRegValue&) = default;
};

// A value with its name, as listed from a key.
struct TRegEntry
{
    QString name;
    TRegValue value;
};
