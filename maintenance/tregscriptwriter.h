#pragma once

#include "maintenance/tregroot.h"
#include "session/tregvalue.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Builds a registry script in the "REGEDIT4" text format: CR LF line ends,
// UTF-8 text, one key line per key followed by one line per value and a
// blank line. A string is written as text only when the text survives a
// round trip (valid UTF-8 without line breaks); otherwise, like every other
// type, as its bytes, so that reading the script back restores each value
// with its exact type and bytes. Value names escape "\" and the double quote
// as string texts do. Any thread.
class TRegScriptWriter
{
public:
    TRegScriptWriter();

    void AddKey(TRegRoot root, const QString& path, const QList<TRegEntry>& values);
    const QByteArray& Text() const { return m_text; }

    static QByteArray ValueLine(const QString& name, const TRegValue& value);

private:
    QByteArray m_text;
};
