#include "core/inidocument.h"
#include "download/tdownloadhistory.h"
#include "tests/support/sandbox.h"
#include "tools/groupsim/groupsimimage.h"
#include "tools/groupsim/groupsimserver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QtTest>

namespace {

const QString kUser = QStringLiteral("user@example.com");
const QString kPassword = QStringLiteral("password");

struct Run
{
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

QString program()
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
    QString m_saveDir;

    QStringList serviceArgs(const QString& saveDir) const
    {
        return {QStringLiteral("--service"),       m_sim->serviceBase(),
                QStringLiteral("--signin"),        m_sim->signInAddress(),
                QStringLiteral("--logout-host"),   m_sim->logoutHost(),
                QStringLiteral("--save-dir"),      saveDir,
                QStringLiteral("--user"),          kUser,
                QStringLiteral("--password-stdin")};
    }

    // The picture files the community should leave under a save folder,
    // with their bytes.
    QMap<QString, QByteArray> expectedPictures(const QString& saveDir) const
    {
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
        if (!dataHome.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
            process.setProcessEnvironment(env);
        }
        process.start(program(), arguments);
        QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
        process.write(password.toUtf8() + '\n');
        process.closeWriteChannel();
    }

    static Run finish(QProcess& process)
    {
        Run run;
        if (!process.waitForFinished(180000))
            process.kill();
        process.waitForFinished();
        run.exitCode = process.exitCode();
        run.exitStatus = process.exitStatus();
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    Run run(const QStringList& arguments, const QString& password = kPassword,
            const QString& dataHome = QString())
    {
        QProcess process;
        start(process, arguments, password, dataHome);
        return finish(process);
    }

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
    void initTestCase()
    {
        QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(program()));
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
        m_saveDir = testsupport::FreshFolder(QStringLiteral("save"));
    }

    void downloadsEveryPictureThenNothing()
    {
        const QString saveDir = testsupport::FreshFolder(QStringLiteral("every"));
        const QString dataHome = testsupport::FreshFolder(QStringLiteral("every-data"));
        const Run first =
            run(serviceArgs(saveDir) << QStringLiteral("download"), kPassword, dataHome);
        QCOMPARE(first.exitStatus, QProcess::NormalExit);
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        const QMap<QString, QByteArray> expected = expectedPictures(saveDir);
        QCOMPARE(expected.size(), 36);
        QCOMPARE(testsupport::FilesUnder(saveDir), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(testsupport::ReadFile(it.key()) == it.value(), qPrintable(it.key()));
        // One table line per group.
        for (const GroupSimGroup& group : m_sim->community().groups)
            QVERIFY2(first.out.contains(QRegularExpression(
                         QStringLiteral("(^|\\n)%1 +2 +12 +12 +Completed").arg(group.name))),
                     qPrintable(first.out));

        // The second run finds every picture in the history.
        const Run second =
            run(serviceArgs(saveDir) << QStringLiteral("--json") << QStringLiteral("download"),
                kPassword, dataHome);
        QVERIFY2(second.exitCode == 0, qPrintable(second.err));
        const QList<QJsonObject> lines = jsonLines(second.out);
        QCOMPARE(lines.size(), m_sim->community().groups.size());
        for (int i = 0; i < lines.size(); ++i) {
            const QJsonObject& line = lines[i];
            QCOMPARE(QStringList(line.keys()),
                     (QStringList{QStringLiteral("code"), QStringLiteral("dirs"),
                                  QStringLiteral("downloaded"), QStringLiteral("found"),
                                  QStringLiteral("group"), QStringLiteral("status")}));
            QCOMPARE(line[u"group"].toString(), m_sim->community().groups[i].name);
            QCOMPARE(line[u"status"].toString(), QStringLiteral("OK. No Dups"));
            QCOMPARE(line[u"downloaded"].toInt(-1), 0);
            QCOMPARE(line[u"found"].toInt(), 12);
            QCOMPARE(line[u"dirs"].toInt(), 2);
        }
        QCOMPARE(testsupport::FilesUnder(saveDir).size(), 36);
    }

    // Named groups run in the given order; a name the account lacks ends
    // "Error" without stopping the others.
    void unknownGroup()
    {
        const Run named = run(serviceArgs(testsupport::FreshFolder(QStringLiteral("named")))
                                  << QStringLiteral("--json") << QStringLiteral("download")
                                  << QStringLiteral("NoSuchGroup") << QStringLiteral("Group2"),
                              kPassword, testsupport::FreshFolder(QStringLiteral("named-data")));
        QCOMPARE(named.exitCode, 1);
        const QList<QJsonObject> lines = jsonLines(named.out);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0][u"group"].toString(), QStringLiteral("NoSuchGroup"));
        QCOMPARE(lines[0][u"status"].toString(), QStringLiteral("Error"));
        QCOMPARE(lines[1][u"group"].toString(), QStringLiteral("Group2"));
        QCOMPARE(lines[1][u"status"].toString(), QStringLiteral("Completed"));
        QVERIFY2(named.err.contains(QStringLiteral("NoSuchGroup")), qPrintable(named.err));
    }

