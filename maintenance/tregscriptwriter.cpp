/*
 * Builds the REGEDIT4 text in m_text: the constructor writes the header and a blank line, and each
 * AddKey appends a bracketed key line, one ValueLine per entry and a blank line, all ended by CR
 * LF. ValueLine picks each value's form: quoted text for strings that survive a round trip, dword:
 * for four-byte DWORDs, and a comma-separated hex byte list, wrapped by AppendBytes, for
 * everything else.
 */
#include "maintenance/tregscriptwriter.h"

#include <QStringDecoder>

namespace {

constexpr qsizetype kWrapColumn = 76;
const QByteArray kEol = QByteArrayLiteral("\r\n");

QByteArray Escaped(const QString& text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size() + 2);
    for (const char c : utf8) {
        // Escaping works byte by byte on UTF-8, which is sound because backslash and quote are
        // ASCII and never occur inside a multi-byte sequence.
        if (c == '\\' || c == '"')
            out.append('\\');
        out.append(c);
    }
    return out;
}

bool WritableAsText(const QByteArray& data)
{
    // A line break inside the quotes would end the value line, so such strings fall back to bytes.
    if (data.contains('\r') || data.contains('\n'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(data);
    // The decoded text must also re-encode to exactly these bytes, or reading the script back
    // would store different bytes.
    return !utf8.hasError() && text.toUtf8() == data;
}

// Two hexadecimal digits per byte, separated by commas; long lists go on
// over continuation lines as the registry editor wraps them.
void AppendBytes(QByteArray& line, const QByteArray& bytes)
{
    qsizetype column = line.size();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        line.append(QByteArray::number(quint8(bytes.at(i)), 16).rightJustified(2, '0'));
        column += 2;
        if (i + 1 == bytes.size())
            break;
        line.append(',');
        ++column;
        // Example: after "\"x\"=hex:" the column starts at 8 and each byte with its comma adds 3,
        // so the wrap comes after the 23rd byte (8 + 69 = 77); no comma or wrap follows the last
        // byte.
        if (column >= kWrapColumn) {
            line.append('\\');
            line.append(kEol);
            line.append("  ");
            column = 2;
        }
    }
}

} // namespace

TRegScriptWriter::TRegScriptWriter() : m_text(QByteArrayLiteral("REGEDIT4") + kEol + kEol) {}

QByteArray TRegScriptWriter::ValueLine(const QString& name, const TRegValue& value)
{
    // The unnamed default value is written as @=.
    QByteArray line = name.isEmpty() ? QByteArray("@=") : '"' + Escaped(name) + "\"=";
    if (value.type == TRegValue::rtString && WritableAsText(value.data)) {
        line += '"' + Escaped(QString::fromUtf8(value.data)) + '"';
    } else if (value.type == TRegValue::rtDWord && value.data.size() == 4) {
        // Eight lowercase, zero-padded hex digits, so 255 gives dword:000000ff.
        line += "dword:" + QByteArray::number(value.AsDWord(), 16).rightJustified(8, '0');
    } else {
        // Binary uses hex:, while any other type, including a string that is not writable as text
        // or a DWORD whose size is not 4, uses hex(n): with its type number.
        line += value.type == TRegValue::rtBinary ? QByteArray("hex:")
                                                  : "hex(" + QByteArray::number(value.type) + "):";
        AppendBytes(line, value.data);
    }
    return line;
}

void TRegScriptWriter::AddKey(TRegRoot root, const QString& path, const QList<TRegEntry>& values)
{
    m_text += '[' + RegRootName(root).toUtf8() + '\\' + path.toUtf8() + ']' + kEol;
    for (const TRegEntry& entry : values)
        m_text += ValueLine(entry.name, entry.value) + kEol;
    m_text += kEol;
}
