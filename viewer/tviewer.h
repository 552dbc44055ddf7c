#pragma once

#include "viewer/tcontroller.h"
#include "viewer/tviewport.h"

#include <QSize>
#include <QWidget>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QMovie;
class QTextEdit;
class QVideoWidget;
class TAnimationDisplay;
class TMediaButtonBar;

// The media panel: shows one file, picked by its extension, in one of five
// displays (picture, animated cursor, GIF, media player, text) and hides the
// others. Pictures and video are fitted through the viewport into the panel
// below and right of the viewport's corner; large JPEG pictures are decoded
// scaled down. The viewer window drives it only through FileName. Main
// thread.
class TViewer : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)

public:
    enum MediaType
    {
        mtNone = 0,
        mtPicture = 1,
        mtAnimation = 2,
        mtVideo = 3,
        mtSound = 4,
        mtText = 5,
    };

    // The extensions the panel shows, lower case, each followed by ";".
    static const QString kSupportedExtensions;
    // Text files are shown up to this size; the rest is left out.
    static constexpr qint64 kMaxTextBytes = 8 * 1024 * 1024;

    explicit TViewer(QWidget* parent = nullptr);
    ~TViewer() override;

    QString FileName() const { return m_fileName; }
    // An empty name hides everything; the file on view (its exact path), a
    // missing file or an unsupported extension changes nothing; anything
    // else is loaded.
    void SetFileName(const QString& value);
    // The same, shown as the format the extension kind names (the probed
    // one, ".png" for a PNG under ".gif"), whatever the file's own name.
    void SetFileName(const QString& value, const QString& kind);
    // Whether the panel has an extension for the file and a decoder for its
    // kind (no metafile decoder exists here, say).
    static bool CanShow(const QString& path);
    // Whether the last file given was loaded and is on view (or playing).
    bool Showing() const { return m_onView; }

    TController* Controller() { return &m_controller; }
    TViewport* Viewport() { return &m_viewport; }
    MediaType MediaTypeValue() const { return m_mediaType; }
    QSize NaturalSize() const { return m_naturalSize; }
    // Whether the media player is playing (the slide show waits for it).
    bool PlayerBusy() const;
    // The size the fitting rule gives a picture of that natural size in an
    // area of that size (the panel below and right of the viewport's
    // corner); null when it fits unchanged and has no size.
    static QSize FittedSize(QSize natural, QSize area);

Q_SIGNALS:
    void OnLoad();
    void OnMediaTypeChange();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Load();
    void Begin(MediaType type);
    bool LoadPicture();
    bool LoadAnimatedCursor();
    bool LoadGif();
    bool LoadMedia(bool video);
    bool LoadText();
    void RecoverBitmap();
    void HideAll();
    void ClosePlayer();
    void EnsurePlayer();
    void Fit();
    void ApplyViewport();
    void ApplyController();
    void RedecodeIfTooSmall();
    void ControllerPressed(TController::Button button);
    QSize DecodeTarget(QSize natural) const;
    QSize DrawingArea() const;

    QString m_fileName;
    QString m_kind; // the extension whose format the file is shown as, lower case
    MediaType m_mediaType = mtNone;
    QSize m_naturalSize;
    TController m_controller;
    TViewport m_viewport;
    QLabel* m_picture;
    TAnimationDisplay* m_animation;
    QLabel* m_gif;
    QMovie* m_movie = nullptr;
    QTextEdit* m_text;
    TMediaButtonBar* m_buttonBar;
    QVideoWidget* m_video = nullptr;
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    bool m_pictureScaled = false; // the picture on view was decoded below its size
    bool m_onView = false;
};