    void signInFails_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("wrong password") << true;
        QTest::newRow("unreachable service") << false;
    }

    void signInFails()
    {
        QFETCH(bool, reachable);
        QStringList arguments = serviceArgs(m_saveDir);
        if (!reachable) {
            // A port nobody listens on, for the service and the sign-in page alike.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
            const QString closed = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
            probe.close();
            arguments << QStringLiteral("--service") << QStringLiteral("http://%1/").arg(closed)
                      << QStringLiteral("--signin")
                      << QStringLiteral("http://%1/login.srf").arg(closed);
        }
        const Run refused = run(arguments << QStringLiteral("groups"),
                                reachable ? QStringLiteral("wrong") : kPassword);
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.startsWith(QStringLiteral("Login Failed")), qPrintable(refused.err));
        QCOMPARE(refused.err.count(u'\n'), 1);
        QCOMPARE(refused.out, QString());
    }

    // Runs that end before signing in.
    void badCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        const QString file =
            testsupport::FreshFolder(QStringLiteral("blocked")) + QStringLiteral("/file");
        testsupport::WriteFile(file, "not a folder");
        QTest::newRow("no command") << QStringList() << 2 << QStringLiteral("harvella-cli: ");
        QTest::newRow("unknown command")
            << QStringList{QStringLiteral("fetch")} << 2 << QStringLiteral("harvella-cli: ");
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--bogus"), QStringLiteral("groups")} << 2
            << QStringLiteral("harvella-cli: ");
        QTest::newRow("threads out of range")
            << QStringList{QStringLiteral("--threads"), QStringLiteral("10"),
                           QStringLiteral("download")}
            << 2 << QStringLiteral("harvella-cli: ");
        QTest::newRow("save folder under a file")
            << QStringList{QStringLiteral("--save-dir"), file + QStringLiteral("/save"),
                           QStringLiteral("download")}
            << 1 << QStringLiteral("Cannot create the save folder");
    }

    void badCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Run bad = run(arguments);
        QCOMPARE(bad.exitStatus, QProcess::NormalExit);
        QCOMPARE(bad.exitCode, exitCode);
        QVERIFY2(bad.err.startsWith(message), qPrintable(bad.err));
        if (exitCode == 1)
            QCOMPARE(bad.err.count(u'\n'), 1);
    }

    // SIGTERM acts as "Stop All": the files under way finish, nothing is left
    // half written, and the history records exactly the files on disk.
    void terminatedRun()
    {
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
        const auto pictureSaved = [&] {
            const QStringList files = testsupport::FilesUnder(saveDir);
            return std::any_of(files.cbegin(), files.cend(),
                               [&](const QString& f) { return expected.contains(f); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(pictureSaved(), 120000);
        process.terminate();
        const Run stopped = finish(process);
        m_sim->setFaults({});

        QCOMPARE(stopped.exitStatus, QProcess::NormalExit);
        QCOMPARE(stopped.exitCode, 1);
        const QList<QJsonObject> lines = jsonLines(stopped.out);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.last()[u"status"].toString(), QStringLiteral("Skipped"));

        const QStringList onDisk = testsupport::FilesUnder(saveDir);
        QVERIFY(!onDisk.isEmpty());
        QVERIFY(onDisk.size() < expected.size());
        for (const QString& file : onDisk) {
            QVERIFY2(expected.contains(file), qPrintable(file)); // no temporary file
            QVERIFY2(testsupport::ReadFile(file) == expected.value(file), qPrintable(file));
        }

        QStringList recorded;
        const QString historyRoot = dataHome + QStringLiteral("/Tarnwick/Photos/") + kUser;
        for (const QString& historyFile : testsupport::FilesUnder(historyRoot)) {
            const std::optional<IniDocument> doc = IniDocument::Load(historyFile);
            QVERIFY(doc);
            for (const QString& section : doc->Sections())
                for (const QString& key : doc->Keys(section))
                    recorded << QDir::cleanPath(TDownloadHistory::UnescapeIniName(key));
        }
        recorded.sort();
        QCOMPARE(recorded, onDisk);
    }

    void cleanupTestCase() { m_sim->stop(); }
};

QTEST_GUILESS_MAIN(TestHarvellaCli)
#include "tst_harvellacli.moc"
