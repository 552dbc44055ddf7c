/*
 * Runs the command-line program as separate processes against two service emulators started inside
 * this test process, and checks exit codes, tables or JSON lines on standard output, messages on
 * standard error, files in save folders and the history and failure files under a data root.
 * Helpers build the shared sign-in arguments, start a process with the password piped to standard
 * input and optionally a private XDG_DATA_HOME, and wait up to three minutes for it to end.
 * initTestCase must run first, since every test uses the executable path and the emulators it sets
 * up. Tests that set faults on the main emulator reset them with setFaults({}) after their run, so
 * the next test sees a healthy service.
 */
#include "archive/tdownloadhistory.h"
#include "core/tinidocument.h"
#include "core/tserviceconfig.h"
#include "tests/support/loopbackproxy.h"
#include "tests/support/sandbox.h"
#include "tools/groupsim/groupsimimage.h"
#include "tools/groupsim/groupsimserver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The account both emulators are generated with; run() sends kPassword by default, so signInFails
// passes "wrong" to get a refusal.
const QString kUser = QStringLiteral("user@example.com");
const QString kPassword = QStringLiteral("password");

// What a test inspects after a process ends. finish fills every field, and decodes out and err as
// UTF-8.
struct Run
{
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

// An unset HARVELLA_BIN_DIR yields "/harvella-cli", which the executable check in initTestCase
// then rejects.
QString Program()
{
    return qEnvironmentVariable("HARVELLA_BIN_DIR") + QStringLiteral("/harvella-cli");
}

} // namespace

// harvella-cli as its users run it, against the service emulator in this
// process. Each signed-in run starts the browser engine, so the runs are few
// and each one checks several things.
class TestHarvellaCli : public QObject
{
    Q_OBJECT

    std::unique_ptr<GroupSimServer> m_sim;
    // The same community on bare pages: the sign-out address only where the
    // sign-in lands, one more album, empty, in every group.
    std::unique_ptr<GroupSimServer> m_bareSim;
    // Save folder for tests that never look at downloaded files, such as the sign-in failures and
    // the password prompt. initTestCase creates it fresh once.
    QString m_saveDir;

    // Builds the options every signed-in run shares. They point the service, sign-in page and
    // logout host at an emulator (the main one unless sim is given) and ask for the password on
    // standard input. Callers append further options and the command with <<.
    QStringList serviceArgs(const QString& saveDir, const GroupSimServer* sim = nullptr) const
    {
        if (!sim)
            sim = m_sim.get();
        return {QStringLiteral("--service"),       sim->serviceBase(),
                QStringLiteral("--signin"),        sim->signInAddress(),
                QStringLiteral("--logout-host"),   sim->logoutHost(),
                QStringLiteral("--save-dir"),      saveDir,
                QStringLiteral("--user"),          kUser,
                QStringLiteral("--password-stdin")};
    }

    // The picture files the community should leave under a save folder,
    // with their bytes.
    QMap<QString, QByteArray> expectedPictures(const QString& saveDir) const
    {
        // Always walks m_sim's community, also when a test runs against the bare emulator; both
        // are generated from the same sizes. Keys are cleaned paths of the form
        // save/group/album/file, and QMap returns them sorted.
        QMap<QString, QByteArray> pictures;
        for (const GroupSimGroup& group : m_sim->community().groups)
            for (const GroupSimAlbum& album : group.albums)
                for (const GroupSimPhoto& photo : album.photos)
                    pictures.insert(QDir::cleanPath(saveDir + u'/' + group.name + u'/' +
                                                    album.name + u'/' + photo.fileName),
                                    GroupSimImage::Make(photo));
        return pictures;
    }

    // A data root of its own keeps a run's history away from every other test's.
    static void start(QProcess& process, const QStringList& arguments, const QString& password,
                      const QString& dataHome = QString())
    {
        // Only a non-empty dataHome replaces the environment. Otherwise the child inherits the
        // test's own, including any XDG_DATA_HOME it has.
        if (!dataHome.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
            process.setProcessEnvironment(env);
        }
        process.start(Program(), arguments);
        QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
        // Closing the write channel right after the line sends end of file, so a child reading
        // past the password line does not block.
        process.write(password.toUtf8() + '\n');
        process.closeWriteChannel();
    }

