// harvella-checkbench: builds an archive of COUNT pictures of SIZE bytes
// (files, catalogue and history, recorded as a run records them) under DIR
// unless it is there already, then times one archive check over it.
//
//   harvella-checkbench --dir DIR [--count 6000] [--size 150000]
//
// Prints the seconds of the check and the files and bytes it read, and
// writes DIR/files.txt (one picture a line) for `xargs sha256sum`.

#include "archive/taccountarchive.h"
#include "archive/tarchivecheck.h"
#include "archive/tcatalogue.h"
#include "archive/tdownloadhistory.h"
#include "core/safename.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>

namespace {

const QString kUser = QStringLiteral("bench@example.com");
const QString kGroup = QStringLiteral("BenchGroup");
constexpr int kPerAlbum = 75;

void Build(const QString& dir, TDownloadHistory& history, int count, qint64 size)
{
    const QString saveDir = dir + QStringLiteral("/save");
    TAccountArchive archive(history, kUser, saveDir);
    // The walk value from BeginWalk is passed to every RecordBatch call below, so all albums of
    // one build are recorded under that one walk.
    const qint64 walk = archive.BeginWalk(kGroup);
    QStringList list;
    // A fixed seed of 32 makes every build with the same count and size write the same bytes.
    QRandomGenerator random(32);
    // Albums step by kPerAlbum, and the inner qMin cuts the last one short: with count 100, album
    // 1 holds pictures 0 to 74 and album 2 holds 75 to 99.
    for (int first = 0; first < count; first += kPerAlbum) {
        const QString album = QStringLiteral("Album %1").arg(first / kPerAlbum + 1);
        QList<TCataloguePicture> batch;
        for (int i = first; i < qMin(count, first + kPerAlbum); ++i) {
            // A fresh buffer of size bytes for each picture; fillRange covers it in 4-byte words.
            QByteArray bytes(size, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32*>(bytes.data()), int(size / 4));
            // The first two and last two bytes are set to the JPEG start marker FF D8 and end
            // marker FF D9.
            bytes[0] = char(0xFF);
            bytes[1] = char(0xD8);
            bytes[size - 2] = char(0xFF);
            bytes[size - 1] = char(0xD9);
            TCataloguePicture picture;
            picture.group = kGroup;
            picture.album = album;
            // The file name is DSC plus the index padded to five digits, so index 42 gives
            // DSC00042.JPG. LocalPicturePath places it under the save folder by group and album.
            picture.path =
                LocalPicturePath(saveDir, kGroup, album,
                                 QStringLiteral("DSC%1.JPG").arg(i, 5, 10, QLatin1Char('0')));
            // The album folder is created first, because QFile does not create parent folders.
            QDir().mkpath(QFileInfo(picture.path).absolutePath());
            QFile file(picture.path);
            // A failed open or a short write aborts the bench instead of leaving a half-built
            // archive.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
                qFatal("cannot write %s", qPrintable(picture.path));
            picture.source = QStringLiteral("http://127.0.0.1/bench/photo?") + QString::number(i);
            picture.address = picture.source;
            picture.size = size;
            // The digest is taken from the same bytes just written, so the recorded hash matches
            // the file on disk.
            picture.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
            batch << picture;
            list << picture.path;
        }
        // Each album is recorded as one batch, and only after all its files are on the disk.
        archive.RecordBatch(kGroup, album, batch, {}, walk);
    }
    // files.txt is written only after every album is recorded. Its presence therefore marks a
    // finished build, which is what main tests.
    QFile files(dir + QStringLiteral("/files.txt"));
    if (!files.open(QIODevice::WriteOnly))
        qFatal("cannot write the list");
    files.write(list.join(QLatin1Char('\n')).toUtf8() + '\n');
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("dir"), QStringLiteral("The bench folder."), QStringLiteral("DIR")},
        {QStringLiteral("count"), QStringLiteral("Pictures."), QStringLiteral("N"),
         QStringLiteral("6000")},
        {QStringLiteral("size"), QStringLiteral("Bytes each."), QStringLiteral("BYTES"),
         QStringLiteral("150000")},
    });
    parser.process(app);
    const QString dir = parser.value(QStringLiteral("dir"));
    if (dir.isEmpty())
        qFatal("--dir is needed");
    // The history is opened before the build decision, so Build and the timed check share this one
    // object.
    TDownloadHistory history(dir + QStringLiteral("/history"));
    // If files.txt exists, the existing archive is reused and --count and --size are ignored.
    if (!QFile::exists(dir + QStringLiteral("/files.txt")))
        Build(dir, history, parser.value(QStringLiteral("count")).toInt(),
              parser.value(QStringLiteral("size")).toLongLong());
    // The timer starts after any build, so only opening the archive and running the check are
    // timed.
    QElapsedTimer timer;
    timer.start();
    TAccountArchive archive(history, kUser, dir + QStringLiteral("/save"));
    const TArchiveReport report = TArchiveCheck(archive).Run({kGroup});
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("check: %.2f s, whole: %s, damaged %lld, missing %lld\n", seconds,
                report.Whole() ? "yes" : "no", qlonglong(report.damaged.size()),
                qlonglong(report.missing.size()));
    // The exit status is 0 only when the report is whole.
    return report.Whole() ? 0 : 1;
}
