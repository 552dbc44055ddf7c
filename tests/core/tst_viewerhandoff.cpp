/*
 * Checks TViewerHandoff, which passes texts to a viewer over a local socket and can launch the
 * viewer through an IViewerLauncher. FakeViewer listens on a thread of its own and splits incoming
 * bytes into length-prefixed frames. It records each block and acknowledges it unless told not to.
 * RecordingLauncher records each launch instead of starting a program, and may bring a FakeViewer
 * up during the launch. Each test builds its settings with settings() on a fresh socket name from
 * UniqueName, then checks what arrived through Blocks() or the launcher's recorded calls.
 */
#include "core/tviewerhandoff.h"

#include "core/handoffblock.h"
#include "core/handoffsocket.h"
#include "tests/support/otheruser.h"
#include "tests/support/sandbox.h"
#include "tests/web/tracerecorder.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <mutex>

namespace {

// A stand-in for the viewer's intake on a thread of its own: it collects the
// blocks it receives and acknowledges each one unless told to hang.
class FakeViewer : public QThread
{
public:
    // acknowledge decides whether each received block is answered with the acknowledgement byte;
    // false lets tests model a viewer that stays silent.
    FakeViewer(QString name, bool acknowledge) : m_name(std::move(name)), m_ack(acknowledge) {}
    ~FakeViewer() override
    {
        // Ends the event loop started in run() and waits for the thread, so the server and its
        // sockets are gone before the members their handlers use are destroyed.
        quit();
        wait();
    }

    bool Listen()
    {
        // Starts the thread and blocks until run() has tried to listen; m_state goes from 0 to 1
        // on success or 2 on failure, and only 1 yields true.
        start();
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return m_state != 0; });
        return m_state == 1;
    }
    QList<QByteArray> Blocks() const
    {
        // Returns a copy taken under the lock, because the server thread appends while tests read.
        std::lock_guard lock(m_mutex);
        return m_blocks;
    }

protected:
    void run() override
    {
        QLocalServer server;
        // Removes a leftover socket of the same name first, so listen() does not fail on a stale
        // file.
        QLocalServer::removeServer(m_name);
        const bool ok = server.listen(m_name);
        {
            std::lock_guard lock(m_mutex);
            m_state = ok ? 1 : 2;
        }
        // Listen is woken only after m_state is set under the lock, so its predicate cannot miss
        // the result.
        m_ready.notify_all();
        QObject::connect(&server, &QLocalServer::newConnection, &server, [this, &server] {
            QLocalSocket* socket = server.nextPendingConnection();
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // Each connection keeps its own buffer, because one block may arrive over several
                // reads and one read may carry several blocks.
                QByteArray& buffer = m_buffers[socket];
                buffer += socket->readAll();
                while (buffer.size() >= 4) {
                    // A frame is a 4-byte big-endian length followed by that many bytes, so a
                    // 10-byte block arrives as 00 00 00 0A and then the block.
                    const quint32 size = qFromBigEndian<quint32>(buffer.constData());
                    // An incomplete frame stays in the buffer until more bytes arrive.
                    if (buffer.size() < qsizetype(4 + size))
                        break;
                    {
                        std::lock_guard lock(m_mutex);
                        m_blocks << buffer.mid(4, size);
                    }
                    // After the frame is removed, the loop handles any further complete frame
                    // already buffered; each block gets one acknowledgement byte when m_ack is
                    // set.
                    buffer.remove(0, 4 + size);
                    if (m_ack)
                        socket->write(&handoff::kAcknowledge, 1);
                }
            });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        });
        // Runs the event loop until the destructor calls quit(); the server on this thread's stack
        // lives that whole time.
        exec();
    }

private:
    QString m_name;
    bool m_ack;
    QHash<QLocalSocket*, QByteArray> m_buffers;
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    // 0 while run() has not yet tried to listen, 1 when listening, 2 when listen failed; read and
    // written under m_mutex.
    int m_state = 0;
    QList<QByteArray> m_blocks;
};

// Records the starts instead of starting a program; can bring a fake viewer up.
class RecordingLauncher : public IViewerLauncher
{
public:
    bool Launch(const QString& program, const QStringList& arguments) override
    {
        std::lock_guard lock(m_mutex);
        // Each call is stored as the program followed by its arguments, so tests compare whole
        // command lines.
        calls << (QStringList{program} + arguments);
        // An attached viewer is already listening when Launch returns, as if the started program
        // came up at once.
        if (viewerToStart)
            viewerToStart->Listen();
        return true;
    }
    std::mutex m_mutex;
    QList<QStringList> calls;
    FakeViewer* viewerToStart = nullptr;
};

