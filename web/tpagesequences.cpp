/*
 * Drives the browser console through fixed load-and-wait sequences and captures the resulting
 * markup into a list of lines. OpenPage and OpenSignInPage share LoadAndCapture: StartLoad empties
 * the lines and navigates, WaitForLoad polls and reloads a lost load, and CaptureSettled captures
 * around settles until the ready state is 4. ClickAndCapture runs ClickSteps in the same pattern
 * after clicking a control. Each wait pumps events and is bounded by waitLimitMs; running over
 * throws WaitExceeded, which the public entry points catch by stopping the browser and emptying
 * the lines.
 */
#include "web/tpagesequences.h"

#include "core/delaywithmessages.h"
#include "core/textutil.h"
#include "core/trace.h"
#include "web/ibrowserconsole.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace {

// Raised when a wait for the browser runs over its limit; the sequence that
// waited ends as after "Tries Exceeded...".
struct WaitExceeded
{
};

// Traced both when the reloads of WaitForLoad are used up and when a wait runs over its limit.
const QString kTriesExceeded = QStringLiteral("Tries Exceeded...");

// Runs a step whose own errors are ignored; a wait that ran over its limit
// still ends the whole sequence.
template <typename Step> void Guarded(Step&& step)
{
    try {
        step();
    } catch (const WaitExceeded&) {
        // Rethrown so that LoadAndCapture or ClickAndCapture can stop the browser and empty the
        // lines; every other error ends only this step.
        throw;
    } catch (...) {
    }
}

bool AnnouncesMetaRefresh(const QStringList& lines)
{
    // Both markers are looked for anywhere in the joined text, so they need not sit on the same
    // line.
    const QString text = lines.join(QLatin1Char('\n'));
    return ContainsText(text, QStringLiteral("HTTP-EQUIV")) &&
           ContainsText(text, QStringLiteral("\"REFRESH\""));
}

} // namespace

// How OpenPage and OpenSignInPage differ.
struct TPageSequences::Style
{
    // OpenPage stops the browser twice before navigating; the sign-in pages stop it once.
    bool stopTwice;
    bool resetSilent;
    // Prepended to the step numbers 1 to 6 in the trace, as in "OpenStep3".
    const char* tracePrefix;
};

TPageSequences::TPageSequences(IBrowserConsole& console, const TPagePauses& pauses)
    : m_console(console), m_pauses(pauses)
{
}

bool TPageSequences::OpenPage(const QString& address, QStringList& lines)
{
    static const Style style{true, true, "OpenStep"};
    return LoadAndCapture(address, lines, style);
}

bool TPageSequences::OpenPageWithRetry(const QString& address, QStringList& lines)
{
    // Only a raised error leads to the second attempt; a false result is returned at once, and an
    // error in the second attempt gives false.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            return OpenPage(address, lines);
        } catch (...) {
        }
    }
    return false;
}

void TPageSequences::OpenSignInPage(const QString& address, QStringList& lines)
{
    static const Style style{false, false, "LoginStep"};
    LoadAndCapture(address, lines, style);
}

void TPageSequences::ClickAndCapture(const QString& fieldName, const QString& fieldValue,
                                     QStringList& lines)
{
    try {
        ClickSteps(fieldName, fieldValue, lines);
    } catch (const WaitExceeded&) {
        Trace(kTriesExceeded);
        m_console.Stop();
        lines.clear();
    }
}

bool TPageSequences::LoadAndCapture(const QString& address, QStringList& lines, const Style& style)
{
    try {
        StartLoad(address, lines, style);
        // A false here skips the capture, leaving the lines StartLoad emptied.
        if (!WaitForLoad(address))
            return false;
        CaptureSettled(lines, style);
        return true;
    } catch (const WaitExceeded&) {
        Trace(kTriesExceeded);
        m_console.Stop();
        lines.clear();
        return false;
    }
}

void TPageSequences::StartLoad(const QString& address, QStringList& lines, const Style& style)
{
    lines.clear();
    // Cleared before navigating so that WaitForLoad cannot take the previous page's completed
    // document for this load.
    m_console.SetDocumentComplete(false);
    m_console.Stop();
    if (style.stopTwice)
        m_console.Stop();
    if (style.resetSilent)
        m_console.SetSilent(false);
    m_console.Navigate(address);
}

