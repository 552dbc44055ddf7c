#include "core/tfileerror.h"
#include "download/recordpictures.h"
#include "download/tarchivecheck.h"
#include "download/tcatalogue.h"
#include "download/tdownloadhistory.h"
#include "tests/support/sandbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QtTest>

#include <sqlite3.h>
#include <unistd.h>

namespace {

const QString kUser = QStringLiteral("archivist@example.com");
const QString kGroup = QStringLiteral("Garden Club");
const QString kChildVerb = QStringLiteral("record-batches");
constexpr int kBatchSize = 5;

QByteArray Sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

TCataloguePicture Picture(const QString& path, const QByteArray& bytes)
{
    TCataloguePicture picture;
    picture.group = kGroup;
    picture.album = QStringLiteral("Roses");
    picture.path = path;
    picture.source =
        QStringLiteral("http://127.0.0.1/garden/photo?id=") + QFileInfo(path).baseName();
    picture.address = QStringLiteral("http://127.0.0.1/_Secure/") + QFileInfo(path).fileName();
    picture.size = bytes.size();
    picture.sha256 = Sha256(bytes);
    return picture;
}

// The child of the kill test: saves pictures batch after batch and records
// each batch as a run does, until it is killed.
int RecordBatchesUntilKilled(const QString& root)
{
    TDownloadHistory history(root + QStringLiteral("/history"));
    TCatalogue catalogue(TCatalogue::PathFor(history.AccountFolder(kUser)));
    catalogue.Open();
    for (int batch = 0;; ++batch) {
        QList<TCataloguePicture> saved;
        for (int i = 0; i < kBatchSize; ++i) {
            const QString path =
                root + QStringLiteral("/save/Garden Club/Roses/p%1-%2.jpg").arg(batch).arg(i);
            const QByteArray bytes = QByteArray::number(batch * kBatchSize + i).repeated(300);
            testsupport::WriteFile(path, bytes);
            saved << Picture(path, bytes);
        }
        RecordPictures(catalogue, history, kUser, kGroup, QStringLiteral("Roses"), saved, {});
    }
}

} // namespace

// The account's catalogue: what it keeps, what it refuses to overwrite, and
// that a kill never leaves the history knowing a picture it does not describe.
class TestCatalogue : public QObject
{
    Q_OBJECT

private:
    QString m_folder;

    QString CataloguePath() const { return m_folder + QStringLiteral("/account.catalogue.sqlite"); }

private Q_SLOTS:
    void init() { m_folder = testsupport::FreshFolder(QStringLiteral("catalogue")); }