    // Waits 180000 ms (three minutes). A run that takes longer is killed, and the second wait
    // collects it, so the code and status can be read. A killed run reports CrashExit, which
    // several tests compare against NormalExit.
    static Run finish(QProcess& process)
    {
        Run run;
        if (!process.waitForFinished(180000))
            process.kill();
        process.waitForFinished();
        run.exitCode = process.exitCode();
        run.exitStatus = process.exitStatus();
        // Output is read only after the process has ended, so everything it wrote stays buffered
        // in QProcess until then.
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // Start and finish in one call, with the correct password by default. An empty dataHome leaves
    // the environment alone.
    Run run(const QStringList& arguments, const QString& password = kPassword,
            const QString& dataHome = QString())
    {
        QProcess process;
        start(process, arguments, password, dataHome);
        return finish(process);
    }

    // Every non-empty line must parse to a JSON object. A single line that does not parse empties
    // the whole result and logs a warning, so the size checks in the tests fail instead of
    // counting a partial output.
    static QList<QJsonObject> jsonLines(const QString& out)
    {
        QList<QJsonObject> objects;
        for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
            if (!doc.isObject()) {
                qWarning("not a JSON object: %s", qPrintable(line));
                return {};
            }
            objects << doc.object();
        }
        return objects;
    }

private Q_SLOTS:
    // Stops at once if the program is missing. The community sizes below fix the counts the tests
    // expect: 36 pictures in all, 12 per group.
    void initTestCase()
    {
        QVERIFY2(QFileInfo(Program()).isExecutable(), qPrintable(Program()));
        GroupSimSizes sizes;
        sizes.groups = 3;
        sizes.adultGroups = 1;
        sizes.albums = 2;
        sizes.albumPages = 2;
        sizes.photosPerPage = 3;
        sizes.imageBytes = 3000;
        sizes.login = kUser;
        sizes.password = kPassword;
        m_sim = std::make_unique<GroupSimServer>(GroupSimCommunity::Generate(sizes));
        QVERIFY2(m_sim->start(), qPrintable(m_sim->errorString()));
        GroupSimOptions bare;
        bare.barePages = true;
        // The bare emulator runs from the same sizes, with bare pages and loopback hosts of its
        // own for the service and the sign-in page.
        bare.serviceHost = QStringLiteral("127.0.0.4");
        bare.passportHost = QStringLiteral("127.0.0.3");
        m_bareSim = std::make_unique<GroupSimServer>(GroupSimCommunity::Generate(sizes), bare);
        QVERIFY2(m_bareSim->start(), qPrintable(m_bareSim->errorString()));
        m_saveDir = testsupport::FreshFolder(QStringLiteral("save"));
    }

    // dirs is the folder count expected per group: 2 on default pages, and 3 on bare pages, which
    // add one empty album to every group.
    void downloadsEveryPictureThenNothing_data()
    {
        QTest::addColumn<bool>("bare");
        QTest::addColumn<int>("dirs");
        QTest::newRow("default pages") << false << 2;
        QTest::newRow("bare pages") << true << 3;
    }

    // Two runs share one save folder and one data root. The first must fetch every picture. The
    // second, reading the first run's history, must fetch none.
    void downloadsEveryPictureThenNothing()
    {
        QFETCH(bool, bare);
        QFETCH(int, dirs);
        GroupSimServer* sim = bare ? m_bareSim.get() : m_sim.get();
        const QString saveDir = testsupport::FreshFolder(QStringLiteral("every"));
        const QString dataHome = testsupport::FreshFolder(QStringLiteral("every-data"));
        // Using the same dataHome for both runs is what lets the second run see the first run's
        // history.
        const Run first =
            run(serviceArgs(saveDir, sim) << QStringLiteral("download"), kPassword, dataHome);
        QCOMPARE(first.exitStatus, QProcess::NormalExit);
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        const QMap<QString, QByteArray> expected = expectedPictures(saveDir);
        // From initTestCase's sizes, 3 groups × 2 albums × 2 pages × 3 photos per page gives 36
        // pictures, or 12 per group.
        QCOMPARE(expected.size(), 36);
        // Compares the exact list of files, so a stray or temporary file fails the test just as a
        // missing one does.
        QCOMPARE(testsupport::FilesUnder(saveDir), expected.keys());
        // Each file must hold exactly the bytes GroupSimImage::Make gives for its photo. The row
        // check after it anchors each group's row at a line start: the name, then dirs, then 12 12
        // 0 0 and Completed, with runs of spaces between them. On bare pages, for example, the
        // number after the name is 3.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(testsupport::ReadFile(it.key()) == it.value(), qPrintable(it.key()));
        // One table line per group.
        for (const GroupSimGroup& group : sim->community().groups)
            QVERIFY2(first.out.contains(
                         QRegularExpression(QStringLiteral("(^|\\n)%1 +%2 +12 +12 +0 +0 +Completed")
                                                .arg(group.name, QString::number(dirs)))),
                     qPrintable(first.out));

        // The second run finds every picture in the history.
        const Run second =
            run(serviceArgs(saveDir, sim) << QStringLiteral("--json") << QStringLiteral("download"),
                kPassword, dataHome);
        // With --json there is one object per group, in the community's order, checked index by
        // index against groups[i].
        QVERIFY2(second.exitCode == 0, qPrintable(second.err));
        const QList<QJsonObject> lines = jsonLines(second.out);
        QCOMPARE(lines.size(), sim->community().groups.size());
        for (int i = 0; i < lines.size(); ++i) {
            const QJsonObject& line = lines[i];
            // QJsonObject::keys() is sorted, so this compares the exact key set in alphabetical
            // order. Any extra or missing key fails.
            QCOMPARE(QStringList(line.keys()),
                     (QStringList{QStringLiteral("code"), QStringLiteral("dirs"),
                                  QStringLiteral("downloaded"), QStringLiteral("failed"),
                                  QStringLiteral("found"), QStringLiteral("gone"),
                                  QStringLiteral("group"), QStringLiteral("status")}));
            QCOMPARE(line[u"group"].toString(), sim->community().groups[i].name);
            QCOMPARE(line[u"status"].toString(), QStringLiteral("OK. No Dups"));
            // The -1 default makes a missing or non-numeric "downloaded" read -1 instead of 0, so
            // it cannot pass by accident.
            QCOMPARE(line[u"downloaded"].toInt(-1), 0);
            QCOMPARE(line[u"found"].toInt(), 12);
            QCOMPARE(line[u"dirs"].toInt(), dirs);
        }
        // The second run left the save folder as it was: still 36 files.
        QCOMPARE(testsupport::FilesUnder(saveDir).size(), 36);
    }

