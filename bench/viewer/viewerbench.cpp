// vistelle-bench: the viewer's intake and preview, timed.
//
//   vistelle-bench --work DIR [--files N] [--runs N] [--djpeg PATH]
//
// 1. Intake: N copies of a 12-megapixel JPEG, named ".JPG" so each is renamed,
//    sent one by one over the real hand-off (a sender thread waiting for each
//    answer, as Harvella's file workers do) into the real viewer window:
//    decode of the block, content probe, rename, list entry, and the preview
//    of the first file.
// 2. Preview of a 24-megapixel JPEG: decoded scaled to the panel, decoded
//    whole, and `djpeg -scale 1/8` (the floor: the least a decoder can do),
//    the median of --runs runs each, for two panel sizes.

#include "core/handoffblock.h"
#include "core/handoffsocket.h"
#include "viewer/jpegcodec.h"
#include "viewer/tfrmieepreview.h"
#include "viewer/thandoffreceiver.h"
#include "viewer/tsilentdesktop.h"
#include "viewer/tviewer.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// A photograph-like picture: gradients and noise, so the JPEG has real detail.
QByteArray MakeJpeg(QSize size)
{
    // Format_RGB32 lets each scanline below be read and written as QRgb values.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(30, 80, 160));
    gradient.setColorAt(0.5, QColor(220, 190, 120));
    gradient.setColorAt(1, QColor(40, 120, 60));
    painter.fillRect(image.rect(), gradient);
    // The painter must be ended before the pixels are changed directly through scanLine.
    painter.end();
    // A fixed seed of 42 makes the same picture, and the same JPEG bytes, on every run.
    QRandomGenerator random(42);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // bounded(24u) gives 0 to 23, so n runs from -12 to 11. qBound keeps each channel
            // within 0 to 255.
            const int n = int(random.bounded(24u)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255),
                           qBound(0, qBlue(p) + n, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// Write returns the path so callers can use it inline. Any failed open or short write aborts.
QString Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// MedianMs runs work the given number of times, sorts the millisecond timings and returns the
// middle one. With an even count it takes the upper middle, so 4 runs return index 2. It needs
// runs of at least 1.
template <typename F> double MedianMs(int runs, F&& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Intake(const QString& work, int files)
{
    const QString folder = work + QStringLiteral("/intake");
    // The intake folder is emptied and recreated, so files renamed by an earlier run do not stay
    // behind.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // 4000 by 3000 is 12 megapixels. The picture is encoded once and the same bytes are written
    // under every name.
    const QByteArray jpeg = MakeJpeg(QSize(4000, 3000));
    QStringList paths;
    for (int i = 0; i < files; ++i)
        paths << Write(folder + QStringLiteral("/picture%1.JPG").arg(i, 3, 10, QLatin1Char('0')),
                       jpeg);
    // Any socket file left at this path by an earlier run is removed before Listen binds it.
    QFile::remove(work + QStringLiteral("/vistelle"));

    TSilentDesktop desktop;
    TfrmIEEPreview window(desktop, {});
    window.resize(800, 600);
    window.show();
    // Each delivered text goes to the window's AddPreviewFile on the receiving side.
    THandoffReceiver receiver([&window](const QString& text) { window.AddPreviewFile(text); });
    const QString socket = work + QStringLiteral("/vistelle");
    if (!receiver.Listen(socket))
        qFatal("cannot listen at %s", qPrintable(socket));

    std::atomic<int> delivered{0};
    std::atomic<bool> finished{false};
    QElapsedTimer timer;
    timer.start();
    // The sender delivers one framed block per path and waits for each DeliverFrame to return
    // before sending the next. Only dlDelivered results are counted.
    std::thread sender([&] {
        for (const QString& path : std::as_const(paths)) {
            const QByteArray frame = handoff::FrameBlock(handoff::EncodeBlock(path));
            if (handoff::DeliverFrame(socket, frame, 2000, 30000, ::geteuid()) ==
                handoff::dlDelivered)
                ++delivered;
        }
        finished = true;
    });
    // The main thread keeps processing events, because the receiver and the window live on it. The
    // 50 ms cap makes sure finished is checked regularly.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    sender.join();
    // The list's item count shows how many entries the window actually made, printed next to the
    // delivered count.
    const auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lvPreviewItems"));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // per_file_ms is the whole elapsed time divided by the requested file count, not by the count
    // that was delivered.
    std::printf("intake files=%d listed=%d total_ms=%.1f per_file_ms=%.3f file_bytes=%lld\n",
                int(delivered), list->topLevelItemCount(), ms, ms / files, qlonglong(jpeg.size()));
}

void Preview(const QString& work, int runs, const QString& djpeg)
{
    // 6000 by 4000 is the 24-megapixel picture.
    const QString path = Write(work + QStringLiteral("/preview.jpg"), MakeJpeg(QSize(6000, 4000)));
    std::printf("preview picture=6000x4000 bytes=%lld runs=%d (median ms)\n",
                qlonglong(QFileInfo(path).size()), runs);
    // An empty QSize asks Decode for the whole picture, which is the unscaled baseline.
    const double whole = MedianMs(runs, [&] { jpegcodec::Decode(path, QSize()); });
    std::printf("  decode whole               %8.1f\n", whole);
    const double qt = MedianMs(runs, [&] { QImage(path).isNull(); });
    std::printf("  Qt image reader, whole     %8.1f\n", qt);
    // floor stays 0 when --djpeg is not given, and the shown/floor column is then left out.
    double floor = 0;
    if (!djpeg.isEmpty()) {
        floor = MedianMs(runs, [&] {
            // The djpeg output goes to /dev/null, so each timing counts the process start and the
            // decode but no file write.
            QProcess::execute(djpeg,
                              {QStringLiteral("-scale"), QStringLiteral("1/8"),
                               QStringLiteral("-outfile"), QStringLiteral("/dev/null"), path});
        });
        std::printf("  djpeg -scale 1/8 (floor)   %8.1f\n", floor);
    }
    for (const QSize panel : {QSize(580, 540), QSize(1280, 800)}) {
        // fitted maps the picture's natural size to the size TViewer fits into this panel, and
        // Decode decodes straight to it.
        const auto fitted = [panel](QSize natural) { return TViewer::FittedSize(natural, panel); };
        const double scaled = MedianMs(runs, [&] { jpegcodec::Decode(path, fitted); });
        // Each run builds a fresh viewer, so its construction is part of the shown time.
        double shown = MedianMs(runs, [&] {
            TViewer viewer;
            viewer.resize(panel);
            viewer.SetFileName(path);
        });
        // One extra, untimed decode reports the size the scaled decode produced.
        const QSize size = jpegcodec::Decode(path, fitted).image.size();
        std::printf("  panel %4dx%-4d decode scaled to %dx%d %8.1f   shown in the panel %8.1f",
                    panel.width(), panel.height(), size.width(), size.height(), scaled, shown);
        if (floor > 0)
            std::printf("   shown/floor %.2f", shown / floor);
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // A QApplication, not a QCoreApplication, is used because Intake shows a widget window.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("work"), QStringLiteral("Working folder."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("files"), QStringLiteral("Files for the intake."),
                      QStringLiteral("n"), QStringLiteral("200")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs per preview variant."),
                      QStringLiteral("n"), QStringLiteral("7")});
    parser.addOption(
        {QStringLiteral("djpeg"), QStringLiteral("djpeg for the floor."), QStringLiteral("path")});
    parser.process(app);
    const QString work = parser.value(QStringLiteral("work"));
    // showHelp prints the help and exits with status 2.
    if (work.isEmpty())
        parser.showHelp(2);
    QDir().mkpath(work);
    // Intake runs before Preview, and both write into the same work folder.
    Intake(work, parser.value(QStringLiteral("files")).toInt());
    Preview(work, parser.value(QStringLiteral("runs")).toInt(),
            parser.value(QStringLiteral("djpeg")));
    return 0;
}
