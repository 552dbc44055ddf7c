/*
 * Walks an emulated group the way a client would. WalkGroup fetches each picture-list page,
 * collects album links and list page numbers, and hands each album to WalkOneAlbum. WalkOneAlbum
 * pages through that album, opens each photo page and keeps the first image address that carries
 * "_Secure/". Both loops seed their page list with the current page and move to the smallest
 * linked number above it, so pages are visited in rising order, each once, until no higher number
 * is linked. GroupNames is separate: it filters the links of a my-groups page down to group words.
 * Every request goes through Page with the same Cookie header.
 */
#include "tests/tools/groupsim/simwalker.h"

#include "tests/tools/groupsim/simhttp.h"

#include <QSet>

#include <algorithm>

namespace simwalker {
namespace {

bool Has(const QString& text, const QString& part)
{
    return text.contains(part, Qt::CaseInsensitive);
}

QString Resolve(const QString& href, const QString& base, const QString& group)
{
    // Only the prefix tests use the upper-cased copy; the returned address keeps the href's own
    // letter case.
    const QString upper = href.toUpper();
    if (upper == QLatin1String("/"))
        return {};
    if (upper.startsWith(QLatin1String("HTTP://")))
        return href;
    if (upper.startsWith(QLatin1Char('/')))
        return base.chopped(1) + href;
    return base + group + QLatin1Char('/') + href;
}

// Takes the text after the last '=' and records it once, if it is a non-empty run of ASCII digits.
// "...?Page=12" adds 12, while "...?Page=" or "...?Page=2a" adds nothing.
void AddPageNumber(const QString& link, QList<int>& pages)
{
    const QString digits = link.mid(link.lastIndexOf(QLatin1Char('=')) + 1).trimmed();
    bool ok = !digits.isEmpty();
    for (const QChar c : digits)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (ok && !pages.contains(digits.toInt()))
        pages.append(digits.toInt());
}

// pages is taken by value, so sorting does not reorder the caller's list. With current 1 and pages
// {1, 3, 2} the result is 2; with current 3 it is -1, which ends the caller's loop.
int NextPage(int current, QList<int> pages)
{
    std::sort(pages.begin(), pages.end());
    const auto found = std::upper_bound(pages.begin(), pages.end(), current);
    return found == pages.end() ? -1 : *found;
}

// The comparison ignores case, so a link that a page writes in two letter cases is followed only
// once.
void AppendOnce(QStringList& list, const QString& link)
{
    for (const QString& known : list) {
        if (known.compare(link, Qt::CaseInsensitive) == 0)
            return;
    }
    list.append(link);
}

QString AlbumSegment(const QString& link)
{
    const QString beforeQuery =
        link.left(std::max<qsizetype>(0, link.lastIndexOf(QLatin1Char('?'))));
    return beforeQuery.mid(beforeQuery.lastIndexOf(QLatin1Char('/')) + 1);
}

// Drops the extension from the segment, so "Summer.msnw" gives "Summer". The result stays
// percent-encoded; it serves both as a substring filter on links and as Picture::album.
QString AlbumName(const QString& link)
{
    QString segment = AlbumSegment(link);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        segment.remove(segment.indexOf(segment.mid(dot)), segment.size() - dot);
    return segment;
}

// Takes the last segment up to its last '?' (empty when there is none), turns '+' into a blank,
// then percent-decodes and trims. Plus signs are replaced before decoding so that an encoded "%2B"
// survives as '+': ".../a+b%2Bc?dc=1" gives "a b+c".
QString FileNameOf(const QString& address)
{
    const QString last = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype question = last.lastIndexOf(QLatin1Char('?'));
    QByteArray name = (question < 0 ? QString() : last.left(question)).toUtf8();
    name.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(name)).trimmed();
}

QString Page(const QString& address, const QString& cookies)
{
    return simhttp::Get(address, {cookies, {}, 10}).text();
}

// Starts from the album's list link, which serves as page 1. Photo links must contain the album
// name and "action=ShowPhoto". Page links must stay in the group, carry the album name and
// "?Page=", and not be the "?albumlist=" entry. Later pages are fetched from a "?Page=" address
// built from the album segment, not from the link as found.
QList<Picture> WalkOneAlbum(const QString& base, const QString& group, const QString& link,
                            const QString& cookies)
{
    const QString name = AlbumName(link);
    const QString home = base + group;
    QList<Picture> pictures;
    QString text = Page(link, cookies);
    int current = 1;
    while (true) {
        QStringList photos;
        QList<int> pages{current};
        for (const QString& href : simhttp::Hrefs(text)) {
            const QString resolved = Resolve(href, base, group);
            if (Has(resolved, name) && Has(resolved, QStringLiteral("action=ShowPhoto")))
                AppendOnce(photos, resolved);
            if (Has(resolved, home) && Has(resolved, name) &&
                !Has(resolved, QStringLiteral("?albumlist=")) &&
                Has(resolved, QStringLiteral("?Page=")))
                AddPageNumber(resolved, pages);
        }
        // A photo page may hold several images; only the first "_Secure/" source counts, and a
        // photo page without one adds no picture.
        for (const QString& photo : std::as_const(photos)) {
            for (const QString& source : simhttp::ImageSources(Page(photo, cookies))) {
                if (Has(source, QStringLiteral("_Secure/"))) {
                    pictures.append({name, FileNameOf(source), source});
                    break;
                }
            }
        }
        const int next = NextPage(current, pages);
        if (next < 0)
            return pictures;
        text = Page(home + QLatin1Char('/') + AlbumSegment(link) + QLatin1String("?Page=") +
                        QString::number(next),
                    cookies);
        current = next;
    }
}

} // namespace

