#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

// JPEG through libjpeg: the content probe's test and the picture display's
// decoder. Large pictures are decoded scaled down inside the decoder (DCT
// scaling by 1/2, 1/4 or 1/8), which is far cheaper than decoding them whole.
namespace jpegcodec {

// The header of a JPEG picture (everything before its first scan) is read
// from at most this many bytes: a file that starts like a JPEG picture and
// then runs on without a scan is not read to its end. Generous, as some
// cameras put megabytes of metadata (depth maps, say) before the scan.
inline constexpr qint64 kMaxHeaderBytes = 16 * 1024 * 1024;

// True when libjpeg reads a valid JPEG header from the file's first
// kMaxHeaderBytes.
bool IsJpeg(const QString& path);

struct TDecoded
{
    QImage image;      // null when the file could not be decoded
    QSize naturalSize; // the picture's full size, whatever the scale
};

// Decodes the file at the smallest DCT scale whose result still covers
// atLeast (an empty size: the full picture). Pictures over the pixel limit,
// and colour spaces libjpeg cannot turn into RGB, give a null image.
TDecoded Decode(const QString& path, QSize atLeast);
// The same, with the size to cover worked out from the picture's full size
// once the header is read (the size it will be shown at).
TDecoded Decode(const QString& path, const std::function<QSize(QSize natural)>& atLeast);

} // namespace jpegcodec
