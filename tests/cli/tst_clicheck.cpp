/*
 * End-to-end tests that run the built command-line program as a child process against a
 * GroupSimServer emulator of the service. Start points XDG_DATA_HOME at a per-test folder, passes
 * the password on standard input, and collects the exit code and both outputs. One emulator serves
 * the whole class, started in initTestCase. Before each test, init gives fresh save and data
 * folders and clears the emulator's request log, so each test begins with no archive and counts
 * only its own requests. Tests download, damage or change what is on disk or on the service, and
 * then read the JSON that the check command prints.
 */
#include "tests/support/sandbox.h"
#include "tools/groupsim/groupsimserver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <sqlite3.h>

namespace {

const QString kUser = QStringLiteral("user@example.com");
const QString kPassword = QStringLiteral("password");

// Outcome of one run of the program. exitCode stays -1 when the process did not start or did not
// exit normally.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

QString Program()
{
    // The program is found through an environment variable that names the build's binary folder.
    return qEnvironmentVariable("HARVELLA_BIN_DIR") + QStringLiteral("/harvella-cli");
}

// 1 group with 2 albums, each of one page of 3 photos, gives the 6 pictures the tests count. The
// login matches kUser and kPassword.
GroupSimCommunity Community()
{
    GroupSimSizes sizes;
    sizes.groups = 1;
    sizes.albums = 2;
    sizes.albumPages = 1;
    sizes.photosPerPage = 3;
    sizes.imageBytes = 3000;
    sizes.login = kUser;
    sizes.password = kPassword;
    return GroupSimCommunity::Generate(sizes);
}

} // namespace

// harvella-cli's dry run and archive check against the service emulator:
// what a dry run leaves alone, what a check finds, and what a refetch and
// the next run restore. Each signed-in run starts the browser engine.
class TestCliCheck : public QObject
{
    Q_OBJECT

    std::unique_ptr<GroupSimServer> m_sim;
    QString m_saveDir;
    QString m_dataHome;
    QString m_group;

    // Arguments for a signed-in run against the given emulator. The password is not among them:
    // Start writes it to standard input.
    QStringList Args(const GroupSimServer& sim, const QString& saveDir = {}) const
    {
        return {QStringLiteral("--service"),       sim.serviceBase(),
                QStringLiteral("--signin"),        sim.signInAddress(),
                QStringLiteral("--logout-host"),   sim.logoutHost(),
                QStringLiteral("--save-dir"),      saveDir.isEmpty() ? m_saveDir : saveDir,
                QStringLiteral("--user"),          kUser,
                QStringLiteral("--password-stdin")};
    }

    // The program started in workFolder (the test's own when empty).
    Run Start(const QStringList& arguments, const QString& workFolder = {}) const
    {
        QProcess process;
        if (!workFolder.isEmpty())
            process.setWorkingDirectory(workFolder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dataHome);
        process.setProcessEnvironment(env);
        process.start(Program(), arguments);
        // An empty Run, with exitCode -1, when the program cannot be started.
        if (!process.waitForStarted())
            return {};
        // The password line, then end of input, so the program's read of standard input returns.
        process.write(kPassword.toUtf8() + '\n');
        process.closeWriteChannel();
        // A run is given 180 seconds, then killed. The second wait collects the killed process.
        if (!process.waitForFinished(180000))
            process.kill();
        process.waitForFinished();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    Run Download(const GroupSimServer& sim, const QStringList& more = {}) const
    {
        return Start(Args(sim) << more << QStringLiteral("download"));
    }

    // A check takes no service arguments: it works from the save folder and the catalogue alone,
    // in JSON form.
    Run Check(const QStringList& more = {}) const
    {
        return Start(QStringList{QStringLiteral("--save-dir"), m_saveDir, QStringLiteral("--user"),
                                 kUser, QStringLiteral("--json"), QStringLiteral("check")}
                     << more);
    }

    // The line of the run's one group.
    static QJsonObject GroupLine(const Run& run)
    {
        // Parses the whole trimmed output as one JSON object. Output of several lines fails to
        // parse and gives an empty object.
        return QJsonDocument::fromJson(run.out.trimmed().toUtf8()).object();
    }

    QString CatalogueFile() const
    {
        // The first catalogue database found anywhere under the data home, or empty if none exists
        // yet.
        const QStringList files = testsupport::FilesUnder(m_dataHome);
        for (const QString& file : files)
            if (file.endsWith(QLatin1String(".catalogue.sqlite")))
                return file;
        return {};
    }

    static QJsonObject Report(const Run& run)
    {
        return QJsonDocument::fromJson(run.out.trimmed().toUtf8()).object();
    }

    static QStringList Paths(const QJsonObject& report, const char* kind)
    {
        QStringList paths;
        // Paths are cleaned so that spellings such as "./a" and "a" compare equal with the
        // expected paths.
        for (const QJsonValue& entry : report.value(QLatin1String(kind)).toArray())
            paths << QDir::cleanPath(entry.toObject().value(QStringLiteral("path")).toString());
        return paths;
    }

    QString Album(int album) const
    {
        // Save folder / group / album, using the names the emulator generated.
        return m_saveDir + u'/' + m_group + u'/' + m_sim->community().groups[0].albums[album].name;
    }

    QString Picture(int album, int photo) const
    {
        return Album(album) + u'/' +
               m_sim->community().groups[0].albums[album].photos[photo].fileName;
    }

    int PictureRequests() const
    {
        int count = 0;
        // Requests whose target holds "_Secure/", in any letter case, are what this test counts as
        // picture fetches.
        for (const GroupSimRequest& request : m_sim->requests())
            count += request.target.contains(QLatin1String("_Secure/"), Qt::CaseInsensitive);
        return count;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(Program()).isExecutable(), qPrintable(Program()));
        m_sim = std::make_unique<GroupSimServer>(Community());
        // The class's emulator. Every test that signs in uses it unless it starts its own.
        QVERIFY2(m_sim->start(), qPrintable(m_sim->errorString()));
        m_group = m_sim->community().groups[0].name;
    }