bool TPageSequences::WaitForLoad(const QString& address)
{
    // The browser counts as done once it reports a completed document or has
    // moved on to another address (a redirect). Idle at the requested address
    // without a document means the load got lost: load again.
    int tries = 0;
    // Each load gets its own limit: the deadline restarts after every reload.
    QDeadlineTimer deadline(m_pauses.waitLimitMs);
    for (;;) {
        Pump();
        if (m_console.DocumentComplete())
            return true;
        // Pump at the top of the loop already waits pollMs, so a busy browser is polled, not spun
        // on.
        if (m_console.Busy()) {
            if (deadline.hasExpired())
                throw WaitExceeded{};
            continue;
        }
        if (!SameText(m_console.LocationURL(), address))
            return true;
        // With the first load from StartLoad and six reloads here, the seventh lost load ends with
        // false.
        if (tries > 5) {
            Trace(kTriesExceeded);
            return false;
        }
        ++tries;
        m_console.Stop();
        m_console.SetDocumentComplete(false);
        m_console.Navigate(address);
        deadline.setRemainingTime(m_pauses.waitLimitMs);
    }
}

void TPageSequences::CaptureSettled(QStringList& lines, const Style& style)
{
    const auto step = [&style](int n) -> QString {
        return QLatin1String(style.tracePrefix) + QString::number(n);
    };
    Trace(step(1));
    m_console.CaptureDocument(lines);
    Trace(step(2));
    Settle(m_pauses.settleMs);
    // A failed busy wait or capture only drops steps 3 and 4 from the trace; an overrun still ends
    // the sequence.
    Guarded([&] {
        WaitWhileBusy();
        Trace(step(3));
        m_console.CaptureDocument(lines);
        Trace(step(4));
    });
    Trace(step(5));
    WaitUntil([this] { return m_console.ReadyState() == 4; });
    m_console.CaptureDocument(lines);
    Trace(step(6));
}

void TPageSequences::ClickSteps(const QString& fieldName, const QString& fieldValue,
                                QStringList& lines)
{
    // Counts as settled once the document is complete or the browser is idle.
    const auto settled = [this] { return m_console.DocumentComplete() || !m_console.Busy(); };
    // Traces the step and its successor around each capture, e.g. capture(5) traces Step5 then
    // Step6.
    const auto capture = [&](int before) {
        Trace(QStringLiteral("Step") + QString::number(before));
        m_console.CaptureDocument(lines);
        Trace(QStringLiteral("Step") + QString::number(before + 1));
    };

    lines.clear();
    m_console.SetDocumentComplete(false);
    m_console.Stop();
    m_console.ClickControl(fieldName, fieldValue);
    WaitUntil(settled);
    Settle(m_pauses.settleMs);
    capture(1);
    Guarded([&] {
        WaitWhileBusy();
        capture(3);
    });
    capture(5);
    // Checks the lines of capture 5; the extra settle gives an announced refresh time to move the
    // page before capture 7.
    if (AnnouncesMetaRefresh(lines))
        Settle(m_pauses.settleMs);
    capture(7);
    if (m_console.Busy())
        WaitUntil(settled);
    capture(9);
    Settle(m_pauses.settleMs);
    Guarded([&] {
        WaitWhileBusy();
        capture(11);
    });
    Trace(QStringLiteral("Step13"));
    WaitUntil([this] { return m_console.ReadyState() == 4; });
    m_console.CaptureDocument(lines);
    Trace(QStringLiteral("Step14"));
}

void TPageSequences::Pump()
{
    // Errors raised by event handling are swallowed so that a poll never ends a wait.
    try {
        DelayWithMessages(m_pauses.pollMs);
    } catch (...) {
    }
}

void TPageSequences::Settle(int limitMs)
{
    // Asking the page costs a script round trip: often enough to notice
    // quiet soon after it begins, seldom enough not to load the renderer.
    constexpr qint64 kAskEveryMs = 50;
    const QDeadlineTimer deadline(limitMs);
    try {
        // Asks with the time left; with 30 ms left and no quiet yet it sleeps 30 ms, after which
        // the loop ends.
        for (qint64 left = deadline.remainingTime(); left > 0; left = deadline.remainingTime()) {
            if (m_console.QuietForMs(int(left)) >= m_pauses.quietMs)
                return;
            DelayWithMessages(int(std::min(left, kAskEveryMs)));
        }
    } catch (...) {
    }
}

void TPageSequences::WaitUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(m_pauses.waitLimitMs);
    // A condition already true returns without pumping; each call has its own waitLimitMs
    // deadline.
    while (!done()) {
        if (deadline.hasExpired())
            throw WaitExceeded{};
        Pump();
    }
}

void TPageSequences::WaitWhileBusy()
{
    WaitUntil([this] { return !m_console.Busy(); });
}
