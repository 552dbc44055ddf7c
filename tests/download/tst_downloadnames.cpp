// The pure parts of the engine: names, addresses, page parsing, status texts.
#include "archive/tdownloadhistory.h"
#include "core/safename.h"
#include "core/tmsndownloadoptions.h"
#include "core/tserviceconfig.h"
#include "core/tstoprequests.h"
#include "download/talbumwalker.h"
#include "download/tdownloadstatus.h"
#include "download/tmsndlitem.h"
#include "download/tmsnintlist.h"
#include "download/trunprogress.h"
#include "tests/support/fakeweb.h"

#include <QDir>
#include <QtTest>

namespace {

// B and G are the service base and current group given to the walker once. A relative href
// resolves to B + G + "/" + href, as the "relative" row of linkResolution shows.
const QString B = QStringLiteral("http://svc.test/");
const QString G = QStringLiteral("grp");

// Puts each href in its own anchor, one per line, inside a minimal page, so the extraction tests
// parse real markup. An empty list gives a page without anchors.
QString Anchors(const QStringList& hrefs)
{
    QString html = QStringLiteral("<html><body>");
    for (const QString& href : hrefs)
        html += QStringLiteral("<a href=\"%1\">x</a>\n").arg(href);
    return html + QStringLiteral("</body></html>");
}

} // namespace

// Covers the functions that need no network or thread: file names from image addresses, safe path
// segments, page-or-picture checks, the status tables, and link extraction by one shared walker.
class TestDownloadNames : public QObject
{
    Q_OBJECT

private:
    TServiceConfig m_service;
    TMSNDownloadOptions m_options;
    FakeWeb m_web;
    // The history is given a folder that does not exist.
    TDownloadHistory m_history{QStringLiteral("/nonexistent")};
    TRunProgress m_progress;
    std::unique_ptr<TAlbumWalker> m_walker;

private Q_SLOTS:
    // Runs once before all tests. The base is set before the services are built from it, and the
    // walker gets the current group that ResolveLink puts in front of relative links.
    void initTestCase()
    {
        m_service.strServiceBase = B;
        const TDownloadServices services{
            .web = &m_web, .history = &m_history, .service = m_service};
        m_walker = std::make_unique<TAlbumWalker>(m_options, services, m_progress);
        m_walker->CurrentGroup = G;
    }

