// vistelle-screenshot: renders Vistelle's window offscreen with a few files
// in its list and the first picture on view, for the README.
//
//   QT_QPA_PLATFORM=offscreen vistelle-screenshot --out FILE.png --work DIR

#include "core/installedfiles.h"
#include "viewer/tfrmieepreview.h"
#include "viewer/tsilentdesktop.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// A evening landscape: sky, sun, hills and a lake.
QImage Landscape(QSize size, QColor sky, QColor hills)
{
    // No alpha channel is needed, because the gradient fill paints every pixel first.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A vertical sky runs from a darker sky colour at the top, through the sky colour at 60%, to a
    // warm light at the bottom.
    QLinearGradient air(0, 0, 0, size.height());
    air.setColorAt(0, sky.darker(160));
    air.setColorAt(0.6, sky);
    air.setColorAt(1, QColor(250, 214, 160));
    p.fillRect(image.rect(), air);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 170));
    // The sun's centre is at 70% of the width and 42% of the height, with a radius of 8% of the
    // height. For 1600×1000 that is (1120, 420) with radius 80.
    p.drawEllipse(QPointF(size.width() * 0.7, size.height() * 0.42), size.height() * 0.08,
                  size.height() * 0.08);
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath path;
        // The three hill layers start at 55%, 65% and 75% of the height, each one lower than the
        // last.
        const double base = size.height() * (0.55 + 0.1 * layer);
        path.moveTo(0, size.height());
        path.lineTo(0, base);
        // Points lie every width/8 pixels. For layer 0 at x=400 with a height of 1000: 400·3/7 =
        // 171, and 171 % 166 = 5, so the point sits 5 px above the base.
        for (int x = 0; x <= size.width(); x += size.width() / 8)
            path.lineTo(x, base - ((x * (layer + 3) / 7) % (size.height() / 6)));
        path.lineTo(size.width(), size.height());
        path.closeSubpath();
        // A factor of 100 leaves the colour unchanged, then 140 and 180 darken the nearer layers.
        p.setBrush(hills.darker(100 + 40 * layer));
        p.drawPath(path);
    }
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Vistelle"));
    // The window in the language of LANG, as the viewer shows it.
    installedfiles::LoadTranslations(QStringLiteral("vistelle"), QStringLiteral("vistelle"));
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("The picture to write."), QStringLiteral("file")});
    parser.addOption(
        {QStringLiteral("work"), QStringLiteral("A folder for the files."), QStringLiteral("dir")});
    parser.process(app);
    const QString work = parser.value(QStringLiteral("work")) +
                         QStringLiteral("/MSN Groups Pictures/Lakeside/Summer 2004");
    QDir().mkpath(work);

    const QList<std::pair<const char*, QColor>> pictures = {
        {"lake at dusk.JPG", QColor(110, 90, 170)},
        {"harbour.jpg", QColor(70, 130, 200)},
        {"hills in may.jpeg", QColor(90, 160, 210)},
        {"campfire.jpg", QColor(150, 80, 90)},
        {"the old bridge.JPG", QColor(60, 110, 150)}};
    TSilentDesktop desktop;
    // The window is shown before files are added, so the list fills as it would while running.
    TfrmIEEPreview window(desktop, {});
    window.resize(1000, 620);
    window.show();
    for (const auto& [name, sky] : pictures) {
        const QString path = work + u'/' + QLatin1String(name);
        // The format is given outright, so the mixed-case extensions do not matter; the quality is
        // 88.
        Landscape(QSize(1600, 1000), sky, QColor(60, 120, 70)).save(path, "JPG", 88);
        window.AddPreviewFile(path);
    }
    // Lets the list and the first picture lay out before the grab.
    QApplication::processEvents();
    window.grab().save(parser.value(QStringLiteral("out")));
    return 0;
}
