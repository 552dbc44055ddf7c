/*
 * Shows one file at a time in the display its extension kind selects. SetFileName checks the name
 * and kind, Load picks a display through Begin, which hides every display and stops the player,
 * and a Load* method fills it; OnLoad fires after each load, successful or not. Pictures,
 * animations and video are sized by Fit, which writes the fitted size into the viewport, and
 * ApplyViewport then places the displays. The media player and its outputs are made on first need
 * and kept.
 */
#include "viewer/tviewer.h"

#include "viewer/anicursor.h"
#include "viewer/intakerules.h"
#include "viewer/jpegcodec.h"
#include "viewer/pixellimit.h"
#include "viewer/rtfreader.h"
#include "viewer/tanimationdisplay.h"
#include "viewer/tmediabuttonbar.h"

#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMovie>
#include <QStringDecoder>
#include <QTextEdit>
#include <QVideoWidget>

#include <cmath>

const QString TViewer::kSupportedExtensions = QStringLiteral(
    ".bmp;.jpg;.png;.avi;.ico;.emf;.wmf;.wav;.mid;.rmi;.midi;.mov;.ani;.gif;.txt;.html;.htm;.rtf;"
    ".wmv;.mpg;.mpg;.mpeg;.mpe;.asf;.wmv;.asx;.ram;.rm;");

namespace {

bool OneOf(const QString& extension, std::initializer_list<const char*> list)
{
    for (const char* entry : list)
        if (extension == QLatin1String(entry))
            return true;
    return false;
}

bool IsStillPicture(const QString& e)
{
    return OneOf(e, {".bmp", ".ico", ".wmf", ".emf", ".jpg", ".png"});
}

bool IsVideo(const QString& e)
{
    return OneOf(e,
                 {".avi", ".mov", ".mpg", ".mpeg", ".asf", ".wmv", ".asx", ".ram", ".rm", ".mpe"});
}

bool IsSound(const QString& e)
{
    return OneOf(e, {".wav", ".mid", ".rmi", ".midi"});
}

bool IsText(const QString& e)
{
    return OneOf(e, {".txt", ".rtf", ".htm", ".html"});
}

// Whole entries only: ".pg" must not pass because ".mpg;" contains ".pg;".
bool IsSupported(const QString& extension)
{
    if (extension.isEmpty())
        return false;
    // Searching for ".pg;" finds it inside ".mpg;" with 'm' before it, so the loop moves past that
    // hit; ".bmp;" is accepted at index 0, where no ';' precedes it.
    const QString entry = extension + u';';
    const QString& list = TViewer::kSupportedExtensions;
    for (qsizetype at = list.indexOf(entry); at >= 0; at = list.indexOf(entry, at + 1))
        if (at == 0 || list.at(at - 1) == u';')
            return true;
    return false;
}

// The Qt image format that decodes a picture of that extension; empty when
// the panel decodes it without Qt's readers or it is no picture.
// The extension that names a format in the panel's terms: JPEG's other
// spellings are ".jpg".
QString KindOf(const QString& extension)
{
    // Lower-cased first, so ".JPEG" and ".Jpe" both become ".jpg"; every other extension passes
    // through in lower case.
    const QString e = extension.toLower();
    return OneOf(e, {".jpeg", ".jpe", ".jfif"}) ? QStringLiteral(".jpg") : e;
}

QByteArray QtFormat(const QString& e)
{
    // ".jpg" is decoded by jpegcodec, and video, sound and text need no image reader, so all of
    // them give an empty format; ".png" gives "png" and ".ani" gives "ico".
    if (e == QLatin1String(".jpg") ||
        !(IsStillPicture(e) || e == QLatin1String(".gif") || e == QLatin1String(".ani")))
        return {};
    // Animated cursors are frames of icons.
    return e == QLatin1String(".ani") ? QByteArray("ico") : e.mid(1).toLatin1();
}

// Halves go to the even neighbour, as the fitting rule asks.
int RoundEven(double value)
{
    // std::nearbyint rounds under the current rounding mode, to nearest with ties to even by
    // default: 100.5 gives 100 and 101.5 gives 102.
    return int(std::nearbyint(value));
}

// Reads a picture with the decoder its extension names (never guessing from
// the content), refusing pictures over the pixel limit before decoding.
QImage ReadWithQt(const QString& path, const QByteArray& format, QSize& natural)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    // Only the header is read here; when it yields no valid size the pixel limit is not checked,
    // and natural is taken from the decoded image instead.
    natural = reader.size();
    if (natural.isValid() && !WithinPixelLimit(natural.width(), natural.height()))
        return QImage();
    QImage image = reader.read();
    if (!natural.isValid())
        natural = image.size();
    return image;
}

} // namespace