    // Named groups run in the given order; a name the account lacks ends
    // "Error" without stopping the others.
    void unknownGroup()
    {
        // The names run in the given order. Group2 must exist in the generated community, since
        // its line is expected to read Completed.
        const Run named = run(serviceArgs(testsupport::FreshFolder(QStringLiteral("named")))
                                  << QStringLiteral("--json") << QStringLiteral("download")
                                  << QStringLiteral("NoSuchGroup") << QStringLiteral("Group2"),
                              kPassword, testsupport::FreshFolder(QStringLiteral("named-data")));
        // Exit code 1 even though Group2 completed: a single failed group sets it.
        QCOMPARE(named.exitCode, 1);
        const QList<QJsonObject> lines = jsonLines(named.out);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0][u"group"].toString(), QStringLiteral("NoSuchGroup"));
        QCOMPARE(lines[0][u"status"].toString(), QStringLiteral("Error"));
        QCOMPARE(lines[1][u"group"].toString(), QStringLiteral("Group2"));
        QCOMPARE(lines[1][u"status"].toString(), QStringLiteral("Completed"));
        QVERIFY2(named.err.contains(QStringLiteral("NoSuchGroup")), qPrintable(named.err));
    }

    // A refused account is named; where nothing answers, the line says where
    // the address was set, and on a fresh install what to try instead.
    void signInFails_data()
    {
        // reachable selects a wrong password against a live emulator or a correct one against
        // nothing. addressGiven selects whether --signin is passed at all. ending is the hint
        // expected at the end of the message.
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<bool>("addressGiven");
        QTest::addColumn<QString>("ending");
        QTest::newRow("wrong password") << true << true << QString();
        QTest::newRow("address given")
            << false << true << QStringLiteral("The address is set with --signin.");
        QTest::newRow("fresh install")
            << false << false
            << QStringLiteral("The address is set with --signin URL, or in Options, Service. To "
                              "try the program first, --demo signs in to the sample community.");
    }

    void signInFails()
    {
        QFETCH(bool, reachable);
        QFETCH(bool, addressGiven);
        QFETCH(QString, ending);
        QStringList arguments = serviceArgs(m_saveDir);
        // With no --signin, the message must name the default address from TServiceConfig. The
        // fresh-install row expects that nothing answers there either.
        QString address = TServiceConfig().strSignInAddress;
        // The fresh-install row keeps only the account options, so neither the service nor the
        // sign-in address comes from the command line.
        if (!addressGiven) {
            arguments = {QStringLiteral("--save-dir"), m_saveDir, QStringLiteral("--user"), kUser,
                         QStringLiteral("--password-stdin")};
        } else if (!reachable) {
            // A port nobody listens on, for the service and the sign-in page alike.
            QTcpServer probe;
            // listen's default port 0 picks a free port. Closing right away leaves that number
            // with no listener, so a connection is refused instead of hanging.
            QVERIFY(probe.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
            const QString closed = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
            probe.close();
            address = QStringLiteral("http://%1/login.srf").arg(closed);
            arguments << QStringLiteral("--service") << QStringLiteral("http://%1/").arg(closed)
                      << QStringLiteral("--signin") << address;
        }
        // Unreachable rows send the correct password, so the only failure left is the connection.
        const Run refused = run(arguments << QStringLiteral("groups"),
                                reachable ? QStringLiteral("wrong") : kPassword);
        // Sign-in failures exit with 2. Stderr must hold exactly one line and stdout nothing.
        QCOMPARE(refused.exitCode, 2);
        const QString expected =
            reachable ? QStringLiteral("Login Failed: the service refused the password for %1.")
                            .arg(kUser)
                      : QStringLiteral("Login Failed: Nothing answers at %1 (connection refused). "
                                       "Is the service running? %2")
                            .arg(address, ending);
        QCOMPARE(refused.err.trimmed(), expected);
        QCOMPARE(refused.err.count(u'\n'), 1);
        QCOMPARE(refused.out, QString());
    }

    // Runs that end before signing in.
    void badCommandLine_data()
    {
        // message is a prefix of what standard error must start with. Usage errors give only the
        // program-name prefix.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        // A regular file, so a save folder asked for beneath it cannot be created.
        const QString file =
            testsupport::FreshFolder(QStringLiteral("blocked")) + QStringLiteral("/file");
        testsupport::WriteFile(file, "not a folder");
        // The usage-error rows expect exit code 2. badCommandLine does not hold them to a single
        // line.
        QTest::newRow("no command") << QStringList() << 2 << QStringLiteral("harvella-cli: ");
        QTest::newRow("unknown command")
            << QStringList{QStringLiteral("fetch")} << 2 << QStringLiteral("harvella-cli: ");
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--bogus"), QStringLiteral("groups")} << 2
            << QStringLiteral("harvella-cli: ");
        // Out-of-range values are rejected at parse time, before any sign-in.
        QTest::newRow("threads out of range")
            << QStringList{QStringLiteral("--threads"), QStringLiteral("10"),
                           QStringLiteral("download")}
            << 2 << QStringLiteral("harvella-cli: ");
        // The pace and the proxy: a clear error, and nothing runs.
        const auto pacing = [](const char* option, const char* value, const char* said) {
            // Each pacing row is named after its option, passes the option, the value and
            // download, and expects exit 2 and the prefixed message. For example, --retries 99
            // must produce "--retries wants a number from 0 to 20".
            QTest::newRow(option) << QStringList{QString::fromLatin1(option),
                                                 QString::fromLatin1(value),
                                                 QStringLiteral("download")}
                                  << 2
                                  << QStringLiteral("harvella-cli: ") + QString::fromLatin1(said);
        };
        pacing("--wait", "-1", "--wait wants a number of seconds");
        pacing("--limit-rate", "12q", "--limit-rate wants bytes a second");
        pacing("--retries", "99", "--retries wants a number from 0 to 20");
        pacing("--proxy", "no address", "--proxy wants an address");
        // Fails with exit 1 instead of 2. The folder can only fail to be created because of the
        // file in its path.
        QTest::newRow("save folder under a file")
            << QStringList{QStringLiteral("--user"),           QStringLiteral("nobody@example.com"),
                           QStringLiteral("--password-stdin"), QStringLiteral("--save-dir"),
                           file + QStringLiteral("/save"),     QStringLiteral("download")}
            << 1 << QStringLiteral("Cannot create the save folder");
        // No --user at all: exit 2 with the full sentence as the prefix.
        QTest::newRow("no account")
            << QStringList{QStringLiteral("groups")} << 2
            << QStringLiteral("No account to sign in with: name one with --user EMAIL and give "
                              "its password on standard input with --password-stdin.");
        // --user without --password-stdin, in a fresh HOME that has nothing stored, stops before
        // any sign-in.
        QTest::newRow("no password")
            << QStringList{QStringLiteral("--user"), QStringLiteral("nobody@example.com"),
                           QStringLiteral("groups")}
            << 2 << QStringLiteral("No password is stored for nobody@example.com");
        // With --cached and an empty home, exit 1, and the message names the command that would
        // fill the cache.
        QTest::newRow("nothing cached")
            << QStringList{QStringLiteral("--user"), QStringLiteral("nobody@example.com"),
                           QStringLiteral("--cached"), QStringLiteral("groups")}
            << 1
            << QStringLiteral("No group list is cached for nobody@example.com: \"harvella-cli "
                              "--user nobody@example.com groups\" signs in and fills it.");
    }

    // A command that fails before doing anything leaves nothing behind: no
    // empty save folder, no configuration or data folders in a fresh home.
    void badCommandLine()
    {
        // Runs each row with HOME set to a new empty folder and the XDG data, config and cache
        // variables removed, so every default location falls under that folder. The test then
        // requires the folder to be empty.
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString home = testsupport::FreshFolder(QStringLiteral("bad-home"));
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            env.remove(QString::fromLatin1(name));
        process.setProcessEnvironment(env);
        process.start(Program(), arguments);
        QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
        // Nothing is written to standard input, so --password-stdin reads end of file at once.
        process.closeWriteChannel();
        const Run bad = finish(process);
        QCOMPARE(bad.exitStatus, QProcess::NormalExit);
        QCOMPARE(bad.exitCode, exitCode);
        QVERIFY2(bad.err.startsWith(message), qPrintable(bad.err));
        // Errors other than usage errors must fit on a single line.
        if (!bad.err.startsWith(QLatin1String("harvella-cli: ")))
            QCOMPARE(bad.err.count(u'\n'), 1);
        QCOMPARE(bad.out, QString());
        // Hidden entries count too, so even a dot-folder left in the fresh home fails the row.
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // Every command the program takes is named in its help.
    void helpNamesEveryCommand()
    {
        // Looks only at the text after "Commands:\n". Each command must start a line indented by
        // two spaces, for example "  download [GROUP...]", either right at the start of that text
        // or after a newline.
        const Run help = run({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        const QString commands = help.out.section(QStringLiteral("Commands:\n"), 1);
        for (const char* command : {"groups", "download [GROUP...]", "check [GROUP...]"})
            QVERIFY2(commands.contains(QStringLiteral("\n  ") + QLatin1String(command)) ||
                         commands.startsWith(QStringLiteral("  ") + QLatin1String(command)),
                     command);
    }

    // SIGTERM acts as "Stop All": the files under way finish, nothing is left
    // half written, and the history records exactly the files on disk.
    void terminatedRun()
    {
        // The added latency of 150 ms per request keeps the two-thread download running long
        // enough for SIGTERM to land partway through.
        const QString saveDir = testsupport::FreshFolder(QStringLiteral("terminated"));
        const QString dataHome = testsupport::FreshFolder(QStringLiteral("terminated-data"));
        GroupSimFaults slow;
        slow.latencyMs = 150;
        m_sim->setFaults(slow);

        QProcess process;
        start(process,
              serviceArgs(saveDir) << QStringLiteral("--json") << QStringLiteral("--threads")
                                   << QStringLiteral("2") << QStringLiteral("download"),
              kPassword, dataHome);
        const QMap<QString, QByteArray> expected = expectedPictures(saveDir);
        // True once any expected final file exists. Names outside the expected map, such as
        // temporary files, do not count.
        const auto pictureSaved = [&] {
            const QStringList files = testsupport::FilesUnder(saveDir);
            return std::any_of(files.cbegin(), files.cend(),
                               [&](const QString& f) { return expected.contains(f); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(pictureSaved(), 120000);
        // On Unix, QProcess::terminate sends SIGTERM. The faults are cleared only after the
        // process has ended.
        process.terminate();
        const Run stopped = finish(process);
        m_sim->setFaults({});

        QCOMPARE(stopped.exitStatus, QProcess::NormalExit);
        // A stop ends normally with exit code 1, still printing one JSON line for each of the
        // three groups. The last group's line reads Skipped.
        QCOMPARE(stopped.exitCode, 1);
        const QList<QJsonObject> lines = jsonLines(stopped.out);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.last()[u"status"].toString(), QStringLiteral("Skipped"));

        const QStringList onDisk = testsupport::FilesUnder(saveDir);
        QVERIFY(!onDisk.isEmpty());
        // At least one picture but fewer than all 36, which shows the stop cut the run short.
        QVERIFY(onDisk.size() < expected.size());
        for (const QString& file : onDisk) {
            QVERIFY2(expected.contains(file), qPrintable(file)); // no temporary file
            QVERIFY2(testsupport::ReadFile(file) == expected.value(file), qPrintable(file));
        }

        QStringList recorded;
        // History files sit under dataHome, in a folder per account. Only .ini files are read,
        // case-sensitively.
        const QString historyRoot = dataHome + QStringLiteral("/Tarnwick/Photos/") + kUser;
        for (const QString& historyFile : testsupport::FilesUnder(historyRoot)) {
            if (!historyFile.endsWith(QStringLiteral(".ini")))
                continue;
            const std::optional<TIniDocument> doc =
                TIniDocument::Load(historyFile, nullptr, Qt::CaseSensitive);
            QVERIFY(doc);
            // Every key outside the %source section is an escaped path of a saved picture.
            // Unescaped and cleaned, it must match a file path on disk.
            for (const QString& section : doc->Sections())
                for (const QString& key : doc->Keys(section))
                    if (section != QLatin1String("%source")) // the pictures' sources
                        recorded << QDir::cleanPath(TDownloadHistory::UnescapeIniName(key));
        }
        // Sorted so the order of entries in the .ini files does not matter. A path recorded twice,
        // or one never saved, still makes the lists differ.
        recorded.sort();
        QCOMPARE(recorded, onDisk);
    }

    // An album page answering 500 and a picture answering 403: the group is
    // no success, both are counted and listed, the exit status says so, and
    // the next run, the service well again, fetches exactly what was missed.
    void failuresAreReportedAndFetchedLater()
    {
        const QString saveDir = testsupport::FreshFolder(QStringLiteral("faults"));
        const QString dataHome = testsupport::FreshFolder(QStringLiteral("faults-data"));
        const GroupSimGroup& group = m_sim->community().groups.first();
        const GroupSimUrls urls = m_sim->urls();
        // Strips the emulator's root from an address and percent-decodes the rest, giving the form
        // failPaths entries are matched in.
        const auto target = [&](const QString& address) {
            return QUrl::fromPercentEncoding(address.mid(urls.root().size()).toUtf8());
        };
        const GroupSimAlbum& brokenAlbum = group.albums.at(0);
        const GroupSimAlbum& otherAlbum = group.albums.at(1);
        // The second photo of the second album answers 403, while the first album's page answers
        // 500.
        const GroupSimPhoto& forbidden = otherAlbum.photos.at(1);
        GroupSimFaults faults;
        faults.failPaths = {
            {target(urls.albumLink(group, brokenAlbum)), -1, GroupSimFault::ErrorStatus, 500},
            {target(urls.image(group, otherAlbum, forbidden)), -1, GroupSimFault::ErrorStatus,
             403}};
        m_sim->setFaults(faults);

        // Both runs use this one environment, so they share the data root holding the history and
        // the failure list. start() is called without dataHome so this environment is kept.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        const auto runGroup = [&] {
            QProcess process;
            process.setProcessEnvironment(env);
            start(process,
                  serviceArgs(saveDir)
                      << QStringLiteral("--json") << QStringLiteral("download") << group.name,
                  kPassword);
            return finish(process);
        };
        const Run first = runGroup();
        m_sim->setFaults({});
        // One group, reported Incomplete with exit 1. failed is 2: the album page and the picture.
        QCOMPARE(first.exitCode, 1);
        const QList<QJsonObject> lines = jsonLines(first.out);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0][u"status"].toString(), QStringLiteral("Incomplete"));
        QCOMPARE(lines[0][u"failed"].toInt(), 2);
        // The failure list is named after the group, in the account's data folder. Standard error
        // must name its path.
        const QString list =
            dataHome + QStringLiteral("/Tarnwick/Photos/%1/%2.failed.txt").arg(kUser, group.name);
        QVERIFY2(first.err.contains(list), qPrintable(first.err));
        // The list holds the two full addresses, album link first, each ended by a newline.
        QCOMPARE(testsupport::ReadFile(list), (urls.albumLink(group, brokenAlbum) + u'\n' +
                                               urls.image(group, otherAlbum, forbidden) + u'\n')
                                                  .toUtf8());

        // Collects each of the group's expected files that the first run did not save, as
        // "file@album". The whole first album (2 pages × 3 photos = 6) plus the forbidden picture
        // gives 7, which is brokenAlbum.photos.size() + 1.
        QStringList missed;
        const QMap<QString, QByteArray> expected = expectedPictures(saveDir);
        const QStringList afterFirst = testsupport::FilesUnder(saveDir);
        for (const QString& file : expected.keys())
            if (file.contains(u'/' + group.name + u'/') && !afterFirst.contains(file))
                missed << QFileInfo(file).fileName() + u'@' + QFileInfo(file).dir().dirName();
        QCOMPARE(missed.size(), brokenAlbum.photos.size() + 1);

        // Clears the request log so only the second run's requests are counted.
        m_sim->clearRequests();
        const Run second = runGroup();
        QVERIFY2(second.exitCode == 0, qPrintable(second.err));
        QStringList fetched;
        // Picture requests are the targets under /_Secure/. Without the query and decoded,
        // "/_Secure/a/b/c.jpg" splits into "", "_Secure", "a", "b", "c.jpg", giving "c.jpg@b" from
        // parts 4 and 3.
        for (const GroupSimRequest& request : m_sim->requests())
            if (request.target.startsWith(QStringLiteral("/_Secure/"))) {
                const QStringList parts =
                    QUrl::fromPercentEncoding(request.target.section(u'?', 0, 0).toUtf8())
                        .split(u'/');
                fetched << parts.at(4) + u'@' + parts.at(3);
            }
        fetched.sort();
        missed.sort();
        // Must match exactly: every missed picture is fetched once, and nothing already saved is
        // fetched again.
        QCOMPARE(fetched, missed);
        // value(0) on an empty list gives an empty object, whose "failed" reads -1 and fails.
        // After a clean run the failure list is gone.
        QCOMPARE(jsonLines(second.out).value(0)[u"failed"].toInt(-1), 0);
        QVERIFY(!QFile::exists(list));
    }

    // A picture fails and then a file of the run cannot be written (a folder
    // holds its name, as a full disk would keep it from being written). The
    // list of failures: the run does not point at it as if it were there.
    // The history: the run stops before it comes to the list, so it does
    // not say the list could not be written.
    void failuresWithAFileThatCannotBeWritten_data()
    {
        // blocked is a file name under the account's data folder, with %1 standing for the group
        // name. said must appear on standard error and notSaid must not.
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("notSaid");
        QTest::newRow("the list of failures")
            << QStringLiteral("%1.failed.txt") << QStringLiteral("could not be written")
            << QStringLiteral("listed in");
        QTest::newRow("the history")
            << QStringLiteral("%1.ini") << QStringLiteral("The download stopped")
            << QStringLiteral("could not be written");
    }

    void failuresWithAFileThatCannotBeWritten()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, said);
        QFETCH(QString, notSaid);
        const QString saveDir = testsupport::FreshFolder(QStringLiteral("unlisted"));
        const QString dataHome = testsupport::FreshFolder(QStringLiteral("unlisted-data"));
        const GroupSimGroup& group = m_sim->community().groups.first();
        const GroupSimUrls urls = m_sim->urls();
        const GroupSimAlbum& album = group.albums.at(0);
        GroupSimFaults faults;
        // A 403 on the first picture of the first album makes sure the run has a failure to
        // record.
        faults.failPaths = {
            {QUrl::fromPercentEncoding(
                 urls.image(group, album, album.photos.at(0)).mid(urls.root().size()).toUtf8()),
             -1, GroupSimFault::ErrorStatus, 403}};
        m_sim->setFaults(faults);
        // A folder created under the file's own name keeps the run from writing that file.
        QVERIFY(QDir().mkpath(dataHome + QStringLiteral("/Tarnwick/Photos/%1/").arg(kUser) +
                              blocked.arg(group.name)));
        const Run failed = run(serviceArgs(saveDir) << QStringLiteral("download") << group.name,
                               kPassword, dataHome);
        m_sim->setFaults({});
        QVERIFY2(failed.exitCode != 0, qPrintable(failed.err));
        QVERIFY2(failed.err.contains(said), qPrintable(failed.err));
        QVERIFY2(!failed.err.contains(notSaid), qPrintable(failed.err));
    }

    // One proxy for both halves: the sign-in page (the browser console), the
    // group pages and the pictures (the HTTP client) all go through it.
    void oneProxyForTheConsoleAndTheTransfers()
    {
        // The proxy records each address it forwards. The first run must show both a group's
        // pictures page and a /_Secure/ picture among them.
        testsupport::LoopbackProxy proxy;
        const QString saveDir = testsupport::FreshFolder(QStringLiteral("proxied"));
        const GroupSimGroup& group = m_sim->community().groups.first();
        const Run proxied =
            run(serviceArgs(saveDir) << QStringLiteral("--proxy") << proxy.Address()
                                     << QStringLiteral("download") << group.name,
                kPassword, testsupport::FreshFolder(QStringLiteral("proxied-data")));
        QVERIFY2(proxied.exitCode == 0, qPrintable(proxied.err));
        const QStringList seen = proxy.Seen();
        const auto any = [&](const QString& part) {
            return std::any_of(seen.begin(), seen.end(),
                               [&](const QString& address) { return address.contains(part); });
        };
        QVERIFY2(any(u'/' + group.name + QStringLiteral("/pictures")),
                 qPrintable(seen.join(u'\n')));
        QVERIFY2(any(QStringLiteral("/_Secure/")), qPrintable(seen.join(u'\n')));

        // The browser engine sends loopback addresses past any proxy: the
        // console's way shows with a name only the proxy knows.
        const QUrl signIn(m_sim->signInAddress());
        // The proxy resolves passport.test to the real sign-in host. Sign-in can reach the page
        // under that name only through the proxy.
        testsupport::LoopbackProxy naming({{QStringLiteral("passport.test"), signIn.host()}});
        QStringList args = serviceArgs(saveDir);
        // Rewrites just the --signin value, keeping the emulator's port and path.
        args[args.indexOf(QStringLiteral("--signin")) + 1] =
            QStringLiteral("http://passport.test:%1%2").arg(signIn.port()).arg(signIn.path());
        // The run's outcome is not checked. Only the proxy's record of the sign-in address matters
        // here.
        run(args << QStringLiteral("--proxy") << naming.Address() << QStringLiteral("groups"),
            kPassword, testsupport::FreshFolder(QStringLiteral("proxied-console")));
        QVERIFY2(
            naming.Seen().contains(
                QStringLiteral("http://passport.test:%1%2").arg(signIn.port()).arg(signIn.path())),
            qPrintable(naming.Seen().join(u'\n')));
    }

    // Echo is off while the password is typed and back afterwards, also when
    // Ctrl-C ends the program at the prompt.
    // Typed on a terminal, the password is not shown: echo is off while it
    // is read, and back afterwards.
    void passwordFromATerminalIsNotEchoed_data()
    {
        // interrupted selects SIGINT at the prompt instead of typing the password.
        QTest::addColumn<bool>("interrupted");
        QTest::newRow("typed") << false;
        QTest::newRow("Ctrl-C at the prompt") << true;
    }

    void passwordFromATerminalIsNotEchoed()
    {
        QFETCH(bool, interrupted);
        // Opens a pseudo-terminal pair with O_NOCTTY, so it never becomes the test's controlling
        // terminal. The child reads the slave side as standard input, and the test reads echo
        // state through its own slave descriptor.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const QString terminal = QString::fromLocal8Bit(::ptsname(master));
        const int slave = ::open(QFile::encodeName(terminal).constData(), O_RDWR | O_NOCTTY);
        QVERIFY(slave >= 0);
        // Reads the ECHO bit of the terminal's local modes through the slave descriptor.
        const auto echoOn = [slave] {
            termios modes{};
            ::tcgetattr(slave, &modes);
            return (modes.c_lflag & ECHO) != 0;
        };
        QVERIFY(echoOn());
        QProcess process;
        process.setStandardInputFile(terminal);
        process.start(Program(), serviceArgs(m_saveDir) << QStringLiteral("groups"));
        QByteArray err;
        // readAllStandardError drains the buffer, so output is accumulated until the "Password: "
        // prompt has appeared, for up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT((err += process.readAllStandardError()).contains("Password: "),
                                 30000);
        QVERIFY(!echoOn());
        if (interrupted) {
            ::kill(pid_t(process.processId()), SIGINT);
            QVERIFY(process.waitForFinished(30000));
            QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        } else {
            const QByteArray typed = kPassword.toUtf8() + '\n';
            // Bytes written to the master side arrive as input on the child's terminal.
            QCOMPARE(::write(master, typed.constData(), size_t(typed.size())),
                     ssize_t(typed.size()));
            const Run run = finish(process);
            QVERIFY2(run.exitCode == 0, qPrintable(QString::fromUtf8(err) + run.err));
            QVERIFY(run.out.contains(m_sim->community().groups.first().name));
        }
        QVERIFY(echoOn());
        ::close(slave);
        ::close(master);
    }

    // A second Ctrl-C does not wait for the running files, but takes their
    // temporary files along: none is left in the album folders.
    void secondInterruptEndsAtOnce()
    {
        // The trickle settings keep picture transfers in flight long enough for .part files to
        // show up.
        GroupSimFaults trickle;
        trickle.slowRate = 1;
        trickle.slowChunkBytes = 1;
        trickle.slowChunkDelayMs = 1000;
        m_sim->setFaults(trickle);
        const QString saveDir = testsupport::FreshFolder(QStringLiteral("interrupted"));
        QProcess process;
        start(process, serviceArgs(saveDir) << QStringLiteral("download"), kPassword);
        const auto partFiles = [&] {
            QStringList parts;
            for (const QString& file : testsupport::FilesUnder(saveDir))
                if (file.endsWith(QLatin1String(".part")))
                    parts << file;
            return parts;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!partFiles().isEmpty(), 120000);
        // Reads the pending-signal masks in /proc/<pid>/status, in hexadecimal. SIGINT is 2, so it
        // is bit 1: a line reading "SigPnd: 0000000000000002" parses to 2, and 2 & 0x2 is
        // non-zero, so the signal is pending.
        const auto pid = pid_t(process.processId());
        // Signals of one kind do not queue: the second goes once the first was taken.
        const auto interruptPending = [pid] {
            const QByteArray status =
                testsupport::ReadFile(QStringLiteral("/proc/%1/status").arg(pid));
            for (const QByteArray& line : status.split('\n'))
                if (line.startsWith("ShdPnd:") || line.startsWith("SigPnd:"))
                    if (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGINT - 1)))
                        return true;
            return false;
        };
        ::kill(pid, SIGINT);
        // Waits until the first SIGINT has been taken. A second SIGINT sent while the first is
        // still pending would merge with it.
        QTRY_VERIFY(!interruptPending());
        ::kill(pid, SIGINT);
        const Run stopped = finish(process);
        m_sim->setFaults({});
        // Exit code 1, a line reading exactly "Interrupted." on standard error, and no .part file
        // left anywhere under the save folder.
        QCOMPARE(stopped.exitCode, 1);
        QVERIFY2(stopped.err.split(u'\n').contains(QStringLiteral("Interrupted.")),
                 qPrintable(stopped.err));
        QCOMPARE(partFiles(), QStringList());
    }

    void cleanupTestCase()
    {
        // Stops both emulators that initTestCase started.
        m_sim->stop();
        m_bareSim->stop();
    }
};

// Provides main with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestHarvellaCli)
#include "tst_harvellacli.moc"
