/*
 * Builds the progress window's pictures at run time. Status and tray-animation icons are painted
 * as 16 x 16 discs whose filled pie wedge shows a share, and the button pictures come from the
 * application's current style. Each call makes new icons, so callers keep the lists they get.
 */
#include "ui/tprogresspictures.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace progresspictures {

namespace {

QIcon Disc(const QColor& colour, int sweepDegrees = 360)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(150), 1));
    painter.setBrush(colour.lighter(170));
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    painter.setBrush(colour);
    // Qt angles are in sixteenths of a degree and a negative span runs clockwise, so the wedge
    // starts at twelve o'clock: a sweep of 270 fills three quarters, the default 360 the whole
    // disc.
    painter.drawPie(QRectF(1.5, 1.5, 13, 13), 90 * 16, -sweepDegrees * 16);
    return QIcon(pixmap);
}

QIcon Standard(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which);
}

} // namespace

QList<QIcon> StatusIcons()
{
    return {Disc(Qt::gray), Disc(QColor(0x2e, 0x8b, 0x57)), Disc(QColor(0xc0, 0x39, 0x2b)),
            Disc(QColor(0x29, 0x80, 0xb9), 270)};
}

QList<QIcon> TrayFrames()
{
    QList<QIcon> frames;
    // Eight frames with sweeps 45, 90, … 360, so the animation fills the disc an eighth at a time.
    for (int sweep = 45; sweep <= 360; sweep += 45)
        frames << Disc(QColor(0x29, 0x80, 0xb9), sweep);
    return frames;
}

QIcon OkPicture()
{
    return Standard(QStyle::SP_DialogOkButton);
}

QIcon StopPicture()
{
    return Standard(QStyle::SP_BrowserStop);
}

QIcon CollapseDetailsPicture()
{
    return Standard(QStyle::SP_ArrowUp);
}

QIcon ExpandDetailsPicture()
{
    return Standard(QStyle::SP_ArrowDown);
}

QIcon TrayPicture()
{
    return Standard(QStyle::SP_TitleBarMinButton);
}

QIcon PreviewPicture()
{
    return Standard(QStyle::SP_FileDialogContentsView);
}

} // namespace progresspictures