    // FileNameFromImageUrl takes the text between the last '/' and the last '?', decodes %XX as
    // UTF-8 with '+' read as a space and "%%" as one '%', sanitises it and trims it. For
    // "a?b.jpg?x" that text is "a?b.jpg", and its inner '?' comes back as %3F. An address with no
    // '?', with its last '?' before its last '/', or with a bad or cut escape gives an empty name.
    void fileNameFromImageUrl_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("escape") << QStringLiteral("http://i/_Secure/Photo%20One.jpg?dc=1")
                                << QStringLiteral("Photo One.jpg");
        QTest::newRow("plus") << QStringLiteral("http://i/_Secure/a+b.jpg?x")
                              << QStringLiteral("a b.jpg");
        // %3A decodes to ':' first, and sanitising then turns it into '_'.
        QTest::newRow("colon") << QStringLiteral("http://i/x%3Ay.jpg?x")
                               << QStringLiteral("x_y.jpg");
        QTest::newRow("double percent")
            << QStringLiteral("http://i/100%%.jpg?x") << QStringLiteral("100%.jpg");
        QTest::newRow("last question mark")
            << QStringLiteral("http://i/a?b.jpg?x") << QStringLiteral("a%3Fb.jpg");
        // Trimming happens after decoding, so escaped spaces at either end are dropped too.
        QTest::newRow("trimmed") << QStringLiteral("http://i/%20a.jpg%20?x")
                                 << QStringLiteral("a.jpg");
        QTest::newRow("no query") << QStringLiteral("http://i/_Secure/a.jpg") << QString();
        // The last '?' here comes before the last '/', so there is no name part.
        QTest::newRow("query before slash") << QStringLiteral("http://i/?q=/a.jpg") << QString();
        QTest::newRow("malformed escape") << QStringLiteral("http://i/a%zz.jpg?x") << QString();
        QTest::newRow("cut escape") << QStringLiteral("http://i/a%2?x") << QString();
        QTest::newRow("utf-8 bytes")
            << QStringLiteral("http://i/%C3%A9t%C3%A9.jpg?x") << QStringLiteral("été.jpg");
    }

    void fileNameFromImageUrl()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(TMSNDLItem::FileNameFromImageUrl(address), name);
    }

    // Colon and backslash become '_', and < > * ? " become their percent escapes. Slash and bar
    // come through unchanged, so this call alone does not make a safe path segment.
    void sanitizeFileName()
    {
        QCOMPARE(TMSNDLItem::SanitizeFileName(QStringLiteral("<a:b\\c>*?\"/|")),
                 QStringLiteral("%3Ca_b_c%3E%2A%3F%22/|"));
    }

    // The "_secure/" match ignores case and may sit inside a longer segment. That is why
    // "x_secure/" at index 1 wins over the later "_Secure/" entry. With no match the result is
    // empty.
    void findSecureImageUrl()
    {
        const QStringList sources = {QStringLiteral("/logo.gif"),
                                     QStringLiteral("http://i/x_secure/a.jpg?1"),
                                     QStringLiteral("http://i/_Secure/b.jpg?1")};
        QCOMPARE(TMSNDLItem::FindSecureImageUrl(sources), sources.at(1));
        QCOMPARE(TMSNDLItem::FindSecureImageUrl({QStringLiteral("/logo.gif")}), QString());
    }

    void hostileNamesStayInsideTheSaveFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("climb") << QStringLiteral("../../x");
        QTest::newRow("separator") << QStringLiteral("a/b");
        QTest::newRow("empty") << QString();
        QTest::newRow("control") << QStringLiteral("a\nb\tc\x01");
        QTest::newRow("300 bytes") << QString(300, QLatin1Char('x'));
        // 150 letters of two UTF-8 bytes each are also 300 bytes, so the 255 limit must count
        // bytes, not characters.
        QTest::newRow("300 bytes of two-byte letters") << QString(150, QChar(0xE9));
    }

    // The same hostile text is used as group, album and file name. The result must stay exactly
    // three segments below the save folder.
    void hostileNamesStayInsideTheSaveFolder()
    {
        QFETCH(QString, name);
        const QString save = QStringLiteral("/home/u/MSN Groups Pictures");
        const QString path = LocalPicturePath(save, name, name, name);
        // cleanPath leaving the path unchanged shows that no "." or ".." segment and no doubled
        // slash survived.
        QCOMPARE(QDir::cleanPath(path), path.mid(0));
        QVERIFY(path.startsWith(save + QLatin1Char('/')));
        const QStringList parts = path.mid(save.size() + 1).split(QLatin1Char('/'));
        // Three parts means group, album and file. A separator kept inside any name would give
        // more.
        QCOMPARE(parts.size(), 3);
        for (const QString& part : parts) {
            QVERIFY(!part.isEmpty() && part != QLatin1String(".") && part != QLatin1String(".."));
            QVERIFY(part.toUtf8().size() <= 255);
            for (QChar c : part)
                QVERIFY(c.unicode() >= 32);
        }
        // SafePathSegment must be idempotent: its own output passes through it unchanged.
        QCOMPARE(SafePathSegment(name), SafePathSegment(SafePathSegment(name)));
    }

    // Characters that disguise a name are removed; cutting never splits one.
    void disguisingCharactersAreRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        // U+202E reverses the display of what follows it. Once it is removed, the real extension
        // ".exe" shows at the end.
        QTest::newRow("right-to-left override")
            << QStringLiteral("photo\u202egpj.exe") << QStringLiteral("photogpj.exe");
        // The directional isolates U+2066 and U+2069, the right-to-left mark and the Arabic letter
        // mark are all removed.
        QTest::newRow("isolates and marks")
            << QStringLiteral("a\u2066b\u2069c\u200fd\u061c.jpg") << QStringLiteral("abcd.jpg");
        QTest::newRow("C1 controls")
            << QStringLiteral("a\u0085b\u009b.jpg") << QStringLiteral("ab.jpg");
        // 253 bytes of "n", then "e" with its accent (3 bytes) passes 255: both go.
        QTest::newRow("accent at the cut")
            << QString(QString(253, QLatin1Char('n')) + QStringLiteral("e\u0301x"))
            << QString(253, QLatin1Char('n'));
        // The emoji is four UTF-8 bytes and a surrogate pair in QString. 253 + 4 = 257 passes 255,
        // so the whole pair is dropped, not half of it.
        QTest::newRow("emoji at the cut")
            << QString(QString(253, QLatin1Char('n')) + QStringLiteral("\U0001F600"))
            << QString(253, QLatin1Char('n'));
    }

    void disguisingCharactersAreRemoved()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(SafePathSegment(name), safe);
    }

    // A trailing slash on the save folder is not doubled, and "..." is kept because only "." and
    // ".." are refused. A long name is cut in its stem so the extension survives: 300 n plus
    // ".jpg" is 304 bytes, which becomes 251 n plus ".jpg" = 255.
    void ordinaryNamesAreKept()
    {
        QCOMPARE(LocalPicturePath(QStringLiteral("/s/"), QStringLiteral("g"),
                                  QStringLiteral("my album"), QStringLiteral("a b.jpg")),
                 QStringLiteral("/s/g/my album/a b.jpg"));
        QCOMPARE(SafePathSegment(QStringLiteral("...")), QStringLiteral("..."));
        QCOMPARE(SafePathSegment(QString(300, QLatin1Char('n')) + QStringLiteral(".jpg")),
                 QString(251, QLatin1Char('n')) + QStringLiteral(".jpg"));
    }

    // A declared text/html type marks a web page whatever the body starts with. Leading blanks are
    // skipped before a doctype, and a byte-order mark before a tag matched in any case. An svg
    // body starting with '<' but declared image/svg+xml is not a page.
    void webPageInsteadOfPicture_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("page");
        QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0") << QStringLiteral("image/jpeg")
                              << false;
        QTest::newRow("jpeg without type") << QByteArray("\xFF\xD8\xFF\xE0") << QString() << false;
        QTest::newRow("declared html")
            << QByteArray("\xFF\xD8") << QStringLiteral("text/html; charset=utf-8") << true;
        QTest::newRow("doctype") << QByteArray("\n  <!DOCTYPE html><html>")
                                 << QStringLiteral("image/jpeg") << true;
        QTest::newRow("html tag") << QByteArray("\xEF\xBB\xBF<HTML>") << QString() << true;
        QTest::newRow("svg") << QByteArray("<svg xmlns=") << QStringLiteral("image/svg+xml")
                             << false;
    }

    void webPageInsteadOfPicture()
    {
        QFETCH(QByteArray, head);
        QFETCH(QString, type);
        QFETCH(bool, page);
        QCOMPARE(TMSNDLItem::LooksLikeWebPage(head, type), page);
        // Every body taken for a web page must also be refused as a picture. The converse is not
        // required.
        QVERIFY(!page || TMSNDLItem::IsNotAPicture(head, type));
    }

    // An empty body is refused despite its image type. A declared text/plain type is matched
    // ignoring case and parameters, and it is refused even when the body starts like the picture
    // row. The picture row is accepted with no declared type.
    void notAPicture_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("image/jpeg") << true;
        QTest::newRow("plain text") << QByteArray("\xFF\xD8 over quota")
                                    << QStringLiteral("Text/Plain; charset=utf-8") << true;
        QTest::newRow("picture") << QByteArray("\xFF\xD8\xFF\xE0") << QString() << false;
    }

    void notAPicture()
    {
        QFETCH(QByteArray, head);
        QFETCH(QString, type);
        QFETCH(bool, refused);
        QCOMPARE(TMSNDLItem::IsNotAPicture(head, type), refused);
    }

    // Codes 0 to 13 have texts, while 14 and -1 give an empty text. The icon list is indexed by
    // code, and code 14, outside the table, falls back to kKeepIcon.
    void statusTable()
    {
        QCOMPARE(DownloadStatusText(0), QStringLiteral("Waiting"));
        QCOMPARE(DownloadStatusText(6), QStringLiteral("Not Available"));
        QCOMPARE(DownloadStatusText(9), QStringLiteral("NetworkError"));
        QCOMPARE(DownloadStatusText(12), QStringLiteral("OK. No Dups"));
        QCOMPARE(DownloadStatusText(dsIncomplete), QStringLiteral("Incomplete"));
        QCOMPARE(DownloadStatusText(14), QString());
        QCOMPARE(DownloadStatusText(-1), QString());
        const QList<int> icons = {0, 3, 3, 1, 2, 2, 2, 2, 1, 2, 2, kKeepIcon, 1, 2};
        for (int code = 0; code < icons.size(); ++code)
            QCOMPARE(DownloadStatusIcon(code), icons.at(code));
        QCOMPARE(DownloadStatusIcon(14), kKeepIcon);
    }

    // The segment runs from the last '/' to the last '?'. As the expected values show, the name is
    // the segment with its first copy of the text from its last '.' removed: "a.ba.b" loses its
    // leading ".b" and becomes "aa.b". With no '?', both are empty.
    void albumNameFromUrl_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("segment");
        QTest::newRow("usual") << QStringLiteral("http://svc.test/grp/myalbum.msnw?albumlist=7")
                               << QStringLiteral("myalbum") << QStringLiteral("myalbum.msnw");
        QTest::newRow("no extension") << QStringLiteral("http://svc.test/grp/trip?albumlist=7")
                                      << QStringLiteral("trip") << QStringLiteral("trip");
        QTest::newRow("no query") << QStringLiteral("http://svc.test/grp/trip.msnw") << QString()
                                  << QString();
        QTest::newRow("extension met earlier")
            << QStringLiteral("http://s/g/a.ba.b?x") << QStringLiteral("aa.b")
            << QStringLiteral("a.ba.b");
        QTest::newRow("last question mark") << QStringLiteral("http://s/g/x.msnw?a=1?b")
                                            << QStringLiteral("x") << QStringLiteral("x.msnw?a=1");
    }

    void albumNameFromUrl()
    {
        QFETCH(QString, link);
        QFETCH(QString, name);
        QFETCH(QString, segment);
        QCOMPARE(TAlbumWalker::AlbumNameFromUrl(link), name);
        QCOMPARE(TAlbumWalker::AlbumSegmentFromUrl(link), segment);
    }

    // A rooted href is joined to the base without B's trailing slash. A lone "/" resolves to
    // nothing. The scheme is recognised in any case, and an absolute link is kept exactly as
    // written.
    void linkResolution_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("link");
        QTest::newRow("relative") << QStringLiteral("photo.msnw?action=ShowPhoto&id=1")
                                  << B + G + QStringLiteral("/photo.msnw?action=ShowPhoto&id=1");
        QTest::newRow("rooted") << QStringLiteral("/grp/a.msnw?albumlist=1")
                                << QStringLiteral("http://svc.test/grp/a.msnw?albumlist=1");
        QTest::newRow("slash alone") << QStringLiteral("/") << QString();
        QTest::newRow("absolute any case")
            << QStringLiteral("HtTp://other/x") << QStringLiteral("HtTp://other/x");
    }

    void linkResolution()
    {
        QFETCH(QString, href);
        QFETCH(QString, link);
        QCOMPARE(m_walker->ResolveLink(href), link);
    }

    // NextPageNumber gives the smallest listed page above the current one, or -1 when there is
    // none. The list sorts itself, so adding 2, 1, 3 still gives 2 after 1.
    void nextPageNumber()
    {
        TmsnIntList pages;
        pages.SetSorted(true);
        for (int v : {2, 1, 3})
            pages.Add(v);
        QCOMPARE(TAlbumWalker::NextPageNumber(pages, 2), 3);
        QCOMPARE(TAlbumWalker::NextPageNumber(pages, 3), -1);
        QCOMPARE(TAlbumWalker::NextPageNumber(pages, 1), 2);
    }

    void albumLinksOfAListPage_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("hrefs");
        QTest::addColumn<QStringList>("albums");
        QTest::addColumn<int>("next");
        const QString a1 = B + G + QStringLiteral("/one.msnw?albumlist=1");
        // "/" resolves to an empty link and the other host's album is ignored, so nothing is
        // found.
        QTest::newRow("none") << 1
                              << QStringList{QStringLiteral("/"),
                                             QStringLiteral("http://elsewhere/x?albumlist=1")}
                              << QStringList{} << -1;
        // The upper-cased copy of a1, with only its host and group restored, still counts as a1
        // despite its case. The first spelling is kept, and the link on other.test is dropped.
        QTest::newRow("albums once, in order, shoebox left out")
            << 1
            << QStringList{QStringLiteral("one.msnw?albumlist=1"),
                           QStringLiteral("shoebox.msnw?albumlist=9"),
                           QStringLiteral("/grp/Two.msnw?albumlist=2"),
                           a1.toUpper().replace(QStringLiteral("HTTP://SVC.TEST/GRP"), B + G),
                           QStringLiteral("http://other.test/grp/x.msnw?albumlist=3")}
            << QStringList{a1, B + G + QStringLiteral("/Two.msnw?albumlist=2")} << -1;
        QTest::newRow("page 2 of 3 goes to 3")
            << 2
            << QStringList{QStringLiteral("pictures?Page=1"), QStringLiteral("pictures?Page=2"),
                           QStringLiteral("pictures?Page=3")}
            << QStringList{} << 3;
        QTest::newRow("last page does not go back")
            << 3
            << QStringList{QStringLiteral("pictures?Page=1"), QStringLiteral("pictures?Page=2")}
            << QStringList{} << -1;
        // A non-number, an empty value, a number too large for int and an escaped blank are all
        // rejected. The unescaped blank in the next row is accepted.
        QTest::newRow("bad numbers add no page")
            << 1
            << QStringList{QStringLiteral("pictures?Page=abc"), QStringLiteral("pictures?Page="),
                           QStringLiteral("pictures?Page=99999999999"),
                           QStringLiteral("pictures?Page=%204")}
            << QStringList{} << -1;
        QTest::newRow("blank before digits")
            << 1 << QStringList{QStringLiteral("pictures?Page= 4")} << QStringList{} << 4;
    }

    // found starts non-empty to show that the call replaces its contents rather than appending. An
    // empty page then gives -1 and clears the list.
    void albumLinksOfAListPage()
    {
        QFETCH(int, current);
        QFETCH(QStringList, hrefs);
        QFETCH(QStringList, albums);
        QFETCH(int, next);
        QStringList found = {QStringLiteral("left over")};
        QCOMPARE(m_walker->ExtractAlbumLinks(current, Anchors(hrefs), found), next);
        QCOMPARE(found, albums);
        QCOMPARE(m_walker->ExtractAlbumLinks(current, QString(), found), -1);
        QVERIFY(found.isEmpty());
    }

    // Only photo links of album "trip" are collected: the upper-case duplicate is dropped,
    // "other.msnw" is left out, and the one on other.test is kept. Only "trip.msnw?Page=2" counts
    // as a following page. The albumlist and other-host page links do not, since page 2 has no
    // successor.
    void photoLinksOfAnAlbumPage()
    {
        const QString page = Anchors({
            QStringLiteral("trip.msnw?action=ShowPhoto&id=1"),
            QStringLiteral("TRIP.MSNW?ACTION=SHOWPHOTO&ID=1"),
            QStringLiteral("http://other.test/trip?action=ShowPhoto&id=2"),
            QStringLiteral("other.msnw?action=ShowPhoto&id=3"),
            QStringLiteral("trip.msnw?Page=2"),
            QStringLiteral("trip.msnw?albumlist=1&Page=5"),
            QStringLiteral("http://other.test/grp/trip.msnw?Page=4"),
        });
        QStringList links;
        QCOMPARE(m_walker->ExtractPhotoLinks(1, QStringLiteral("trip"), links, page), 2);
        QCOMPARE(links,
                 (QStringList{B + G + QStringLiteral("/trip.msnw?action=ShowPhoto&id=1"),
                              QStringLiteral("http://other.test/trip?action=ShowPhoto&id=2")}));
        QCOMPARE(m_walker->ExtractPhotoLinks(2, QStringLiteral("trip"), links, page), -1);
        QCOMPARE(m_walker->ExtractPhotoLinks(2, QStringLiteral("trip"), links, QString()), -1);
        QVERIFY(links.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDownloadNames)
#include "tst_downloadnames.moc"