TViewer::TViewer(QWidget* parent)
    : QWidget(parent), m_picture(new QLabel(this)), m_animation(new TAnimationDisplay(this)),
      m_gif(new QLabel(this)), m_text(new QTextEdit(this)), m_buttonBar(new TMediaButtonBar(this))
{
    setObjectName(QStringLiteral("Viewer"));
    setAccessibleName(tr("Media viewer"));
    m_picture->setObjectName(QStringLiteral("imgPicture"));
    m_picture->setAccessibleName(tr("Picture"));
    m_animation->setObjectName(QStringLiteral("aniDisplay"));
    m_animation->setAccessibleName(tr("Animated cursor"));
    m_gif->setObjectName(QStringLiteral("gifAnimator"));
    m_gif->setAccessibleName(tr("Animated picture"));
    m_text->setObjectName(QStringLiteral("reText"));
    m_text->setAccessibleName(tr("Text"));
    for (QLabel* label : {m_picture, m_gif})
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QWidget* display : {static_cast<QWidget*>(m_picture), static_cast<QWidget*>(m_animation),
                             static_cast<QWidget*>(m_gif)})
        display->resize(200, 200);
    m_text->setReadOnly(true);
    connect(&m_viewport, &TViewport::Changed, this, &TViewer::ApplyViewport);
    connect(&m_controller, &TController::Changed, this, &TViewer::ApplyController);
    connect(m_buttonBar, &TMediaButtonBar::Pressed, this, &TViewer::ControllerPressed);
    // Starts with every display hidden, and applies the viewport and controller once, because
    // their Changed signals fire only on later changes.
    HideAll();
    ApplyViewport();
    ApplyController();
    resize(200, 220);
}

TViewer::~TViewer()
{
    ClosePlayer();
}

bool TViewer::CanShow(const QString& path)
{
    // The same extension test as SetFileName, plus an image reader for the format: ".emf" passes
    // only when Qt has an "emf" reader, while ".jpg", video, sound and text need none.
    const QString extension = KindOf(intake::FileExtension(path));
    if (!IsSupported(extension))
        return false;
    const QByteArray format = QtFormat(extension);
    return format.isEmpty() || QImageReader::supportedImageFormats().contains(format);
}

void TViewer::SetFileName(const QString& value)
{
    SetFileName(value, QString());
}

void TViewer::SetFileName(const QString& value, const QString& kind)
{
    if (value.isEmpty()) {
        HideAll();
        ClosePlayer();
        return;
    }
    // Paths compare exactly: a file named in other letter case is another
    // file. The file on view is not loaded again; one that was hidden is.
    const QString shownAs = KindOf(kind.isEmpty() ? intake::FileExtension(value) : kind);
    if ((value == m_fileName && m_onView) || !QFileInfo::exists(value) || !IsSupported(shownAs))
        return;
    m_fileName = value;
    m_kind = shownAs;
    Load();
}

bool TViewer::PlayerBusy() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

