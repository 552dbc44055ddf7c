/*
 * Recognises picture formats from the first bytes of a file. Probe runs a fixed sequence of
 * signature tests and returns the first match with its name and extensions. Byte reads past the
 * end as 0, so a head too short for a test fails it instead of being read out of range.
 */
#include "viewer/signatureprobe.h"

#include <QtEndian>

namespace signatureprobe {

namespace {

quint8 Byte(const QByteArray& head, qsizetype at)
{
    return at < head.size() ? quint8(head.at(at)) : 0;
}

bool IsTiff(const QByteArray& h)
{
    // QByteArrayLiteral keeps the embedded NUL in the comparison, where a plain C string would end
    // at it. The two forms are the little-endian and big-endian byte orders.
    return h.startsWith(QByteArrayLiteral("II*\0")) || h.startsWith(QByteArrayLiteral("MM\0*"));
}

// Autodesk Animator cels and pictures: a little-endian 0x9119 and a
// non-empty size.
bool IsAutodesk(const QByteArray& h)
{
    return h.size() >= 32 && Byte(h, 0) == 0x19 && Byte(h, 1) == 0x91 &&
           qFromLittleEndian<quint16>(h.constData() + 2) > 0 &&
           qFromLittleEndian<quint16>(h.constData() + 4) > 0;
}

// Encapsulated PostScript, as text or in its binary wrapper.
bool IsEps(const QByteArray& h)
{
    return h.startsWith("%!PS-Adobe-") || h.startsWith(QByteArrayLiteral("\xC5\xD0\xD3\xC6"));
}

bool IsPhotoCd(const QByteArray& h)
{
    // mid gives fewer bytes when the head is shorter than 0x807 bytes, so the comparison then
    // fails.
    return h.mid(0x800, 7) == "PCD_IPI";
}

bool IsPcx(const QByteArray& h)
{
    const quint8 version = Byte(h, 1);
    const quint8 bits = Byte(h, 3);
    // A head of at least 128 bytes is required, so the 0 that Byte gives on a short head cannot
    // pass as version 0.
    return h.size() >= 128 && Byte(h, 0) == 0x0A &&
           (version == 0 || version == 2 || version == 3 || version == 4 || version == 5) &&
           Byte(h, 2) == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

// P1 to P6 followed by white space.
bool IsAnyMap(const QByteArray& h)
{
    const char kind = h.size() >= 3 ? h.at(1) : 0;
    return h.startsWith('P') && kind >= '1' && kind <= '6' &&
           (h.at(2) == ' ' || h.at(2) == '\t' || h.at(2) == '\n' || h.at(2) == '\r');
}

bool IsPhotoshop(const QByteArray& h)
{
    return h.startsWith("8BPS") && Byte(h, 4) == 0 && (Byte(h, 5) == 1 || Byte(h, 5) == 2);
}

bool IsPaintShopPro(const QByteArray& h)
{
    return h.startsWith(QByteArrayLiteral("Paint Shop Pro Image File\n\x1A\0\0\0\0\0"));
}

// SGI image: magic 474, RLE flag 0 or 1, 1 or 2 bytes per channel.
bool IsSgi(const QByteArray& h)
{
    // 0x01 0xDA is the magic 474 stored big-endian. Requiring byte 3 to be 1 or 2 also requires at
    // least four bytes.
    return Byte(h, 0) == 0x01 && Byte(h, 1) == 0xDA && Byte(h, 2) <= 1 &&
           (Byte(h, 3) == 1 || Byte(h, 3) == 2);
}

QStringList AnyMapExtensions(const QByteArray& h)
{
    // Called only after IsAnyMap, so the kind is 1 to 6: 1 and 4 give .pbm, 2 and 5 give .pgm, and
    // 3 and 6 give .ppm, each with .pnm second.
    switch (h.at(1)) {
    case '1':
    case '4':
        return {QStringLiteral(".pbm"), QStringLiteral(".pnm")};
    case '2':
    case '5':
        return {QStringLiteral(".pgm"), QStringLiteral(".pnm")};
    default:
        return {QStringLiteral(".ppm"), QStringLiteral(".pnm")};
    }
}

} // namespace

std::optional<TFormat> Probe(const QByteArray& head)
{
    // For a head that passes more than one test, the earliest test decides.
    if (IsTiff(head))
        return TFormat{"TIFF", {QStringLiteral(".tif"), QStringLiteral(".tiff")}};
    if (IsAutodesk(head))
        return TFormat{"Autodesk", {QStringLiteral(".cel"), QStringLiteral(".pic")}};
    if (IsEps(head))
        return TFormat{"EPS",
                       {QStringLiteral(".eps"), QStringLiteral(".epsf"), QStringLiteral(".ps")}};
    if (IsPhotoCd(head))
        return TFormat{"Photo CD", {QStringLiteral(".pcd")}};
    if (IsPcx(head))
        return TFormat{"PCX", {QStringLiteral(".pcx"), QStringLiteral(".dcx")}};
    if (IsAnyMap(head))
        return TFormat{"PPM", AnyMapExtensions(head)};
    if (IsPhotoshop(head))
        return TFormat{"Photoshop", {QStringLiteral(".psd")}};
    if (IsPaintShopPro(head))
        return TFormat{"Paint Shop Pro", {QStringLiteral(".psp"), QStringLiteral(".pspimage")}};
    if (IsSgi(head))
        return TFormat{"SGI",
                       {QStringLiteral(".sgi"), QStringLiteral(".rgb"), QStringLiteral(".bw")}};
    return std::nullopt;
}

} // namespace signatureprobe
