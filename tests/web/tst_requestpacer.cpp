// The pace of a run's requests against a loopback server: pauses between
// request starts, the bound on bytes a second, and the pauses a server asks
// for. The bounds are checked as lower bounds that hold however loaded the
// machine is; the exact pace is a figure for bench/.
#include "core/tmsndownloadoptions.h"
#include "core/tserviceconfig.h"
#include "core/tstoprequests.h"
#include "tests/support/loopbackserver.h"
#include "tests/support/sandbox.h"
#include "web/tpageutilityweb.h"
#include "web/trequestpacer.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;
using testsupport::LoopbackServer;

namespace {

qint64 MsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// When each request reached the server, in order.
class Arrivals
{
public:
    void Note()
    {
        std::lock_guard lock(m_mutex);
        m_times.push_back(Clock::now());
    }
    std::vector<Clock::time_point> Times() const
    {
        std::lock_guard lock(m_mutex);
        return m_times;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Clock::time_point> m_times;
};

// One answer in the life of a pacer: at atMs, a 429 without Retry-After to
// a request sent at sentMs, or (busy false) a success.
struct BusyStep
{
    int atMs = 0;
    int sentMs = 0;
    bool busy = true;
};

// Runs the fetches on threads of their own, as a run's workers do.
void OnThreads(int threads, int fetchesEach, const std::function<void(int)>& fetch)
{
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < fetchesEach; ++i)
                fetch(t * fetchesEach + i);
        });
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace

Q_DECLARE_METATYPE(BusyStep)

class TestRequestPacer : public QObject
{
    Q_OBJECT

private:
    TMSNDownloadOptions m_options;
    TStopRequests m_stop;

private Q_SLOTS:
    void initTestCase() { testsupport::SandboxRoot(); }

    void init()
    {
        m_options = TMSNDownloadOptions();
        m_options.intTimeOut = 20;
        m_stop.StopAllRequested = false;
    }

    // While a download run is set, its copy of the options rules every
    // request, not the program's, which a dialog may change meanwhile; its
    // end hands the requests back to the program's options and stop.
    void aRunsOptionsRuleItsRequests()
    {
        std::atomic<int> asked{0};
        LoopbackServer server;
        // Every other request fails as a broken server's does.
        server.Route("/page", [&](const httplib::Request&, httplib::Response& res) {
            if (asked++ % 2 == 0)
                res.status = 500;
            else
                res.set_content("<html>page</html>", "text/html");
        });
        server.Start();
        m_options.intRetries = 0;
        TMSNDownloadOptions run = m_options;
        run.intRetries = 1;
        TPageUtilityWeb web(m_options, TServiceConfig(), &m_stop);
        web.SetFirstRetryPause(10);
        web.SetRun(&run, &m_stop);
        QVERIFY(web.FetchPage(server.Url(QStringLiteral("/page?run")), {}).ok);
        QCOMPARE(asked.load(), 2);
        web.SetRun(nullptr, nullptr);
        QCOMPARE(web.FetchPage(server.Url(QStringLiteral("/page?program")), {}).status, 500);
        QCOMPARE(asked.load(), 3);
        // After the run the program's stop (the sign-in's Cancel) holds again.
        m_stop.StopAllRequested = true;
        QVERIFY(!web.FetchPage(server.Url(QStringLiteral("/page?cancelled")), {}).ok);
        QCOMPARE(asked.load(), 3);
    }

    // However many transfers run, the run starts its requests no faster
    // than one per wait on average.
    void waitSpacesTheRunsRequests_data()
    {
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<int>("threads");
        QTest::newRow("one transfer") << 120 << 1;
        QTest::newRow("four transfers") << 120 << 4;
    }

    void waitSpacesTheRunsRequests()
    {
        QFETCH(int, waitMs);
        QFETCH(int, threads);
        Arrivals arrivals;
        LoopbackServer server;
        server.Route("/page", [&](const httplib::Request&, httplib::Response& res) {
            arrivals.Note();
            res.set_content("<html>page</html>", "text/html");
        });
        server.Start();
        m_options.intWaitMs = waitMs;
        TPageUtilityWeb web(m_options, TServiceConfig(), &m_stop);
        OnThreads(threads, 12 / threads, [&](int i) {
            QVERIFY(web.FetchPage(server.Url(QStringLiteral("/page?%1").arg(i)), {}).ok);
        });
        const std::vector<Clock::time_point> times = arrivals.Times();
        QCOMPARE(int(times.size()), 12);
        // Two pauses in a row add up to twice the wait, whatever was drawn.
        QVERIFY2(MsBetween(times.front(), times.back()) >= qint64(waitMs) * 10,
                 qPrintable(QString::number(MsBetween(times.front(), times.back()))));
    }

