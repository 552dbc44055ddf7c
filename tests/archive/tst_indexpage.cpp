/*
 * Tests TIndexPage::Write, which writes index.html into a group's folder from a list of
 * TCataloguePicture entries and the album names to show. Each test builds its pictures with the
 * Picture helper, writes the page and reads it back. It then pulls href and src attributes out
 * with regular expressions. The checks are that every local link resolves to a file inside the
 * folder, and that group, album and file names appear only as escaped text.
 */
#include "archive/tindexpage.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>
#include <QtTest>

namespace {

// Every picture gets a group name holding a script tag, so that name always exercises escaping. A
// fixed first-saved time keeps the page the same from run to run.
TCataloguePicture Picture(const QString& album, const QString& path, const QString& source)
{
    TCataloguePicture picture;
    picture.group = QStringLiteral("<script>alert(1)</script>");
    picture.album = album;
    picture.path = path;
    picture.source = source;
    picture.firstSaved = QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
    return picture;
}

} // namespace

// The group's index page with names a hostile page could give: every name is
// text, and the page's links to files never leave the group's folder.
class TestIndexPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A save folder named relatively, as "--save-dir pictures" gives it:
    // every picture link of the page leads to its file.
    void linksOfARelativeSaveFolderResolve()
    {
        const QString root = testsupport::FreshFolder(QStringLiteral("relative"));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root));
        // Restores the working folder however the test ends, including an early return from a
        // failed QVERIFY.
        const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
        // One path is plainly relative and one starts with "./" and holds a blank, which must be
        // percent-encoded in the link.
        const QStringList paths = {QStringLiteral("pictures/Cats/Kittens/a.jpg"),
                                   QStringLiteral("./pictures/Cats/Kittens/b c.jpg")};
        QList<TCataloguePicture> pictures;
        for (const QString& path : paths) {
            testsupport::WriteFile(root + u'/' + path, "picture");
            pictures << Picture(QStringLiteral("Kittens"), path, QString());
        }
        // The group folder is also given relatively, resolved against the working folder set
        // above.
        TIndexPage::Write(QStringLiteral("Cats"), QStringLiteral("pictures/Cats"), {}, pictures);

        const QString folder = root + QStringLiteral("/pictures/Cats");
        const QString html =
            QString::fromUtf8(testsupport::ReadFile(folder + QStringLiteral("/index.html")));
        static const QRegularExpression image(QStringLiteral("src=\"([^\"]*)\""));
        int resolved = 0;
        for (const QRegularExpressionMatch& match : image.globalMatch(html)) {
            // Links are percent-decoded before being resolved against the folder. For example,
            // "b%20c.jpg" names "b c.jpg".
            const QString target = QUrl::fromPercentEncoding(match.captured(1).toUtf8());
            QVERIFY2(QFileInfo::exists(folder + u'/' + target), qPrintable(target));
            ++resolved;
        }
        // Both pictures are linked, and each link reaches its file.
        QCOMPARE(resolved, 2);
    }
    void hostileNamesStayText()
    {
        const QString folder =
            testsupport::FreshFolder(QStringLiteral("index")) + QStringLiteral("/group");
        const QString hostileAlbum = QStringLiteral("\"quoted\" & 'single' <b>");
        // The pictures cover quotes and angle brackets in names, a parent-folder album and path, a
        // "javascript:" file name and source, and an absolute path outside the folder.
        QList<TCataloguePicture> pictures = {
            Picture(hostileAlbum, folder + QStringLiteral("/album/x\"><script>y.jpg"),
                    QStringLiteral("http://127.0.0.1/g/photo?a=1&b=\"2\"")),
            Picture(QStringLiteral(".."), folder + QStringLiteral("/../outside.jpg"),
                    QStringLiteral("http://127.0.0.1/g/outside")),
            Picture(QStringLiteral("plain"),
                    folder + QStringLiteral("/plain/javascript:alert(1).jpg"),
                    QStringLiteral("javascript:alert(1)")),
            Picture(QStringLiteral("plain"), QStringLiteral("/etc/passwd"),
                    QStringLiteral("http://127.0.0.1/g/passwd")),
        };
        // Only this picture is marked gone, and the page must say so with the date in
        // year-month-day form.
        pictures[2].gone = QDateTime(QDate(2026, 12, 5), QTime(8, 0), Qt::UTC);
        // The albums are given plain first and hostile second, and the page must keep that order.
        TIndexPage::Write(pictures[0].group, folder, {QStringLiteral("plain"), hostileAlbum},
                          pictures);
        const QString html =
            QString::fromUtf8(testsupport::ReadFile(folder + QStringLiteral("/index.html")));

        QVERIFY(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        QVERIFY(!html.contains(QStringLiteral("<b>")));
        QVERIFY(html.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));
        // All five characters &, ", ', < and > come out as entities.
        QVERIFY(
            html.contains(QStringLiteral("&quot;quoted&quot; &amp; &#39;single&#39; &lt;b&gt;")));
        // Albums in the order given.
        QVERIFY(html.indexOf(QStringLiteral("<h2>plain</h2>")) <
                html.indexOf(QStringLiteral("<h2>&quot;quoted")));
        QVERIFY(html.contains(QStringLiteral("Gone from the service since 2026-12-05")));

        static const QRegularExpression link(QStringLiteral("(href|src)=\"([^\"]*)\""));
        QStringList files;
        for (const QRegularExpressionMatch& match : link.globalMatch(html)) {
            const QString target = match.captured(2);
            // "&amp;" is undone before parsing, so a query string in a link reads as it would in a
            // browser.
            const QUrl url(QString(target).replace(QStringLiteral("&amp;"), QStringLiteral("&")));
            if (url.scheme() == QLatin1String("http")) {
                // Remote addresses may appear only as links to follow, never as a source the page
                // loads.
                QCOMPARE(match.captured(1), QStringLiteral("href"));
                continue;
            }
            // Anything else must be relative with no scheme, so the "javascript:" source is never
            // emitted as a link.
            QVERIFY2(url.scheme().isEmpty() && url.isRelative(), qPrintable(target));
            const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
            // cleanPath folds any "..", so a link that climbs out of the folder fails the prefix
            // check.
            const QString inside = QDir::cleanPath(folder + u'/' + decoded);
            QVERIFY2(inside.startsWith(folder + u'/'), qPrintable(target));
            files << decoded;
        }
        // A picture can be linked by both href and src. Only the two files inside the folder
        // remain: the ".." picture and the absolute path outside get no link.
        files.removeDuplicates();
        QCOMPARE(files, (QStringList{QStringLiteral("plain/javascript:alert(1).jpg"),
                                     QStringLiteral("album/x\"><script>y.jpg")}));
    }
};

QTEST_GUILESS_MAIN(TestIndexPage)
#include "tst_indexpage.moc"
