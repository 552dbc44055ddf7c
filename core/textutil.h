#pragma once

#include <QString>

// Names, form fields and addresses compare without regard to letter case
// everywhere in the program; these helpers keep that rule in one place.
inline bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

inline bool ContainsText(const QString& haystack, const QString& needle)
{
    return haystack.contains(needle, Qt::CaseInsensitive);
}

inline bool StartsText(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

inline bool EndsText(const QString& text, const QString& suffix)
{
    return text.endsWith(suffix, Qt::CaseInsensitive);
}

// Trims characters with codes 0 to 32 at both ends, as the old string helpers did
// (QString::trimmed() also removes other Unicode spaces and keeps control characters).
inline QString TrimControl(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// An address or folder with "/" at its end, added when it lacks one, so that
// a name can be appended to it. The one place of that rule.
inline QString WithTrailingSlash(QString text)
{
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return text;
}
