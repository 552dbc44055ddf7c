/*
 * Tests the viewer's receiving end of the hand-off. DecodeBlock turns a block into text,
 * TFrameReader splits a byte stream into length-prefixed frames, THandoffReceiver serves
 * local-socket connections, and TSingleInstance decides which process listens. Senders run on
 * threads of their own through DeliverFrame. Meanwhile the test thread spins the event loop inside
 * QTRY macros, so a receiver living on that thread can handle each connection. Several tests
 * listen on the same socket path under the sandbox's runtime folder, each with a receiver of its
 * own.
 */
#include "core/handoffblock.h"
#include "core/handoffsocket.h"
#include "tests/support/otheruser.h"
#include "tests/support/sandbox.h"
#include "viewer/tframereader.h"
#include "viewer/thandoffreceiver.h"
#include "viewer/tsingleinstance.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Every receiver and sender in these tests meets at this one file name inside the given folder.
QString SocketIn(const QString& folder)
{
    return folder + QStringLiteral("/vistelle");
}

// Sends one text from a thread of its own, as a Harvella file worker does,
// while the test's thread runs the receiver.
class Sender
{
public:
    // m_thread is declared after m_done and m_result, so both are initialised before the thread
    // starts writing them; delivery begins as soon as the Sender is constructed.
    Sender(const QString& path, const QString& text)
        : m_thread([this, path, text] {
              // The frame is built exactly as the sending side builds it; the last argument is
              // this process's effective user id.
              m_result = handoff::DeliverFrame(
                  path, handoff::FrameBlock(handoff::EncodeBlock(text)), 2000, 10000, ::geteuid());
              // Set only after m_result is written, and m_done is atomic, so a reader that sees
              // Done() true also sees the result.
              m_done = true;
          })
    {
    }
    // Joins the thread, so a Sender going out of scope blocks until its delivery has returned,
    // whatever its outcome.
    ~Sender() { m_thread.join(); }
    bool Done() const { return m_done; }
    handoff::TDelivery Result() const { return m_result; }

private:
    std::atomic<bool> m_done{false};
    // Stays dlNoViewer until the delivery returns; Result() is meaningful only once Done() is
    // true.
    handoff::TDelivery m_result = handoff::dlNoViewer;
    std::thread m_thread;
};

} // namespace

