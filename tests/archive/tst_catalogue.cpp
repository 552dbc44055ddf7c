#include "archive/taccountarchive.h"
#include "archive/tarchivecheck.h"
#include "archive/tcatalogue.h"
#include "archive/tdownloadhistory.h"
#include "core/tfileerror.h"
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
    TAccountArchive archive(history, kUser, root + QStringLiteral("/save"));
    const qint64 walk = archive.BeginWalk(kGroup);
    for (int batch = 0;; ++batch) {
        QList<TCataloguePicture> saved;
        for (int i = 0; i < kBatchSize; ++i) {
            const QString path =
                root + QStringLiteral("/save/Garden Club/Roses/p%1-%2.jpg").arg(batch).arg(i);
            const QByteArray bytes = QByteArray::number(batch * kBatchSize + i).repeated(300);
            testsupport::WriteFile(path, bytes);
            saved << Picture(path, bytes);
        }
        archive.RecordBatch(kGroup, QStringLiteral("Roses"), saved, {}, walk);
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

        const QDateTime later = saved.addSecs(60);
        const qint64 walk = catalogue.BeginWalk(kGroup, later);
        catalogue.MarkSeen(kGroup, {kept}, later.addSecs(1), walk);
        QCOMPARE(catalogue.MarkGone(kGroup, m_folder, walk, later.addSecs(2)), 1);
        QCOMPARE(catalogue.MarkGone(kGroup, m_folder, walk, later.addSecs(3)), 0);
        QList<TCataloguePicture> stored = catalogue.Pictures(kGroup);
        QVERIFY(!stored[0].gone.isValid());
        QCOMPARE(stored[1].path, vanished);
        QCOMPARE(stored[1].gone, later.addSecs(2));

        catalogue.MarkSeen(kGroup, {vanished}, later.addSecs(120),
                           catalogue.BeginWalk(kGroup, later.addSecs(100)));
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
        QVERIFY2(catalogue.MovedAside().startsWith(CataloguePath() + QStringLiteral(".damaged-")),
                 qPrintable(catalogue.MovedAside()));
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

    // Damage past the first page is found when the catalogue opens, not by
    // a later statement: the file goes aside with its companions and a new
    // catalogue starts.
    void damagePastTheFirstPageIsFoundAtOpen()
    {
        {
            TCatalogue catalogue(CataloguePath());
            catalogue.Open();
            QList<TCataloguePicture> many;
            for (int i = 0; i < 300; ++i)
                many << Picture(m_folder + QStringLiteral("/p%1.jpg").arg(i),
                                QByteArray::number(i));
            catalogue.Record(many, QDateTime::currentDateTimeUtc());
        }
        QFile file(CataloguePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.size() > 3 * 4096);
        file.seek(4096);
        file.write(QByteArray(4096, '\x5a'));
        file.close();
        const QByteArray damaged = testsupport::ReadFile(CataloguePath());

        TCatalogue catalogue(CataloguePath());
        catalogue.Open();
        QVERIFY(!catalogue.MovedAside().isEmpty());
        QCOMPARE(testsupport::ReadFile(catalogue.MovedAside()), damaged);
        QVERIFY(catalogue.Pictures().isEmpty());
        catalogue.Record({Picture(m_folder + QStringLiteral("/a.jpg"), "a")},
                         QDateTime::currentDateTimeUtc());
        QCOMPARE(catalogue.Pictures().size(), 1);
    }

    // A catalogue of a later Harvella is refused as it is, for writing and
    // for reading alike.
    void aNewerSchemaIsRefusedUnchanged()
    {
        {
            TCatalogue catalogue(CataloguePath());
            catalogue.Open();
            catalogue.Record({Picture(m_folder + QStringLiteral("/a.jpg"), "a")},
                             QDateTime::currentDateTimeUtc());
        }
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(CataloguePath()).constData(), &db), SQLITE_OK);
        const QByteArray newer =
            QByteArray("PRAGMA user_version=") + QByteArray::number(TCatalogue::kSchemaVersion + 1);
        QCOMPARE(sqlite3_exec(db, newer.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const QByteArray before = testsupport::ReadFile(CataloguePath());

        for (TCatalogueAccess access : {caWrite, caReadOnly}) {
            TCatalogue catalogue(CataloguePath());
            try {
                catalogue.Open(access);
                QFAIL("a newer catalogue was opened");
            } catch (const TFileError& error) {
                QVERIFY2(error.Message().contains(QStringLiteral("newer")),
                         qPrintable(error.Message()));
            }
            QVERIFY(catalogue.MovedAside().isEmpty());
        }
        QCOMPARE(testsupport::ReadFile(CataloguePath()), before);
    }

    // The first schema's rows, written under another spelling of the same
    // folder, become the rows a run of today writes: matched, not doubled.
    void anOlderCatalogueIsUpgradedAndItsPathsBecomeFacts()
    {
        const QString relative = QStringLiteral("old-run/Garden Club/Roses/a.jpg");
        const QString absolute = QDir::current().absoluteFilePath(relative);
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(CataloguePath()).constData(), &db), SQLITE_OK);
            const char* first = R"(
