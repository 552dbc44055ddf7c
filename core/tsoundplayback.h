#pragma once

#include <QObject>
#include <QString>

// One playing of a wave file, as TSoundPlayer waits for it: Start begins it,
// and Ended comes once, when the sound has played or cannot be played (also
// from within Start). A playback that never ends is TSoundPlayer's to give
// up. Lives on the thread that plays the sound.
class TSoundPlayback : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void Start(const QString& waveFile) = 0;

Q_SIGNALS:
    void Ended();
};
