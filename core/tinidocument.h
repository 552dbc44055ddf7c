#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// An INI file held line by line, so that a rewrite keeps every line it did not
// change exactly where and as it was: comments, unknown keys and sections,
// even bytes that are not text. Sections match ignoring letter case; keys
// too, unless the document is told to compare them exactly. Lines are
// "key=value"; ASCII blanks around the key and the value are not part of
// them (other blanks, such as U+00A0, are).
class TIniDocument
{
public:
    explicit TIniDocument(Qt::CaseSensitivity keyCase = Qt::CaseInsensitive) : m_keyCase(keyCase)
    {
        m_sections.push_back(Section{});
    }
    static TIniDocument FromBytes(const QByteArray& data,
                                  Qt::CaseSensitivity keyCase = Qt::CaseInsensitive);

    // Reads the file; a missing file gives an empty document. Other failures
    // (a folder in its place, no permission) return nothing and fill the error.
    static std::optional<TIniDocument> Load(const QString& path, QString* error = nullptr,
                                            Qt::CaseSensitivity keyCase = Qt::CaseInsensitive);

    std::optional<QString> Value(const QString& section, const QString& key) const;
    // Replaces the value where the key stands, or adds the key at the end of
    // its section, or adds the section at the end of the file.
    void SetValue(const QString& section, const QString& key, const QString& value);
    QStringList Keys(const QString& section) const;
    QStringList Sections() const;
    bool HasSection(const QString& section) const;

    QByteArray ToBytes() const;
    // Writes the whole file to a temporary name and renames it into place, so
    // that a crash or a full disk never leaves a half-written file behind.
    bool Save(const QString& path, QString* error = nullptr) const;

private:
    struct Line
    {
        QByteArray raw;
        bool isKey = false;
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        bool hasHeader = false;
        QByteArray header;
        std::vector<Line> lines;
        QHash<QString, int> index; // IndexKey(key) -> line
    };

    const Section* FindSection(const QString& name) const;
    Section* FindSection(const QString& name);
    void IndexSection(Section& section) const;
    QString IndexKey(const QString& key) const;

    Qt::CaseSensitivity m_keyCase;
    std::vector<Section> m_sections; // the first one holds the lines before any header
    QByteArray m_eol = "\n";
};
