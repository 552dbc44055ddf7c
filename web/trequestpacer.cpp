#include "web/trequestpacer.h"

#include "core/delaywithmessages.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace {

// An abort is seen within this long, also in a ten-minute pause.
constexpr auto kAbortCheckStep = std::chrono::milliseconds(50);

} // namespace

void TRequestPacer::Configure(int waitMs, qint64 bytesPerSecond)
{
    std::lock_guard lock(m_mutex);
    if (bytesPerSecond != m_bytesPerSecond) {
        m_allowance = 0;
        m_allowanceAt = CurrentTime();
    }
    m_waitMs = std::max(0, waitMs);
    m_bytesPerSecond = std::max<qint64>(0, bytesPerSecond);
}

bool TRequestPacer::SleepUntil(Clock::time_point until, const AbortCheck& aborted) const
{
    for (;;) {
        if (aborted && aborted())
            return false;
        const Clock::time_point now = CurrentTime();
        if (now >= until)
            return true;
        // On the main thread (a sign-in's group list) the windows stay
        // alive, and their Cancel is what the abort check then sees.
        const auto step = std::chrono::ceil<std::chrono::milliseconds>(
            std::min<Clock::duration>(until - now, kAbortCheckStep));
        DelayOnMainThreadWithMessages(int(step.count()));
    }
}

TRequestPacer::Clock::duration TRequestPacer::NextGap()
{
    double draw = 0;
    if (m_lastDraw < 0) {
        draw = 0.5 + QRandomGenerator::global()->generateDouble();
        m_lastDraw = draw;
    } else {
        draw = 2.0 - m_lastDraw;
        m_lastDraw = -1;
    }
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(draw * m_waitMs));
}

bool TRequestPacer::BeforeRequest(const QString& host, const AbortCheck& aborted)
{
    // The host's pause first: a request that waited it out then takes its
    // place in the run's pace.
    for (;;) {
        Clock::time_point until;
        {
            std::lock_guard lock(m_mutex);
            until = m_hosts.value(host.toLower()).until;
        }
        if (CurrentTime() >= until)
            break;
        if (!SleepUntil(until, aborted))
            return false;
    }
    Clock::time_point start;
    {
        std::lock_guard lock(m_mutex);
        if (m_waitMs <= 0)
            return !(aborted && aborted());
        start = std::max(CurrentTime(), m_nextStart);
        m_nextStart = start + NextGap();
    }
    return SleepUntil(start, aborted);
}

bool TRequestPacer::Received(qint64 bytes, const AbortCheck& aborted)
{
    Clock::time_point until;
    {
        std::lock_guard lock(m_mutex);
        if (m_bytesPerSecond <= 0)
            return true;
        // The run may get ahead by half a second's bytes at most; what it
        // takes beyond that it owes, and the transfer that took it waits
        // until it is paid.
        const Clock::time_point now = CurrentTime();
        const double burst = std::max(16384.0, m_bytesPerSecond / 2.0);
        const double earned =
            std::chrono::duration<double>(now - m_allowanceAt).count() * double(m_bytesPerSecond);
        m_allowance = std::min(burst, m_allowance + earned) - double(bytes);
        m_allowanceAt = now;
        if (m_allowance >= 0)
            return true;
        until = now + std::chrono::duration_cast<Clock::duration>(
                          std::chrono::duration<double>(-m_allowance / double(m_bytesPerSecond)));
    }
    return SleepUntil(until, aborted);
}

void TRequestPacer::PauseHost(const QString& host, int seconds)
{
    std::lock_guard lock(m_mutex);
    HostPause& pause = m_hosts[host.toLower()];
    pause.until = std::max(pause.until, CurrentTime() + std::chrono::seconds(seconds));
}

void TRequestPacer::HostBusy(const QString& host, Clock::time_point sentAt)
{
    std::lock_guard lock(m_mutex);
    HostPause& pause = m_hosts[host.toLower()];
    // Nine transfers in flight bring nine 429s for one busy moment of the
    // server: only a request that went out after the last pause had ended
    // says the pause was too short.
    if (pause.busyPause > Clock::duration::zero() && sentAt < pause.busyUntil)
        return;
    const Clock::duration first = std::chrono::milliseconds(m_firstServerPauseMs);
    const Clock::duration longest = std::chrono::seconds(kMaxBusyPauseSecs);
    pause.busyPause = pause.busyPause > Clock::duration::zero()
                          ? std::min(pause.busyPause * 2, std::max(first, longest))
                          : first;
    pause.busyUntil = CurrentTime() + pause.busyPause;
    pause.until = std::max(pause.until, pause.busyUntil);
}

void TRequestPacer::HostAnswered(const QString& host)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_hosts.find(host.toLower());
    if (it != m_hosts.end())
        it->busyPause = Clock::duration::zero();
}

int TRequestPacer::ServerPauseSecondsLeft() const
{
    std::lock_guard lock(m_mutex);
    const Clock::time_point now = CurrentTime();
    Clock::duration longest{};
    for (const HostPause& pause : m_hosts)
        longest = std::max(longest, pause.until - now);
    return int(std::chrono::ceil<std::chrono::seconds>(longest).count());
}

qint64 TRequestPacer::RetryAfterSeconds(const QString& value, const QDateTime& now)
{
    const QString text = value.trimmed();
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    if (digits.match(text).hasMatch()) {
        // More digits than a 64-bit number holds is a wait no run takes.
        bool ok = false;
        const qint64 seconds = text.toLongLong(&ok);
        return ok ? std::min(seconds, kUnboundedWait) : kUnboundedWait;
    }
    // An HTTP date: "Sun, 06 Nov 1994 08:49:37 GMT" (the form servers send).
    const QDateTime when = QLocale::c().toDateTime(text.left(text.lastIndexOf(QLatin1Char(' '))),
                                                   QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
    if (!when.isValid() || !text.endsWith(QLatin1String(" GMT")))
        return -1;
    const QDateTime utc(when.date(), when.time(), Qt::UTC);
    // Rounded up: a request in the part second before the date is too early.
    const qint64 seconds = std::max<qint64>(0, (now.msecsTo(utc) + 999) / 1000);
    return std::min(seconds, kUnboundedWait);
}

qint64 TRequestPacer::ParseRate(const QString& text)
{
    static const QRegularExpression rate(QStringLiteral("^(\\d{1,12})(\\.\\d+)?([kKmM]?)$"));
    const QRegularExpressionMatch match = rate.match(text.trimmed());
    if (!match.hasMatch())
        return -1;
    double bytes = QString(match.captured(1) + match.captured(2)).toDouble();
    const QString suffix = match.captured(3).toLower();
    if (suffix == QLatin1String("k"))
        bytes *= 1024;
    else if (suffix == QLatin1String("m"))
        bytes *= 1024 * 1024;
    return qint64(bytes);
}