    void init()
    {
        m_saveDir = testsupport::FreshFolder(QStringLiteral("save"));
        m_dataHome = testsupport::FreshFolder(QStringLiteral("data"));
        // The request log is cleared, so request counts cover this test only.
        m_sim->clearRequests();
    }

    // A dry run reads the pages, prints what a run would fetch, and asks
    // for no picture and writes nothing.
    void dryRunFetchesAndWritesNothing()
    {
        // A JSON dry run prints one object per line: one per picture it would fetch, and a summary
        // holding "wouldFetch".
        const Run dry = Download(*m_sim, {QStringLiteral("--json"), QStringLiteral("--dry-run")});
        QVERIFY2(dry.exitCode == 0, qPrintable(dry.err));
        QCOMPARE(PictureRequests(), 0);
        QVERIFY(testsupport::FilesUnder(m_saveDir).isEmpty());
        // Nothing was written into this folder under the data home either.
        QVERIFY(testsupport::FilesUnder(m_dataHome + QStringLiteral("/Tarnwick/Photos")).isEmpty());
        QStringList listed;
        int wouldFetch = -1;
        for (const QString& line : dry.out.split(u'\n', Qt::SkipEmptyParts)) {
            const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
            if (object.contains(QStringLiteral("path")))
                listed << QDir::cleanPath(object.value(QStringLiteral("path")).toString());
            if (object.contains(QStringLiteral("wouldFetch")))
                wouldFetch = object.value(QStringLiteral("wouldFetch")).toInt();
        }
        // 2 albums × 3 photos = 6 pictures listed and 6 to fetch.
        QCOMPARE(listed.size(), 6);
        QVERIFY(listed.contains(QDir::cleanPath(Picture(1, 2))));
        QCOMPARE(wouldFetch, 6);

        // After a run, the same dry run would fetch nothing and skip all.
        QVERIFY(Download(*m_sim).exitCode == 0);
        const QStringList before = testsupport::FilesUnder(m_saveDir);
        m_sim->clearRequests();
        // After a real run, the same dry run (here in text form) fetches nothing and counts all 6
        // as known.
        const Run again = Download(*m_sim, {QStringLiteral("--dry-run")});
        QVERIFY2(again.out.contains(QStringLiteral("0 pictures would be fetched, 6 known")),
                 qPrintable(again.out));
        QCOMPARE(PictureRequests(), 0);
        QCOMPARE(testsupport::FilesUnder(m_saveDir), before);
    }

