#pragma once

#include <QByteArray>
#include <QString>

// Whether a picture's bytes end as its format must: the one rule of a
// transfer that ends without a declared length and of the archive check.
// A JPEG picture holds its end-of-image marker in its last bytes (cameras
// and some writers put bytes of their own after it, zeros or a trailer; a
// cut inside the picture's data cannot show the marker, since the data
// escapes every 0xFF), a PNG picture ends with its IEND chunk; a file of
// another kind cannot tell and passes. Any thread.
namespace pictureend {

// How many of the first and the last bytes the rule reads.
constexpr qsizetype kHeadBytes = 8;
constexpr qsizetype kTailBytes = 1024;

// head: the first bytes, tail: the last kTailBytes (or all of a shorter file).
bool EndsAsItsFormatEnds(const QByteArray& head, const QByteArray& tail);
// The same for a file on the disk; one that cannot be read ends as nothing.
bool FileEndsAsItsFormatEnds(const QString& path);

} // namespace pictureend
