/*
 * Parses a registry script and passes each key and value to a sink. Read decodes the bytes, splits
 * them into lines and skips leading blank and comment lines. The first line left must be exactly
 * "REGEDIT4"; the rest goes to a Parser. Parser joins continuation lines, sends key lines to
 * OpenKey and string, hex and dword value lines to SetValue, and stops at the first syntax error
 * or refused call, recording the message and file line in the outcome.
 */
#include "maintenance/tregscriptreader.h"

#include "core/textutil.h"
#include "core/translate.h"
#include "maintenance/iregscriptsink.h"

#include <QStringDecoder>

#include <optional>

namespace {

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

qsizetype SkipBlanks(const QString& text, qsizetype pos)
{
    while (pos < text.size() && IsBlank(text.at(pos)))
        ++pos;
    return pos;
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Every run of hexadecimal digits is one byte, its value modulo 256; any
// other character separates runs.
QByteArray HexBytes(const QString& text)
{
    QByteArray bytes;
    int value = 0;
    bool inRun = false;
    for (const QChar c : text) {
        const int digit = HexDigit(c);
        if (digit >= 0) {
            // Only the last two digits of a run survive: "1ff" goes 0x1, 0x1f, then 0x1ff masked
            // to 0xff; "01,ab" gives the bytes 0x01 and 0xab.
            value = (value * 16 + digit) & 0xff;
            inRun = true;
        } else if (inRun) {
            bytes.append(char(value));
            value = 0;
            inRun = false;
        }
    }
    if (inRun)
        bytes.append(char(value));
    return bytes;
}

std::optional<quint32> HexNumber(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : text) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint64(digit);
        // The sum is kept in 64 bits and checked after each digit, so nine digits such as
        // "100000000" fail instead of wrapping.
        if (value > 0xffffffffu)
            return std::nullopt;
    }
    return quint32(value);
}

// A backslash keeps the character after it, whatever it is.
QString Unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\')) {
            // A lone backslash at the end is dropped.
            if (++i == text.size())
                break;
        }
        out.append(text.at(i));
    }
    return out;
}

bool IsComment(const QString& trimmed)
{
    return trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';'));
}

QString Decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // Bytes that are not valid UTF-8 are read as Latin-1, which accepts any byte.
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// One run over the lines after "REGEDIT4"; `index` counts from 0 at that line.
class Parser
{
public:
    Parser(const QStringList& lines, qsizetype first, const QString& fileName, IRegScriptSink& sink)
        : m_lines(lines), m_first(first), m_fileName(fileName), m_sink(sink)
    {
    }

    TRegScriptOutcome Run()
    {
        // Index 0 is the REGEDIT4 line, so parsing starts at 1; Joined may move m_index further
        // when it consumes continuation lines.
        for (m_index = 1; m_first + m_index < m_lines.size(); ++m_index) {
            const QString line = Joined();
            if (IsComment(line))
                continue;
            // IsComment already turned away the empty line, so the first character exists.
            const QChar lead = line.at(0);
            const bool ok = lead == QLatin1Char('"') || lead == QLatin1Char('@') ? ValueLine(line)
                            : lead == QLatin1Char('[')                           ? KeyLine(line)
                                                                                 : SyntaxError();
            if (!ok)
                return m_outcome;
        }
        return m_outcome;
    }

private:
    // The trimmed line with its continuation lines appended.
    QString Joined()
    {
        QString line = TrimControl(m_lines.at(m_first + m_index));
        // The backslash is removed and the next line is appended untrimmed; a backslash on the
        // file's last line stays in the text.
        while (!line.isEmpty() && line.endsWith(QLatin1Char('\\')) &&
               m_first + m_index + 1 < m_lines.size()) {
            line.chop(1);
            ++m_index;
            line += m_lines.at(m_first + m_index);
        }
        return line;
    }

    bool Fail(const QString& text)
    {
        m_outcome.ok = false;
        m_outcome.error = text;
        m_outcome.fileLine = int(m_first + m_index + 1);
        return false;
    }

    bool SyntaxError() { return Fail(TRegScriptReader::SyntaxErrorText(m_fileName, int(m_index))); }

    bool KeyLine(const QString& line)
    {
        QString text = line.mid(1);
        if (!text.endsWith(QLatin1Char(']')))
            return SyntaxError();
        text.chop(1);
        const qsizetype slash = text.indexOf(QLatin1Char('\\'));
        // A key line needs a root and a non-empty path, so "[HKEY_CURRENT_USER]" and
        // "[HKEY_CURRENT_USER\]" are both syntax errors.
        if (slash < 0 || slash + 1 == text.size())
            return SyntaxError();
        const std::optional<TRegRoot> root = RegRootFromName(text.left(slash));
        if (!root)
            return SyntaxError();
        const QString path = text.mid(slash + 1);
        if (!m_sink.OpenKey(*root, path))
            return Fail(TRegScriptReader::OpenKeyErrorText(text));
        // Later value lines go to this key until the next key line; a key that cannot be opened
        // ends the run, so no value goes to an earlier key.
        m_haveKey = true;
        return true;
    }

