#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// An animated cursor (".ani"): a RIFF "ACON" file with an "anih" header, an
// optional rate table ("rate") and step order ("seq "), and the frames as icon
// or cursor images inside a "fram" list. Counts in the header are not
// trusted: only frames that are really there are read, and the file, the
// frame count and the steps are bounded.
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

std::optional<TAniCursor> Read(const QString& path);
std::optional<TAniCursor> Parse(const QByteArray& bytes);

} // namespace anicursor
