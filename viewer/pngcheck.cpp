/*
 * Checks that a file is a complete, valid PNG picture by reading it once, chunk by chunk. The
 * header chunk is parsed into Header, and Rows works out from it the byte length of every row of
 * filtered data. Each IDAT piece is inflated by Inflater, whose RowChecker walks the output
 * through those rows. Every chunk's checksum is checked, the header must come first, and palette
 * pictures need their palette before any image data. Reaching a read or inflate bound ends the
 * walk early, with an answer that depends on whether any image data has been inflated.
 */
#include "viewer/pngcheck.h"

#include "viewer/pixellimit.h"

#include <QFile>
#include <QtEndian>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include <zlib.h>

namespace pngcheck {

namespace {

constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Chunk contents are read in pieces of at most this size, so an IDAT chunk of any length is
// checksummed and inflated without being held whole.
constexpr qint64 kPieceSize = 64 * 1024;
constexpr quint32 kHeaderLength = 13;

struct Header
{
    quint32 width = 0;
    quint32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    bool interlaced = false;
};

// Gives the samples per pixel of each colour type; palette pictures (3) store one index sample.
// Unknown types give 0, but ReadHeader refuses them before Rows calls this.
int Channels(int colourType)
{
    switch (colourType) {
    case 0:
    case 3:
        return 1;
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 0;
    }
}

// Gives the bit depths allowed for each colour type; an unknown colour type allows none.
bool ValidDepth(int colourType, int depth)
{
    switch (colourType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// Parses the 13 bytes of header content: big-endian width and height, then bit depth, colour type,
// compression and filter method (both must be 0) and interlace method (0 or 1).
bool ReadHeader(const QByteArray& data, Header& h)
{
    if (data.size() != kHeaderLength)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    h.width = qFromBigEndian<quint32>(p);
    h.height = qFromBigEndian<quint32>(p + 4);
    h.bitDepth = p[8];
    h.colourType = p[9];
    h.interlaced = p[12] == 1;
    return h.width > 0 && h.height > 0 && h.width <= 0x7FFFFFFFu && h.height <= 0x7FFFFFFFu &&
           ValidDepth(h.colourType, h.bitDepth) && p[10] == 0 && p[11] == 0 && p[12] <= 1;
}

// The rows of filtered image data the header announces: one group per pass
// (seven for an interlaced picture), each row a filter byte plus its pixels.
struct RowGroup
{
    qint64 rows;
    qint64 rowBytes; // filter byte included
};

std::vector<RowGroup> Rows(const Header& h)
{
    const qint64 bitsPerPixel = qint64(Channels(h.colourType)) * h.bitDepth;
    const auto group = [bitsPerPixel](qint64 width, qint64 height) {
        // A row is a filter byte plus its bits rounded up to whole bytes. Width 10 in 8-bit RGB
        // gives 1 + 240/8 = 31 bytes; width 10 with a 1-bit palette gives 1 + (10 + 7) / 8 = 3.
        return RowGroup{width > 0 ? height : 0, 1 + (width * bitsPerPixel + 7) / 8};
    };
    if (!h.interlaced)
        return {group(h.width, h.height)};
    // Adam7 passes, as first column and row, then column step and row step. Each pass size is a
    // rounded-up division: in a 3 x 3 picture, pass 1 has width (3 - 4 + 7) / 8 = 0, so that pass
    // holds no bytes, not even filter bytes, and is left out.
    static constexpr int start[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    static constexpr int step[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    std::vector<RowGroup> groups;
    for (int pass = 0; pass < 7; ++pass) {
        const qint64 w = (qint64(h.width) - start[pass][0] + step[pass][0] - 1) / step[pass][0];
        const qint64 rows = (qint64(h.height) - start[pass][1] + step[pass][1] - 1) / step[pass][1];
        if (w > 0 && rows > 0)
            groups.push_back(group(w, rows));
    }
    return groups;
}

// Follows the inflated bytes through the announced rows and checks that each
// row starts with a filter type of 0 to 4 and that nothing runs over.
class RowChecker
{
public:
    explicit RowChecker(std::vector<RowGroup> groups) : m_groups(std::move(groups)) {}

    bool Consume(const uchar* data, qint64 size)
    {
        // Counted before the checks, so Consumed also includes the bytes of a refused call.
        m_consumed += size;
        while (size > 0) {
            if (m_group >= m_groups.size())
                return false; // more data than the header announces
            const RowGroup& g = m_groups[m_group];
            // Every row begins with its filter byte, and only types 0 to 4 exist.
            if (m_offsetInRow == 0 && data[0] > 4)
                return false;
            const qint64 take = qMin(size, g.rowBytes - m_offsetInRow);
            data += take;
            size -= take;
            m_offsetInRow += take;
            if (m_offsetInRow == g.rowBytes) {
                m_offsetInRow = 0;
                if (++m_row == g.rows) {
                    m_row = 0;
                    ++m_group;
                }
            }
        }
        return true;
    }
    // True only when every announced row has been filled exactly.
    bool Complete() const { return m_group == m_groups.size(); }
    qint64 Consumed() const { return m_consumed; }

private:
    std::vector<RowGroup> m_groups;
    qint64 m_consumed = 0;
    size_t m_group = 0;
    qint64 m_row = 0;
    qint64 m_offsetInRow = 0;
};

class Inflater
{
public:
    explicit Inflater(std::vector<RowGroup> rows) : m_rows(std::move(rows))
    {
        // m_stream is zero-initialised so that zlib uses its default allocator. If initialisation
        // fails, m_ok stays false and every Feed returns false.
        m_ok = inflateInit(&m_stream) == Z_OK;
    }
    ~Inflater() { inflateEnd(&m_stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool Feed(const QByteArray& compressed)
    {
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
        m_stream.avail_in = uInt(compressed.size());
        // The output buffer is reused each round, and its bytes go to the row checker before they
        // are overwritten. Once the zlib stream has ended, the rest of the input is left unread.
        while (m_ok && !m_ended && m_stream.avail_in > 0) {
            m_stream.next_out = m_out.data();
            m_stream.avail_out = uInt(m_out.size());
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END)
                m_ok = false;
            else if (!m_rows.Consume(m_out.data(), qint64(m_out.size() - m_stream.avail_out)))
                m_ok = false;
            m_ended = status == Z_STREAM_END;
        }
        return m_ok;
    }
    bool Complete() const { return m_ok && m_ended && m_rows.Complete(); }
    qint64 Inflated() const { return m_rows.Consumed(); }

private:
    z_stream m_stream{};
    std::array<uchar, 32 * 1024> m_out{};
    RowChecker m_rows;
    bool m_ok = false;
    bool m_ended = false;
};

bool IsChunkName(const QByteArray& type)
{
    for (char c : type)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

// An upper-case first letter marks a critical chunk.
bool IsCritical(const QByteArray& type)
{
    return type.at(0) >= 'A' && type.at(0) <= 'Z';
}

} // namespace

bool IsPng(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray signature = file.read(8);
    if (signature.size() != 8 ||
        std::memcmp(signature.constData(), kSignature.data(), kSignature.size()) != 0)
        return false;
    Header header;
    std::unique_ptr<Inflater> inflater;
    bool palette = false;
    const auto boundReached = [&file, &inflater] {
        return file.pos() >= kMaxReadBytes ||
               (inflater && inflater->Inflated() >= kMaxInflatedBytes);
    };
    // Valid as far as the bounds let it be read, image data included: a PNG
    // picture.
    const auto validSoFar = [&inflater] { return inflater && inflater->Inflated() > 0; };
    // first is true only for the first chunk, which must be IHDR. The same test refuses an IHDR
    // anywhere later.
    for (bool first = true;; first = false) {
        // Bounds are checked before each chunk and each piece, so reaching one ends the check
        // through validSoFar instead of reading on. A file that reaches a bound with only its
        // header read is not PNG.
        if (boundReached())
            return validSoFar();
        const QByteArray head = file.read(8);
        if (head.size() != 8)
            return false;
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        const QByteArray type = head.mid(4);
        if (length > 0x7FFFFFFFu || !IsChunkName(type) || first != (type == "IHDR"))
            return false;
        // The header is the one chunk kept in memory: any other length is
        // refused before a byte of it is read.
        if (type == "IHDR" && length != kHeaderLength)
            return false;
        // Palette image data needs a PLTE chunk first. An IDAT before IHDR fails further down,
        // because no inflater exists yet.
        if (type == "IDAT" && header.colourType == 3 && !palette)
            return false;
        // The checksum covers the chunk type and content, not the length.
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.constData()), 4);
        QByteArray content; // kept only for the small header chunk
        for (qint64 left = length; left > 0;) {
            if (boundReached())
                return validSoFar();
            const QByteArray piece = file.read(qMin(left, kPieceSize));
            // An empty read means the file ends inside the chunk.
            if (piece.isEmpty())
                return false;
            left -= piece.size();
            crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.constData()), uInt(piece.size()));
            if (type == "IDAT") {
                if (!inflater || !inflater->Feed(piece))
                    return false;
            } else if (type == "IHDR") {
                content += piece;
            }
        }
        const QByteArray stored = file.read(4);
        if (stored.size() != 4 || qFromBigEndian<quint32>(stored.constData()) != quint32(crc))
            return false;
        if (type == "IHDR") {
            // A picture over the pixel limit is refused here, before any inflater is built, so
            // none of its data is inflated.
            if (!ReadHeader(content, header) || !WithinPixelLimit(header.width, header.height))
                return false;
            inflater = std::make_unique<Inflater>(Rows(header));
        } else if (type == "PLTE") {
            palette = true;
        } else if (type == "IEND") {
            // IEND ends the check. By then the image data must have ended as a zlib stream and
            // filled every announced row.
            return inflater && inflater->Complete();
        } else if (type != "IDAT" && IsCritical(type)) {
            return false; // a critical chunk no decoder knows
        }
    }
}

} // namespace pngcheck
