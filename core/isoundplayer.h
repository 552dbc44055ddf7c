#pragma once

#include <QString>

// Plays a wave file and returns when it has played. Never hangs: without an
// audio device, or when the file cannot be played, it returns at once, and a
// playback that never reports its end is given up after the file's length
// plus a short margin.
class ISoundPlayer
{
public:
    virtual ~ISoundPlayer() = default;
    virtual void PlayAndWait(const QString& waveFile) = 0;
};
