#include "core/tharvellainstance.h"
#include "tests/support/sandbox.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <thread>

class TestHarvellaInstance : public QObject
{
    Q_OBJECT

    // A second start, from another thread so that this one can answer it.
    static bool SecondStart(const QString& path)
    {
        std::atomic<bool> runs{false};
        std::atomic<bool> done{false};
        std::thread second([&] {
            THarvellaInstance instance(path);
            runs = instance.AnotherInstanceRuns();
            done = true;
        });
        // The first instance answers from this thread's event loop.
        QTest::qWaitFor([&] { return done.load(); }, 10000);
        second.join();
        return runs;
    }

private Q_SLOTS:
    void initTestCase() { testsupport::SandboxRoot(); }

    void theSocketLivesInTheUsersRuntimeFolder()
    {
        QVERIFY(THarvellaInstance::DefaultSocketPath().startsWith(
            QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"))));
    }

    void aSecondStartWakesTheFirst()
    {
        const QString path = testsupport::FreshFolder(QStringLiteral("a")) + QStringLiteral("/s");
        QVERIFY(!SecondStart(path));
        THarvellaInstance first(path);
        QVERIFY(first.Listen());
        QSignalSpy woken(&first, &THarvellaInstance::ActivationRequested);
        QVERIFY(SecondStart(path));
        QTRY_COMPARE(woken.size(), 1);
        QVERIFY(SecondStart(path));
        QTRY_COMPARE(woken.size(), 2);
    }

    void aSocketLeftBehindIsReplaced()
    {
        const QString path = testsupport::FreshFolder(QStringLiteral("b")) + QStringLiteral("/s");
        testsupport::WriteFile(path, "left behind");
        QVERIFY(!SecondStart(path));
        THarvellaInstance first(path);
        QVERIFY(first.Listen());
        QVERIFY(SecondStart(path));
    }
};

QTEST_GUILESS_MAIN(TestHarvellaInstance)
#include "tst_harvellainstance.moc"
