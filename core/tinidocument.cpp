/*
 * Parses INI bytes into sections of raw lines, splitting key lines into key and value, and writes
 * back unchanged bytes for every line that SetValue did not replace or add. Each section's index
 * maps a key to the position of its first occurrence. Value, SetValue and Keys rely on that index
 * matching the line positions, so an insert into the middle of a section rebuilds it.
 */
#include "core/tinidocument.h"

#include "core/twholefilewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool IsHeader(const QByteArray& trimmed)
{
    // A trimmed line is a header when it begins with '[' and has a ']' later on; text after the
    // ']' stays in the raw header but not in the name, and "[]" is a header with an empty name.
    return trimmed.startsWith('[') && trimmed.indexOf(']') > 0;
}

QString HeaderName(const QByteArray& trimmed)
{
    return QString::fromUtf8(trimmed.mid(1, trimmed.indexOf(']') - 1).trimmed());
}

} // namespace

TIniDocument TIniDocument::FromBytes(const QByteArray& data, Qt::CaseSensitivity keyCase)
{
    TIniDocument doc(keyCase);
    // A single CR LF anywhere makes every line, added ones included, end in CR LF when written.
    if (data.contains("\r\n"))
        doc.m_eol = "\r\n";
    QList<QByteArray> rawLines = data.split('\n');
    // "a\n" splits into "a" and an empty piece; dropping that piece stops ToBytes, which ends
    // every line with the terminator, from adding a blank line.
    if (!rawLines.isEmpty() && rawLines.last().isEmpty())
        rawLines.removeLast(); // the terminator of the last line
    for (QByteArray raw : rawLines) {
        // Every carriage return at the end goes, not only the one of a CR LF
        // ending: one left behind would turn the line ending the document is
        // written with into CR LF, and the next read would differ.
        while (raw.endsWith('\r'))
            raw.chop(1);
        const QByteArray trimmed = raw.trimmed();
        if (IsHeader(trimmed)) {
            Section section;
            section.name = HeaderName(trimmed);
            section.hasHeader = true;
            section.header = raw;
            doc.m_sections.push_back(std::move(section));
            continue;
        }
        Line line;
        line.raw = raw;
        const qsizetype eq = raw.indexOf('=');
        // The '=' is searched in the untrimmed line, so " =x" passes this test but gives an empty
        // key and stays a plain line; lines starting with ';' or '#' never hold keys.
        if (eq > 0 && !trimmed.startsWith(';') && !trimmed.startsWith('#')) {
            // Only the bytes of ASCII blanks are trimmed: a name may end in
            // any other blank and must read back as it was written.
            line.key = QString::fromUtf8(raw.left(eq).trimmed());
            line.value = QString::fromUtf8(raw.mid(eq + 1).trimmed());
            line.isKey = !line.key.isEmpty();
        }
        // Lines before the first header go to the headerless section the constructor made.
        doc.m_sections.back().lines.push_back(std::move(line));
    }
    for (Section& section : doc.m_sections)
        doc.IndexSection(section);
    return doc;
}

std::optional<TIniDocument> TIniDocument::Load(const QString& path, QString* error,
                                               Qt::CaseSensitivity keyCase)
{
    QFileInfo info(path);
    if (!info.exists())
        return FromBytes({}, keyCase);
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2")
                         .arg(QDir::toNativeSeparators(path),
                              info.isDir() ? QStringLiteral("it is a folder") : file.errorString());
        return std::nullopt;
    }
    return FromBytes(file.readAll(), keyCase);
}

QString TIniDocument::IndexKey(const QString& key) const
{
    return m_keyCase == Qt::CaseSensitive ? key : key.toLower();
}

void TIniDocument::IndexSection(Section& section) const
{
    section.index.clear();
    for (int i = 0; i < int(section.lines.size()); ++i) {
        const Line& line = section.lines[size_t(i)];
        // The first occurrence of a key is the one that counts.
        if (line.isKey && !section.index.contains(IndexKey(line.key)))
            section.index.insert(IndexKey(line.key), i);
    }
}

