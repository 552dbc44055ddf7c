#pragma once

#include <QString>

namespace pngcheck {

// True when the file is a whole, valid PNG picture: the signature, a valid
// header, every chunk with its checksum, and image data that inflates with
// zlib to exactly the rows the header announces, each with a valid filter
// byte. Pictures over the pixel limit are refused without inflating.
// Reads the file once in small pieces, so memory stays bounded.
bool IsPng(const QString& path);

} // namespace pngcheck
