/*
 * Runs the groupsim program from HARVELLA_BIN_DIR as a child process and checks its command line.
 * It reads the startup lines printed before "ready" and checks that the program serves pages and
 * update files until SIGTERM or SIGINT, then exits with code 0. Bad arguments and a busy port must
 * end it with code 2 and a message on standard error, and --help must list its options. Port 0
 * leaves the choice of port to the system; the tests read the actual addresses back from the
 * startup lines.
 */
#include "tests/tools/groupsim/simhttp.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

namespace {

QString Program()
{
    return qEnvironmentVariable("HARVELLA_BIN_DIR") + QStringLiteral("/groupsim");
}

// Reads the lines the program prints up to "ready", by their first word.
QHash<QString, QStringList> StartupLines(QProcess& process)
{
    QHash<QString, QStringList> lines;
    while (!lines.contains(QStringLiteral("ready"))) {
        if (!process.canReadLine() && !process.waitForReadyRead(10000))
            break;
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            lines[line.section(QLatin1Char(' '), 0, 0)].append(line.section(QLatin1Char(' '), 1));
        }
    }
    return lines;
}

} // namespace

class TestGroupSimProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void servesUntilSignalled_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void servesUntilSignalled()
    {
        QFETCH(int, signal);
        QProcess process;
        // --update-fail 2 makes the second of the three update servers answer 503. The "account"
        // line echoes the login and the rest of --account after its first colon.
        process.start(Program(), {QStringLiteral("--service-port"), QStringLiteral("0"),
                                  QStringLiteral("--passport-port"), QStringLiteral("0"),
                                  QStringLiteral("--groups"), QStringLiteral("3"),
                                  QStringLiteral("--account"), QStringLiteral("a@b.example:pw:x"),
                                  QStringLiteral("--test-session"), QStringLiteral("tok"),
                                  QStringLiteral("--update-version"), QStringLiteral("2.1"),
                                  QStringLiteral("--update-msg"), QStringLiteral("News"),
                                  QStringLiteral("--update-fail"), QStringLiteral("2")});
        QVERIFY(process.waitForStarted());
        const QHash<QString, QStringList> lines = StartupLines(process);
        QVERIFY(lines.contains(QStringLiteral("ready")));
        const QString service = lines.value(QStringLiteral("service")).value(0);
        QVERIFY(service.startsWith(QLatin1String("http://127.0.0.2:")));
        const QString logoutHost = lines.value(QStringLiteral("logout-host")).value(0);
        QVERIFY(logoutHost.startsWith(QLatin1String("127.0.0.1:")));
        QCOMPARE(lines.value(QStringLiteral("signin")).value(0),
                 QLatin1String("http://") + logoutHost + QLatin1String("/login.srf"));
        QCOMPARE(lines.value(QStringLiteral("account")),
                 QStringList{QStringLiteral("a@b.example pw:x")});
        QCOMPARE(lines.value(QStringLiteral("test-session")),
                 QStringList{QStringLiteral("MSPAuth=tok")});
        // With --groups 3 the generated community holds 36 photos.
        QCOMPARE(lines.value(QStringLiteral("photos")), QStringList{QStringLiteral("36")});

        // The --test-session token is accepted as a session cookie without signing in. The
        // my-groups page then links to Group3, a generated group word.
        const simhttp::Reply groups =
            simhttp::Get(service + QLatin1String("mygroups"), {QStringLiteral("MSPAuth=tok")});
        QCOMPARE(groups.status, 200);
        QVERIFY(groups.text().contains(service + QLatin1String("Group3")));

        const QStringList updateServers = lines.value(QStringLiteral("update-server"));
        QCOMPARE(updateServers, (QStringList{service + QLatin1String("update1/"),
                                             service + QLatin1String("update2/"),
                                             service + QLatin1String("update3/")}));
        // The update file uses CRLF line ends and carries the values of --update-version and
        // --update-msg.
        const simhttp::Reply update =
            simhttp::Get(updateServers.at(0) + QLatin1String("updates/msnupdate.ini"));
        QCOMPARE(update.status, 200);
        QCOMPARE(update.body, QByteArray("[Update]\r\nversion=2.1\r\nMsg=News\r\n"));
        QCOMPARE(simhttp::Get(updateServers.at(1) + QLatin1String("updates/msnupdate.ini")).status,
                 503);

        ::kill(static_cast<pid_t>(process.processId()), signal);
        // After the signal, a clean stop means NormalExit, code 0 and "stopped on signal" on
        // standard error.
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(process.readAllStandardError().contains("stopped on signal"));
    }

    // Each row pairs bad arguments with text the error must contain; a missing description file is
    // reported by its path.
    void refusesBadStarts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("missing description")
            << QStringList{QStringLiteral("--community"), QStringLiteral("/nonexistent/c.json")}
            << QByteArray("/nonexistent/c.json");
        QTest::newRow("bad number")
            << QStringList{QStringLiteral("--groups"), QStringLiteral("many")}
            << QByteArray("--groups wants a number");
        QTest::newRow("bad rate") << QStringList{QStringLiteral("--drop-rate"), QStringLiteral("2")}
                                  << QByteArray("--drop-rate wants a rate");
        QTest::newRow("bad port") << QStringList{QStringLiteral("--service-port"),
                                                 QStringLiteral("70000")}
                                  << QByteArray("--service-port wants a port");
        QTest::newRow("bad update server")
            << QStringList{QStringLiteral("--update-fail"), QStringLiteral("4")}
            << QByteArray("--update-fail wants a server number");
    }

    void refusesBadStarts()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        QProcess process;
        process.start(Program(), arguments);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains(message));
        // An empty standard output means no startup line was printed before the refusal.
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }

    void busyPort()
    {
        QProcess first;
        first.start(Program(), {QStringLiteral("--service-port"), QStringLiteral("0"),
                                QStringLiteral("--passport-port"), QStringLiteral("0")});
        QVERIFY(first.waitForStarted());
        const QString service = StartupLines(first).value(QStringLiteral("service")).value(0);
        const QString port = service.section(QLatin1Char(':'), 2).chopped(1);
        QProcess second;
        second.start(Program(), {QStringLiteral("--service-port"), port,
                                 QStringLiteral("--passport-port"), QStringLiteral("0")});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 2);
        // The second program must name the busy port in its error. first is then stopped with
        // terminate(), which sends SIGTERM on Unix.
        QVERIFY(second.readAllStandardError().contains(port.toUtf8()));
        first.terminate();
        QVERIFY(first.waitForFinished(10000));
    }

    // Checks only that a few option names appear in the help text and that the exit code is 0.
    void help()
    {
        QProcess process;
        process.start(Program(), {QStringLiteral("--help")});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray text = process.readAllStandardOutput();
        for (const char* word :
             {"--community", "--test-session", "--fault-scope", "--fail-image", "--image-bytes"})
            QVERIFY2(text.contains(word), word);
    }
};

QTEST_GUILESS_MAIN(TestGroupSimProgram)
#include "tst_groupsimprogram.moc"