const TIniDocument::Section* TIniDocument::FindSection(const QString& name) const
{
    for (const Section& section : m_sections)
        if (section.hasHeader && section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    return nullptr;
}

TIniDocument::Section* TIniDocument::FindSection(const QString& name)
{
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

std::optional<QString> TIniDocument::Value(const QString& section, const QString& key) const
{
    const Section* s = FindSection(section);
    if (!s)
        return std::nullopt;
    const auto it = s->index.constFind(IndexKey(key));
    if (it == s->index.constEnd())
        return std::nullopt;
    return s->lines[size_t(*it)].value;
}

void TIniDocument::SetValue(const QString& section, const QString& key, const QString& value)
{
    Section* s = FindSection(section);
    if (!s) {
        // A blank line keeps the new section apart from what stands before it.
        Section& last = m_sections.back();
        // A last section that is only a header, or whose last line has text, gets a blank line:
        // after "[a]" and "k=1" a new "[b]" follows an empty line.
        const bool endsWithText =
            last.lines.empty() ? last.hasHeader : !last.lines.back().raw.trimmed().isEmpty();
        if (endsWithText)
            last.lines.push_back(Line{});
        Section fresh;
        fresh.name = section;
        fresh.hasHeader = true;
        fresh.header = '[' + section.toUtf8() + ']';
        m_sections.push_back(std::move(fresh));
        s = &m_sections.back();
    }
    Line line;
    line.isKey = true;
    line.key = key;
    line.value = value;
    line.raw = key.toUtf8() + '=' + value.toUtf8();
    const auto it = s->index.constFind(IndexKey(key));
    if (it != s->index.constEnd()) {
        Line& existing = s->lines[size_t(*it)];
        // The key keeps its existing spelling, so with case-insensitive keys setting "Name" over
        // "name=x" still writes "name=..."; the old line's blanks are lost.
        line.key = existing.key;
        line.raw = existing.key.toUtf8() + '=' + value.toUtf8();
        existing = std::move(line);
        return;
    }
    // New keys go after the last non-blank line of the section, so that the
    // blank line that separates it from the next section stays in place.
    size_t pos = s->lines.size();
    while (pos > 0 && s->lines[pos - 1].raw.trimmed().isEmpty())
        --pos;
    // Appending at the end leaves every index valid; inserting before trailing blanks shifts the
    // later lines, so the index is rebuilt. Example: the lines "k=1", "", "" give pos 1, and the
    // new key goes between them.
    if (pos == s->lines.size()) {
        s->index.insert(IndexKey(key), int(pos));
        s->lines.push_back(std::move(line));
    } else {
        s->lines.insert(s->lines.begin() + qsizetype(pos), std::move(line));
        IndexSection(*s);
    }
}

QStringList TIniDocument::Keys(const QString& section) const
{
    QStringList result;
    if (const Section* s = FindSection(section))
        for (const Line& line : s->lines)
            if (line.isKey && s->index.value(IndexKey(line.key)) == int(&line - s->lines.data()))
                result << line.key;
    return result;
}

QStringList TIniDocument::Sections() const
{
    QStringList result;
    for (const Section& section : m_sections)
        if (section.hasHeader)
            result << section.name;
    return result;
}

bool TIniDocument::HasSection(const QString& section) const
{
    return FindSection(section) != nullptr;
}

QByteArray TIniDocument::ToBytes() const
{
    QByteArray out;
    for (const Section& section : m_sections) {
        // Every line, the last included, gets the line ending, so a file without a final newline
        // gains one when saved.
        if (section.hasHeader)
            out += section.header + m_eol;
        for (const Line& line : section.lines)
            out += line.raw + m_eol;
    }
    return out;
}

bool TIniDocument::Save(const QString& path, QString* error) const
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("Cannot create the folder \"%1\"")
                         .arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    QString reason;
    if (WriteWholeFile(path, ToBytes(), wrKeepExisting, reason))
        return true;
    if (error)
        *error =
            QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}
