#include "tests/viewer/viewerfixtures.h"

#include "tests/support/sandbox.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

namespace viewerfixtures {

namespace {

QByteArray Encode(QSize size, QColor colour, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray Le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray Be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray RiffChunk(const QByteArray& id, const QByteArray& data)
{
    QByteArray chunk = id + Le32(quint32(data.size())) + data;
    if (data.size() % 2)
        chunk += '\0';
    return chunk;
}

} // namespace

QByteArray Jpeg(QSize size, QColor colour)
{
    return Encode(size, colour, "JPG");
}

QByteArray Png(QSize size, QColor colour)
{
    return Encode(size, colour, "PNG");
}

QByteArray Bmp(QSize size)
{
    return Encode(size, Qt::darkYellow, "BMP");
}

QByteArray Gif(QSize size)
{
    // Qt writes no GIF: a minimal one-colour GIF87a by hand.
    QByteArray gif("GIF87a");
    gif += char(size.width() & 0xFF);
    gif += char(size.width() >> 8);
    gif += char(size.height() & 0xFF);
    gif += char(size.height() >> 8);
    gif += QByteArray("\x80\x00\x00", 3);             // global table of two colours
    gif += QByteArray("\xFF\x00\x00\x00\x00\xFF", 6); // red, blue
    gif += ',';
    gif += QByteArray(4, '\0');
    gif += char(size.width() & 0xFF);
    gif += char(size.width() >> 8);
    gif += char(size.height() & 0xFF);
    gif += char(size.height() >> 8);
    gif += '\0';
    gif += QByteArray("\x02\x02\x44\x01\x00", 5); // a clear code and colour 0, then end
    gif += ';';
    return gif;
}

QByteArray JpegDeclaring(QSize declared)
{
    QByteArray bytes = Jpeg(QSize(16, 16));
    // The first baseline frame header: FF C0, length, precision, height, width.
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        qFatal("no frame header in the JPEG fixture");
    bytes[sof + 5] = char(declared.height() >> 8);
    bytes[sof + 6] = char(declared.height() & 0xFF);
    bytes[sof + 7] = char(declared.width() >> 8);
    bytes[sof + 8] = char(declared.width() & 0xFF);
    return bytes;
}

QByteArray PngChunk(const QByteArray& type, const QByteArray& data)
{
    const QByteArray body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
    return Be32(quint32(data.size())) + body + Be32(quint32(crc));
}

QByteArray PngDeclaring(QSize declared)
{
    const QByteArray header = Be32(quint32(declared.width())) + Be32(quint32(declared.height())) +
                              QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header) +
           PngChunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4)) + PngChunk("IEND", {});
}

QByteArray Ico(QSize size)
{
    return Encode(size, Qt::darkGreen, "ICO");
}

QByteArray PngIcon(QSize size)
{
    const QByteArray png = Png(size);
    QByteArray icon("\0\0\x01\0\x01\0", 6); // an icon directory of one entry
    icon += char(size.width() >= 256 ? 0 : size.width());
    icon += char(size.height() >= 256 ? 0 : size.height());
    icon += QByteArray("\0\0\x01\0\x20\0", 6); // no palette, one plane, 32 bits
    icon += Le32(quint32(png.size()));
    icon += Le32(22); // the picture follows the directory
    return icon + png;
}

QByteArray Ani(const QList<QColor>& frames, quint32 declaredFrames, quint32 declaredSteps,
               quint32 jiffies)
{
    QList<QByteArray> icons;
    for (const QColor& colour : frames)
        icons << Encode(QSize(32, 32), colour, "ICO");
    return AniOfIcons(icons, declaredFrames, declaredSteps, jiffies);
}

QByteArray AniOfIcons(const QList<QByteArray>& icons, quint32 declaredFrames, quint32 declaredSteps,
                      quint32 jiffies)
{
    QByteArray header;
    for (quint32 v : {36u, declaredFrames, declaredSteps, 0u, 0u, 0u, 0u, jiffies, 1u})
        header += Le32(v);
    QByteArray list("fram");
    for (const QByteArray& icon : icons)
        list += RiffChunk("icon", icon);
    const QByteArray body =
        QByteArray("ACON") + RiffChunk("anih", header) + RiffChunk("LIST", list);
    return QByteArray("RIFF") + Le32(quint32(body.size())) + body;
}

QString Put(const QString& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir + u'/' + name;
    testsupport::WriteFile(path, bytes);
    return path;
}

} // namespace viewerfixtures