    // A damaged archive, its check, its refetch and the run after.
    void checkRefetchAndRunRestoreTheArchive()
    {
        QVERIFY(Download(*m_sim).exitCode == 0);
        const Run whole = Check();
        QVERIFY2(whole.exitCode == 0, qPrintable(whole.out + whole.err));

        const QString deleted = Picture(0, 0);
        const QString truncated = Picture(0, 1);
        const QString changed = Picture(0, 2);
        const QString foreign = Album(1) + QStringLiteral("/my notes.txt");
        const QString temporary = Album(1) + QStringLiteral("/.harvella-999999-00ff.part");
        const QByteArray original = testsupport::ReadFile(changed);
        QVERIFY(QFile::remove(deleted));
        // Truncates to 500 of the 3000 image bytes.
        QVERIFY(QFile::resize(truncated, 500));
        QByteArray bytes = original;
        // Flips one byte in the middle, so the size stays the same and only the content differs.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55);
        testsupport::WriteFile(changed, bytes);
        testsupport::WriteFile(foreign, "mine");
        // A file named like the program's partial downloads, which the check reports apart from
        // other unrecorded files.
        testsupport::WriteFile(temporary, "half");

        const Run found = Check();
        // Exit code 1 means the check found something wrong.
        QCOMPARE(found.exitCode, 1);
        const QJsonObject report = Report(found);
        QCOMPARE(Paths(report, "missing"), QStringList{deleted});
        QCOMPARE(Paths(report, "damaged"), (QStringList{truncated, changed}));
        QCOMPARE(Paths(report, "unrecorded"), QStringList{foreign});
        QCOMPARE(Paths(report, "temporary"), QStringList{temporary});
        QVERIFY(Paths(report, "renamed").isEmpty());

        // The refetch exits 1 as well.
        const Run refetch = Check({QStringLiteral("--refetch")});
        QCOMPARE(refetch.exitCode, 1);
        QVERIFY(QFile::remove(foreign));
        QVERIFY(QFile::remove(temporary));
        // The next download restores the archive, so the check after it is whole again.
        QVERIFY(Download(*m_sim).exitCode == 0);
        const Run after = Check();
        QVERIFY2(after.exitCode == 0, qPrintable(after.out + after.err));
        QVERIFY(QFileInfo::exists(deleted));
        QCOMPARE(testsupport::ReadFile(changed), original);
        // The changed file is kept beside the refetched one under a ".damaged" suffix, holding the
        // flipped bytes.
        QCOMPARE(testsupport::ReadFile(changed + QStringLiteral(".damaged")), bytes);
    }

