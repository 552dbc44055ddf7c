#include "core/tharvellainstance.h"
#include "tests/support/otheruser.h"
#include "tests/support/sandbox.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include <unistd.h>

class TestHarvellaInstance : public QObject
{
    Q_OBJECT

    // A later start, from another thread so that this one can answer it.
    static bool SecondStart(const QString& path, uid_t peerUid = ::geteuid())
    {
        std::atomic<bool> runs{false};
        std::atomic<bool> done{false};
        std::thread second([&] {
            THarvellaInstance instance(path);
            instance.SetPeerUid(peerUid);
            instance.SetWakeupWait(200);
            runs = instance.AnotherInstanceRuns();
            done = true;
        });
        // The first instance answers from this thread's event loop.
        static_cast<void>(QTest::qWaitFor([&] { return done.load(); }, 10000));
        second.join();
        return runs;
    }

    static QString FreshSocket(const QString& name)
    {
        return testsupport::FreshFolder(name) + QStringLiteral("/s");
    }

private Q_SLOTS:
    void initTestCase() { testsupport::SandboxRoot(); }

    // The socket lies in the private runtime folder, or in a private folder
    // of the user's own when that is open to others.
    void theSocketLivesInAPrivateFolder()
    {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QCOMPARE(THarvellaInstance::DefaultSocketPath(),
                 runtime + QStringLiteral("/harvella-instance"));

        const QFile::Permissions own = QFile::permissions(runtime);
        QFile::setPermissions(runtime, own | QFile::ReadOther | QFile::ExeOther);
        const QString fallback = THarvellaInstance::DefaultSocketPath();
        QFile::setPermissions(runtime, own);
        QVERIFY2(!fallback.startsWith(runtime), qPrintable(fallback));
        QVERIFY(localinstance::FolderIsPrivate(QFileInfo(fallback).path()));
    }

    void aSecondStartWakesTheFirst()
    {
        const QString path = FreshSocket(QStringLiteral("a"));
        THarvellaInstance first(path);
        QVERIFY(!first.AnotherInstanceRuns());
        QVERIFY(first.Listen());
        QSignalSpy woken(&first, &THarvellaInstance::ActivationRequested);
        QVERIFY(SecondStart(path));
        QTRY_COMPARE(woken.size(), 1);
        QVERIFY(SecondStart(path));
        QTRY_COMPARE(woken.size(), 2);
    }

    // Two starts before either listens: the lock leaves exactly one first
    // instance, and the other wakes it once it listens.
    void twoStartsAtOnceLeaveOneFirst()
    {
        const QString path = FreshSocket(QStringLiteral("b"));
        THarvellaInstance one(path);
        THarvellaInstance two(path);
        two.SetWakeupWait(10000);
        QSignalSpy woken(&one, &THarvellaInstance::ActivationRequested);
        QVERIFY(!one.AnotherInstanceRuns());
        std::atomic<bool> twoRuns{false};
        std::atomic<bool> done{false};
        std::thread second([&] {
            twoRuns = two.AnotherInstanceRuns();
            done = true;
        });
        const bool oneListens = one.Listen();
        QVERIFY(QTest::qWaitFor([&] { return done.load(); }, 20000));
        second.join();
        QVERIFY(oneListens);
        QVERIFY(twoRuns.load());
        QVERIFY(!two.Listen());
        QTRY_COMPARE(woken.size(), 1);
    }

    void aSocketLeftBehindIsReplaced()
    {
        const QString path = FreshSocket(QStringLiteral("c"));
        testsupport::WriteFile(path, "left behind");
        QVERIFY(!SecondStart(path));
        THarvellaInstance first(path);
        QVERIFY(!first.AnotherInstanceRuns());
        QVERIFY(first.Listen());
        QVERIFY(SecondStart(path));
    }

    // A peer of another user neither wakes the first instance nor is woken
    // by a later start: with a stand-in credential everywhere, and with a
    // real second account where the test can be root.
    void peerOfAnotherUserIsRefused()
    {
        const QString path = FreshSocket(QStringLiteral("d"));
        THarvellaInstance first(path);
        QVERIFY(!first.AnotherInstanceRuns());
        QVERIFY(first.Listen());
        QSignalSpy woken(&first, &THarvellaInstance::ActivationRequested);
        QSignalSpy refused(&first, &THarvellaInstance::PeerRefused);

        // A later start that expects the first to run as someone else.
        QVERIFY(SecondStart(path, ::geteuid() + 1));
        // The first expecting its peers to run as someone else.
        first.SetPeerUid(::geteuid() + 1);
        QVERIFY(SecondStart(path));
        QTRY_COMPARE(refused.size(), 1);
        QCOMPARE(woken.size(), 0);

        if (!testsupport::CanRunAsOtherUser())
            QSKIP("the real second account needs root; the stand-in credential passed");
        QTemporaryDir shared;
        QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777));
        const QString open = shared.path() + QStringLiteral("/s");
        THarvellaInstance openFirst(open);
        QVERIFY(!openFirst.AnotherInstanceRuns());
        QVERIFY(openFirst.Listen());
        // Qt's user-only socket mode would stop the other account at the
        // door; opening it shows that the credential check stops it too.
        QFile::setPermissions(open, QFileDevice::Permissions(0x7777));
        QSignalSpy openWoken(&openFirst, &THarvellaInstance::ActivationRequested);
        QSignalSpy openRefused(&openFirst, &THarvellaInstance::PeerRefused);
        testsupport::ForeignSender foreign;
        QVERIFY(foreign.Start(open, QByteArrayLiteral("wakeup\n")));
        QTRY_VERIFY(foreign.Done());
        QCOMPARE(openRefused.size(), 1);
        QCOMPARE(openWoken.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestHarvellaInstance)
#include "tst_harvellainstance.moc"