// Vistelle's end of the hand-off: decoding, framing, the same-user rule, one
// text at a time with the answer after handling, and the single instance.
class TestHandoffReceiver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs raw block bytes with the text and completeness DecodeBlock must report. Text
    // is read only up to the first zero byte, and it is read as UTF-8. A block with no closing
    // zero still yields its text but is not complete. Empty and one-byte input give an empty,
    // incomplete result.
    void decodeBlock_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("complete");
        QTest::newRow("as sent") << QByteArray("\x01\x03/p/a.jpg\0\0", 12)
                                 << QStringLiteral("/p/a.jpg") << true;
        QTest::newRow("0x03 first: no text")
            << QByteArray("\x03\x03/p/a.jpg\0\0", 12) << QString() << true;
        QTest::newRow("other kind ignored") << QByteArray("\x01\x7F"
                                                          "ab\0",
                                                          5)
                                            << QStringLiteral("ab") << true;
        QTest::newRow("stops at the first zero") << QByteArray("\x01\x03"
                                                               "ab\0cd\0",
                                                               8)
                                                 << QStringLiteral("ab") << true;
        QTest::newRow("no closing zero") << QByteArray("\x01\x03"
                                                       "abc",
                                                       5)
                                         << QStringLiteral("abc") << false;
        QTest::newRow("one byte") << QByteArray("\x01", 1) << QString() << false;
        QTest::newRow("nothing") << QByteArray() << QString() << false;
        QTest::newRow("UTF-8") << QByteArray("\x01\x03\xC3\xA9\0\0", 6) << QStringLiteral("é")
                               << true;
    }

    void decodeBlock()
    {
        QFETCH(QByteArray, block);
        QFETCH(QString, text);
        QFETCH(bool, complete);
        // Decoding works from a pointer and a length, not from a terminated string, so the zero
        // bytes inside the rows reach it.
        const handoff::TDecodedText decoded = handoff::DecodeBlock(block.constData(), block.size());
        QCOMPARE(decoded.text, text);
        QCOMPARE(decoded.complete, complete);
    }

    // Two frames are cut at every position from 0 to the full length, and the two halves are
    // appended in turn. Whatever the cut, even inside a length header, the reader must yield
    // exactly the two encoded blocks. For a stream of n bytes that is n + 1 cases, each with a
    // fresh reader.
    void framesSurviveAnySplit()
    {
        const QByteArray stream = handoff::FrameBlock(handoff::EncodeBlock(QStringLiteral("/a"))) +
                                  handoff::FrameBlock(handoff::EncodeBlock(QStringLiteral("/bb")));
        for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
            TFrameReader reader;
            QList<QByteArray> blocks;
            QByteArray block;
            for (const QByteArray& part : {stream.left(cut), stream.mid(cut)}) {
                reader.Append(part);
                // Drains every complete block after each append; a partial frame ends the loop
                // until more bytes arrive.
                while (reader.Next(block) == TFrameReader::rsBlock)
                    blocks << block;
            }
            QCOMPARE(blocks, (QList<QByteArray>{handoff::EncodeBlock(QStringLiteral("/a")),
                                                handoff::EncodeBlock(QStringLiteral("/bb"))}));
        }
    }

    // The four-byte big-endian length alone is enough for the reader to refuse: no payload has
    // arrived yet when Next reports rsOversized.
    void oversizedFrameIsRefusedBeforeItArrives()
    {
        TFrameReader reader;
        QByteArray header(4, '\0');
        qToBigEndian<quint32>(handoff::kMaxBlockSize + 1, header.data());
        reader.Append(header);
        QByteArray block;
        QCOMPARE(reader.Next(block), TFrameReader::rsOversized);
        // Once refused, the reader stays refused: a valid frame appended afterwards is not read as
        // a new start.
        reader.Append(handoff::FrameBlock(handoff::EncodeBlock(QStringLiteral("/a"))));
        QCOMPARE(reader.Next(block), TFrameReader::rsOversized);
    }

    // Each sender waits until its text has been handled, and texts are handled
    // one after the other.
    void textsAreHandledBeforeTheAnswer()
    {
        // The receiver's callback fills handled and senderWaiting; it runs on the test thread
        // while QTRY processes events.
        QStringList handled;
        QList<bool> senderWaiting;
        std::unique_ptr<Sender> first;
        THandoffReceiver receiver([&](const QString& text) {
            handled << text;
            // first is still null while the receiver is built. For the first text the entry is
            // true only if that sender had not yet got its answer, which shows the answer follows
            // the callback.
            senderWaiting << (first && !first->Done());
        });
        const QString path = SocketIn(testsupport::SandboxRoot() + QStringLiteral("/runtime"));
        QVERIFY(receiver.Listen(path));
        // The second sender starts only after the first is done, so the order in handled is the
        // order sent.
        first = std::make_unique<Sender>(path, QStringLiteral("/p/a.jpg"));
        QTRY_VERIFY(first->Done());
        Sender second(path, QStringLiteral("wakeup"));
        QTRY_VERIFY(second.Done());
        QCOMPARE(handled, (QStringList{QStringLiteral("/p/a.jpg"), QStringLiteral("wakeup")}));
        // Only the first entry is checked; by the second callback the first sender is already
        // done, so that entry is false.
        QCOMPARE(senderWaiting.value(0), true);
        QCOMPARE(first->Result(), handoff::dlDelivered);
        QCOMPARE(second.Result(), handoff::dlDelivered);
    }

    void oversizedBlockClosesOnlyItsConnection()
    {
        QStringList handled;
        THandoffReceiver receiver([&](const QString& text) { handled << text; });
        const QString path = SocketIn(testsupport::SandboxRoot() + QStringLiteral("/runtime"));
        QVERIFY(receiver.Listen(path));
        // The spy is attached after Listen and before any peer connects, so it counts only this
        // test's refusal.
        QSignalSpy refused(&receiver, &THandoffReceiver::PeerRefused);
        QLocalSocket hostile;
        hostile.connectToServer(path);
        QVERIFY(hostile.waitForConnected(2000));
        // These bytes make the receiver emit PeerRefused once, as checked below. A well-formed
        // sender afterwards is still served, so the refusal closed only this connection.
        hostile.write(QByteArray("\x7F\xFF\xFF\xFF", 4) + QByteArray(100, 'x'));
        QTRY_COMPARE(refused.size(), 1);
        Sender good(path, QStringLiteral("/p/b.jpg"));
        QTRY_VERIFY(good.Done());
        QCOMPARE(handled, QStringList{QStringLiteral("/p/b.jpg")});
    }

    // A peer of another user is closed unheard: with a stand-in credential
    // everywhere, and with a real second account where the test can be root.
    void peerOfAnotherUserIsRefused()
    {
        QStringList handled;
        THandoffReceiver receiver([&](const QString& text) { handled << text; });
        // The receiver is told to expect a user id one above this process's, so every sender in
        // this process fails the credential check.
        receiver.SetPeerUid(::geteuid() + 1);
        const QString path = SocketIn(testsupport::SandboxRoot() + QStringLiteral("/runtime"));
        QVERIFY(receiver.Listen(path));
        QSignalSpy refused(&receiver, &THandoffReceiver::PeerRefused);
        Sender standIn(path, QStringLiteral("/p/a.jpg"));
        QTRY_VERIFY(standIn.Done());
        // The refused sender gets dlUnanswered: its connection is closed without an answer, and
        // the callback never runs.
        QCOMPARE(standIn.Result(), handoff::dlUnanswered);
        QCOMPARE(refused.size(), 1);
        QVERIFY(handled.isEmpty());

        // Everything after this needs a second real account, which is available only when
        // CanRunAsOtherUser holds.
        if (!testsupport::CanRunAsOtherUser())
            QSKIP("the real second account needs root; the stand-in credential passed");
        QTemporaryDir shared;
        // 0x7777 sets every QFileDevice read, write and execute flag for owner, user, group and
        // others, so the other account can reach the socket inside the folder.
        QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777));
        THandoffReceiver open([&](const QString& text) { handled << text; });
        QVERIFY(open.Listen(SocketIn(shared.path())));
        // Qt's user-only socket mode would stop the other account at the
        // door; opening it shows that the credential check stops it too.
        QFile::setPermissions(SocketIn(shared.path()), QFileDevice::Permissions(0x7777));
        QSignalSpy openRefused(&open, &THandoffReceiver::PeerRefused);
        // ForeignSender delivers the frame from the other account; Answer is the bytes it got
        // back, empty when the receiver closed without answering.
        testsupport::ForeignSender foreign;
        QVERIFY(foreign.Start(SocketIn(shared.path()), handoff::FrameBlock(handoff::EncodeBlock(
                                                           QStringLiteral("/p/x.jpg")))));
        QTRY_VERIFY(foreign.Done());
        QCOMPARE(foreign.Answer(), QByteArray());
        QCOMPARE(openRefused.size(), 1);
        QVERIFY(handled.isEmpty());
    }

    // The first instance holds the lock; a later one hands its texts over.
    void secondInstanceHandsOver()
    {
        // The single-instance lock and the receiver are both given this one path.
        const QString path = SocketIn(testsupport::SandboxRoot() + QStringLiteral("/runtime"));
        QStringList handled;
        auto primary = std::make_unique<TSingleInstance>(path);
        QVERIFY(primary->BecomePrimary());
        THandoffReceiver receiver([&](const QString& text) { handled << text; });
        QVERIFY(receiver.Listen(path));

        TSingleInstance second(path);
        // A second TSingleInstance on the same path cannot become primary while the first object
        // exists.
        QVERIFY(!second.BecomePrimary());
        std::atomic<bool> delivered{false};
        // HandOver blocks until delivery or its timeout, so it runs on its own thread. The test
        // thread meanwhile spins events in QTRY, so the receiver can handle both texts.
        std::thread handOver([&] {
            delivered =
                second.HandOver({QStringLiteral("/p/a.jpg"), QStringLiteral("wakeup")}, 2000);
        });
        QTRY_COMPARE(handled.size(), 2);
        // The thread is joined before delivered is read, so the value read is the one HandOver
        // returned.
        handOver.join();
        QVERIFY(delivered);

        primary.reset(); // the lock goes with the first viewer
        // Once primary is destroyed, a new instance on the same path can take over, even though
        // the receiver is still listening there.
        TSingleInstance third(path);
        QVERIFY(third.BecomePrimary());
    }
};

QTEST_GUILESS_MAIN(TestHandoffReceiver)
#include "tst_handoffreceiver.moc"