    // A picture the service no longer shows is marked gone by a complete
    // walk, counted on the group's line and listed by the check; its file stays.
    void aVanishedPictureIsMarkedGone()
    {
        QVERIFY(Download(*m_sim).exitCode == 0);
        GroupSimCommunity fewer = Community();
        // The last picture, so that no other picture's address changes.
        const QString vanished = Picture(1, 2);
        fewer.groups[0].albums[1].photos.removeLast();
        // A second emulator serves the same community minus one picture, for this test only.
        GroupSimServer later(fewer);
        QVERIFY2(later.start(), qPrintable(later.errorString()));
        const Run second = Download(later, {QStringLiteral("--json")});
        QVERIFY2(second.exitCode == 0, qPrintable(second.err));
        const QJsonObject line = QJsonDocument::fromJson(second.out.trimmed().toUtf8()).object();
        // The group's line counts one picture gone after the complete walk.
        QCOMPARE(line.value(QStringLiteral("gone")).toInt(), 1);

        const Run check = Check();
        QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.err));
        QCOMPARE(Paths(Report(check), "gone"), QStringList{vanished});
        // Being marked gone does not delete the saved file.
        QVERIFY(QFileInfo::exists(vanished));
    }

    // The save folder named relatively from its parent, then by its
    // absolute path, or a second folder after the first: one archive, or two
    // apart. Neither later run takes the first run's pictures for gone.
    void anotherSpellingOrFolderMarksNothingGone_data()
    {
        QTest::addColumn<bool>("secondFolder");
        QTest::newRow("relative, then absolute") << false;
        QTest::newRow("a second folder") << true;
    }

    void anotherSpellingOrFolderMarksNothingGone()
    {
        QFETCH(bool, secondFolder);
        const QString parent = QFileInfo(m_saveDir).absolutePath();
        const QString relative = QStringLiteral("./") + QFileInfo(m_saveDir).fileName();
        // The first run starts in the save folder's parent and names the folder as "./name".
        const Run first = Start(Args(*m_sim, relative) << QStringLiteral("download"), parent);
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        // One file per picture, so 6.
        QCOMPARE(testsupport::FilesUnder(m_saveDir).size(), 6);

        const QString other = testsupport::FreshFolder(QStringLiteral("other"));
        // The second run names either the same folder by its absolute path, or a fresh folder.
        const Run second = Start(Args(*m_sim, secondFolder ? other : m_saveDir)
                                 << QStringLiteral("--json") << QStringLiteral("download"));
        QVERIFY2(second.exitCode == 0, qPrintable(second.err));
        // Neither case marks the first run's pictures as gone.
        QCOMPARE(GroupLine(second).value(QStringLiteral("gone")).toInt(), 0);

        const Run check = Check();
        QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.err));
        QVERIFY(Paths(Report(check), "gone").isEmpty());
        QVERIFY(Paths(Report(check), "unrecorded").isEmpty());
    }

    // A list page that shows no album, where the archive holds the group's
    // pictures (an expired session, an outage page), tells nothing gone.
    void anEmptyListPageMarksNothingGone()
    {
        QVERIFY(Download(*m_sim).exitCode == 0);
        GroupSimCommunity empty = Community();
        // The emulator now shows the group with no albums at all.
        empty.groups[0].albums.clear();
        GroupSimServer later(empty);
        QVERIFY2(later.start(), qPrintable(later.errorString()));
        const Run second = Download(later, {QStringLiteral("--json")});
        // A list page with no albums, while the archive holds pictures, marks nothing gone.
        QCOMPARE(GroupLine(second).value(QStringLiteral("gone")).toInt(), 0);
        const Run check = Check();
        QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.err));
        QVERIFY(Paths(Report(check), "gone").isEmpty());
    }

    // A check names the account it checked; without one, or of an account
    // that has no record, it never says the archive is whole.
    void aCheckWithoutARecordIsNeverWhole()
    {
        const Run noAccount =
            Start({QStringLiteral("--save-dir"), m_saveDir, QStringLiteral("check")});
        // Without --user the check stops with exit code 2 and names the missing option.
        QCOMPARE(noAccount.exitCode, 2);
        QVERIFY2(noAccount.err.contains(QStringLiteral("--user")), qPrintable(noAccount.err));
        QVERIFY(!noAccount.out.contains(QStringLiteral("whole")));

        // A fresh data home, with no download yet, so the catalogue holds no record for this
        // account.
        const Run noRecord = Check();
        QCOMPARE(noRecord.exitCode, 1);
        const QJsonObject report = Report(noRecord);
        QCOMPARE(report.value(QStringLiteral("account")).toString(), kUser);
        QVERIFY(report.value(QStringLiteral("noRecord")).toBool());
        QVERIFY(!report.value(QStringLiteral("whole")).toBool());
        QVERIFY(!report.value(QStringLiteral("catalogue")).toString().isEmpty());

        // In demo mode, without --user, the report still names an account.
        const Run demo = Start({QStringLiteral("--demo"), QStringLiteral("--save-dir"), m_saveDir,
                                QStringLiteral("--json"), QStringLiteral("check")});
        QCOMPARE(demo.exitCode, 1);
        QVERIFY(!Report(demo).value(QStringLiteral("account")).toString().isEmpty());
    }

    // A catalogue damaged past its first page is moved aside at the next
    // start, said so, and the run completes.
    void aDamagedCatalogueIsMovedAsideAtTheNextStart()
    {
        QVERIFY(Download(*m_sim).exitCode == 0);
        const QString catalogue = CatalogueFile();
        QVERIFY(!catalogue.isEmpty());
        QFile file(catalogue);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // At least two 4096-byte pages, so the second can be overwritten while the first stays
        // intact.
        QVERIFY(file.size() >= 2 * 4096);
        file.seek(4096);
        // Overwrites the second page with a constant byte pattern.
        file.write(QByteArray(4096, '\x5a'));
        file.close();

        const Run again = Download(*m_sim);
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        // The program reports the damaged catalogue on its error output and the run still
        // succeeds.
        QVERIFY2(again.err.contains(QStringLiteral("was damaged")), qPrintable(again.err));
        const Run check = Check();
        QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.err));
    }

    // A catalogue of a later Harvella stops the run before any request and
    // stays as it was.
    void aNewerCatalogueIsRefusedBeforeAnyRequest()
    {
        QVERIFY(Download(*m_sim).exitCode == 0);
        const QString catalogue = CatalogueFile();
        QVERIFY(!catalogue.isEmpty());
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(catalogue).constData(), &db), SQLITE_OK);
        // Sets the database's user_version directly to 99, above any the program writes, so the
        // catalogue reads as written by a later release.
        QCOMPARE(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // A byte copy of the catalogue, to prove later that the refused run did not touch it.
        const QByteArray before = testsupport::ReadFile(catalogue);
        m_sim->clearRequests();

        const Run refused = Download(*m_sim);
        QVERIFY(refused.exitCode != 0);
        QVERIFY2(refused.err.contains(QStringLiteral("newer")), qPrintable(refused.err));
        // The catalogue is refused before any request reaches the emulator.
        QCOMPARE(m_sim->requests().size(), 0);
        QCOMPARE(testsupport::ReadFile(catalogue), before);
    }

    void checkOfAnUnknownGroupSaysSo()
    {
        QVERIFY(Download(*m_sim).exitCode == 0);
        // The check is limited to a group name the archive does not hold.
        const Run check = Check({QStringLiteral("No Such Group")});
        QCOMPARE(check.exitCode, 1);
        QVERIFY2(check.err.contains(QStringLiteral("Unknown group \"No Such Group\"")),
                 qPrintable(check.err));
    }

    // Stops the emulator before the test program exits.
    void cleanupTestCase() { m_sim.reset(); }
};

QTEST_GUILESS_MAIN(TestCliCheck)
#include "tst_clicheck.moc"