void TViewer::Load()
{
    const QString extension = m_kind;
    bool loaded = false;
    // Any exception from a loader counts as a failed load, so the panel ends hidden and OnLoad
    // still fires.
    try {
        if (IsStillPicture(extension)) {
            Begin(mtPicture);
            loaded = LoadPicture();
            if (!loaded && extension == QLatin1String(".bmp")) {
                RecoverBitmap();
                return; // the recovered name has been loaded and reported
            }
        } else if (extension == QLatin1String(".ani")) {
            Begin(mtAnimation);
            loaded = LoadAnimatedCursor();
        } else if (extension == QLatin1String(".gif")) {
            Begin(mtAnimation);
            loaded = LoadGif();
        } else if (IsVideo(extension)) {
            Begin(mtVideo);
            loaded = LoadMedia(true);
        } else if (IsSound(extension)) {
            Begin(mtSound);
            loaded = LoadMedia(false);
        } else if (IsText(extension)) {
            Begin(mtText);
            loaded = LoadText();
        }
    } catch (...) {
        loaded = false;
    }
    // A kind that matches no branch leaves loaded false just as a failed loader does, and every
    // display is hidden again.
    if (!loaded)
        HideAll();
    m_onView = loaded;
    Q_EMIT OnLoad();
}

void TViewer::Begin(MediaType type)
{
    // The type is set before the reset, so a later Fit, which acts only on picture, animation and
    // video types, sees the new type.
    m_mediaType = type;
    Q_EMIT OnMediaTypeChange();
    HideAll();
    ClosePlayer();
}

// Large JPEG pictures are decoded no larger than they will be shown.
QSize TViewer::DecodeTarget(QSize natural) const
{
    // Never empty: even a 0 by 0 area asks the decoder for at least 1 by 1, as 400 by 200 fitted
    // into 0 by 0 gives 0 by 0.
    return FittedSize(natural, DrawingArea()).expandedTo(QSize(1, 1));
}

QSize TViewer::DrawingArea() const
{
    // The space right of and below the viewport's corner, never negative: a 200 by 220 panel with
    // the corner at (0, 20) gives 200 by 200.
    return QSize(qMax(0, width() - m_viewport.Left()), qMax(0, height() - m_viewport.Top()));
}

bool TViewer::LoadPicture()
{
    const QString extension = m_kind;
    QImage image;
    QSize natural;
    m_pictureScaled = false;
    if (extension == QLatin1String(".jpg")) {
        jpegcodec::TDecoded decoded =
            jpegcodec::Decode(m_fileName, [this](QSize n) { return DecodeTarget(n); });
        image = std::move(decoded.image);
        natural = decoded.naturalSize;
        // CMYK pictures: Qt's reader converts them; the pixel limit still holds.
        if (image.isNull() && natural.isValid() &&
            WithinPixelLimit(natural.width(), natural.height()))
            image = ReadWithQt(m_fileName, "jpeg", natural);
        m_pictureScaled = !image.isNull() && image.size() != natural;
    } else {
        const QByteArray format = extension.mid(1).toLatin1();
        image = ReadWithQt(m_fileName, format, natural);
    }
    if (image.isNull())
        return false;
    m_naturalSize = natural;
    m_picture->setPixmap(QPixmap::fromImage(std::move(image)));
    // Fit reads m_naturalSize, so it is set first, and the pixmap too, since Fit may decode again
    // into it.
    Fit();
    m_picture->show();
    m_picture->raise();
    return true;
}

// A ".bmp" that no bitmap decoder reads may be a JPEG picture under a wrong
// name: when libjpeg agrees, it is shown as the JPEG it is, under its own
// name. The panel renames nothing: the name may be the user's, or one an
// archive's record holds. Anything else leaves the panel empty.
void TViewer::RecoverBitmap()
{
    bool loaded = false;
    if (jpegcodec::IsJpeg(m_fileName)) {
        m_kind = QStringLiteral(".jpg");
        loaded = LoadPicture();
    }
    if (!loaded)
        HideAll();
    m_onView = loaded;
    Q_EMIT OnLoad();
}

void TViewer::RedecodeIfTooSmall()
{
    // Only a JPEG picture on view that was decoded below its natural size can gain from a new
    // decode.
    if (!m_pictureScaled || m_mediaType != mtPicture || m_picture->isHidden())
        return;
    const QSize shown = m_picture->pixmap().size();
    // Enough when the shown pixmap covers the viewport on both sides; a 200 by 150 pixmap in a
    // viewport grown to 400 by 300 is decoded again at the new target.
    if (shown.width() >= m_viewport.Width() && shown.height() >= m_viewport.Height())
        return;
    const jpegcodec::TDecoded decoded =
        jpegcodec::Decode(m_fileName, [this](QSize n) { return DecodeTarget(n); });
    if (decoded.image.isNull())
        return;
    m_pictureScaled = decoded.image.size() != decoded.naturalSize;
    m_picture->setPixmap(QPixmap::fromImage(decoded.image));
}

