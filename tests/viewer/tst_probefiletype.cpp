/*
 * Tests ProbeFileType, which returns the extension a file should carry judged by its content, and
 * also the JPEG decoder's scaling and pixel limit. Inputs come from the viewerfixtures generators
 * and are written with Put into fresh sandbox folders. A name whose extension already fits its
 * content is kept in its own case. A mismatch gets the content's extension in lower case, and
 * content that cannot be confirmed keeps the name's extension. The huge-file test measures reading
 * through the kernel's per-process count, so it runs only where /proc/self/io is readable.
 */
#include "tests/support/sandbox.h"
#include "tests/viewer/viewerfixtures.h"
#include "viewer/jpegcodec.h"
#include "viewer/probefiletype.h"

#include <QtEndian>
#include <QtTest>

#include <optional>

using namespace viewerfixtures;

namespace {

// The bytes this process has read from files so far, as the kernel counts them.
std::optional<qint64> BytesReadSoFar()
{
    // rchar counts the bytes the process got from read calls of any kind, so a difference between
    // two readings covers everything read in between, including this file itself.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return std::nullopt;
    // mid(6) drops the six characters of the rchar: label before the number.
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    // A missing rchar line gives nullopt, the same as an unreadable file, and the test that uses
    // this then skips.
    return std::nullopt;
}

// A JPEG picture with megabytes of metadata before its scan, as some
// cameras write them.
QByteArray JpegWithMetadata(int segments)
{
    const QByteArray picture = Jpeg(QSize(8, 8));
    // The segments go right after the picture's first two bytes, ahead of everything else in it,
    // so the probe must pass them all to reach the rest.
    QByteArray bytes = picture.left(2);
    // Each segment is 4 bytes plus 65533 filler bytes, 65537 in all; the 64 used by the probe
    // table add 64 × 65537 = 4,194,368 bytes.
    for (int i = 0; i < segments; ++i)
        bytes += QByteArray("\xFF\xE1\xFF\xFF", 4) + QByteArray(0xFFFF - 2, 'x');
    return bytes + picture.mid(2);
}

QByteArray Be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray ValidPng()
{
    return Png(QSize(40, 30));
}

// The same PNG with one byte changed at the given distance from its end.
QByteArray PngWithByteFromEnd(qsizetype fromEnd, char value)
{
    QByteArray bytes = ValidPng();
    // fromEnd counts back from the end: 1 is the last byte.
    bytes[bytes.size() - fromEnd] = value;
    return bytes;
}

QByteArray PngWithImageData(const QByteArray& raw)
{
    // Going by the rows below, this header leaves room for exactly 6 raw bytes of rows: 5 and 7
    // are refused and 6 is accepted.
    const QByteArray header =
        QByteArray::fromHex("0000000200000002") + QByteArray("\x08\x00\x00\x00\x00", 5);
    // qCompress puts a 4-byte length before the zlib stream; mid(4) drops it, leaving the bare
    // stream a PNG image data chunk holds.
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header) +
           PngChunk("IDAT", qCompress(raw).mid(4)) + PngChunk("IEND", {});
}

} // namespace