    // All transfers together stay under the rate: the bytes of the run take
    // at least as long as the rate allows them, less the half second the run
    // may be ahead.
    void limitRateBoundsAllTransfers_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one transfer") << 1;
        QTest::newRow("three transfers") << 3;
    }

    void limitRateBoundsAllTransfers()
    {
        QFETCH(int, threads);
        const qint64 rate = 256 * 1024;
        const std::string body(100 * 1024, 'x');
        LoopbackServer server;
        server.Route("/file", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/octet-stream");
        });
        server.Start();
        m_options.intLimitRate = int(rate);
        TPageUtilityWeb web(m_options, TServiceConfig(), &m_stop);
        const QString folder = testsupport::FreshFolder(QStringLiteral("rate"));
        const Clock::time_point start = Clock::now();
        OnThreads(threads, 6 / threads, [&](int i) {
            QVERIFY(web.FetchFile(server.Url(QStringLiteral("/file?%1").arg(i)), {},
                                  folder + QStringLiteral("/f%1").arg(i))
                        .ok);
        });
        const qint64 bytes = 6 * qint64(body.size());
        const qint64 floorMs = (bytes - rate / 2) * 1000 / rate;
        QVERIFY2(MsBetween(start, Clock::now()) >= floorMs,
                 qPrintable(QStringLiteral("%1 ms for %2 bytes")
                                .arg(MsBetween(start, Clock::now()))
                                .arg(bytes)));
    }

    // A 429 with Retry-After holds every request to the server for that
    // long, the one that met it and those that come after; then they succeed.
    void retryAfterHoldsEveryRequest_data()
    {
        QTest::addColumn<bool>("asDate");
        QTest::newRow("seconds") << false;
        QTest::newRow("HTTP date") << true;
    }

    void retryAfterHoldsEveryRequest()
    {
        QFETCH(bool, asDate);
        Arrivals arrivals;
        std::atomic<bool> refused{false};
        std::atomic<qint64> refusedAtMs{0};
        const Clock::time_point origin = Clock::now();
        LoopbackServer server;
        server.Route("/page", [&](const httplib::Request&, httplib::Response& res) {
            if (!refused.exchange(true)) {
                refusedAtMs = MsBetween(origin, Clock::now());
                res.status = 429;
                // A date is whole seconds: three from now is more than two.
                res.set_header("Retry-After",
                               asDate ? QLocale::c()
                                            .toString(QDateTime::currentDateTimeUtc().addSecs(3),
                                                      QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"))
                                            .append(QStringLiteral(" GMT"))
                                            .toStdString()
                                      : std::string("2"));
                return;
            }
            arrivals.Note();
            res.set_content("<html>page</html>", "text/html");
        });
        server.Start();
        TPageUtilityWeb web(m_options, TServiceConfig(), &m_stop);
        std::thread first(
            [&] { QVERIFY(web.FetchPage(server.Url(QStringLiteral("/page?a")), {}).ok); });
        QTRY_VERIFY(refused.load());
        QTRY_VERIFY(web.ServerPauseSecondsLeft() > 0);
        QVERIFY(web.FetchPage(server.Url(QStringLiteral("/page?b")), {}).ok);
        first.join();
        const std::vector<Clock::time_point> times = arrivals.Times();
        QCOMPARE(int(times.size()), 2);
        for (const Clock::time_point when : times)
            QVERIFY(MsBetween(origin, when) - refusedAtMs >= 2000);
        QCOMPARE(web.ServerPauseSecondsLeft(), 0);
    }

    // A stop ends a ten-minute pause at once; a demand longer than a run
    // waits fails the request and says what the server asked for.
    void longPauses()
    {
        LoopbackServer server;
        server.Route("/ten", [&](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_header("Retry-After", "600");
        });
        server.Route("/hour", [&](const httplib::Request&, httplib::Response& res) {
            res.status = 429;
            res.set_header("Retry-After", "3600");
        });
        server.Start();
        TPageUtilityWeb web(m_options, TServiceConfig(), &m_stop);
        const TFetchResult hour = web.FetchPage(server.Url(QStringLiteral("/hour")), {});
        QVERIFY(!hour.ok);
        QCOMPARE(hour.reason, QStringLiteral("server asked to wait 3600 s"));
        QCOMPARE(server.HitsOf(QStringLiteral("/hour")), 1);

        std::atomic<bool> ended{false};
        std::thread waiting([&] {
            QVERIFY(!web.FetchPage(server.Url(QStringLiteral("/ten")), {}).ok);
            ended = true;
        });
        QTRY_VERIFY(web.ServerPauseSecondsLeft() > 500);
        m_stop.StopAllRequested = true;
        QTRY_VERIFY_WITH_TIMEOUT(ended.load(), 10000);
        waiting.join();
        QCOMPARE(server.HitsOf(QStringLiteral("/ten")), 1);
    }

    // A 503 without Retry-After is the trouble of the request that met it
    // (a server restarting, a page it could not make): that request rests
    // and grows its rest as any transient failure, and the run goes on.
    void aBare503RestsOnlyItsRequest()
    {
        Arrivals arrivals;
        LoopbackServer server;
        server.Route("/busy", [&](const httplib::Request&, httplib::Response& res) {
            arrivals.Note();
            res.status = 503;
        });
        server.Start();
        m_options.intRetries = 2;
        TPageUtilityWeb web(m_options, TServiceConfig(), &m_stop);
        web.SetFirstRetryPause(100);
        // Far beyond the test's patience, should a bare 503 still hold the run.
        web.SetFirstServerPause(600000);
        std::atomic<bool> ended{false};
        std::atomic<int> status{0};
        std::thread fetching([&] {
            status = web.FetchPage(server.Url(QStringLiteral("/busy")), {}).status;
            ended = true;
        });
        const bool endedInTime = QTest::qWaitFor([&] { return ended.load(); }, 20000);
        m_stop.StopAllRequested = true;
        fetching.join();
        QVERIFY(endedInTime);
        QCOMPARE(status.load(), 503);
        QCOMPARE(web.ServerPauseSecondsLeft(), 0);
        const std::vector<Clock::time_point> times = arrivals.Times();
        QCOMPARE(int(times.size()), 3);
        QVERIFY(MsBetween(times[0], times[1]) >= 100);
        QVERIFY(MsBetween(times[1], times[2]) >= 200);
    }

    // Nine transfers meet a server that answers 429 without Retry-After
    // together: the run pauses once, for the first pause of 5 s, and goes
    // on; the nine answers do not add up to ten minutes.
    void nineTransfersMeetingA429PauseOnce()
    {
        constexpr int kTransfers = 9;
        std::mutex mutex;
        std::condition_variable allIn;
        int arrived = 0;
        std::atomic<int> refused{0};
        Arrivals afterwards;
        LoopbackServer server;
        // Every transfer holds a connection of its own until the nine are in.
        server.Http().new_task_queue = [] { return new httplib::ThreadPool(kTransfers + 2); };
        server.Route("/page", [&](const httplib::Request&, httplib::Response& res) {
            {
                std::unique_lock lock(mutex);
                if (arrived < kTransfers) {
                    ++arrived;
                    allIn.notify_all();
                    allIn.wait_for(lock, std::chrono::seconds(20),
                                   [&] { return arrived == kTransfers; });
                    ++refused;
                    res.status = 429;
                    return;
                }
            }
            afterwards.Note();
            res.set_content("<html>page</html>", "text/html");
        });
        server.Start();
        TPageUtilityWeb web(m_options, TServiceConfig(), &m_stop);
        std::atomic<int> fetched{0};
        std::atomic<int> ended{0};
        std::vector<std::thread> transfers;
        for (int i = 0; i < kTransfers; ++i)
            transfers.emplace_back([&, i] {
                if (web.FetchPage(server.Url(QStringLiteral("/page?%1").arg(i)), {}).ok)
                    ++fetched;
                ++ended;
            });
        QTRY_COMPARE_WITH_TIMEOUT(refused.load(), kTransfers, 20000);
        const Clock::time_point refusedAt = Clock::now();
        int longest = 0;
        const bool done = QTest::qWaitFor(
            [&] {
                longest = std::max(longest, web.ServerPauseSecondsLeft());
                return ended.load() == kTransfers || longest > 5;
            },
            30000);
        m_stop.StopAllRequested = true;
        for (std::thread& transfer : transfers)
            transfer.join();
        QVERIFY2(longest <= 5, qPrintable(QStringLiteral("the run paused %1 s").arg(longest)));
        QVERIFY(done);
        QCOMPARE(fetched.load(), kTransfers);
        for (const Clock::time_point when : afterwards.Times())
            QVERIFY(MsBetween(refusedAt, when) >= 4000);
    }

    // The pause of 429s without Retry-After, on a clock of the test: one
    // pause for the answers to requests sent before it ended, doubled only
    // by a 429 to a request sent after it, at most a minute, and from the
    // first again after a success.
    void pausesOf429WithoutRetryAfter_data()
    {
        QTest::addColumn<QList<BusyStep>>("steps");
        QTest::addColumn<int>("secondsLeft");
        QList<BusyStep> burst;
        for (int i = 0; i < 9; ++i)
            burst << BusyStep{10 + i, 0, true};
        QTest::newRow("nine answers of one moment") << burst << 5;
        QTest::newRow("a 429 after the pause doubles it")
            << QList<BusyStep>{{0, 0, true}, {5100, 5000, true}, {5200, 4000, true}} << 10;
        QList<BusyStep> longRun;
        for (int at = 0, pause = 5000; at < 400000; at += pause, pause = std::min(pause * 2, 60000))
            longRun << BusyStep{at, at, true};
        QTest::newRow("at most a minute") << longRun << 60;
        QTest::newRow("a success starts over") << QList<BusyStep>{{0, 0, true},
                                                                  {5000, 5000, true},
                                                                  {15000, 15000, false},
                                                                  {15000, 15000, true}}
                                               << 5;
    }

    void pausesOf429WithoutRetryAfter()
    {
        QFETCH(QList<BusyStep>, steps);
        const Clock::time_point origin = Clock::now();
        Clock::time_point now = origin;
        TRequestPacer pacer;
        pacer.SetClock([&now] { return now; });
        const QString host = QStringLiteral("127.0.0.1:8080");
        for (const BusyStep& step : steps) {
            now = origin + std::chrono::milliseconds(step.atMs);
            if (step.busy)
                pacer.HostBusy(host, origin + std::chrono::milliseconds(step.sentMs));
            else
                pacer.HostAnswered(host);
        }
        QTEST(pacer.ServerPauseSecondsLeft(), "secondsLeft");
    }

    void retryAfterValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("nowMs"); // after 10:00:00 of the date below
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("seconds") << QStringLiteral("42") << 0 << qint64(42);
        QTest::newRow("blanks") << QStringLiteral(" 7 ") << 0 << qint64(7);
        QTest::newRow("date") << QStringLiteral("Sun, 13 Dec 2026 10:00:42 GMT") << 0 << qint64(42);
        // Waiting 41 s from 10:00:00.3 would ask again before the date.
        QTest::newRow("date a part second ahead")
            << QStringLiteral("Sun, 13 Dec 2026 10:00:42 GMT") << 300 << qint64(42);
        QTest::newRow("date in the past")
            << QStringLiteral("Sun, 13 Dec 2026 09:00:00 GMT") << 0 << qint64(0);
        QTest::newRow("negative") << QStringLiteral("-5") << 0 << qint64(-1);
        QTest::newRow("words") << QStringLiteral("soon") << 0 << qint64(-1);
        QTest::newRow("date without zone")
            << QStringLiteral("Sun, 13 Dec 2026 10:00:42") << 0 << qint64(-1);
        // Beyond what 32 bits of seconds hold from now: never a short wait.
        const qint64 unbounded = TRequestPacer::kUnboundedWait;
        QTest::newRow("date past 2094")
            << QStringLiteral("Fri, 01 Jan 2100 00:00:00 GMT") << 0 << unbounded;
        QTest::newRow("date past 2163")
            << QStringLiteral("Tue, 01 Jan 2165 00:00:07 GMT") << 0 << unbounded;
        QTest::newRow("more seconds than an int") << QStringLiteral("4294967303") << 0 << unbounded;
        QTest::newRow("more digits than 64 bits")
            << QStringLiteral("123456789012345678901234567890") << 0 << unbounded;
    }

    void retryAfterValues()
    {
        QFETCH(QString, value);
        QFETCH(int, nowMs);
        const QDateTime now = QDateTime(QDate(2026, 12, 13), QTime(10, 0), Qt::UTC).addMSecs(nowMs);
        QTEST(TRequestPacer::RetryAfterSeconds(value, now), "seconds");
    }

    void rates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("bytes") << QStringLiteral("5000") << qint64(5000);
        QTest::newRow("k") << QStringLiteral("200k") << qint64(204800);
        QTest::newRow("M with a fraction") << QStringLiteral("1.5M") << qint64(1572864);
        QTest::newRow("unknown suffix") << QStringLiteral("12q") << qint64(-1);
        QTest::newRow("negative") << QStringLiteral("-1k") << qint64(-1);
        QTest::newRow("empty") << QString() << qint64(-1);
    }

    void rates()
    {
        QFETCH(QString, text);
        QTEST(TRequestPacer::ParseRate(text), "bytes");
    }
};

QTEST_GUILESS_MAIN(TestRequestPacer)
#include "tst_requestpacer.moc"
