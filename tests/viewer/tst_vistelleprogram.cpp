#include "core/handoffsocket.h"
#include "core/tviewerhandoff.h"
#include "tests/support/sandbox.h"
#include "tests/viewer/viewerfixtures.h"

#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

using namespace viewerfixtures;

namespace {

QString VistelleProgram()
{
    return qEnvironmentVariable("HARVELLA_BIN_DIR") + QStringLiteral("/vistelle");
}

// Starts the real Vistelle offscreen with its trace switched on, and returns
// once it listens, so the hand-off's own wait after a start can be short.
class VistelleLauncher : public IViewerLauncher
{
public:
    QList<QStringList> calls;
    QProcess process;

    VistelleLauncher()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vistelle.trace.debug=true"));
        process.setProcessEnvironment(env);
    }
    ~VistelleLauncher() override
    {
        process.kill();
        process.waitForFinished();
    }

    bool Launch(const QString& program, const QStringList& arguments) override
    {
        calls << (QStringList{program} + arguments);
        process.start(program, arguments);
        if (!process.waitForStarted())
            return false;
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            QLocalSocket probe;
            probe.connectToServer(handoff::SocketPath());
            if (probe.waitForConnected(100))
                return true;
            process.waitForReadyRead(50); // lets the viewer come up
        }
        return false;
    }

    QString Trace()
    {
        m_trace += QString::fromLocal8Bit(process.readAllStandardError());
        return m_trace;
    }

private:
    QString m_trace;
};

} // namespace

// Vistelle as a program, fed by Harvella's real sender.
class TestVistelleProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void harvellaStartsTheViewerAndASecondOneHandsOver()
    {
        const QString dir = testsupport::FreshFolder(QStringLiteral("pictures"));
        // Harvella's picture under another format's extension is corrected.
        const QString first = Put(dir, QStringLiteral("first.bmp"), Jpeg(QSize(64, 48)));
        auto launcher = std::make_shared<VistelleLauncher>();
        TViewerHandoff::Settings settings;
        settings.viewerProgram = VistelleProgram();
        settings.startWaitMs = 10;
        settings.acknowledgeTimeoutMs = 60000;
        TViewerHandoff handoff(settings, launcher);

        handoff.SendToViewer(first);

        QCOMPARE(launcher->calls,
                 QList<QStringList>{(QStringList{VistelleProgram(), QStringLiteral("-minimize")})});
        // The sender came back only after the viewer had probed and renamed it.
        QVERIFY(QFile::exists(dir + QStringLiteral("/first.jpg")));
        QVERIFY(!QFile::exists(first));
        // Whichever the desktop offers: the notification area, or the task bar
        // where there is none (the offscreen platform without a session bus).
        QTRY_VERIFY_WITH_TIMEOUT(
            launcher->Trace().contains(QStringLiteral("Hidden to the tray")) ||
                launcher->Trace().contains(QStringLiteral("Minimised to the task bar")),
            30000);
        QVERIFY(launcher->Trace().contains(QStringLiteral("Listed ") + dir +
                                           QStringLiteral("/first.jpg")));

        // A second start hands its file to the running viewer and ends at
        // once; the file is the user's and keeps its name, and the window
        // comes forward with it.
        const QString second = Put(dir, QStringLiteral("second.bmp"), Jpeg(QSize(32, 32)));
        QProcess again;
        again.setProcessEnvironment(launcher->process.processEnvironment());
        again.start(VistelleProgram(), {second});
        QVERIFY(again.waitForFinished(60000));
        QCOMPARE(again.exitStatus(), QProcess::NormalExit);
        QCOMPARE(again.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(launcher->Trace().contains(QStringLiteral("Listed ") + second),
                                 30000);
        QVERIFY(launcher->Trace()
                    .section(QStringLiteral("Listed ") + second, 0, 0)
                    .contains(QStringLiteral("Restored")));
        QVERIFY(QFile::exists(second));
        QVERIFY(!QFile::exists(dir + QStringLiteral("/second.jpg")));
        QCOMPARE(launcher->process.state(), QProcess::Running);
        QVERIFY(!again.readAllStandardError().contains("Listed"));

        // StartViewer finds the running viewer and starts nothing.
        handoff.StartViewer(false);
        QCOMPARE(launcher->calls.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestVistelleProgram)
#include "tst_vistelleprogram.moc"
