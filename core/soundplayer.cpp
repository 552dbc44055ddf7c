/*
 * Plays a wave file with QSoundEffect and blocks in a local event loop until playback stops or
 * fails, or until a guard timer set from the header's play time fires.
 */
#include "core/soundplayer.h"

#include "core/trace.h"

#include <QAudioDevice>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace {

// The play time of a PCM wave file from its header; 0 when it cannot be told.
int waveDurationMs(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The byte rate sits little-endian at offset 28, and every byte past the 44-byte header counts
    // as sound: 88244 bytes at 88200 bytes per second give 1000 ms, capped at ten minutes.
    const QByteArray header = file.read(44);
    if (header.size() < 44 || !header.startsWith("RIFF") || header.mid(8, 4) != "WAVE")
        return 0;
    const auto u32 = [&](int at) {
        return quint32(quint8(header[at])) | quint32(quint8(header[at + 1])) << 8 |
               quint32(quint8(header[at + 2])) << 16 | quint32(quint8(header[at + 3])) << 24;
    };
    const quint32 byteRate = u32(28);
    if (byteRate == 0)
        return 0;
    return int(qMin<qint64>(qint64(file.size() - 44) * 1000 / byteRate, 10 * 60 * 1000));
}

} // namespace

void SoundPlayer::PlayAndWait(const QString& waveFile)
{
    if (QMediaDevices::audioOutputs().isEmpty()) {
        Trace(QStringLiteral("No audio device; not playing ") + waveFile);
        return;
    }
    QSoundEffect effect;
    QEventLoop loop;
    // These are connected before setSource so that a Ready or Error status reached during loading
    // is not missed; play starts only on Ready.
    QObject::connect(&effect, &QSoundEffect::playingChanged, &loop, [&] {
        if (!effect.isPlaying())
            loop.quit();
    });
    QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, [&] {
        if (effect.status() == QSoundEffect::Error)
            loop.quit();
        else if (effect.status() == QSoundEffect::Ready)
            effect.play();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    // An unreadable or odd header gives 0, so the guard still ends the wait after 3000 ms.
    guard.start(waveDurationMs(waveFile) + 3000);
    effect.setSource(QUrl::fromLocalFile(waveFile));
    if (effect.status() == QSoundEffect::Error)
        return;
    loop.exec();
}