// The content probe: which extension a file's content asks for.
class TestProbeFileType : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void probe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("extension");

        QTest::newRow("JPEG as .JPEG keeps its name")
            << QStringLiteral("x.JPEG") << Jpeg(QSize(8, 8)) << QStringLiteral(".JPEG");
        QTest::newRow("JPEG as .jpe keeps its name")
            << QStringLiteral("x.jpe") << Jpeg(QSize(8, 8)) << QStringLiteral(".jpe");
        QTest::newRow("JPEG as .png")
            << QStringLiteral("x.png") << Jpeg(QSize(8, 8)) << QStringLiteral(".jpg");
        QTest::newRow("JPEG as .bmp")
            << QStringLiteral("x.bmp") << Jpeg(QSize(8, 8)) << QStringLiteral(".jpg");
        QTest::newRow("JPEG with 4 MB of metadata")
            << QStringLiteral("x.jpeg") << JpegWithMetadata(64) << QStringLiteral(".jpeg");
        QTest::newRow("camera's IMG_1.JPG keeps its name")
            << QStringLiteral("IMG_1.JPG") << Jpeg(QSize(8, 8)) << QStringLiteral(".JPG");
        QTest::newRow("PNG as .Png keeps its name")
            << QStringLiteral("x.Png") << ValidPng() << QStringLiteral(".Png");
        // A JPEG cut after 700 bytes is still taken as JPEG, while every cut or damaged PNG below
        // keeps .gif: a JPEG is recognised without its full data, but a PNG must be whole.
        QTest::newRow("JPEG header only, data cut")
            << QStringLiteral("x.gif") << Jpeg(QSize(64, 64)).left(700) << QStringLiteral(".jpg");
        QTest::newRow("PNG as .gif")
            << QStringLiteral("x.gif") << ValidPng() << QStringLiteral(".png");
        QTest::newRow("GIF keeps its name")
            << QStringLiteral("x.gif") << Gif(QSize(4, 4)) << QStringLiteral(".gif");
        QTest::newRow("BMP keeps its name")
            << QStringLiteral("x.BMP") << Bmp(QSize(4, 4)) << QStringLiteral(".BMP");
        // Empty and text files give no content kind, so their names stay as they are.
        QTest::newRow("zero bytes")
            << QStringLiteral("x.jpg") << QByteArray() << QStringLiteral(".jpg");
        QTest::newRow("text") << QStringLiteral("x.mp3") << QByteArray("just some words\n")
                              << QStringLiteral(".mp3");

        // From here on, the content starts like a PNG but fails a check the probe makes further
        // in, so the name's extension stays.
        QTest::newRow("PNG cut short")
            << QStringLiteral("x.gif") << ValidPng().chopped(20) << QStringLiteral(".gif");
        QTest::newRow("PNG checksum wrong")
            << QStringLiteral("x.gif") << PngWithByteFromEnd(14, 'x') << QStringLiteral(".gif");
        QTest::newRow("PNG without IEND")
            << QStringLiteral("x.gif") << ValidPng().chopped(12) << QStringLiteral(".gif");
        QTest::newRow("PNG data short of its rows")
            << QStringLiteral("x.gif") << PngWithImageData(QByteArray(5, '\0'))
            << QStringLiteral(".gif");
        QTest::newRow("PNG data beyond its rows")
            << QStringLiteral("x.gif") << PngWithImageData(QByteArray(7, '\0'))
            << QStringLiteral(".gif");
        QTest::newRow("PNG bad filter byte")
            << QStringLiteral("x.gif") << PngWithImageData(QByteArray("\x05\0\0\0\0\0", 6))
            << QStringLiteral(".gif");
        QTest::newRow("PNG exact rows")
            << QStringLiteral("x.gif") << PngWithImageData(QByteArray(6, '\0'))
            << QStringLiteral(".png");
        // A PNG declaring this many pixels is not confirmed, so the name stays .gif.
        QTest::newRow("PNG declaring 30000 x 30000")
            << QStringLiteral("x.gif") << PngDeclaring(QSize(30000, 30000))
            << QStringLiteral(".gif");

        // The remaining kinds are recognised from their opening bytes. A match gives the kind's
        // extension, unless the name already carries one of its extensions, in any case.
        QTest::newRow("TIFF as .jpg") << QStringLiteral("x.jpg") << QByteArray("II*\0\x08\0\0\0", 8)
                                      << QStringLiteral(".tif");
        QTest::newRow("TIFF as .TIFF keeps it")
            << QStringLiteral("x.TIFF") << QByteArray("MM\0*\0\0\0\x08", 8)
            << QStringLiteral(".TIFF");
        QTest::newRow("Photoshop")
            << QStringLiteral("x.bmp") << QByteArray("8BPS\0\x01", 6) + QByteArray(20, '\0')
            << QStringLiteral(".psd");
        QTest::newRow("grey any-map")
            << QStringLiteral("x.bmp") << QByteArray("P5\n2 2\n255\n\0\0\0\0", 15)
            << QStringLiteral(".pgm");
        QTest::newRow("any-map as .ppm keeps it")
            << QStringLiteral("x.ppm") << QByteArray("P6 1 1 255 abc") << QStringLiteral(".ppm");
        QTest::newRow("Photo CD") << QStringLiteral("x.bmp") << QByteArray(0x800, '\0') + "PCD_IPI"
                                  << QStringLiteral(".pcd");
        QTest::newRow("SGI") << QStringLiteral("x.bmp") << QByteArray("\x01\xDA\x00\x01\x00\x02", 6)
                             << QStringLiteral(".sgi");
        QTest::newRow("EPS") << QStringLiteral("x.bmp") << QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n")
                             << QStringLiteral(".eps");
    }

    void probe()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, extension);
        // Each row gets a fresh folder, so a file left by one row never meets the next.
        const QString dir = testsupport::FreshFolder(QStringLiteral("probe"));
        QCOMPARE(ProbeFileType(Put(dir, name, content)), extension);
    }

    // A file that starts like a picture and runs on for hundreds of
    // megabytes (sparse here, so it costs no disk) is read only in part: the
    // probe runs while the window waits for it.
    void hugeFilesAreReadOnlyInPart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("extension");
        const QByteArray signature("\x89PNG\r\n\x1A\n", 8);
        // mid(8, 25) takes the 25 bytes after the 8-byte signature of a small valid PNG, to place
        // ahead of the oversized chunk.
        const QByteArray header = PngDeclaring(QSize(16, 16)).mid(8, 25);
        // Each head is followed by zeros up to 256 MB; none can be confirmed, so every row keeps
        // .gif.
        QTest::newRow("JPEG start, then nothing but zeros")
            << QStringLiteral("x.gif") << QByteArray("\xFF\xD8", 2) << QStringLiteral(".gif");
        QTest::newRow("PNG header declaring 256 MB")
            << QStringLiteral("x.gif") << signature + Be32(256 * 1024 * 1024) + "IHDR"
            << QStringLiteral(".gif");
        QTest::newRow("PNG chunk running on")
            << QStringLiteral("x.gif") << signature + header + Be32(0x7FFFFFF0) + "tEXt"
            << QStringLiteral(".gif");
    }

    void hugeFilesAreReadOnlyInPart()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, head);
        QFETCH(QString, extension);
        // The probe may read at most a quarter of the 256 MB file, that is 64 MB.
        constexpr qint64 kFileSize = 256 * 1024 * 1024;
        constexpr qint64 kReadBound = 64 * 1024 * 1024;
        const QString path = Put(testsupport::FreshFolder(QStringLiteral("huge")), name, head);
        {
            QFile file(path);
            // resize extends the file with a hole, so the zeros after the head are not written to
            // disk; the file is closed before the probe opens it.
            QVERIFY(file.resize(kFileSize));
        }
        const std::optional<qint64> before = BytesReadSoFar();
        if (!before)
            QSKIP("the kernel gives no read count here");
        QCOMPARE(ProbeFileType(path), extension);
        // The second reading is taken to succeed, as the first did.
        const qint64 read = *BytesReadSoFar() - *before;
        QVERIFY2(read < kReadBound, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
    }

    void missingFileKeepsItsExtension()
    {
        QCOMPARE(ProbeFileType(testsupport::FreshFolder(QStringLiteral("gone")) +
                               QStringLiteral("/x.JPG")),
                 QStringLiteral(".JPG"));
    }

    // Large pictures come out of the decoder scaled by a power of two, never
    // below the size asked for; the full size is reported either way.
    void decoderScalesDown_data()
    {
        // atLeast is the least size asked for; an empty QSize asks for the whole picture.
        QTest::addColumn<QSize>("atLeast");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("whole") << QSize() << QSize(1600, 1200);
        // From 1600 × 1200, an eighth is 200 × 150, which covers 200 × 100. A width of 201 is more
        // than an eighth gives, so the next step, a quarter at 400 × 300, is used. A request
        // beyond the picture gives the whole picture, never more.
        QTest::newRow("an eighth") << QSize(200, 100) << QSize(200, 150);
        QTest::newRow("a quarter") << QSize(201, 100) << QSize(400, 300);
        QTest::newRow("larger than the picture") << QSize(4000, 4000) << QSize(1600, 1200);
    }

    void decoderScalesDown()
    {
        QFETCH(QSize, atLeast);
        QFETCH(QSize, decoded);
        const QString path = Put(testsupport::FreshFolder(QStringLiteral("scale")),
                                 QStringLiteral("big.jpg"), Jpeg(QSize(1600, 1200)));
        const jpegcodec::TDecoded result = jpegcodec::Decode(path, atLeast);
        QCOMPARE(result.image.size(), decoded);
        // naturalSize is the size the file declares, whatever scale was decoded.
        QCOMPARE(result.naturalSize, QSize(1600, 1200));
    }

    void decoderRefusesPicturesOverThePixelLimit()
    {
        const QString path = Put(testsupport::FreshFolder(QStringLiteral("huge")),
                                 QStringLiteral("huge.jpg"), JpegDeclaring(QSize(30000, 30000)));
        // A picture over the pixel limit yields a null image, but its declared size is still
        // reported.
        const jpegcodec::TDecoded result = jpegcodec::Decode(path, QSize(400, 300));
        QVERIFY(result.image.isNull());
        QCOMPARE(result.naturalSize, QSize(30000, 30000));
    }
};

QTEST_GUILESS_MAIN(TestProbeFileType)
#include "tst_probefiletype.moc"
