#pragma once

#include "core/isoundplayer.h"

#include <functional>
#include <memory>

class TSoundPlayback;

// The program's sound player: a sound effect on the default audio output,
// waited for on the calling thread's own event loop.
class TSoundPlayer : public ISoundPlayer
{
public:
    // Makes the playback of one sound; null when there is nothing to play on.
    using PlaybackMaker = std::function<std::unique_ptr<TSoundPlayback>()>;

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
