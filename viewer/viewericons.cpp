/*
 * Supplies the list's file-kind icons and the application's own icon. File kinds come from the
 * icon theme through a fixed number-to-name table, falling back to the style's generic file icon,
 * while the application icon is painted in code at four sizes.
 */
#include "viewer/viewericons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace viewericons {

namespace {

// Numbers without a case, such as 4, 5 and 6, fall to "unknown"; 2 and 10 share the sound icon.
const char* ThemeName(int number)
{
    switch (number) {
    case 0:
        return "text-html";
    case 1:
        return "image-x-generic";
    case 2:
    case 10:
        return "audio-x-generic";
    case 3:
        return "video-x-generic";
    case 7:
        return "x-office-document";
    case 8:
        return "x-office-presentation";
    case 9:
        return "x-office-spreadsheet";
    case 11:
        return "text-x-generic";
    default:
        return "unknown";
    }
}

// A framed landscape: a sky, a sun and two hills, in the colours of the SVG
// icon that ships with the desktop file.
QPixmap Landscape(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All drawing below uses a 64-unit grid, so at side 16 each unit is a quarter pixel.
    p.scale(side / 64.0, side / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2d, 0x3e, 0x50));
    p.drawRoundedRect(QRectF(4, 8, 56, 48), 6, 6);
    p.setBrush(QColor(0x8e, 0xc9, 0xf0));
    p.drawRect(QRectF(9, 13, 46, 38));
    p.setBrush(QColor(0xf6, 0xc2, 0x3c));
    p.drawEllipse(QPointF(43, 23), 5, 5);
    QPainterPath hills;
    hills.moveTo(9, 51);
    hills.lineTo(9, 40);
    hills.lineTo(22, 28);
    hills.lineTo(34, 40);
    hills.lineTo(41, 34);
    hills.lineTo(55, 46);
    hills.lineTo(55, 51);
    hills.closeSubpath();
    p.setBrush(QColor(0x3f, 0x9b, 0x5a));
    p.drawPath(hills);
    return pixmap;
}

} // namespace

QIcon FileKind(int number)
{
    return QIcon::fromTheme(QLatin1String(ThemeName(number)),
                            QApplication::style()->standardIcon(QStyle::SP_FileIcon));
}

QIcon Application()
{
    QIcon icon;
    // Four pixmaps of 16, 32, 64 and 128 pixels, each painted at its own size rather than scaled
    // from one.
    for (int side : {16, 32, 64, 128})
        icon.addPixmap(Landscape(side));
    return icon;
}

} // namespace viewericons
