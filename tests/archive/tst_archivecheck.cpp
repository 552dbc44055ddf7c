/*
 * Tests the archive check against archives built by hand in a fresh folder for each test. Each
 * test starts with three pictures saved as a run saves them, then breaks the files, the catalogue
 * or the history in one way. A check then builds a TArchiveReport from a TAccountArchive that
 * joins the history, the user and the save folder. Tests compare the report's per-kind lists of
 * paths, its Whole() verdict, and what a refetch leaves on the disk, in the history and in the
 * catalogue.
 */
#include "archive/taccountarchive.h"
#include "archive/tarchivecheck.h"
#include "archive/tcatalogue.h"
#include "archive/tdownloadhistory.h"
#include "core/safename.h"
#include "tests/support/sandbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The one account, group and album that every saved picture and every report in these tests
// belongs to.
const QString kUser = QStringLiteral("archivist@example.com");
const QString kGroup = QStringLiteral("Garden Club");
const QString kAlbum = QStringLiteral("Roses");

// Builds 4006 bytes: a fixed 4-byte head, 4000 copies of the fill byte and a fixed 2-byte tail.
// Only the fill byte differs from picture to picture.
QByteArray Jpeg(char fill)
{
    return QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(4000, fill) + QByteArray("\xFF\xD9", 2);
}

} // namespace

// The archive check against archives built by hand: each fault is listed
// once under its kind, the kinds reported apart leave the archive whole, and
// a refetch forgets what the next run must fetch, deleting nothing.
class TestArchiveCheck : public QObject
{
    Q_OBJECT

private:
    // The save folder under the fresh root. All picture paths and the group folder are taken from
    // it.
    QString m_saveDir;
    // Rebuilt by init for each test, so no test sees another's history lines.
    std::unique_ptr<TDownloadHistory> m_history;

    QString PicturePath(const QString& name) const
    {
        return LocalPicturePath(m_saveDir, kGroup, kAlbum, name);
    }

    // Saves the pictures as a run does: the bytes, then their catalogue
    // entries and their history lines.
    void Save(const QStringList& names, bool withCatalogue = true)
    {
        // The pictures are gathered first so that the whole list is recorded in one batch after
        // every file is on the disk.
        QList<TCataloguePicture> saved;
        QStringList paths;
        for (const QString& name : names) {
            TCataloguePicture picture;
            picture.group = kGroup;
            picture.album = kAlbum;
            picture.path = PicturePath(name);
            picture.source = QStringLiteral("http://127.0.0.1/garden/") + name;
            picture.address = QStringLiteral("http://127.0.0.1/_Secure/") + name;
            // The fill is the name's first letter, so apple, birch and cedar get different bytes.
            // A later Save of the same name writes the same bytes again.
            const QByteArray bytes = Jpeg(name.at(0).toLatin1());
            testsupport::WriteFile(picture.path, bytes);
            picture.size = bytes.size();
            // The hash and the size are taken from the bytes just written, so a damaged file
            // differs from its catalogue entry.
            picture.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
            saved << picture;
            paths << picture.path;
        }
        if (withCatalogue) {
            TAccountArchive archive(*m_history, kUser, m_saveDir);
            // One batch under a new walk of the group, recording catalogue entries as well as
            // history lines.
            archive.RecordBatch(kGroup, kAlbum, saved, {}, archive.BeginWalk(kGroup));
        } else {
            // Without a catalogue only the history learns the paths. This is how the history-only
            // pictures of apartKindsLeaveTheArchiveWhole are made.
            m_history->RecordDownloadedFiles(kUser, kGroup, kAlbum, paths);
        }
    }

    QString CataloguePath() const { return TCatalogue::PathFor(m_history->AccountFolder(kUser)); }

    // Each call opens a new archive and check, so the report reflects the files and records as
    // they are at that moment.
    TArchiveReport Check(const QStringList& groups = {})
    {
        TAccountArchive archive(*m_history, kUser, m_saveDir);
        return TArchiveCheck(archive).Run(groups);
    }