bool TViewer::LoadAnimatedCursor()
{
    std::optional<TAniCursor> cursor = anicursor::Read(m_fileName);
    if (!cursor)
        return false;
    m_animation->SetAnimation(std::move(*cursor));
    m_animation->show();
    m_animation->raise();
    m_animation->Start();
    return true;
}

bool TViewer::LoadGif()
{
    // Size and readability come from a separate reader before the QMovie exists, so an oversized
    // GIF is refused before any movie is made.
    QImageReader probe(m_fileName, "gif");
    probe.setAutoDetectImageFormat(false);
    const QSize natural = probe.size();
    if (!probe.canRead() || !WithinPixelLimit(natural.width(), natural.height()))
        return false;
    m_movie = new QMovie(m_fileName, "gif", this);
    if (!m_movie->isValid())
        return false;
    m_naturalSize = natural;
    m_gif->setMovie(m_movie);
    Fit();
    m_gif->show();
    m_gif->raise();
    m_movie->start();
    return true;
}

void TViewer::EnsurePlayer()
{
    if (m_player)
        return;
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_video = new QVideoWidget(this);
    m_video->setObjectName(QStringLiteral("mpDisplay"));
    m_video->setAccessibleName(tr("Video"));
    m_video->hide();
    m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_video);
    connect(m_player, &QMediaPlayer::metaDataChanged, this, [this] {
        const QSize resolution = m_player->metaData().value(QMediaMetaData::Resolution).toSize();
        // The resolution can arrive after playing has begun, so the view is refitted only while
        // video is still the media type, since a later file may have replaced it.
        if (m_mediaType == mtVideo && resolution.isValid()) {
            m_naturalSize = resolution;
            Fit();
        }
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this] {
        // An error reported after LoadMedia has already returned true hides the displays here,
        // which also clears m_onView.
        if (m_mediaType == mtVideo || m_mediaType == mtSound)
            HideAll();
    });
}

bool TViewer::LoadMedia(bool video)
{
    EnsurePlayer();
    m_player->setSource(QUrl::fromLocalFile(m_fileName));
    // The bar shows only when the controller asks for it; ApplyController keeps it in step with
    // later controller changes.
    if (m_controller.Show()) {
        m_buttonBar->show();
        m_buttonBar->raise();
    }
    if (video) {
        Fit();
        m_video->show();
        m_video->raise();
    }
    m_player->play();
    // Only an error already set at this point fails the load; later ones reach the errorOccurred
    // handler.
    return m_player->error() == QMediaPlayer::NoError;
}

bool TViewer::LoadText()
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(kMaxTextBytes);
    // RTF is chosen by the file's own extension, lower-cased, not by m_kind.
    if (intake::FileExtension(m_fileName).toLower() == QLatin1String(".rtf")) {
        ReadRtf(bytes, *m_text->document());
    } else {
        // UTF-8 when it is valid, else the bytes as Latin-1.
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        // hasError is checked after the whole buffer is decoded: one invalid sequence anywhere
        // sends the whole text through Latin-1.
        m_text->setPlainText(utf8.hasError() ? QString::fromLatin1(bytes) : text);
    }
    m_text->setGeometry(rect());
    m_text->show();
    m_text->raise();
    return true;
}

void TViewer::HideAll()
{
    // Clears m_onView; the player is not stopped here, which is what ClosePlayer is for.
    m_onView = false;
    m_picture->hide();
    m_animation->Stop();
    m_animation->hide();
    if (m_movie) {
        m_gif->setMovie(nullptr);
        delete m_movie;
        m_movie = nullptr;
    }
    m_gif->hide();
    m_text->hide();
    m_buttonBar->hide();
    if (m_video)
        m_video->hide();
}