// A socket path in the sandbox's private runtime folder.
QString UniqueName()
{
    // A random number in the name keeps each test's socket apart from every other test's.
    return testsupport::SandboxRoot() +
           QStringLiteral("/runtime/viewer-%1").arg(QRandomGenerator::global()->generate());
}

} // namespace

class TestViewerHandoff : public QObject
{
    Q_OBJECT

private:
    // The defaults give the handoff 2 s to wait for a started viewer and 30 s for an
    // acknowledgement; tests shorten them where a wait is meant to run out.
    TViewerHandoff::Settings settings(const QString& name, int startWaitMs = 2000,
                                      int ackMs = 30000)
    {
        TViewerHandoff::Settings s;
        s.serverName = name;
        s.viewerProgram = QStringLiteral("/opt/harvella/vistelle");
        s.startWaitMs = startWaitMs;
        s.acknowledgeTimeoutMs = ackMs;
        return s;
    }

private Q_SLOTS:
    void blockLayout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("block");
        // Each expected block is two leading bytes, the UTF-8 text and two zero bytes: 'wakeup'
        // gives 2 + 6 + 2 = 10 bytes, 'é' is two UTF-8 bytes and 6 in all, and an empty text gives
        // 4.
        QTest::newRow("wakeup") << QStringLiteral("wakeup") << QByteArray("\x01\x03wakeup\0\0", 10);
        QTest::newRow("path") << QStringLiteral("/p/a b.jpg")
                              << QByteArray("\x01\x03/p/a b.jpg\0\0", 14);
        QTest::newRow("utf-8") << QStringLiteral("é") << QByteArray("\x01\x03\xC3\xA9\0\0", 6);
        QTest::newRow("empty") << QString() << QByteArray("\x01\x03\0\0", 4);
    }

    void blockLayout()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, block);
        QCOMPARE(handoff::EncodeBlock(text), block);
        // The frame header is the block's length as four big-endian bytes; every block here is
        // under 256 bytes, so the header is three zero bytes and then the size, 10 for 'wakeup'.
        QCOMPARE(handoff::FrameBlock(block).left(4), QByteArray("\0\0\0", 3) + char(block.size()));
    }

    // The socket lies in the private runtime folder, or in a private folder of
    // the user's own when that is missing or open to others.
    void socketFolderIsPrivate()
    {
        // With the runtime folder private, the socket sits directly inside it under a fixed name.
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QCOMPARE(handoff::SocketPath(), runtime + QStringLiteral("/vistelle"));

        // Granting others read and enter rights makes the runtime folder no longer private, so
        // SocketFolder must choose another folder; the rights go back to owner-only before any
        // check runs.
        QFile::setPermissions(runtime,
                              QFile::permissions(runtime) | QFile::ReadOther | QFile::ExeOther);
        const QString fallback = handoff::SocketFolder();
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(fallback != runtime);
        QVERIFY(handoff::FolderIsPrivate(fallback));
        QVERIFY(!handoff::FolderIsPrivate(QDir::tempPath()));
    }

    void runningViewerGetsEachTextAsOneBlock()
    {
        const QString name = UniqueName();
        FakeViewer viewer(name, true);
        QVERIFY(viewer.Listen());
        auto launcher = std::make_shared<RecordingLauncher>();
        TViewerHandoff handoff(settings(name), launcher);

        // The viewer is already listening, so StartViewer must not launch anything, and the texts
        // go straight over the socket.
        handoff.StartViewer(true);
        handoff.SendToViewer(QStringLiteral("wakeup"));
        handoff.SendToViewer(QStringLiteral("/home/u/MSN Groups Pictures/g/a/x.jpg"));

        QVERIFY2(launcher->calls.isEmpty(), "a running viewer must not be started again");
        const QList<QByteArray> blocks = viewer.Blocks();
        QCOMPARE(blocks.size(), 2);
        QCOMPARE(blocks.at(0), QByteArray("\x01\x03wakeup\0\0", 10));
        // The path is ASCII, so its block is its character count plus the two leading and two
        // trailing bytes.
        QCOMPARE(blocks.at(1).size(),
                 qsizetype(QByteArrayLiteral("/home/u/MSN Groups Pictures/g/a/x.jpg").size() + 4));
    }

    void sendersOnManyThreadsAllArrive()
    {
        const QString name = UniqueName();
        FakeViewer viewer(name, true);
        QVERIFY(viewer.Listen());
        TViewerHandoff handoff(settings(name), std::make_shared<RecordingLauncher>());
        std::vector<std::thread> senders;
        // Six threads send at once; each text must still arrive as one whole block.
        for (int i = 0; i < 6; ++i)
            senders.emplace_back(
                [&handoff, i] { handoff.SendToViewer(QStringLiteral("/f%1").arg(i)); });
        for (std::thread& t : senders)
            t.join();
        QList<QByteArray> blocks = viewer.Blocks();
        // Arrival order between threads is not fixed, so the blocks are sorted; single-digit names
        // sort as /f0 to /f5.
        std::sort(blocks.begin(), blocks.end());
        QCOMPARE(blocks.size(), 6);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(blocks.at(i),
                     QByteArray("\x01\x03/f") + QByteArray::number(i) + QByteArray("\0\0", 2));
    }

    void missingViewerIsStartedMinimisedThenServed()
    {
        const QString name = UniqueName();
        FakeViewer viewer(name, true);
        auto launcher = std::make_shared<RecordingLauncher>();
        // Nothing listens until the launcher runs, so the first send must launch the viewer and
        // then deliver to it.
        launcher->viewerToStart = &viewer;
        // A 50 ms start wait is enough because the launcher brings the viewer up before it
        // returns.
        TViewerHandoff handoff(settings(name, 50), launcher);

        handoff.SendToViewer(QStringLiteral("/p/a.jpg"));

        QCOMPARE(launcher->calls.size(), 1);
        // A launch made in order to deliver a text passes the minimise argument.
        QCOMPARE(launcher->calls.at(0), (QStringList{QStringLiteral("/opt/harvella/vistelle"),
                                                     QStringLiteral("-minimize")}));
        // '/p/a.jpg' is 8 bytes, so its block is 12.
        QCOMPARE(viewer.Blocks(), QList<QByteArray>{QByteArray("\x01\x03/p/a.jpg\0\0", 12)});
    }

    void startViewerWithoutMinimise()
    {
        auto launcher = std::make_shared<RecordingLauncher>();
        TViewerHandoff handoff(settings(UniqueName()), launcher);
        handoff.StartViewer(false);
        // StartViewer(false) launches the program with no argument at all.
        QCOMPARE(launcher->calls,
                 QList<QStringList>{QStringList{QStringLiteral("/opt/harvella/vistelle")}});
    }

    void textIsDroppedWhenNoViewerAppears()
    {
        auto launcher = std::make_shared<RecordingLauncher>();
        // Nothing ever listens, so the send gives up once the 20 ms start wait has run out.
        TViewerHandoff handoff(settings(UniqueName(), 20), launcher);
        handoff.SendToViewer(QStringLiteral("/p/a.jpg")); // returns without an error
        QCOMPARE(launcher->calls.size(), 1);
    }

    // Only the first text waits for a viewer that is not there; a new start
    // request (a new run, the Preview button) tries again.
    void missingViewerIsStartedOnceUntilAskedAgain()
    {
        auto launcher = std::make_shared<RecordingLauncher>();
        TViewerHandoff handoff(settings(UniqueName(), 20), launcher);
        handoff.SendToViewer(QStringLiteral("/p/a.jpg"));
        handoff.SendToViewer(QStringLiteral("/p/b.jpg"));
        QCOMPARE(launcher->calls.size(), 1);
        handoff.StartViewer(true);
        handoff.SendToViewer(QStringLiteral("/p/c.jpg"));
        QCOMPARE(launcher->calls.size(), 2);
    }

    // A viewer slow to start still gets every text, in the order sent.
    void lateViewerGetsEveryText()
    {
        const QString name = UniqueName();
        FakeViewer viewer(name, true);
        auto launcher = std::make_shared<RecordingLauncher>();
        TViewerHandoff handoff(settings(name, 20), launcher);
        // This launcher brings nothing up, so the five sends find no viewer at first.
        handoff.StartViewer(true);
        QList<QByteArray> sent;
        for (int i = 0; i < 5; ++i) {
            const QString path = QStringLiteral("/p/%1.jpg").arg(i);
            handoff.SendToViewer(path);
            // The expected blocks come from EncodeBlock, so this test checks order and
            // completeness rather than layout.
            sent << handoff::EncodeBlock(path);
        }
        QVERIFY(viewer.Listen());
        // Polls, giving the handoff time to deliver the pending texts once the listener appears.
        QTRY_COMPARE(viewer.Blocks(), sent);
    }

    // What the viewer never takes is named in the trace: beyond the number
    // of texts kept, or after the time one may wait.
    void queueIsBounded_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("why");
        // With room for two texts and ten minutes of waiting, the third text is the one refused;
        // with room for a hundred but no wait, the first text is already too late.
        QTest::newRow("too many") << 2 << 600000 << QStringLiteral("/p/2.jpg")
                                  << QStringLiteral("too many");
        QTest::newRow("too long") << 100 << 0 << QStringLiteral("/p/0.jpg")
                                  << QStringLiteral("in time");
    }

    void queueIsBounded()
    {
        QFETCH(int, limit);
        QFETCH(int, waitMs);
        QFETCH(QString, dropped);
        QFETCH(QString, why);
        // Collects the trace lines written while it lives; the check looks for one that names the
        // reason and ends with the dropped path.
        TraceRecorder trace;
        TViewerHandoff::Settings bounded = settings(UniqueName(), 20);
        bounded.queueLimit = limit;
        bounded.queueWaitMs = waitMs;
        TViewerHandoff handoff(bounded, std::make_shared<RecordingLauncher>());
        for (int i = 0; i < 3; ++i)
            handoff.SendToViewer(QStringLiteral("/p/%1.jpg").arg(i));
        const auto named = [&] {
            for (const QString& line : trace.texts())
                if (line.contains(why) && line.endsWith(dropped))
                    return true;
            return false;
        };
        // Polled, because the drop may be traced after SendToViewer has returned.
        QTRY_VERIFY(named());
    }

    // A viewer that stops answering is still fed, but no longer started.
    void silentViewerStillGetsLaterTexts()
    {
        const QString name = UniqueName();
        FakeViewer viewer(name, false);
        QVERIFY(viewer.Listen());
        auto launcher = std::make_shared<RecordingLauncher>();
        // A 200 ms acknowledgement limit keeps each unanswered send short.
        TViewerHandoff handoff(settings(name, 20, 200), launcher);
        handoff.SendToViewer(QStringLiteral("/p/a.jpg"));
        handoff.SendToViewer(QStringLiteral("/p/b.jpg"));
        QTRY_COMPARE(viewer.Blocks().size(), 2);
        // The viewer was there at the first send, so its silence never leads to a launch.
        QVERIFY(launcher->calls.isEmpty());
    }

    // A listener that runs as another user gets nothing: with a stand-in
    // credential (the viewer is expected to run as someone else) everywhere,
    // and with a real second account where the test may become one.
    void foreignListenerGetsNothing()
    {
        const QString name = UniqueName();
        FakeViewer viewer(name, true);
        QVERIFY(viewer.Listen());
        TViewerHandoff::Settings standIn = settings(name, 20);
        // The expected peer uid is one above this process's effective uid, so it cannot match the
        // FakeViewer running in this process, and nothing may be sent to it.
        standIn.peerUid = ::geteuid() + 1;
        TViewerHandoff(standIn, std::make_shared<RecordingLauncher>())
            .SendToViewer(QStringLiteral("/p/secret.jpg"));
        QVERIFY(viewer.Blocks().isEmpty());

        if (!testsupport::CanRunAsOtherUser())
            QSKIP("the real second account needs root; the stand-in credential passed");
        // A folder the other account may enter (the sandbox's parents may not be).
        QTemporaryDir shared;
        const QString open = shared.path();
        // 0x7777 sets every read, write and execute flag for owner, user, group and others, so the
        // other account can reach the socket.
        QFile::setPermissions(open, QFileDevice::Permissions(0x7777));
        testsupport::ForeignListener foreign;
        QVERIFY(foreign.Start(open + QStringLiteral("/vistelle")));
        auto launcher = std::make_shared<RecordingLauncher>();
        // The listener belongs to another account, so nothing may reach it; since a listener
        // exists, no launch happens either.
        TViewerHandoff(settings(open + QStringLiteral("/vistelle"), 20), launcher)
            .SendToViewer(QStringLiteral("/p/secret.jpg"));
        QCOMPARE(foreign.Received(), QByteArray());
        QVERIFY(launcher->calls.isEmpty());
    }

    void stuckViewerOnlyCostsTheAcknowledgementTime()
    {
        const QString name = UniqueName();
        FakeViewer viewer(name, false);
        QVERIFY(viewer.Listen());
        // The viewer receives but never acknowledges; with a 200 ms acknowledgement limit the send
        // must still come back.
        TViewerHandoff handoff(settings(name, 2000, 200), std::make_shared<RecordingLauncher>());
        handoff.SendToViewer(QStringLiteral("wakeup")); // must come back
        // The block was received while the handoff waited for the acknowledgement.
        QCOMPARE(viewer.Blocks().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestViewerHandoff)
#include "tst_viewerhandoff.moc"
