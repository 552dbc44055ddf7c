#pragma once

#include <QSize>

// The largest picture the viewer decodes: 64 megapixels, 256 MB as 32-bit
// pixels. A file that declares more (30,000 x 30,000, say) is not decoded at
// all, so a hostile header cannot make the viewer allocate gigabytes.
inline constexpr qint64 kMaxPixels = qint64(64) * 1024 * 1024;

inline bool WithinPixelLimit(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= kMaxPixels / height;
}
