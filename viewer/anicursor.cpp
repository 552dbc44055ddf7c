#include "viewer/anicursor.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

namespace anicursor {

namespace {

// One jiffy is 1/60 s; a rate of 0 would spin the timer, so it is raised.
constexpr int kDefaultJiffies = 10;
constexpr int kMinDelayMs = 16;

struct Chunk
{
    QByteArray id;
    QByteArray data;
};

// The chunks of a RIFF body, each padded to an even size; stops at the first
// chunk that runs past the end.
QList<Chunk> Chunks(const QByteArray& body)
{
    QList<Chunk> chunks;
    qsizetype at = 0;
    while (body.size() - at >= 8) {
        const quint32 size = qFromLittleEndian<quint32>(body.constData() + at + 4);
        if (size > quint32(body.size() - at - 8))
            break;
        chunks.append({body.mid(at, 4), body.mid(at + 8, size)});
        at += 8 + qsizetype(size) + (size & 1);
    }
    return chunks;
}

QList<quint32> Numbers(const QByteArray& data, int limit)
{
    QList<quint32> numbers;
    for (qsizetype at = 0; at + 4 <= data.size() && numbers.size() < limit; at += 4)
        numbers.append(qFromLittleEndian<quint32>(data.constData() + at));
    return numbers;
}

struct FrameSize
{
    qint64 width;
    qint64 height;
};

// The size of the image Qt's icon reader decodes from an icon or cursor
// resource (the first of its directory), read from the directory entry and
// from the image's own PNG or bitmap header; the larger of the two counts.
// Nothing when the headers are not all there, as the reader would fail.
std::optional<FrameSize> DeclaredFrameSize(const QByteArray& icon)
{
    constexpr qsizetype kDirectorySize = 6;
    constexpr qsizetype kEntrySize = 16;
    constexpr qsizetype kPngHeadSize = 24;    // signature, IHDR length and type, width, height
    constexpr qsizetype kBitmapHeadSize = 12; // header size, width, height
    if (icon.size() < kDirectorySize + kEntrySize)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(icon.constData());
    if (qFromLittleEndian<quint16>(bytes + 4) == 0)
        return std::nullopt;
    const uchar* entry = bytes + kDirectorySize;
    FrameSize size{entry[0] ? entry[0] : 256, entry[1] ? entry[1] : 256};
    const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
    if (offset > quint32(icon.size()))
        return std::nullopt;
    const QByteArray image = icon.mid(offset);
    const auto* head = reinterpret_cast<const uchar*>(image.constData());
    if (image.startsWith("\x89PNG")) {
        if (image.size() < kPngHeadSize)
            return std::nullopt;
        size.width = qMax<qint64>(size.width, qFromBigEndian<quint32>(head + 16));
        size.height = qMax<qint64>(size.height, qFromBigEndian<quint32>(head + 20));
    } else {
        if (image.size() < kBitmapHeadSize)
            return std::nullopt;
        // The bitmap's height covers the picture and its mask.
        size.width = qMax<qint64>(size.width, qAbs(qint64(qFromLittleEndian<qint32>(head + 4))));
        size.height =
            qMax<qint64>(size.height, qAbs(qint64(qFromLittleEndian<qint32>(head + 8))) / 2);
    }
    return size;
}

QImage DecodeFrame(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    // Cursor frames are icons with a hot spot; Qt reads both as "ico".
    QImageReader reader(&buffer, "ico");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

std::optional<TAniCursor> Parse(const QByteArray& bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "ACON")
        return std::nullopt;
    TAniCursor cursor;
    quint32 headerSteps = 0;
    quint32 headerRate = kDefaultJiffies;
    QList<quint32> rates;
    QList<quint32> sequence;
    qint64 pixels = 0;
    for (const Chunk& chunk : Chunks(bytes.mid(12))) {
        if (chunk.id == "anih" && chunk.data.size() >= 36) {
            headerSteps = qFromLittleEndian<quint32>(chunk.data.constData() + 8);
            headerRate = qFromLittleEndian<quint32>(chunk.data.constData() + 28);
        } else if (chunk.id == "rate") {
            rates = Numbers(chunk.data, kMaxSteps);
        } else if (chunk.id == "seq ") {
            sequence = Numbers(chunk.data, kMaxSteps);
        } else if (chunk.id == "LIST" && chunk.data.startsWith("fram")) {
            for (const Chunk& frame : Chunks(chunk.data.mid(4))) {
                if (frame.id != "icon" || cursor.frames.size() >= kMaxFrames)
                    continue;
                const std::optional<FrameSize> size = DeclaredFrameSize(frame.data);
                if (!size)
                    continue;
                if (size->width > kMaxFrameSide || size->height > kMaxFrameSide)
                    return std::nullopt;
                pixels += size->width * size->height;
                if (pixels > kMaxAnimationPixels)
                    return std::nullopt;
                const QImage image = DecodeFrame(frame.data);
                if (!image.isNull())
                    cursor.frames.append(image);
            }
        }
    }
    if (cursor.frames.isEmpty())
        return std::nullopt;
    const qsizetype stepCount = !sequence.isEmpty() ? sequence.size()
                                : headerSteps > 0   ? qMin<qsizetype>(headerSteps, kMaxSteps)
                                                    : cursor.frames.size();
    for (qsizetype step = 0; step < stepCount; ++step) {
        const quint32 frame = step < sequence.size() ? sequence.at(step) : quint32(step);
        const quint32 jiffies = step < rates.size() ? rates.at(step) : headerRate;
        cursor.steps.append(int(frame % quint32(cursor.frames.size())));
        cursor.delaysMs.append(qMax(kMinDelayMs, int(qMin<quint32>(jiffies, 60 * 60) * 1000 / 60)));
    }
    return cursor;
}

std::optional<TAniCursor> Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return std::nullopt;
    return Parse(file.readAll());
}

} // namespace anicursor