void TViewer::ClosePlayer()
{
    if (!m_player)
        return;
    m_player->stop();
    m_player->setSource(QUrl());
}

void TViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_text->setGeometry(rect());
    Fit();
}

QSize TViewer::FittedSize(QSize natural, QSize area)
{
    const int naturalWidth = natural.width();
    const int naturalHeight = natural.height();
    if (naturalWidth <= area.width() && naturalHeight <= area.height())
        return natural;
    // The side that binds is the one where the picture is relatively longer
    // than the area: a wide picture in a wider area is fitted to the height,
    // so nothing of it falls outside the area. A square takes the shorter side.
    const double ratio = double(naturalWidth) / double(naturalHeight);
    // Cross-multiplied in 64 bits to compare the two aspect ratios without overflow: 400 by 200 in
    // 200 by 200 gives 80000 >= 40000, so the width binds and the result is 200 by 100; 300 by 600
    // in the same area gives 60000 < 120000 and 100 by 200.
    if (qint64(naturalWidth) * area.height() >= qint64(naturalHeight) * area.width())
        return QSize(area.width(), RoundEven(area.width() / ratio));
    return QSize(RoundEven(area.height() * ratio), area.height());
}

void TViewer::Fit()
{
    if (m_mediaType != mtPicture && m_mediaType != mtAnimation && m_mediaType != mtVideo)
        return;
    const QSize area = DrawingArea();
    const bool fits =
        m_naturalSize.width() <= area.width() && m_naturalSize.height() <= area.height();
    // A picture that fits keeps the viewport as it was when it has no size.
    if (!fits || m_naturalSize.width() != 0 || m_naturalSize.height() != 0) {
        const QSize fitted = FittedSize(m_naturalSize, area);
        // Each setter emits Changed only on a real change, which runs ApplyViewport through the
        // connection; stretch is on only when the picture had to shrink.
        m_viewport.SetHeight(fitted.height());
        m_viewport.SetWidth(fitted.width());
        m_viewport.SetStretch(!fits);
    }
    // Called directly as well, since an unchanged viewport emits nothing and the displays would
    // keep their old geometry, for instance after a new natural size for unstretched video.
    ApplyViewport();
    // Runs after the viewport is final, because it compares the pixmap with the viewport's width
    // and height.
    RedecodeIfTooSmall();
}

void TViewer::ApplyViewport()
{
    const QRect area = m_viewport.Rect();
    if (m_video)
        m_video->setGeometry(m_viewport.Stretch() ? area : QRect(area.topLeft(), m_naturalSize));
    m_picture->setGeometry(area);
    m_animation->setGeometry(area);
    m_gif->setGeometry(area);
    // The labels scale their picture or movie to the viewport only when stretched; otherwise it is
    // drawn at its own size from the top left.
    m_picture->setScaledContents(m_viewport.Stretch());
    m_gif->setScaledContents(m_viewport.Stretch());
}

void TViewer::ApplyController()
{
    m_buttonBar->Apply(m_controller);
    const bool media = m_mediaType == mtVideo || m_mediaType == mtSound;
    m_buttonBar->setVisible(m_controller.Show() && media);
}

void TViewer::ControllerPressed(TController::Button button)
{
    if (!m_player)
        return;
    constexpr qint64 kStepMs = 5000;
    switch (button) {
    case TController::btPlay:
        m_player->play();
        break;
    case TController::btPause:
        m_player->pause();
        break;
    case TController::btStop:
        m_player->stop();
        break;
    case TController::btNext:
        m_player->setPosition(m_player->duration());
        break;
    case TController::btPrev:
        m_player->setPosition(0);
        break;
    case TController::btStep:
        m_player->setPosition(m_player->position() + kStepMs);
        break;
    case TController::btBack:
        // Back clamps at 0, so from 3000 ms it goes to 0, not -2000; Step adds 5000 ms with no
        // upper clamp.
        m_player->setPosition(qMax<qint64>(0, m_player->position() - kStepMs));
        break;
    case TController::btRecord:
    case TController::btEject:
        break; // nothing to record to and nothing to eject
    }
}
