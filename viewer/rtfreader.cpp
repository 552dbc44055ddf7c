/*
 * Converts RTF into a QTextDocument in one pass over the bytes. A stack of GroupState copies
 * follows the braces, and control words and symbols change the top state or insert text. Every
 * character goes through Text, which drops hidden text and the substitutes after a Unicode escape,
 * then inserts the rest through a cursor with the group's formatting. Bytes outside control words
 * are taken as Latin-1.
 */
#include "viewer/rtfreader.h"

#include <QSet>
#include <QTextCursor>
#include <QTextDocument>

#include <cctype>
#include <vector>

namespace {

// An opening brace pushes a copy of its parent's state, so a group inherits formatting and hiding,
// and its own changes end at the closing brace.
struct GroupState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hidden = false; // a destination whose text is not shown
    int unicodeSkip = 1; // characters after \uN that stand in for it
};

const QSet<QByteArray>& HiddenDestinations()
{
    static const QSet<QByteArray> names = {
        "fonttbl",   "colortbl",     "stylesheet", "info",      "pict",
        "header",    "footer",       "object",     "listtable", "listoverridetable",
        "rsidtbl",   "generator",    "xmlnstbl",   "themedata", "colorschememapping",
        "datastore", "latentstyles", "filetbl"};
    return names;
}

class RtfReader
{
public:
    RtfReader(const QByteArray& rtf, QTextDocument& document) : m_in(rtf), m_cursor(&document)
    {
        m_stack.emplace_back();
    }

    void Run()
    {
        while (m_at < m_in.size()) {
            const char c = m_in.at(m_at++);
            // The bottom state is never popped, so a stray closing brace is dropped. Line ends in
            // the input are not content and are skipped.
            if (c == '{')
                m_stack.push_back(State());
            else if (c == '}' && m_stack.size() > 1)
                m_stack.pop_back();
            else if (c == '\\')
                Control();
            else if (c != '\r' && c != '\n' && c != '}')
                Text(QChar::fromLatin1(c));
        }
    }

private:
    GroupState& State() { return m_stack.back(); }

    void Text(const QString& text)
    {
        if (State().hidden || m_pendingSkip > 0) {
            if (m_pendingSkip > 0)
                --m_pendingSkip;
            return;
        }
        // Each insertion sets all three attributes, so formatting never carries over from the
        // previous run.
        QTextCharFormat format;
        format.setFontWeight(State().bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(State().italic);
        format.setFontUnderline(State().underline);
        m_cursor.insertText(text, format);
    }

    void Control()
    {
        if (m_at >= m_in.size())
            return;
        const char c = m_in.at(m_at);
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_at;
            Symbol(c);
            return;
        }
        QByteArray word;
        while (m_at < m_in.size() && std::isalpha(static_cast<unsigned char>(m_in.at(m_at))))
            word += m_in.at(m_at++);
        QByteArray digits;
        if (m_at < m_in.size() && m_in.at(m_at) == '-')
            digits += m_in.at(m_at++);
        // Up to ten digits form the number, and any further digits stay in the input as text. A
        // number toInt cannot hold leaves hasNumber false, so the word acts with its default of 1:
        // "\b" turns bold on and "\b0" turns it off.
        while (m_at < m_in.size() && std::isdigit(static_cast<unsigned char>(m_in.at(m_at))) &&
               digits.size() < 10)
            digits += m_in.at(m_at++);
        if (m_at < m_in.size() && m_in.at(m_at) == ' ')
            ++m_at;
        bool hasNumber = false;
        const int number = digits.toInt(&hasNumber);
        Word(word, hasNumber ? number : 1, hasNumber);
    }

    void Symbol(char c)
    {
        // \* hides the whole group, whatever destination follows it.
        if (c == '*')
            State().hidden = true;
        else if (c == '\\' || c == '{' || c == '}')
            Text(QChar::fromLatin1(c));
        else if (c == '~')
            Text(QString(QChar::Nbsp));
        else if (c == '_')
            Text(QStringLiteral("-"));
        else if (c == '\'' && m_at + 2 <= m_in.size()) {
            // \'hh gives the Latin-1 character of two hex digits. Both characters are consumed
            // even when they are not hex, and then nothing is inserted.
            bool ok = false;
            const int code = m_in.mid(m_at, 2).toInt(&ok, 16);
            m_at += 2;
            if (ok)
                Text(QChar::fromLatin1(char(code)));
        } else if (c == '\n' || c == '\r')
            Paragraph();
    }

    void Word(const QByteArray& word, int number, bool hasNumber)
    {
        if (HiddenDestinations().contains(word))
            State().hidden = true;
        else if (word == "par" || word == "line")
            Paragraph();
        else if (word == "tab")
            Text(QStringLiteral("\t"));
        else if (word == "b")
            State().bold = number != 0;
        else if (word == "i")
            State().italic = number != 0;
        else if (word == "ul")
            State().underline = number != 0;
        else if (word == "ulnone")
            State().underline = false;
        else if (word == "plain")
            State().bold = State().italic = State().underline = false;
        else if (word == "uc" && hasNumber)
            State().unicodeSkip = qBound(0, number, 8);
        else if (word == "u" && hasNumber) {
            Text(QChar(char16_t(number < 0 ? number + 65536 : number)));
            m_pendingSkip = State().unicodeSkip;
        }
    }

    void Paragraph()
    {
        if (!State().hidden)
            m_cursor.insertBlock();
    }

    const QByteArray& m_in;
    qsizetype m_at = 0;
    QTextCursor m_cursor;
    std::vector<GroupState> m_stack;
    int m_pendingSkip = 0;
};

} // namespace

void ReadRtf(const QByteArray& rtf, QTextDocument& document)
{
    document.clear();
    RtfReader(rtf, document).Run();
}
