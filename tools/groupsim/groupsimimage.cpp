/*
 * Builds each served picture from scratch: a 64x48 image of four coloured quadrants and one white
 * square derived from the id, encoded as JPEG or PNG. The file is then grown to the requested size
 * with comment data that a decoder skips. JPEG padding is split into comment segments placed after
 * the JFIF header. PNG padding is one tEXt chunk placed before the final IEND chunk.
 */
#include "tools/groupsim/groupsimimage.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr qint64 kJpegSegmentMax = 65537; // marker, length and 65533 bytes of comment

QImage picture(int id)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Example: id 3 gives hue 141, and the other quadrants use hues 231, 321 and 51.
    const int hue = (id * 47) % 360;
    const QRgb colours[4] = {QColor::fromHsv(hue, 200, 230).rgb(),
                             QColor::fromHsv((hue + 90) % 360, 180, 200).rgb(),
                             QColor::fromHsv((hue + 180) % 360, 160, 220).rgb(),
                             QColor::fromHsv((hue + 270) % 360, 220, 180).rgb()};
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int quadrant = (x >= kWidth / 2 ? 1 : 0) + (y >= kHeight / 2 ? 2 : 0);
            // A white square placed by the id tells pictures apart at a glance.
            const bool mark = x / 16 == id % 4 && y / 16 == (id / 4) % 3;
            line[x] = mark ? qRgb(255, 255, 255) : colours[quadrant];
        }
    }
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 85);
    return bytes;
}

QByteArray filler(qint64 size)
{
    static const QByteArray pattern = QByteArrayLiteral("groupsim picture padding. ");
    QByteArray out;
    out.reserve(size);
    while (out.size() < size)
        out += pattern;
    out.truncate(size);
    return out;
}

QByteArray paddedJpeg(const QByteArray& base, qint64 wanted)
{
    // Comment segments go after the JFIF header, which must follow SOI.
    int at = 2;
    // When an APP0 segment follows SOI, its big-endian length counts its own two length bytes, so
    // a length of 16 puts the insertion point at 20.
    if (base.size() > 6 && static_cast<uchar>(base[2]) == 0xFF &&
        static_cast<uchar>(base[3]) == 0xE0)
        at = 4 + qFromBigEndian<quint16>(base.constData() + 4);
    // At least one 4-byte empty comment is always added, so a wanted size below the base size
    // yields the base size plus 4.
    qint64 padding = std::max<qint64>(4, wanted - base.size());
    QByteArray segments;
    segments.reserve(padding);
    while (padding > 0) {
        qint64 size = std::min(padding, kJpegSegmentMax);
        // Keeps the last segment at least 4 bytes long: a padding of 65539 would leave 2, so this
        // segment shrinks to 65533 and the last one gets 6.
        if (padding - size > 0 && padding - size < 4)
            size -= 4;
        segments += char(0xFF);
        segments += char(0xFE);
        const quint16 length = qToBigEndian<quint16>(static_cast<quint16>(size - 2));
        segments.append(reinterpret_cast<const char*>(&length), 2);
        segments += filler(size - 4);
        padding -= size;
    }
    return base.left(at) + segments + base.mid(at);
}

QByteArray paddedPng(const QByteArray& base, qint64 wanted)
{
    static const QByteArray keyword = QByteArrayLiteral("Comment");
    // The length, type and CRC fields take 12 bytes, plus the keyword and its NUL separator.
    const qint64 overhead = 12 + keyword.size() + 1;
    const qint64 text = std::max<qint64>(0, wanted - base.size() - overhead);
    QByteArray body = QByteArrayLiteral("tEXt") + keyword + '\0' + filler(text);
    QByteArray chunk;
    const quint32 length = qToBigEndian<quint32>(static_cast<quint32>(body.size() - 4));
    chunk.append(reinterpret_cast<const char*>(&length), 4);
    chunk += body;
    // The CRC covers the chunk type and data but not the length field, as PNG requires.
    const quint32 crc = qToBigEndian<quint32>(static_cast<quint32>(crc32(
        0, reinterpret_cast<const Bytef*>(body.constData()), static_cast<uInt>(body.size()))));
    chunk.append(reinterpret_cast<const char*>(&crc), 4);
    // Before IEND, the last 12 bytes of every PNG.
    return base.left(base.size() - 12) + chunk + base.right(12);
}

} // namespace

QByteArray GroupSimImage::Make(GroupSimImageKind kind, qint64 bytes, int id)
{
    const QImage image = picture(id);
    // Any kind other than Png is encoded as JPEG.
    if (kind == GroupSimImageKind::Png)
        return paddedPng(encoded(image, "PNG"), bytes);
    return paddedJpeg(encoded(image, "JPG"), bytes);
}
