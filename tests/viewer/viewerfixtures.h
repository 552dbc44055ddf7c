#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

// Small pictures and animated cursors made on the spot, and hostile variants
// of them, for the viewer's tests.
namespace viewerfixtures {

QByteArray Jpeg(QSize size, QColor colour = Qt::darkCyan);
QByteArray Png(QSize size, QColor colour = Qt::darkMagenta);
QByteArray Bmp(QSize size);
QByteArray Gif(QSize size);
// A JPEG whose frame header claims another size than its data holds.
QByteArray JpegDeclaring(QSize declared);
// A PNG chunk with its length and checksum.
QByteArray PngChunk(const QByteArray& type, const QByteArray& data);
// A PNG with the given header size and a tiny image data stream.
QByteArray PngDeclaring(QSize declared);
// An icon as Qt writes it (a bitmap inside; Qt scales it to 256 x 256 at most).
QByteArray Ico(QSize size);
// An icon holding a PNG picture of any size, as newer icons do.
QByteArray PngIcon(QSize size);
// An animated cursor with frames of the given colours; declaredFrames and
// declaredSteps go into its header whatever the real count.
QByteArray Ani(const QList<QColor>& frames, quint32 declaredFrames, quint32 declaredSteps,
               quint32 jiffies = 6);
// An animated cursor whose frames are the given icons.
QByteArray AniOfIcons(const QList<QByteArray>& icons, quint32 declaredFrames, quint32 declaredSteps,
                      quint32 jiffies = 6);

// Writes bytes to dir/name and returns the path.
QString Put(const QString& dir, const QString& name, const QByteArray& bytes);

} // namespace viewerfixtures