    void recordingKeepsTheFirstSaveAndRefreshesTheRest()
    {
        TCatalogue catalogue(CataloguePath());
        catalogue.Open();
        TCataloguePicture picture = Picture(m_folder + QStringLiteral("/a.jpg"), "first bytes");
        picture.lastModified = QDateTime(QDate(2004, 3, 7), QTime(18, 22, 5), Qt::UTC);
        const QDateTime first = QDateTime::currentDateTimeUtc();
        catalogue.Record({picture}, first);
        picture.sha256 = Sha256("second bytes");
        const QDateTime later = first.addSecs(60);
        catalogue.Record({picture}, later);

        const QList<TCataloguePicture> stored = catalogue.Pictures();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].path, picture.path);
        QCOMPARE(stored[0].group, kGroup);
        QCOMPARE(stored[0].album, picture.album);
        QCOMPARE(stored[0].source, picture.source);
        QCOMPARE(stored[0].address, picture.address);
        QCOMPARE(stored[0].size, picture.size);
        QCOMPARE(stored[0].sha256, picture.sha256);
        QCOMPARE(stored[0].lastModified, picture.lastModified);
        QCOMPARE(stored[0].firstSaved, first);
        QCOMPARE(stored[0].lastSeen, later);
        QVERIFY(catalogue.Pictures(QStringLiteral("another group")).isEmpty());
    }

    // A walk that saw its whole group marks what it did not see; seeing it
    // again takes the mark off.
    void unseenPicturesAreGoneUntilSeenAgain()
    {
        TCatalogue catalogue(CataloguePath());
        catalogue.Open();
        const QString kept = m_folder + QStringLiteral("/kept.jpg");
        const QString vanished = m_folder + QStringLiteral("/vanished.jpg");
        const QDateTime saved = QDateTime::currentDateTimeUtc();
        catalogue.Record({Picture(kept, "k"), Picture(vanished, "v")}, saved);

        const QDateTime walk = saved.addSecs(60);
        catalogue.MarkSeen(kGroup, {kept}, walk.addSecs(1));
        QCOMPARE(catalogue.MarkGone(kGroup, walk, walk.addSecs(2)), 1);
        QCOMPARE(catalogue.MarkGone(kGroup, walk, walk.addSecs(3)), 0);
        QList<TCataloguePicture> stored = catalogue.Pictures(kGroup);
        QVERIFY(!stored[0].gone.isValid());
        QCOMPARE(stored[1].path, vanished);
        QCOMPARE(stored[1].gone, walk.addSecs(2));

        catalogue.MarkSeen(kGroup, {vanished}, walk.addSecs(120));
        stored = catalogue.Pictures(kGroup);
        QVERIFY(!stored[1].gone.isValid());
    }

    // Whatever lies in the catalogue's place and is not one stays, aside.
    void notACatalogueIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: an SQLite database of another program
        QTest::newRow("garbage")
            << QByteArray("these are not the bytes of a database\n").repeated(200);
        QTest::newRow("damaged header")
            << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff');
        QTest::newRow("another program's database") << QByteArray();
    }

    void notACatalogueIsKeptAside()
    {
        QFETCH(QByteArray, content);
        if (content.isEmpty()) {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(CataloguePath()).constData(), &db), SQLITE_OK);
            QCOMPARE(
                sqlite3_exec(db, "CREATE TABLE accounts (id INTEGER)", nullptr, nullptr, nullptr),
                SQLITE_OK);
            sqlite3_close(db);
        } else {
            testsupport::WriteFile(CataloguePath(), content);
        }
        const QByteArray before = testsupport::ReadFile(CataloguePath());

        TCatalogue catalogue(CataloguePath());
        catalogue.Open();
        QCOMPARE(catalogue.MovedAside(), CataloguePath() + QStringLiteral(".not-a-catalogue"));
        QCOMPARE(testsupport::ReadFile(catalogue.MovedAside()), before);
        catalogue.Record({Picture(m_folder + QStringLiteral("/a.jpg"), "a")},
                         QDateTime::currentDateTimeUtc());
        QCOMPARE(catalogue.Pictures().size(), 1);

        // A second foreign file does not take the first one's place aside.
        TCatalogue again(CataloguePath());
        again.Open();
        QVERIFY(again.MovedAside().isEmpty());
        QCOMPARE(again.Pictures().size(), 1);
    }

    void anEmptyFileBecomesACatalogue()
    {
        testsupport::WriteFile(CataloguePath(), QByteArray());
        TCatalogue catalogue(CataloguePath());
        catalogue.Open();
        QVERIFY(catalogue.MovedAside().isEmpty());
        QVERIFY(catalogue.Pictures().isEmpty());
    }

    // Killed at any moment of recording: every picture the history knows
    // is described by the catalogue, and every description is of whole bytes
    // on the disk. Only the batch being saved may be recorded nowhere yet.
    void aKillNeverLeavesTheHistoryAheadOfTheCatalogue()
    {
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({kChildVerb, m_folder});
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start();
        QVERIFY(child.waitForStarted());
        TDownloadHistory history(m_folder + QStringLiteral("/history"));
        const QString historyFile = history.HistoryFilePath(kUser, kGroup);
        // Some batches in, so the kill lands in the middle of the loop.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(historyFile).size() > 4000, 60000);
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished());

        TCatalogue catalogue(TCatalogue::PathFor(history.AccountFolder(kUser)));
        catalogue.Open();
        QVERIFY(catalogue.MovedAside().isEmpty());
        QSet<QString> described;
        for (const TCataloguePicture& picture : catalogue.Pictures()) {
            described << picture.path;
            QCOMPARE(Sha256(testsupport::ReadFile(picture.path)), picture.sha256);
        }
        const QStringList onDisk =
            testsupport::FilesUnder(m_folder + QStringLiteral("/save/Garden Club/Roses"));
        int recordedNowhere = 0;
        for (const QString& path : onDisk) {
            const bool known = history.IsAlreadyDownloaded(kUser, kGroup, QStringLiteral("Roses"),
                                                           QDir::cleanPath(path));
            QVERIFY2(!known || described.contains(QDir::cleanPath(path)), qPrintable(path));
            if (!described.contains(QDir::cleanPath(path)))
                ++recordedNowhere;
        }
        QVERIFY(described.size() >= kBatchSize);
        QVERIFY2(recordedNowhere <= kBatchSize, qPrintable(QString::number(recordedNowhere)));

        // The archive check agrees: nothing recorded is missing or damaged,
        // no picture is known to the history alone, and only the batch in
        // flight is on the disk unrecorded.
        const TArchiveReport report =
            TArchiveCheck(m_folder + QStringLiteral("/save"), history, kUser).Run({kGroup});
        QVERIFY(report.missing.isEmpty());
        QVERIFY(report.damaged.isEmpty());
        QVERIFY(report.historyOnly.isEmpty());
        QCOMPARE(report.foreign.size(), recordedNowhere);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == kChildVerb)
        return RecordBatchesUntilKilled(QString::fromLocal8Bit(argv[2]));
    TestCatalogue test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_catalogue.moc"