PRAGMA application_id=1214345846; PRAGMA user_version=1;
CREATE TABLE picture (path TEXT PRIMARY KEY NOT NULL, group_name TEXT NOT NULL,
    album_name TEXT NOT NULL, source TEXT NOT NULL, address TEXT NOT NULL,
    size INTEGER NOT NULL, sha256 TEXT NOT NULL, last_modified TEXT,
    first_saved TEXT NOT NULL, last_seen TEXT NOT NULL, gone TEXT);
INSERT INTO picture VALUES ('./old-run/Garden Club/Roses/a.jpg', 'Garden Club', 'Roses',
    's', 'a', 1, '', NULL, '2020-01-01T00:00:00.000Z', '2020-01-01T00:00:00.000Z', NULL);
)";
            QCOMPARE(sqlite3_exec(db, first, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        TCatalogue catalogue(CataloguePath());
        catalogue.Open();
        QVERIFY(catalogue.MovedAside().isEmpty());
        QCOMPARE(catalogue.Pictures().size(), 1);
        QCOMPARE(catalogue.Pictures()[0].path, absolute);
        catalogue.Record({Picture(absolute, "a")}, QDateTime::currentDateTimeUtc());
        QCOMPARE(catalogue.Pictures().size(), 1);
    }

    // Marks compare walks, not clocks: a walk whose clock stepped back
    // behind an earlier walk's still counts what it saw as seen; and pictures
    // of the group in another save folder are not its to judge.
    void goneComparesWalksInOneSaveFolder()
    {
        TCatalogue catalogue(CataloguePath());
        catalogue.Open();
        const QString here = m_folder + QStringLiteral("/here/Garden Club");
        const QString there = m_folder + QStringLiteral("/there/Garden Club");
        const QDateTime first = QDateTime::currentDateTimeUtc();
        catalogue.Record({Picture(here + QStringLiteral("/Roses/a.jpg"), "a"),
                          Picture(there + QStringLiteral("/Roses/a.jpg"), "a")},
                         first, catalogue.BeginWalk(kGroup, first));
        const QDateTime earlier = first.addSecs(-3600);
        const qint64 walk = catalogue.BeginWalk(kGroup, earlier);
        catalogue.MarkSeen(kGroup, {here + QStringLiteral("/Roses/a.jpg")}, earlier, walk);
        QCOMPARE(catalogue.MarkGone(kGroup, here, walk, earlier), 0);
        for (const TCataloguePicture& picture : catalogue.Pictures())
            QVERIFY2(!picture.gone.isValid(), qPrintable(picture.path));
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
        TAccountArchive archive(history, kUser, m_folder + QStringLiteral("/save"));
        const TArchiveReport report = TArchiveCheck(archive).Run({kGroup});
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
