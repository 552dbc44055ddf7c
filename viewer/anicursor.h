#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// An animated cursor (".ani"): a RIFF "ACON" file with an "anih" header, an
// optional rate table ("rate") and step order ("seq "), and the frames as icon
// or cursor images inside a "fram" list. Counts in the header are not
// trusted: only frames that are really there are read, and the file, the
// frame count and the steps are bounded. Each frame's size is read from its
// own headers before it is decoded: a frame larger than a cursor can be, or
// frames that together pass the pixel budget, refuse the whole file, so a
// small file of many huge frames cannot make the viewer allocate gigabytes.
struct TAniCursor
{
    QList<QImage> frames;
    QList<int> steps;    // frame index of each step of the animation
    QList<int> delaysMs; // how long each step shows
};

namespace anicursor {

inline constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
inline constexpr int kMaxFrames = 1024;
inline constexpr int kMaxSteps = 4096;
// Windows draws cursors of at most 256 x 256; Qt's icon reader stops there
// for bitmaps but not for PNG frames.
inline constexpr int kMaxFrameSide = 256;
// All frames together: 256 frames of the largest size, 64 MB as 32-bit pixels.
inline constexpr qint64 kMaxAnimationPixels = qint64(256) * 256 * 256;

std::optional<TAniCursor> Read(const QString& path);
std::optional<TAniCursor> Parse(const QByteArray& bytes);

} // namespace anicursor
