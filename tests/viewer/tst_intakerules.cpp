/*
 * Table-driven tests of the intake rules. FileExtension and IsAccepted decide whether a handed-off
 * path is taken in, WithExtension swaps a path's extension, and ClassifyIcon maps an extension to
 * an icon number.
 */
#include "viewer/intakerules.h"

#include <QtTest>

// Which hand-off texts the viewer takes in, and the icon each file gets.
class TestIntakeRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only the part after the last dot of the last path element counts: a dot in a folder name
    // gives no extension. Case is ignored, and a prefix of an accepted extension is not accepted.
    void acceptance_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no extension") << QStringLiteral("/a/b") << false;
        QTest::newRow("zip") << QStringLiteral("/a/b.zip") << false;
        QTest::newRow("jpeg") << QStringLiteral("/a/b.jpeg") << true;
        QTest::newRow("mpa") << QStringLiteral("/a/b.mpa") << true;
        QTest::newRow("lower-case mp3") << QStringLiteral("/a/song.mp3") << true;
        QTest::newRow("prefix of an entry") << QStringLiteral("/a/b.jp") << false;
        QTest::newRow("web page is not taken") << QStringLiteral("/a/b.html") << false;
        QTest::newRow("png is taken") << QStringLiteral("/a/b.PNG") << true;
        QTest::newRow("dot in a folder only") << QStringLiteral("/a.jpg/b") << false;
        QTest::newRow("two dots") << QStringLiteral("/a/b.zip.gif") << true;
    }

    void acceptance()
    {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        QCOMPARE(intake::IsAccepted(intake::FileExtension(path)), accepted);
    }

    // Only the text after the last dot in the file name is replaced by the given extension. A name
    // with no dot gets it appended, even when a folder name holds a dot.
    void newExtensionReplacesTheOld_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        QTest::newRow("upper case") << QStringLiteral("/p/x.JPEG") << QStringLiteral("/p/x.jpg");
        QTest::newRow("no extension") << QStringLiteral("/p.d/x") << QStringLiteral("/p.d/x.jpg");
        QTest::newRow("last dot") << QStringLiteral("/p/x.y.gif") << QStringLiteral("/p/x.y.jpg");
    }

    void newExtensionReplacesTheOld()
    {
        QFETCH(QString, path);
        QFETCH(QString, result);
        QCOMPARE(intake::WithExtension(path, QStringLiteral(".jpg")), result);
    }

    // Rows pin the number ClassifyIcon returns for each extension. Blanks around it and case do
    // not matter, and an empty extension gets the same number as an unknown one. The row names
    // mark the two cases where the result depends on which list is searched first, or on a match
    // inside a longer entry.
    void classifyIcon_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("icon");
        QTest::newRow("text") << QStringLiteral(".txt") << 11;
        QTest::newRow("ini, blanks around") << QStringLiteral(" .Ini ") << 11;
        QTest::newRow("streaming before the audio list") << QStringLiteral(".ra") << 10;
        QTest::newRow("document") << QStringLiteral(".RTF") << 7;
        QTest::newRow("slides") << QStringLiteral(".pps") << 8;
        QTest::newRow("database") << QStringLiteral(".dbf") << 9;
        QTest::newRow("empty") << QString() << 6;
        QTest::newRow("picture") << QStringLiteral(".jpg") << 1;
        QTest::newRow("PNG picture") << QStringLiteral(".png") << 1;
        QTest::newRow("video found inside .WMBP") << QStringLiteral(".wm") << 1;
        QTest::newRow("video") << QStringLiteral(".avi") << 3;
        QTest::newRow("sound") << QStringLiteral(".wav") << 2;
        QTest::newRow("web page") << QStringLiteral(".htm") << 0;
        QTest::newRow("other") << QStringLiteral(".zip") << 6;
    }

    void classifyIcon()
    {
        QFETCH(QString, extension);
        QFETCH(int, icon);
        QCOMPARE(intake::ClassifyIcon(extension), icon);
    }
};

QTEST_GUILESS_MAIN(TestIntakeRules)
#include "tst_intakerules.moc"