// Starts at "<group>/pictures" as list page 1 and skips links that leave the group. Album links
// are those with "?albumlist=" other than the shoebox one; list page numbers come from
// "pictures?Page=" links. The result is ordered by list page, then by album, then by album page.
QList<Picture> WalkGroup(const QString& base, const QString& group, const QString& cookies)
{
    const QString home = base + group;
    QList<Picture> pictures;
    QString text = Page(home + QLatin1String("/pictures"), cookies);
    int current = 1;
    while (true) {
        QStringList albums;
        QList<int> pages{current};
        for (const QString& href : simhttp::Hrefs(text)) {
            const QString resolved = Resolve(href, base, group);
            if (!Has(resolved, home))
                continue;
            if (Has(resolved, QStringLiteral("?albumlist=")) &&
                !Has(resolved, QStringLiteral("shoebox.msnw?albumlist=")))
                AppendOnce(albums, resolved);
            if (Has(resolved, QStringLiteral("pictures?Page=")))
                AddPageNumber(resolved, pages);
        }
        for (const QString& album : std::as_const(albums))
            pictures += WalkOneAlbum(base, group, album, cookies);
        const int next = NextPage(current, pages);
        if (next < 0)
            return pictures;
        text = Page(home + QLatin1String("/pictures?Page=") + QString::number(next), cookies);
        current = next;
    }
}

QStringList GroupNames(const QString& base, const QString& html)
{
    const QString root = base.chopped(1);
    const QString host = base.mid(base.indexOf(QLatin1String("://")) + 3);
    static const QStringList reserved = {QStringLiteral("mygroups"), QStringLiteral("del_favorite"),
                                         QStringLiteral("home"), QStringLiteral("search"),
                                         QStringLiteral("contact")};
    QStringList names;
    for (QString link : simhttp::Hrefs(html)) {
        const bool absolute = link.contains(QLatin1String("://")) ||
                              link.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive);
        if (!absolute)
            link = root + (link.startsWith(QLatin1Char('/')) ? link : QLatin1Char('/') + link);
        const QString name = link.mid(link.lastIndexOf(QLatin1Char('/')) + 1);
        if (Has(link, host) && !Has(link, QStringLiteral(".msnw")) &&
            link.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
            !link.endsWith(QLatin1Char('/')) && link.contains(QLatin1Char('/')) &&
            !reserved.contains(name.toLower()) && !name.contains(QLatin1Char(';')) &&
            !Has(name, QStringLiteral("javascript:")))
            names.append(name);
    }
    return names;
}

} // namespace simwalker