    bool ValueLine(const QString& line)
    {
        QString name;
        qsizetype pos = 1;
        // A line starting with @ leaves the name empty, and pos 1 points just past the @.
        if (line.at(0) == QLatin1Char('"')) {
            // Names written by our export escape "\" and the double quote.
            for (;; ++pos) {
                if (pos >= line.size())
                    return SyntaxError();
                QChar c = line.at(pos);
                if (c == QLatin1Char('"'))
                    break;
                // A backslash as the last character is kept as it is, and the missing closing
                // quote then ends in a syntax error.
                if (c == QLatin1Char('\\') && pos + 1 < line.size())
                    c = line.at(++pos);
                name.append(c);
            }
            ++pos;
        }
        pos = SkipBlanks(line, pos);
        if (pos >= line.size() || line.at(pos) != QLatin1Char('='))
            return SyntaxError();
        // A value needs a key to go into.
        if (!m_haveKey)
            return SyntaxError();
        const QString rest = line.mid(SkipBlanks(line, pos + 1));
        if (rest.startsWith(QLatin1Char('"'))) {
            // The opening quote and the line's last character are removed; a lone quote gives an
            // empty string through qMax.
            const QString text =
                Unescape(QStringView(rest).mid(1, qMax<qsizetype>(0, rest.size() - 2)));
            return Write(name, TRegValue::String(text));
        }
        return TypedValue(name, rest);
    }

    bool TypedValue(const QString& name, const QString& rest)
    {
        qsizetype end = 0;
        // The type word ends at a blank, an opening parenthesis or a colon, and is then compared
        // through SameText.
        while (end < rest.size() && !IsBlank(rest.at(end)) && rest.at(end) != QLatin1Char('(') &&
               rest.at(end) != QLatin1Char(':'))
            ++end;
        const QString word = rest.left(end);
        if (SameText(word, QStringLiteral("hex")))
            return HexValue(name, rest, end);
        if (SameText(word, QStringLiteral("dword")))
            return DwordValue(name, rest, end);
        return SyntaxError();
    }

    bool HexValue(const QString& name, const QString& rest, qsizetype pos)
    {
        quint32 type = TRegValue::rtBinary;
        // A type number is read in decimal between the parentheses, and a missing ")" leaves ok
        // false; without parentheses the type is rtBinary.
        if (pos < rest.size() && rest.at(pos) == QLatin1Char('(')) {
            const qsizetype close = rest.indexOf(QLatin1Char(')'), pos);
            bool ok = false;
            if (close > 0)
                type = rest.mid(pos + 1, close - pos - 1).toUInt(&ok, 10);
            if (!ok)
                return SyntaxError();
            pos = close + 1;
        }
        pos = SkipBlanks(rest, pos);
        if (pos >= rest.size() || rest.at(pos) != QLatin1Char(':'))
            return SyntaxError();
        return Write(name, TRegValue{type, HexBytes(rest.mid(pos + 1))});
    }

    bool DwordValue(const QString& name, const QString& rest, qsizetype pos)
    {
        pos = SkipBlanks(rest, pos);
        if (pos >= rest.size() || rest.at(pos) != QLatin1Char(':'))
            return SyntaxError();
        // After the colon only hex digits may follow, so "dword:0000001f" gives 31, while an empty
        // rest or a trailing blank fails.
        const std::optional<quint32> number = HexNumber(rest.mid(SkipBlanks(rest, pos + 1)));
        if (!number)
            return SyntaxError();
        return Write(name, TRegValue::DWord(*number));
    }

    bool Write(const QString& name, const TRegValue& value)
    {
        // A refused write ends the run with the value's name in the message.
        if (!m_sink.SetValue(name, value))
            return Fail(TRegScriptReader::SetDataErrorText(name));
        return true;
    }

    const QStringList& m_lines;
    const qsizetype m_first;
    const QString& m_fileName;
    IRegScriptSink& m_sink;
    qsizetype m_index = 0;
    bool m_haveKey = false;
    TRegScriptOutcome m_outcome;
};

} // namespace

QString TRegScriptReader::BadFormatText()
{
    return Tr("Bad file format.  Missing REGEDIT4 in first line.");
}

QString TRegScriptReader::SyntaxErrorText(const QString& fileName, int index)
{
    return Tr("Syntax error in reg file %1 at line %2").arg(fileName).arg(index);
}

QString TRegScriptReader::SetDataErrorText(const QString& valueName)
{
    return Tr("Unable to set registry data for %1").arg(valueName);
}

QString TRegScriptReader::OpenKeyErrorText(const QString& key)
{
    return Tr("Unable to open registry key %1").arg(key);
}

QStringList TRegScriptReader::SplitLines(const QByteArray& bytes)
{
    const QString text = Decode(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // A CR LF pair ends one line, and a lone CR or LF ends one too; blank lines stay as empty
        // entries.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A last line without a line break is still kept.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

TRegScriptOutcome TRegScriptReader::Read(const QByteArray& bytes, const QString& fileName,
                                         IRegScriptSink& sink)
{
    const QStringList lines = SplitLines(bytes);
    qsizetype first = 0;
    while (first < lines.size() && IsComment(TrimControl(lines.at(first))))
        ++first;
    if (first == lines.size() || lines.at(first) != QLatin1String("REGEDIT4"))
        return {false, BadFormatText(), 0};
    return Parser(lines, first, fileName, sink).Run();
}
