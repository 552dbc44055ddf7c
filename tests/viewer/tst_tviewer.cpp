/*
 * Drives TViewer, the media panel, through Qt Test: each test builds its own viewer, writes
 * fixture files into a fresh folder with Put and the byte builders from viewerfixtures, hands
 * paths to SetFileName and checks FileName, NaturalSize, MediaTypeValue, the Viewport and which
 * named child display is left unhidden. Data-driven tests pair a _data table with a body that
 * fetches its columns by name, so the names and types must match. Several tests show a first
 * picture before the case under test, so a refusal or a failure can be told from an empty panel by
 * what stays on screen.
 */
#include "tests/support/sandbox.h"
#include "tests/viewer/viewerfixtures.h"
#include "viewer/tanimationdisplay.h"
#include "viewer/tviewer.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

using namespace viewerfixtures;

namespace {

// The displays that are visible inside the panel, by object name.
QStringList VisibleDisplays(const TViewer& viewer)
{
    // Checks isHidden rather than isVisible, so the result holds for viewers that were never
    // shown, as most here are; a name with no matching child is skipped.
    QStringList visible;
    // Names are collected in this fixed order, so a list of several displays compares equal only
    // in this order.
    for (const char* name : {"imgPicture", "aniDisplay", "gifAnimator", "reText", "mpDisplay"})
        if (QWidget* w = viewer.findChild<QWidget*>(QLatin1String(name)); w && !w->isHidden())
            visible << QLatin1String(name);
    return visible;
}

} // namespace

// The media panel: the display by extension, fitting, refusals and bad input.
class TestTViewer : public QObject
{
    Q_OBJECT

private:
    // Folder for fixture files, replaced before each case so no file from an earlier case can
    // satisfy a later one.
    QString m_dir;

private Q_SLOTS:
    // Qt Test calls init before every test function and before each of its data rows, so each row
    // writes into its own empty folder.
    void init() { m_dir = testsupport::FreshFolder(QStringLiteral("viewer")); }