    // Keeps the findings' order, so a comparison with a list of several paths also checks the
    // order of the report.
    static QStringList Paths(const QList<TArchiveFinding>& findings)
    {
        QStringList paths;
        for (const TArchiveFinding& finding : findings)
            paths << finding.path;
        return paths;
    }

private Q_SLOTS:
    void init()
    {
        // Each test gets an empty folder, then three catalogued pictures, so every test starts
        // from a whole archive.
        const QString root = testsupport::FreshFolder(QStringLiteral("archive"));
        m_saveDir = root + QStringLiteral("/save");
        m_history = std::make_unique<TDownloadHistory>(root + QStringLiteral("/history"));
        Save({QStringLiteral("apple.jpg"), QStringLiteral("birch.jpg"),
              QStringLiteral("cedar.jpg")});
    }

    void aWholeArchive()
    {
        // With nothing broken there must also be no entry of the kinds that are reported apart.
        const TArchiveReport report = Check();
        QVERIFY(report.Whole());
        QVERIFY(report.historyOnly.isEmpty());
        QVERIFY(report.gone.isEmpty());
    }

    void eachFaultUnderItsKind_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("kind");
        // For a renamed picture the old name is listed. For foreign and temporary files the test
        // writes a file under this name.
        QTest::addColumn<QString>("listed"); // the file name listed
        QTest::newRow("deleted") << "deleted"
                                 << "missing"
                                 << "apple.jpg";
        QTest::newRow("truncated") << "truncated"
                                   << "damaged"
                                   << "apple.jpg";
        QTest::newRow("one byte changed") << "byte"
                                          << "damaged"
                                          << "apple.jpg";
        QTest::newRow("foreign file") << "foreign"
                                      << "foreign"
                                      << "notes.txt";
        QTest::newRow("temporary file") << "temporary"
                                        << "temporary"
                                        << ".harvella-1-00ff.part";
        QTest::newRow("renamed") << "renamed"
                                 << "renamed"
                                 << "apple.jpg";
    }

    void eachFaultUnderItsKind()
    {
        QFETCH(QString, fault);
        QFETCH(QString, kind);
        QFETCH(QString, listed);
        const QString apple = PicturePath(QStringLiteral("apple.jpg"));
        if (fault == QLatin1String("deleted")) {
            QVERIFY(QFile::remove(apple));
        } else if (fault == QLatin1String("truncated")) {
            // 1000 bytes of the 4006 stay, so the size no longer matches the catalogue entry.
            QVERIFY(QFile::resize(apple, 1000));
        } else if (fault == QLatin1String("byte")) {
            QByteArray bytes = testsupport::ReadFile(apple);
            // The size stays 4006. Only the byte at index 2003 changes, from 'a' to 'X', so only
            // the hash can tell.
            bytes[bytes.size() / 2] = 'X';
            testsupport::WriteFile(apple, bytes);
        } else if (fault == QLatin1String("renamed")) {
            QVERIFY(QFile::rename(apple, PicturePath(QStringLiteral("apple.jpeg"))));
        } else {
            // The foreign and temporary rows: a stray file is written under the listed name inside
            // the album folder.
            testsupport::WriteFile(PicturePath(listed), "left here");
        }
        const TArchiveReport report = Check();
        QVERIFY(!report.Whole());
        // The five fault lists, named so the loop can require the one path under the expected kind
        // and empty lists under the other four.
        const QList<std::pair<QString, QList<TArchiveFinding>>> kinds = {
            {QStringLiteral("missing"), report.missing},
            {QStringLiteral("damaged"), report.damaged},
            {QStringLiteral("renamed"), report.renamed},
            {QStringLiteral("foreign"), report.foreign},
            {QStringLiteral("temporary"), report.temporary}};
        for (const auto& [name, findings] : kinds)
            QCOMPARE(Paths(findings),
                     name == kind ? QStringList{PicturePath(listed)} : QStringList());
        // A renamed finding keeps the old path, and its detail gives the name the file now has.
        if (fault == QLatin1String("renamed"))
            QCOMPARE(report.renamed[0].detail, PicturePath(QStringLiteral("apple.jpeg")));
    }

    // Every kind of fault at once, then a refetch and a run.
    void refetchForgetsAndKeepsTheDamaged()
    {
        const QString apple = PicturePath(QStringLiteral("apple.jpg"));
        const QString birch = PicturePath(QStringLiteral("birch.jpg"));
        const QString cedar = PicturePath(QStringLiteral("cedar.jpg"));
        QVERIFY(QFile::remove(apple));
        // Birch truncated to 100 bytes and cedar with one byte changed give two damaged pictures,
        // apple deleted gives a missing one, and notes.txt gives a foreign one.
        QVERIFY(QFile::resize(birch, 100));
        QByteArray changed = testsupport::ReadFile(cedar);
        const QByteArray original = changed;
        changed[changed.size() / 2] = 'X';
        testsupport::WriteFile(cedar, changed);
        const QString foreign = PicturePath(QStringLiteral("notes.txt"));
        testsupport::WriteFile(foreign, "mine");

        TAccountArchive archive(*m_history, kUser, m_saveDir);
        TArchiveCheck check(archive);
        const TArchiveReport report = check.Run({});
        QCOMPARE(Paths(report.missing), QStringList{apple});
        // Birch comes before cedar in the damaged list.
        QCOMPARE(Paths(report.damaged), (QStringList{birch, cedar}));
        QCOMPARE(Paths(report.foreign), QStringList{foreign});
        // Refetch returns the paths the damaged files were moved to. Apple has no file left to
        // move, and the foreign file is not touched.
        QCOMPARE(check.Refetch(report), (QStringList{birch + QStringLiteral(".damaged"),
                                                     cedar + QStringLiteral(".damaged")}));
        // The moved copy holds the changed bytes, not the original ones.
        QCOMPARE(testsupport::ReadFile(cedar + QStringLiteral(".damaged")), changed);
        // All three pictures are forgotten by the history, so the next run fetches them again.
        for (const QString& path : {apple, birch, cedar})
            QVERIFY(!m_history->IsAlreadyDownloaded(kUser, kGroup, kAlbum, path));
        TCatalogue catalogue(CataloguePath());
        catalogue.Open();
        // All three catalogue entries are gone, and these were the only entries.
        QVERIFY(catalogue.Pictures().isEmpty());

        // The owner takes the foreign file away; a run saves the three again.
        QVERIFY(QFile::remove(foreign));
        Save({QStringLiteral("apple.jpg"), QStringLiteral("birch.jpg"),
              QStringLiteral("cedar.jpg")});
        // The check is whole even though the two .damaged copies still lie in the album folder.
        QVERIFY(Check().Whole());
        // The new save writes the same bytes as the first one, because the fill comes from the
        // name.
        QCOMPARE(testsupport::ReadFile(cedar), original);
        QVERIFY(QFileInfo::exists(cedar + QStringLiteral(".damaged")));
    }

    // Pictures only an earlier version recorded, and pictures gone from the
    // service, are reported apart and are no fault.
    void apartKindsLeaveTheArchiveWhole()
    {
        // Oak is known to the history alone, with no catalogue entry.
        Save({QStringLiteral("oak.jpg")}, false);
        {
            TCatalogue catalogue(CataloguePath());
            catalogue.Open();
            const QDateTime now = QDateTime::currentDateTimeUtc();
            const qint64 walk = catalogue.BeginWalk(kGroup, now);
            catalogue.MarkSeen(kGroup, {PicturePath(QStringLiteral("apple.jpg"))}, now, walk);
            // Only apple was seen in this walk, so birch and cedar are marked gone.
            catalogue.MarkGone(kGroup, GroupFolderPath(m_saveDir, kGroup), walk, now);
        }
        const TArchiveReport report = Check();
        // The historyOnly and gone lists are filled, and still the archive counts as whole.
        QVERIFY(report.Whole());
        QCOMPARE(Paths(report.historyOnly), QStringList{PicturePath(QStringLiteral("oak.jpg"))});
        QCOMPARE(Paths(report.gone), (QStringList{PicturePath(QStringLiteral("birch.jpg")),
                                                  PicturePath(QStringLiteral("cedar.jpg"))}));
        // Its file is still checked as a picture.
        QVERIFY(QFile::resize(PicturePath(QStringLiteral("oak.jpg")), 100));
        // Truncated to 100 bytes, oak is reported as damaged.
        QCOMPARE(Paths(Check().damaged), QStringList{PicturePath(QStringLiteral("oak.jpg"))});
    }

    // The check reads the catalogue and writes nothing into it.
    void theCatalogueIsOnlyRead()
    {
        // The bytes and the list of files next to the catalogue are both taken, so a changed
        // catalogue or a new side file would both be caught.
        const QByteArray before = testsupport::ReadFile(CataloguePath());
        const QStringList files =
            testsupport::FilesUnder(QFileInfo(CataloguePath()).absolutePath());
        QVERIFY(Check().Whole());
        QCOMPARE(testsupport::ReadFile(CataloguePath()), before);
        QCOMPARE(testsupport::FilesUnder(QFileInfo(CataloguePath()).absolutePath()), files);
    }

    // An account without a catalogue and without a history has no archive
    // to call whole.
    void anAccountWithoutARecordIsNoWholeArchive()
    {
        // This user has no history and no catalogue in this root.
        TAccountArchive archive(*m_history, QStringLiteral("nobody@example.com"), m_saveDir);
        const TArchiveReport report = TArchiveCheck(archive).Run({});
        QVERIFY(report.noRecord);
        QVERIFY(!report.Whole());
        // The report still names the user and the catalogue path it looked for.
        QCOMPARE(report.userName, QStringLiteral("nobody@example.com"));
        QCOMPARE(report.catalogue, archive.CataloguePath());
    }

    // A name that is no valid UTF-8 is seen like any other, and its bytes
    // are kept so that the file can be named.
    void aNameOfAnyBytesIsSeen()
    {
        // The name is built as raw bytes. Those two bytes cannot be decoded as UTF-8.
        const QByteArray name =
            QFile::encodeName(QFileInfo(PicturePath(QStringLiteral("apple.jpg"))).absolutePath()) +
            "/bad\377\376.jpg";
        QFile file(QFile::decodeName(name));
        {
            // Created with the raw bytes, not through a QString. O_EXCL makes the call fail if
            // such a file already exists.
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        const TArchiveReport report = Check();
        QVERIFY(!report.Whole());
        QCOMPARE(report.foreign.size(), 1);
        // The finding keeps the raw bytes, so the file can still be named after decoding has
        // failed.
        QCOMPARE(report.foreign[0].nativePath, name);
        ::unlink(name.constData());
    }

    void anUnknownGroupIsNamed()
    {
        // One known group and one unknown group. Only the unknown group is listed, and that alone
        // keeps the report from being whole.
        const TArchiveReport report = Check({kGroup, QStringLiteral("No Such Group")});
        QCOMPARE(report.unknownGroups, QStringList{QStringLiteral("No Such Group")});
        QVERIFY(!report.Whole());
    }

    void cancelStopsTheCheck()
    {
        TAccountArchive archive(*m_history, kUser, m_saveDir);
        const TArchiveReport report =
            TArchiveCheck(archive).Run({}, [](int done, int) { return done < 2; });
        QVERIFY(report.cancelled);
        QVERIFY(!report.Whole());
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestArchiveCheck)
#include "tst_archivecheck.moc"
