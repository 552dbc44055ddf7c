#pragma once

#include <QString>

#include <functional>
#include <memory>

class SoundPlayback;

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

class TSoundPlayer : public ISoundPlayer
{
public:
    // Makes the playback of one sound; null when there is nothing to play on.
    using PlaybackMaker = std::function<std::unique_ptr<SoundPlayback>()>;

    // Plays on the default audio output.
    TSoundPlayer();
    // Plays through makePlayback; a playback that has not ended marginMs after
    // the file's play time is given up.
    TSoundPlayer(PlaybackMaker makePlayback, int marginMs);

    void PlayAndWait(const QString& waveFile) override;

private:
    PlaybackMaker m_makePlayback;
    int m_marginMs;
};
