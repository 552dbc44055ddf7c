/*
 * Turns a name into one path segment: separators and control characters become "_", an overlong
 * UTF-8 form is cut at a character boundary keeping a short extension, and the empty name, "." and
 * ".." become "_".
 */
#include "download/safename.h"

namespace {

constexpr qsizetype kMaxSegmentBytes = 255;

// Copies whole characters while their UTF-8 bytes still fit, so the result never exceeds maxBytes.
QString cutToBytes(const QString& text, qsizetype maxBytes)
{
    QString out;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character of four bytes.
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString ch = text.mid(i, pair ? 2 : 1);
        const qsizetype size = ch.toUtf8().size();
        if (bytes + size > maxBytes)
            break;
        out += ch;
        bytes += size;
        if (pair)
            ++i;
    }
    return out;
}

} // namespace

QString SafePathSegment(const QString& name)
{
    QString out = name;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u == '/' || u == '\\' || u < 32 || u == 127)
            c = QLatin1Char('_');
    }
    if (out.toUtf8().size() > kMaxSegmentBytes) {
        // A long name keeps its extension, so the file still opens as what it is.
        const qsizetype dot = out.lastIndexOf(QLatin1Char('.'));
        // A leading dot starts no extension, and a tail over 16 characters is not taken for one;
        // "photo.jpg" keeps ".jpg" while its stem is cut to 251 bytes.
        const QString extension = dot > 0 && out.size() - dot <= 16 ? out.mid(dot) : QString();
        out = cutToBytes(out.left(out.size() - extension.size()),
                         kMaxSegmentBytes - extension.toUtf8().size()) +
              extension;
    }
    // Checked last, so no result can name the folder itself or its parent.
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        out = QStringLiteral("_");
    return out;
}

QString LocalPicturePath(const QString& saveDir, const QString& groupName, const QString& albumName,
                         const QString& fileName)
{
    QString path = saveDir;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + SafePathSegment(groupName) + QLatin1Char('/') + SafePathSegment(albumName) +
           QLatin1Char('/') + SafePathSegment(fileName);
}
