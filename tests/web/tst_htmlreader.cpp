/*
 * Checks THtmlReader, which pulls anchor targets and image sources out of page text, and
 * THtmlPrescan, which works on UTF-8 bytes. The prescan extracts only the link tags and flags
 * pages whose nesting would cost too much to read in full. One set of rows with ordinary and
 * quirky markup drives both the reader test and the prescan comparison. Any row added to
 * readsLikeABrowser_data must therefore also hold when only the prescan's tags are read. Further
 * rows check that very deep or wide markup trips the cost estimate, and that arbitrary bytes
 * cannot stop the reader.
 */
#include "web/thtmlprescan.h"
#include "web/thtmlreader.h"

#include <QtTest>

// The page reader on pages a browser would read without trouble, and on
// pages built to break it.
class TestHtmlReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsLikeABrowser_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("images");

        QTest::newRow("plain") << QStringLiteral("<a href=\"a\">x</a><img src=\"i.jpg\">")
                               << QStringList{QStringLiteral("a")}
                               << QStringList{QStringLiteral("i.jpg")};
        // The rows cover unquoted, single-quoted, spaced and tab-separated forms. A > inside
        // quotes does not end the tag, and a self-closing anchor still counts.
        QTest::newRow("quoting forms")
            << QStringLiteral("<a href=a>1</a><a href='b c'>2</a><a href = \"d>e\">3</a>"
                              "<a\thref=\"f\"/>")
            << QStringList{QStringLiteral("a"), QStringLiteral("b c"), QStringLiteral("d>e"),
                           QStringLiteral("f")}
            << QStringList();
        // Of two attributes with the same name in different case, the first one wins.
        QTest::newRow("first of doubled attributes")
            << QStringLiteral("<a href=1 HREF=2>x</a>") << QStringList{QStringLiteral("1")}
            << QStringList();
        // Known references are decoded, and an unknown named reference is kept as written.
        QTest::newRow("character references")
            << QStringLiteral("<a href=\"?a=1&amp;b=2&lt;&#233;&notanentity;\">x</a>")
            << QStringList{QStringLiteral("?a=1&b=2<\u00e9&notanentity;")} << QStringList();
        // Inside title, textarea, style and script, tag-like text is plain text, so only the
        // anchor after them counts.
        QTest::newRow("raw text hides tags")
            << QStringLiteral("<title><a href=t></title><textarea><img src=t></textarea>"
                              "<style>a{}</style><script>'<a href=s>'</script><a href=after>x</a>")
            << QStringList{QStringLiteral("after")} << QStringList();
        QTest::newRow("comments and doctype")
            << QStringLiteral("<!DOCTYPE html><!-- <a href=c> --><?php x ?><a href=real>r</a>")
            << QStringList{QStringLiteral("real")} << QStringList();
        // The unclosed quote swallows text up to the next double quote. The img tag therefore
        // disappears inside the second link's value.
        QTest::newRow("unterminated quote runs to the next quote")
            << QStringLiteral("<a href=\"one\">1</a><a href=\"two>2</a><img src=\"x.jpg\">")
            << QStringList{QStringLiteral("one"), QStringLiteral("two>2</a><img src=")}
            << QStringList();
        QTest::newRow("unterminated tag at the end")
            << QStringLiteral("<a href=ok>k</a><img src=\"cut") << QStringList{QStringLiteral("ok")}
            << QStringList();
        // <image> is read as <img>.
        QTest::newRow("image written as image")
            << QStringLiteral("<image src=\"i.png\">") << QStringList()
            << QStringList{QStringLiteral("i.png")};
        // A lone < and </ > are plain text. A slash before the attributes is skipped, so z still
        // counts.
        QTest::newRow("stray angle brackets")
            << QStringLiteral("a < b <3 <<a href=x>y</a> </ > <a/ href=z>")
            << QStringList{QStringLiteral("x"), QStringLiteral("z")} << QStringList();
    }

    void readsLikeABrowser()
    {
        QFETCH(QString, page);
        QTEST(THtmlReader::AnchorTargets(page), "links");
        QTEST(THtmlReader::ImageSources(page), "images");
    }

    // The link tags alone read as the whole page does, so a page read the
    // cheap way gives the links it would have given in full.
    void linkTagsReadAsThePage_data() { readsLikeABrowser_data(); }

    void linkTagsReadAsThePage()
    {
        QFETCH(QString, page);
        const THtmlPrescan prescan(page.toUtf8());
        // None of these small rows may be judged too costly, or the cheap path would never be
        // taken for them.
        QVERIFY(!prescan.TooCostly());
        const QString tags = QString::fromUtf8(prescan.LinkTags());
        QCOMPARE(THtmlReader::AnchorTargets(tags), THtmlReader::AnchorTargets(page));
        // The reader turns <image> into <img>; the tags alone do not see it.
        if (!page.contains(QLatin1String("<image")))
            QCOMPARE(THtmlReader::ImageSources(tags), THtmlReader::ImageSources(page));
    }

    void hostilePages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("tooCostly");
        // n sets the repeat count. The rows use n, n/2 or n/4 copies to make depth or attribute
        // count very large.
        constexpr int n = 200000;
        const QString link = QStringLiteral("<a href=\"deep\">x</a><img src=\"deep.jpg\">");
        QTest::newRow("nested blocks") << QStringLiteral("<div>").repeated(n) + link << true;
        QTest::newRow("nested formatting") << QStringLiteral("<b>").repeated(n) + link << true;
        QTest::newRow("nested anchors")
            << QStringLiteral("<a href=\"n\">").repeated(n) + link << true;
        QTest::newRow("unmatched end tags")
            << QStringLiteral("<div></span>").repeated(n) + link << true;
        QTest::newRow("formatting staircase")
            << QStringLiteral("<b><div></b>").repeated(n / 4) + link << true;
        QString reopened;
        for (int i = 0; i < 5000; ++i)
            reopened += QStringLiteral("<div><b id=%1></div>").arg(i);
        // 5000 b tags, each with a different id, are left open across closing divs.
        QTest::newRow("formatting reopened") << reopened + link << true;
        // The estimate errs on the deep side: gumbo would manage this one.
        QTest::newRow("same formatting reopened")
            << QStringLiteral("<div><b></div>").repeated(n / 4) + link << true;
        QTest::newRow("unclosed fonts in cells")
            << QStringLiteral("<table>") +
                   QStringLiteral("<tr><td><font size=2>x</td>").repeated(n / 4) +
                   QStringLiteral("</table>") + link
            << true;
        QTest::newRow("nested tables")
            << QStringLiteral("<table><tr><td>").repeated(n / 4) + link << true;
        QTest::newRow("nested lists") << QStringLiteral("<ul><li>").repeated(n / 2) + link << true;
        QTest::newRow("many attributes")
            << QStringLiteral("<a href=\"deep\"") + QStringLiteral(" x").repeated(n) +
                   QStringLiteral(">x</a><img src=\"deep.jpg\">")
            << true;
        // The control row has markup of similar size, but every element is closed, so it must not
        // be judged too costly.
        QTest::newRow("closed blocks")
            << QStringLiteral("<div><span>t</span></div>").repeated(n) + link << false;
    }

    void hostilePages()
    {
        QFETCH(QString, page);
        QTEST(THtmlPrescan(page.toUtf8()).TooCostly(), "tooCostly");
        // Whatever the cost verdict, the full reader must still reach the link and picture at the
        // very end.
        QCOMPARE(THtmlReader::AnchorTargets(page).last(), QStringLiteral("deep"));
        QCOMPARE(THtmlReader::ImageSources(page).last(), QStringLiteral("deep.jpg"));
    }

    void brokenPagesDoNotStopTheReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray binary(1 << 20, '\0');
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 7919 + (i >> 8)) & 0xff);
        QTest::newRow("binary") << binary;
        // The explicit length keeps the bytes after the first NUL, which a length-less constructor
        // would drop.
        QTest::newRow("nul bytes") << QByteArray("<a hr\0ef=\"x\0y\">\0</a>", 21);
        QTest::newRow("only angle brackets") << QByteArray(100000, '<');
        QTest::newRow("open comment") << QByteArray("<!--").append(QByteArray(100000, '-'));
        QTest::newRow("open script") << QByteArray("<script>").append(QByteArray(100000, '<'));
        QTest::newRow("attribute soup")
            << QByteArray("<a ").append(QByteArray("=\"'=<>").repeated(20000));
        QTest::newRow("broken utf-8") << QByteArray("<a href=\"\xc3\x28\xff\xfe\">x</a>");
    }

    void brokenPagesDoNotStopTheReader()
    {
        QFETCH(QByteArray, bytes);
        // The reader comes back whatever the page, and finds no more links
        // and pictures than the page has tags for.
        for (const QString& page : {QString::fromUtf8(bytes), QString::fromLatin1(bytes)}) {
            // Counting <a and <im case-insensitively gives a loose upper bound: each result needs
            // at least one such opening.
            QVERIFY(THtmlReader::AnchorTargets(page).size() <=
                    page.count(QLatin1String("<a"), Qt::CaseInsensitive));
            QVERIFY(THtmlReader::ImageSources(page).size() <=
                    page.count(QLatin1String("<im"), Qt::CaseInsensitive));
        }
    }
};

QTEST_GUILESS_MAIN(TestHtmlReader)
#include "tst_htmlreader.moc"
