/*
 * Builds a group's index page as one HTML string and writes it into the group's folder. Html sorts
 * the pictures into albums and orders the albums: first those named in albumOrder, then the rest
 * in QMap key order, that is by name. It emits one figure for each picture whose file lies inside
 * groupFolder. Write creates the folder and passes Html's bytes to TWholeFileWriter. The helpers
 * escape every text the page shows, and every link is either relative inside the folder or an
 * http(s) address.
 */
#include "archive/tindexpage.h"

#include "core/absolutepath.h"
#include "core/tfileerror.h"
#include "core/translate.h"
#include "core/twholefilewriter.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QUrl>

namespace {

// Inserted into the page as it is, without escaping; it holds no markup.
const char* const kStyle = R"(body { font-family: sans-serif; margin: 1em 2em; }
h2 { border-bottom: 1px solid #999; }
.pictures { display: flex; flex-wrap: wrap; gap: 1em; }
figure { margin: 0; width: 220px; }
figure img { max-width: 220px; max-height: 220px; object-fit: contain; }
figcaption { font-size: small; overflow-wrap: anywhere; }
.gone { opacity: 0.6; }
)";

QString Escaped(const QString& text)
{
    // toHtmlEscaped leaves the apostrophe; attributes here are double quoted,
    // but text the page shows is escaped the same way everywhere.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

// A relative link to path inside folder, each segment percent-encoded so
// that no name becomes a scheme, a query or a step up; empty when path does
// not lie inside folder. Both are made absolute first: QDir gives a relative
// path back unchanged, which from inside the folder leads nowhere.
QString LinkInside(const QString& folder, const QString& path)
{
    // Example: folder "/g" and path "/g/a b/#1.jpg" give "a b/#1.jpg" and the link
    // "a%20b/%231.jpg"; path "/h/x.jpg" gives "../h/x.jpg" and so no link.
    const QString relative = QDir(AbsolutePath(folder)).relativeFilePath(AbsolutePath(path));
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative == QLatin1String("..") ||
        relative.startsWith(QLatin1String("../")))
        return {};
    QStringList segments;
    // Each segment is encoded on its own so that the joining '/' stays a real separator.
    for (const QString& segment : relative.split(QLatin1Char('/')))
        segments << QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return segments.join(QLatin1Char('/'));
}

// The source page's address when it is a web address; anything else is no link.
QString WebAddress(const QString& address)
{
    // StrictMode refuses a malformed address instead of repairing it. toEncoded gives
    // percent-encoded ASCII, so fromLatin1 loses nothing.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return QString::fromLatin1(url.toEncoded());
}

} // namespace

QByteArray TIndexPage::Html(const QString& groupName, const QString& groupFolder,
                            const QStringList& albumOrder, const QList<TCataloguePicture>& pictures)
{
    // The pointers stay valid for the whole call, since pictures is not changed here.
    QMap<QString, QList<const TCataloguePicture*>> byAlbum;
    for (const TCataloguePicture& picture : pictures)
        byAlbum[picture.album] << &picture;
    QStringList albums;
    // Duplicates in albumOrder and albums without any picture are skipped, so each album gets at
    // most one heading.
    for (const QString& album : albumOrder)
        if (byAlbum.contains(album) && !albums.contains(album))
            albums << album;
    for (auto it = byAlbum.cbegin(); it != byAlbum.cend(); ++it)
        if (!albums.contains(it.key()))
            albums << it.key();

    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n");
    html += QStringLiteral("<title>%1</title>\n").arg(Escaped(groupName));
    html += QStringLiteral("<style>\n%1</style>\n</head>\n<body>\n").arg(QLatin1String(kStyle));
    html += QStringLiteral("<h1>%1</h1>\n").arg(Escaped(groupName));
    for (const QString& album : std::as_const(albums)) {
        html += QStringLiteral("<h2>%1</h2>\n<div class=\"pictures\">\n").arg(Escaped(album));
        // Every album in albums is a key of byAlbum, so operator[] inserts nothing here.
        for (const TCataloguePicture* picture : std::as_const(byAlbum[album])) {
            const QString link = LinkInside(groupFolder, picture->path);
            if (link.isEmpty())
                continue;
            const QString name = Escaped(QFileInfo(picture->path).fileName());
            // The date prefers the last modification and falls back to when the picture was first
            // saved.
            const QDateTime date =
                picture->lastModified.isValid() ? picture->lastModified : picture->firstSaved;
            html += picture->gone.isValid() ? QStringLiteral("<figure class=\"gone\">")
                                            : QStringLiteral("<figure>");
            // One multi-argument arg fills %1 into both href and src and %2 into both alt and
            // caption in a single pass, so a '%' inside an inserted value is not substituted
            // again.
            html += QStringLiteral("<a href=\"%1\"><img src=\"%1\" alt=\"%2\" loading=\"lazy\">"
                                   "</a>\n<figcaption>%2<br>%3")
                        .arg(link, name, Escaped(date.toUTC().toString(Qt::ISODate)));
            // The encoded address is escaped too, because a '&' in its query must read as "&amp;"
            // inside the attribute.
            if (const QString source = WebAddress(picture->source); !source.isEmpty())
                html += QStringLiteral("<br><a href=\"%1\">%2</a>")
                            .arg(Escaped(source), Escaped(Tr("Source page")));
            if (picture->gone.isValid())
                html += QStringLiteral("<br>%1").arg(
                    Escaped(Tr("Gone from the service since %1")
                                .arg(picture->gone.toUTC().toString(Qt::ISODate))));
            html += QStringLiteral("</figcaption></figure>\n");
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    return html.toUtf8();
}

void TIndexPage::Write(const QString& groupName, const QString& groupFolder,
                       const QStringList& albumOrder, const QList<TCataloguePicture>& pictures)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(groupFolder))
        throw TFileError(QStringLiteral("Cannot create folder %1").arg(groupFolder));
    const QString path = groupFolder + QLatin1Char('/') + QLatin1String(kFileName);
    TWholeFileWriter writer(path, wrKeepExisting);
    // The checks short-circuit: a failed Open skips Write and Commit, and the error carries the
    // writer's message from the step that failed.
    if (!writer.Open() || !writer.Write(Html(groupName, groupFolder, albumOrder, pictures)) ||
        !writer.Commit())
        throw TFileError(QStringLiteral("Cannot write %1: %2").arg(path, writer.ErrorString()));
}
