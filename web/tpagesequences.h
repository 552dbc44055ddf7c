#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class IBrowserConsole;

// The pauses and limits of the load-and-wait sequences and of the crawl job's
// use of them. The defaults are the program's; tests shorten them.
struct TPagePauses
{
    // Lets a page that has loaded run its scripts, redirects and meta
    // refreshes before the capture: the longest a settle waits for the page
    // to become quiet.
    int settleMs = 2000;
    // How long a page must have been quiet (nothing loading, no request of
    // its own in flight, nothing due soon that would move it, no change to
    // its document) for a settle to end before settleMs.
    int quietMs = 300;
    // Gives the progress window time to show a stop before a row changes.
    int stopMs = 500;
    // The longest one wait for the browser may last: a load that is still
    // busy, a document that is not complete, a busy browser after a click.
    // A wait that runs over it ends the sequence like "Tries Exceeded...".
    int waitLimitMs = 60000;
    // One round of handling events while the sequences poll the browser.
    int pollMs = 10;
};

// The load-and-wait sequences on the browser console: start a load or a
// click, wait for the browser in a fixed pattern of polls, settles and
// retries, and capture the resulting markup into a list of lines. Keeps no
// state between calls. Main thread; the waits keep handling events, so other
// main-thread work runs inside them.
class TPageSequences
{
public:
    explicit TPageSequences(IBrowserConsole& console, const TPagePauses& pauses = {});
    virtual ~TPageSequences() = default;

    // True when the page was captured; false after "Tries Exceeded...", with
    // the lines empty. A load is started at most seven times.
    bool OpenPage(const QString& address, QStringList& lines);
    // OpenPage, once more when the first attempt raised an error; never raises.
    bool OpenPageWithRetry(const QString& address, QStringList& lines);
    // The same steps for the sign-in pages; the caller judges the outcome from
    // the lines and the console's address.
    void OpenSignInPage(const QString& address, QStringList& lines);
    // Clicks a form control and captures the page it leads to, with an extra
    // settle when that page announces a meta refresh.
    void ClickAndCapture(const QString& fieldName, const QString& fieldValue, QStringList& lines);

    const TPagePauses& Pauses() const { return m_pauses; }

protected:
    // Waits until the page has been quiet for quietMs, at most limitMs; errors
    // raised meanwhile are ignored. Tests record the settles here.
    virtual void Settle(int limitMs);

private:
    struct Style;
    bool LoadAndCapture(const QString& address, QStringList& lines, const Style& style);
    void StartLoad(const QString& address, QStringList& lines, const Style& style);
    // True once the load has ended; false after the loads allowed were used up.
    bool WaitForLoad(const QString& address);
    // Captures, lets the page settle and captures again until it is ready.
    void CaptureSettled(QStringList& lines, const Style& style);
    void ClickSteps(const QString& fieldName, const QString& fieldValue, QStringList& lines);
    void Pump();
    void WaitUntil(const std::function<bool()>& done);
    void WaitWhileBusy();

    IBrowserConsole& m_console;
    TPagePauses m_pauses;
};
