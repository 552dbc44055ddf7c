#include "core/tsoundplayer.h"

#include "core/trace.h"
#include "core/tsoundplayback.h"

#include <QAudioDevice>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace {

// How long past its play time a sound may take to report its end.
constexpr int kEndMarginMs = 3000;

// The play time of a PCM wave file from its header; 0 when it cannot be told.
int WaveDurationMs(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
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

// A sound effect on the default output: it plays once it has loaded the file.
class EffectPlayback : public TSoundPlayback
{
public:
    EffectPlayback()
    {
        connect(&m_effect, &QSoundEffect::playingChanged, this, [this] {
            if (!m_effect.isPlaying())
                Q_EMIT Ended();
        });
        connect(&m_effect, &QSoundEffect::statusChanged, this, [this] {
            if (m_effect.status() == QSoundEffect::Error)
                Q_EMIT Ended();
            else if (m_effect.status() == QSoundEffect::Ready)
                m_effect.play();
        });
    }

    void Start(const QString& waveFile) override
    {
        m_effect.setSource(QUrl::fromLocalFile(waveFile));
        if (m_effect.status() == QSoundEffect::Error)
            Q_EMIT Ended();
    }

private:
    QSoundEffect m_effect;
};

std::unique_ptr<TSoundPlayback> MakeEffectPlayback()
{
    // Without an output the effect would never get ready, nor report an error.
    if (QMediaDevices::audioOutputs().isEmpty())
        return nullptr;
    return std::make_unique<EffectPlayback>();
}

} // namespace

TSoundPlayer::TSoundPlayer() : TSoundPlayer(&MakeEffectPlayback, kEndMarginMs) {}

TSoundPlayer::TSoundPlayer(PlaybackMaker makePlayback, int marginMs)
    : m_makePlayback(std::move(makePlayback)), m_marginMs(marginMs)
{
}

void TSoundPlayer::PlayAndWait(const QString& waveFile)
{
    const std::unique_ptr<TSoundPlayback> playback = m_makePlayback();
    if (!playback) {
        Trace(QStringLiteral("No audio device; not playing ") + waveFile);
        return;
    }
    QEventLoop loop;
    // An end reported from within Start comes before the loop runs.
    bool ended = false;
    QObject::connect(playback.get(), &TSoundPlayback::Ended, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(WaveDurationMs(waveFile) + m_marginMs);
    playback->Start(waveFile);
    if (!ended)
        loop.exec();
    if (!ended)
        Trace(QStringLiteral("The sound did not report its end; given up: ") + waveFile);
}
