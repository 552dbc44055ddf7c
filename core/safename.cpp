#include "core/safename.h"

#include "core/textutil.h"

#include <QCryptographicHash>
#include <QTextBoundaryFinder>

namespace {

constexpr qsizetype kMaxSegmentBytes = 255;
// The longest extension a cut name keeps, in characters with its dot.
constexpr qsizetype kMaxExtension = 16;

// The longest start of text whose UTF-8 form fits maxBytes, cut between two
// characters as a reader sees them (a letter and its accents stay together,
// a surrogate pair is never split).
QString CutToBytes(const QString& text, qsizetype maxBytes)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    qsizetype bytes = 0;
    qsizetype from = 0;
    for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
        bytes += QStringView(text).mid(from, to - from).toUtf8().size();
        if (bytes > maxBytes)
            break;
        fits = to;
        from = to;
    }
    return text.left(fits);
}

bool IsC1Control(char16_t u)
{
    return u >= 0x80 && u <= 0x9F;
}

// The extension a cut or numbered name keeps ("" when the name has none that
// is short enough).
QString ExtensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && name.size() - dot <= kMaxExtension ? name.mid(dot) : QString();
}

// stem + suffix + extension within the byte limit, the stem cut as needed.
QString FitName(const QString& stem, const QString& suffix, const QString& extension)
{
    const qsizetype room = kMaxSegmentBytes - suffix.toUtf8().size() - extension.toUtf8().size();
    return CutToBytes(stem, room) + suffix + extension;
}

} // namespace

bool IsDirectionControl(char16_t u)
{
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

QString SafePathSegment(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (IsDirectionControl(u) || IsC1Control(u))
            continue;
        out += u == '/' || u == '\\' || u < 32 || u == 127 ? QChar(QLatin1Char('_')) : c;
    }
    if (out.toUtf8().size() > kMaxSegmentBytes) {
        // A long name keeps its extension, so the file still opens as what it is.
        const QString extension = ExtensionOf(out);
        out = FitName(out.left(out.size() - extension.size()), QString(), extension);
    }
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        out = QStringLiteral("_");
    return out;
}

QString SafeFileName(const QString& name, const QString& suffix)
{
    const QString safe = SafePathSegment(name);
    if (safe.toUtf8().size() + suffix.toUtf8().size() <= kMaxSegmentBytes)
        return safe + suffix;
    const QString mark =
        QLatin1Char('~') +
        QString::fromLatin1(
            QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
    return FitName(safe, mark, suffix);
}

QString NumberedPicturePath(const QString& path, int n)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const QString extension = ExtensionOf(name);
    return folder + FitName(name.left(name.size() - extension.size()),
                            QStringLiteral(" (%1)").arg(n), extension);
}

QString GroupFolderPath(const QString& saveDir, const QString& groupName)
{
    return WithTrailingSlash(saveDir) + SafePathSegment(groupName.trimmed());
}

QString LocalPicturePath(const QString& saveDir, const QString& groupName, const QString& albumName,
                         const QString& fileName)
{
    return GroupFolderPath(saveDir, groupName) + QLatin1Char('/') + SafePathSegment(albumName) +
           QLatin1Char('/') + SafePathSegment(fileName);
}
