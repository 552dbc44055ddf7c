/*
 * Tests the pictureend rule on both of its paths. One path checks the first kHeadBytes and last
 * kTailBytes of the bytes; the other checks the same bytes written to a file, and both must give
 * the same answer. A JPEG passes when it ends with eoi, even when zeros or a camera trailer
 * follow. A PNG passes when it ends with iend, cut files fail, and a format it does not know
 * passes.
 */
#include "tests/support/sandbox.h"
#include "web/pictureend.h"

#include <QtTest>

// The one rule of a picture's end, as a transfer and the archive check both
// ask it: what a cut leaves fails, what cameras write after the end passes.
class TestPictureEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsAsItsFormatEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ends");
        const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(3000, 'j');
        const QByteArray eoi("\xFF\xD9", 2);
        const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(3000, 'p');
        const QByteArray iend("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
        QTest::newRow("JPEG") << jpeg + eoi << true;
        QTest::newRow("JPEG padded with zeros") << jpeg + eoi + QByteArray(64, '\0') << true;
        QTest::newRow("JPEG with a camera's trailer") << jpeg + eoi + QByteArray(200, 't') << true;
        QTest::newRow("JPEG cut") << jpeg << false;
        QTest::newRow("PNG") << png + iend << true;
        // Only the first 6 bytes of iend remain, so the full chunk is missing from the tail.
        QTest::newRow("PNG cut") << png + iend.left(6) << false;
        // No end rule applies to this format, so it passes.
        QTest::newRow("another kind") << QByteArray("GIF89a") + QByteArray(100, 'g') << true;
    }

    void endsAsItsFormatEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ends);
        // For bytes shorter than kHeadBytes or kTailBytes, left and right return the whole array.
        QCOMPARE(pictureend::EndsAsItsFormatEnds(bytes.left(pictureend::kHeadBytes),
                                                 bytes.right(pictureend::kTailBytes)),
                 ends);
        const QString path =
            testsupport::FreshFolder(QStringLiteral("end")) + QStringLiteral("/picture");
        testsupport::WriteFile(path, bytes);
        QCOMPARE(pictureend::FileEndsAsItsFormatEnds(path), ends);
    }
};

QTEST_GUILESS_MAIN(TestPictureEnd)
#include "tst_pictureend.moc"
