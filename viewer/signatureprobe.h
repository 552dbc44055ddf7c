#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace signatureprobe {

// The first bytes the signature tests need (Photo CD keeps its mark at 2 KB).
inline constexpr qint64 kHeadSize = 4096;

struct TFormat
{
    const char* name;
    QStringList extensions; // the usual ones, lower case, the first preferred
};

// The picture formats the probe knows beyond JPEG and PNG, recognised by the
// signature at the start of the file: TIFF, Autodesk, EPS, Photo CD, PCX,
// portable any-map, Photoshop, Paint Shop Pro and SGI, in that order. Targa,
// Dr. Halo CUT and Wavefront RLA have no signature and are never guessed.
std::optional<TFormat> Probe(const QByteArray& head);

} // namespace signatureprobe
