#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <limits>
#include <mutex>

// How the requests of one run share the server: the pause between request
// starts (--wait), the bytes per second of all transfers together
// (--limit-rate), and the pauses a server asked for (429 or 503 with
// Retry-After, or a growing one after 429 without it), which hold every
// request to that host. Thread-safe: every worker of a run asks the same
// pacer. Every wait ends at once when the abort check (when given) says so.
class TRequestPacer
{
public:
    using Clock = std::chrono::steady_clock;
    using AbortCheck = std::function<bool()>;
    using Now = std::function<Clock::time_point()>;

    // The longest pause a server may ask for; a longer demand fails the
    // request instead.
    static constexpr int kMaxServerPauseSecs = 600;
    // The longest pause a run takes on its own for 429 answers without
    // Retry-After: the server did not say how long, so the run keeps asking.
    static constexpr int kMaxBusyPauseSecs = 60;

    // waitMs: the average pause between two request starts (0: none);
    // bytesPerSecond: the bound of all transfers together (0: none). Read for
    // each request, so a change between runs applies to the next request.
    void Configure(int waitMs, qint64 bytesPerSecond);
    // The first pause when a server answers 429 without Retry-After (5 s).
    void SetFirstServerPause(int milliseconds) { m_firstServerPauseMs = milliseconds; }
    // The clock of the pauses (steady_clock::now when not set); set before
    // the first request.
    void SetClock(Now now) { m_now = std::move(now); }
    Clock::time_point CurrentTime() const { return m_now ? m_now() : Clock::now(); }

    // Waits until the host's pause (if any) is over and the run's pace lets
    // the next request start. False when aborted.
    bool BeforeRequest(const QString& host, const AbortCheck& aborted);
    // Counts bytes received; waits while the run is ahead of its rate.
    // False when aborted.
    bool Received(qint64 bytes, const AbortCheck& aborted);
    // A request to host was answered 429 or 503 with Retry-After: every
    // request to host waits for seconds.
    void PauseHost(const QString& host, int seconds);
    // A request to host, sent at sentAt (CurrentTime after BeforeRequest),
    // was answered 429 without Retry-After: every request to host waits,
    // 5 s at first. The transfers of a run meet the same busy server
    // together, so the answers to requests sent before the last such pause
    // ended belong to that pause; only a 429 to a request sent after it
    // doubles the pause, up to kMaxBusyPauseSecs.
    void HostBusy(const QString& host, Clock::time_point sentAt);
    // A request to host succeeded: the next 429 pause starts from the first.
    void HostAnswered(const QString& host);
    // Seconds left of the longest pause a server asked for; 0 when none.
    int ServerPauseSecondsLeft() const;

    // The seconds a Retry-After value asks for: a number of seconds or an
    // HTTP date (against now); -1 when the value is neither. A demand
    // beyond any pause a run takes comes back as kUnboundedWait, so that
    // it fails the request rather than wrapping around into a short one.
    static constexpr qint64 kUnboundedWait = std::numeric_limits<int>::max();
    static qint64 RetryAfterSeconds(const QString& value, const QDateTime& now);
    // The bytes per second of a rate as wget takes it: a number, optionally
    // with a fraction, and an optional suffix k (KiB) or M (MiB); -1 when it
    // is none.
    static qint64 ParseRate(const QString& text);

private:
    // Sleeps until the time point, in short steps that watch for an abort.
    bool SleepUntil(Clock::time_point until, const AbortCheck& aborted) const;
    // The next pause between request starts, drawn between 0.5 and 1.5 times
    // the wait; every second draw mirrors the one before, so that the pauses
    // of any two requests in a row add up to twice the wait exactly.
    Clock::duration NextGap();

    mutable std::mutex m_mutex;
    int m_waitMs = 0;
    qint64 m_bytesPerSecond = 0;
    int m_firstServerPauseMs = 5000;
    Now m_now;
    Clock::time_point m_nextStart{};
    double m_lastDraw = -1;
    // The bytes the rate still allows now (negative: owed).
    double m_allowance = 0;
    Clock::time_point m_allowanceAt{};
    struct HostPause
    {
        Clock::time_point until{};
        // The last pause of a 429 without Retry-After, and when it ended;
        // zero after a success.
        Clock::duration busyPause{};
        Clock::time_point busyUntil{};
    };
    QHash<QString, HostPause> m_hosts;
};
