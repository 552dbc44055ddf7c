#pragma once

#include <QString>

namespace pngcheck {

// The check reads at most this much of a file, and inflates at most
// kMaxInflatedBytes of its image data, so a huge file cannot hold the window.
inline constexpr qint64 kMaxReadBytes = 16 * 1024 * 1024;
inline constexpr qint64 kMaxInflatedBytes = 64 * 1024 * 1024;

// True when the file is a valid PNG picture: the signature, a valid header,
// every chunk with its checksum, and image data that inflates with zlib to
// exactly the rows the header announces, each with a valid filter byte.
// Pictures over the pixel limit are refused without inflating. A file that
// is valid up to one of the bounds above, some image data included, counts
// as PNG without being read further. Reads the file once in small pieces, so memory stays bounded.
bool IsPng(const QString& path);

} // namespace pngcheck