    void fitting_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("viewport");
        QTest::addColumn<bool>("stretch");
        // The panel is 400 x 300; pictures are drawn from (0, 20), so 400 x 280
        // of it is theirs.
        QTest::newRow("fits: natural size from (0, 20)")
            << QSize(300, 200) << QRect(0, 20, 300, 200) << false;
        QTest::newRow("fits the space below the top exactly")
            << QSize(400, 280) << QRect(0, 20, 400, 280) << false;
        // The width scale 400/800 = 0.5 gives 400 × 200, well inside 280 high, so the height never
        // limits.
        QTest::newRow("wide: to the width") << QSize(800, 400) << QRect(0, 20, 400, 200) << true;
        // 800 high into 280 gives a scale of 280/800, so the width is 400 × 280/800 = 140.
        QTest::newRow("tall: to the height") << QSize(400, 800) << QRect(0, 20, 140, 280) << true;
        QTest::newRow("square: the shorter side")
            << QSize(900, 900) << QRect(0, 20, 280, 280) << true;
        // The width scale is 400/400 = 1 and the height scale is 280/300 ≈ 0.933; the smaller
        // wins, and 400 × 0.933 = 373.3 becomes 373.
        QTest::newRow("the panel's own size") << QSize(400, 300) << QRect(0, 20, 373, 280) << true;
        QTest::newRow("4:3 photo, wider than the space: to the height")
            << QSize(1600, 1200) << QRect(0, 20, 373, 280) << true;
        // The width scale 0.5 beats 280/301; 301 × 0.5 = 150.5, and the expected 150 shows the
        // half going to the even neighbour, not up.
        QTest::newRow("a half rounds to even") << QSize(800, 301) << QRect(0, 20, 400, 150) << true;
    }

    void fitting()
    {
        QFETCH(QSize, picture);
        QFETCH(QRect, viewport);
        QFETCH(bool, stretch);
        TViewer viewer;
        viewer.resize(400, 300);
        // The table's picture size is the file's pixel size, so NaturalSize must report the file
        // and not the fitted rect.
        viewer.SetFileName(Put(m_dir, QStringLiteral("p.jpg"), Jpeg(picture)));
        QCOMPARE(viewer.MediaTypeValue(), TViewer::mtPicture);
        QCOMPARE(viewer.NaturalSize(), picture);
        QCOMPARE(viewer.Viewport()->Rect(), viewport);
        QCOMPARE(viewer.Viewport()->Stretch(), stretch);
        // The label itself is moved and sized to the viewport, not just given a scaled pixmap
        // inside a larger label.
        QCOMPARE(viewer.findChild<QLabel*>(QStringLiteral("imgPicture"))->geometry(), viewport);
        QCOMPARE(VisibleDisplays(viewer), QStringList{QStringLiteral("imgPicture")});
        // No fitted rect may reach outside the 400 × 300 panel.
        QVERIFY(viewer.rect().contains(viewport));
    }

    void resizingFitsAgain()
    {
        TViewer viewer;
        viewer.resize(400, 300);
        viewer.show();
        viewer.SetFileName(Put(m_dir, QStringLiteral("p.jpg"), Jpeg(QSize(800, 400))));
        // The space is now 1000 × 880, so the 800 × 400 picture that was shrunk before fits at its
        // natural size and Stretch turns off again.
        viewer.resize(1000, 900);
        QCOMPARE(viewer.Viewport()->Rect(), QRect(0, 20, 800, 400));
        QVERIFY(!viewer.Viewport()->Stretch());
    }

    // A large picture is decoded scaled down, but never below the panel.
    void largePictureIsDecodedScaled()
    {
        TViewer viewer;
        viewer.resize(400, 300);
        viewer.show();
        viewer.SetFileName(Put(m_dir, QStringLiteral("big.jpg"), Jpeg(QSize(3200, 2400))));
        const QSize shown =
            viewer.findChild<QLabel*>(QStringLiteral("imgPicture"))->pixmap().size();
        // 3200 × 2400 divided by 8 is exactly 400 × 300, the panel's size and not the 373 × 280
        // viewport.
        QCOMPARE(shown, QSize(400, 300));
        // In a 1000 × 800 panel a quarter, 800 × 600, would fall below the panel, so the expected
        // decode is the half, 1600 × 1200.
        viewer.resize(1000, 800);
        QCOMPARE(viewer.findChild<QLabel*>(QStringLiteral("imgPicture"))->pixmap().size(),
                 QSize(1600, 1200));
    }

    // A saved picture keeps the name its server gave it; each spelling of
    // JPEG is shown as one.
    void everyJpegSpellingIsShown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow(".jpeg") << QStringLiteral("tree.jpeg");
        QTest::newRow(".jpe") << QStringLiteral("tree.jpe");
        QTest::newRow(".JPG") << QStringLiteral("tree.JPG");
        QTest::newRow(".jfif") << QStringLiteral("tree.jfif");
    }

    void everyJpegSpellingIsShown()
    {
        QFETCH(QString, name);
        TViewer viewer;
        viewer.resize(400, 300);
        const QString path = Put(m_dir, name, Jpeg(QSize(60, 40)));
        // CanShow is static and answers from the path, before any viewer has the file.
        QVERIFY(TViewer::CanShow(path));
        viewer.SetFileName(path);
        QVERIFY(viewer.Showing());
        QCOMPARE(viewer.FileName(), path);
        // 60 × 40 comes from the content, so the spelling of the extension only picks the display.
        QCOMPARE(viewer.NaturalSize(), QSize(60, 40));
    }

    void refusalsChangeNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("tif") << QStringLiteral("other.tif");
        QTest::newRow("no extension") << QStringLiteral("other");
        QTest::newRow("part of an entry") << QStringLiteral("other.pg");
        // shown.jpg already exists, so the body writes nothing and the very same path is offered a
        // second time.
        QTest::newRow("the same path again") << QStringLiteral("shown.jpg");
        QTest::newRow("missing file") << QStringLiteral("missing.jpg");
    }

    void refusalsChangeNothing()
    {
        QFETCH(QString, name);
        TViewer viewer;
        viewer.resize(400, 300);
        const QString shown = Put(m_dir, QStringLiteral("shown.jpg"), Jpeg(QSize(100, 100)));
        viewer.SetFileName(shown);
        const QString other = m_dir + u'/' + name;
        // Every other name gets a valid red 50 × 50 JPEG, so a refusal can come only from the
        // name, and a wrongful load would show as a 50 × 50 natural size.
        if (name != QLatin1String("missing.jpg") && !QFile::exists(other))
            Put(m_dir, name, Jpeg(QSize(50, 50), Qt::red));
        // The spy is attached after the first load, so it counts only the refused call.
        QSignalSpy loads(&viewer, &TViewer::OnLoad);
        viewer.SetFileName(other);
        QCOMPARE(loads.size(), 0);
        QCOMPARE(viewer.FileName(), shown);
        // Still 100 × 100, so the earlier picture was neither reloaded nor cleared.
        QCOMPARE(viewer.NaturalSize(), QSize(100, 100));
        QCOMPARE(VisibleDisplays(viewer), QStringList{QStringLiteral("imgPicture")});
    }

    // On a file system that tells letter cases apart SHOWN.JPG is another
    // file than shown.jpg, and it is shown.
    void anotherFileInOtherLetterCaseIsShown()
    {
        TViewer viewer;
        viewer.resize(400, 300);
        viewer.SetFileName(Put(m_dir, QStringLiteral("shown.jpg"), Jpeg(QSize(100, 100))));
        const QString other = Put(m_dir, QStringLiteral("SHOWN.JPG"), Jpeg(QSize(50, 40)));
        // The paths differ only in letter case, so the same-path check must tell them apart for
        // this call to load; 50 × 40 proves the second file was read.
        viewer.SetFileName(other);
        QCOMPARE(viewer.FileName(), other);
        QCOMPARE(viewer.NaturalSize(), QSize(50, 40));
        QVERIFY(viewer.Showing());
    }

    // Hidden by an empty name, the same file comes back when given again.
    void hiddenFileIsShownAgain()
    {
        TViewer viewer;
        const QString shown = Put(m_dir, QStringLiteral("shown.jpg"), Jpeg(QSize(100, 100)));
        viewer.SetFileName(shown);
        viewer.SetFileName(QString());
        QVERIFY(!viewer.Showing());
        // After the empty name, the identical path is not refused as a repeat; it loads and shows
        // again.
        viewer.SetFileName(shown);
        QVERIFY(viewer.Showing());
        QCOMPARE(VisibleDisplays(viewer), QStringList{QStringLiteral("imgPicture")});
    }

    void emptyNameHidesEverything()
    {
        TViewer viewer;
        const QString shown = Put(m_dir, QStringLiteral("shown.jpg"), Jpeg(QSize(100, 100)));
        viewer.SetFileName(shown);
        viewer.SetFileName(QString());
        QVERIFY(VisibleDisplays(viewer).isEmpty());
        // Hiding keeps the last path, so FileName still reports shown.jpg while nothing is
        // visible.
        QCOMPARE(viewer.FileName(), shown);
    }

    // The panel renames nothing: the name may be the user's or the archive's.
    void jpegStoredAsBitmapIsShownUnderItsName()
    {
        TViewer viewer;
        viewer.resize(400, 300);
        const QString bmp = Put(m_dir, QStringLiteral("photo.bmp"), Jpeg(QSize(120, 80)));
        viewer.SetFileName(bmp);
        // The file is read in place: the .bmp stays and no .jpg twin appears.
        QVERIFY(QFile::exists(bmp));
        QVERIFY(!QFile::exists(m_dir + QStringLiteral("/photo.jpg")));
        QCOMPARE(viewer.FileName(), bmp);
        // 120 × 80 is decoded from the JPEG bytes despite the .bmp name.
        QCOMPARE(viewer.NaturalSize(), QSize(120, 80));
        QCOMPARE(VisibleDisplays(viewer), QStringList{QStringLiteral("imgPicture")});
    }

    void displayByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // Compared with int(MediaTypeValue()); the rows expect 1 for pictures, 2 for GIF and ANI
        // alike, and 5 for text.
        QTest::addColumn<int>("mediaType");
        QTest::addColumn<QString>("display");
        QTest::newRow("bitmap") << QStringLiteral("a.bmp") << Bmp(QSize(30, 20)) << 1
                                << QStringLiteral("imgPicture");
        QTest::newRow("PNG") << QStringLiteral("a.png") << Png(QSize(30, 20)) << 1
                             << QStringLiteral("imgPicture");
        // A GIF goes to gifAnimator, not aniDisplay, though both share media type 2.
        QTest::newRow("gif") << QStringLiteral("a.gif") << Gif(QSize(30, 20)) << 2
                             << QStringLiteral("gifAnimator");
        QTest::newRow("animated cursor")
            << QStringLiteral("a.ani") << Ani({Qt::red, Qt::green, Qt::blue}, 3, 3) << 2
            << QStringLiteral("aniDisplay");
        // Mixes a 256 × 256 PNG frame with a 48 × 48 icon; 256 is accepted here, while the 1024 ×
        // 1024 frame in the bad-input table is refused.
        QTest::newRow("animated cursor of PNG frames")
            << QStringLiteral("a.ani")
            << AniOfIcons({PngIcon(QSize(256, 256)), Ico(QSize(48, 48))}, 2, 2) << 2
            << QStringLiteral("aniDisplay");
        QTest::newRow("text") << QStringLiteral("a.txt") << QByteArray("hello\n") << 5
                              << QStringLiteral("reText");
        QTest::newRow("web page as text")
            << QStringLiteral("a.htm") << QByteArray("<b>hi</b>") << 5 << QStringLiteral("reText");
    }

    void displayByExtension()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, mediaType);
        QFETCH(QString, display);
        TViewer viewer;
        QSignalSpy loads(&viewer, &TViewer::OnLoad);
        viewer.SetFileName(Put(m_dir, name, content));
        // Exactly one OnLoad per new file.
        QCOMPARE(loads.size(), 1);
        QCOMPARE(int(viewer.MediaTypeValue()), mediaType);
        QCOMPARE(VisibleDisplays(viewer), QStringList{display});
    }

    void htmlIsShownAsPlainTextAndRtfFormatted()
    {
        TViewer viewer;
        auto* text = viewer.findChild<QTextEdit*>(QStringLiteral("reText"));
        viewer.SetFileName(Put(m_dir, QStringLiteral("a.htm"), QByteArray("<b>hi</b>")));
        // The tags survive as characters, so HTML is loaded as plain text, not rendered.
        QCOMPARE(text->toPlainText(), QStringLiteral("<b>hi</b>"));
        viewer.SetFileName(Put(m_dir, QStringLiteral("a.rtf"),
                               QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}Plain {\\b bold}\\par "
                                          "caf\\'e9 \\u8364?}")));
        QCOMPARE(text->toPlainText(), QStringLiteral("Plain bold\ncafé €"));
        QTextCursor cursor(text->document());
        // A cursor reports the format of the character before it, so position 8 tests the o of
        // bold.
        cursor.setPosition(8);
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    }

    void animatedCursorFollowsItsSteps()
    {
        TViewer viewer;
        viewer.SetFileName(Put(m_dir, QStringLiteral("a.ani"), Ani({Qt::red, Qt::green}, 2, 2, 1)));
        auto* display = viewer.findChild<TAnimationDisplay*>(QStringLiteral("aniDisplay"));
        QVERIFY(display->Running());
        // QTRY_COMPARE spins the event loop until the step reaches 1 or the timeout ends, so the
        // animation advances without the widget ever being shown.
        QTRY_COMPARE(display->Step(), 1);
    }

    // Hostile and broken files leave the panel empty, and nothing crashes or
    // allocates the declared size.
    void badInputLeavesThePanelEmpty_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("zero-byte JPEG") << QStringLiteral("z.jpg") << QByteArray();
        QTest::newRow("corrupt JPEG")
            << QStringLiteral("c.jpg") << QByteArray("\xFF\xD8\xFF\xE0garbage", 11);
        // Only the size is declared; the panel must refuse rather than allocate 30000 × 30000 =
        // 900 million pixels.
        QTest::newRow("30000 x 30000 JPEG")
            << QStringLiteral("h.jpg") << JpegDeclaring(QSize(30000, 30000));
        QTest::newRow("zero-byte bitmap") << QStringLiteral("z.bmp") << QByteArray();
        QTest::newRow("bitmap cut inside its header")
            << QStringLiteral("t.bmp") << Bmp(QSize(64, 64)).left(30);
        QTest::newRow("zero-byte GIF") << QStringLiteral("z.gif") << QByteArray();
        QTest::newRow("GIF declaring 30000 x 30000")
            << QStringLiteral("h.gif") << Gif(QSize(30000, 30000));
        // Declared counts of 5000 with no frames at all; compare bogusFrameCountsAreBounded, where
        // one real frame under absurd counts is still shown.
        QTest::newRow("cursor without frames") << QStringLiteral("n.ani") << Ani({}, 5000, 5000);
        QTest::newRow("cursor cut short")
            << QStringLiteral("s.ani") << Ani({Qt::red, Qt::blue}, 2, 2).left(80);
        // The literal is split before ACON because A is a hex digit and would otherwise be
        // absorbed into the preceding \xFF escape; 12 bytes in all.
        QTest::newRow("not a cursor") << QStringLiteral("x.ani")
                                      << QByteArray("RIFF\xFF\xFF\xFF\xFF"
                                                    "ACON",
                                                    12);
        // Each frame is within Qt's own limits, so without a bound of its
        // own a small file of many such frames takes gigabytes.
        QTest::newRow("cursor frame larger than a cursor")
            << QStringLiteral("l.ani") << AniOfIcons({PngIcon(QSize(1024, 1024))}, 1, 1);
        // 257 frames of 256 × 256 come to 257 × 65536 = 16,842,752 pixels, though each frame alone
        // is a size accepted elsewhere.
        QTest::newRow("cursor frames past the pixel budget")
            << QStringLiteral("p.ani")
            << AniOfIcons(QList<QByteArray>(257, PngIcon(QSize(256, 256))), 257, 257);
        QTest::newRow("metafile we cannot draw")
            << QStringLiteral("m.wmf") << QByteArray("\xD7\xCD\xC6\x9A", 4);
        // Newline and tab inside the file name; the file must still be written and kept under that
        // name.
        QTest::newRow("control characters in the name")
            << QStringLiteral("a\nb\tc.jpg") << QByteArray("not a picture");
    }

    void badInputLeavesThePanelEmpty()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        TViewer viewer;
        viewer.resize(400, 300);
        // A picture is shown first, so an empty panel afterwards proves the bad file hid it.
        viewer.SetFileName(Put(m_dir, QStringLiteral("before.jpg"), Jpeg(QSize(50, 50))));
        QSignalSpy loads(&viewer, &TViewer::OnLoad);
        viewer.SetFileName(Put(m_dir, name, content));
        // A failed load still emits OnLoad once, unlike the refusals, which emit nothing.
        QCOMPARE(loads.size(), 1);
        QVERIFY2(VisibleDisplays(viewer).isEmpty(), qPrintable(VisibleDisplays(viewer).join(u',')));
        QVERIFY2(QFile::exists(m_dir + u'/' + name), "a broken file keeps its name");
    }

    void bogusFrameCountsAreBounded()
    {
        TViewer viewer;
        viewer.SetFileName(
            Put(m_dir, QStringLiteral("b.ani"), Ani({Qt::red}, 0xFFFFFFFF, 0xFFFFFFFF)));
        // Counts of 0xFFFFFFFF neither cause a refusal nor stop the one red frame from showing.
        QCOMPARE(VisibleDisplays(viewer), QStringList{QStringLiteral("aniDisplay")});
    }
};

// Builds the application object the widgets need; the .moc include below is required because
// TestTViewer declares Q_OBJECT in this .cpp file.
QTEST_MAIN(TestTViewer)
#include "tst_tviewer.moc"
