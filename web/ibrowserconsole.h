#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

// What the browser may fetch and run besides a page's markup. The crawl job
// turns pictures, media and plug-ins off for a run; scripts stay allowed.
enum TDownloadControl
{
    dcImages = 0x1,   // pictures of a page
    dcVideos = 0x2,   // video elements may start by themselves
    dcBgSounds = 0x4, // audio may start by themselves
    dcPlugins = 0x8,  // plug-ins and other embedded controls
    dcSilent = 0x10,  // no dialogs of the browser's own
};
Q_DECLARE_FLAGS(TDownloadControls, TDownloadControl)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDownloadControls)

// The settings at the console's creation: pictures, media and sounds.
inline constexpr TDownloadControls kConsoleDefaultControls{dcImages | dcVideos | dcBgSounds |
                                                           dcSilent};
// The settings of a download run: markup and scripts only.
inline constexpr TDownloadControls kDownloadRunControls{dcSilent};

// One form field and the value it is to hold.
struct TFieldValue
{
    QString name;
    QString value;
};

// How SetFieldValuesAt ended.
enum TFieldFill
{
    ffFilled,       // every field was found and filled
    ffOtherOrigin,  // the page is not at the given origin: nothing was filled
    ffMissingField, // a field is missing, or the page gave no answer: nothing was filled
};

// The browser console as the sign-in, the page sequences and the crawl job see
// it: the few operations they drive, apart from the engine behind them, so
// that they can be tested against a scripted console. Names and values of
// form fields match when they are equal after trimming blanks, ignoring case.
// Every operation belongs to the main thread.
class IBrowserConsole
{
public:
    virtual ~IBrowserConsole() = default;

    // Starts loading the address; a "javascript:" address runs its script in
    // the page now shown.
    virtual void Navigate(const QString& address) = 0;
    virtual void Stop() = 0;
    // True from Navigate until the load has ended.
    virtual bool Busy() const = 0;
    // The address of the page now shown, after redirects.
    virtual QString LocationURL() const = 0;
    // 4 when the document is complete.
    virtual int ReadyState() const = 0;
    virtual void SetSilent(bool silent) = 0;
    virtual void SetDownloadOptions(TDownloadControls controls) = 0;

    // Replaces the lines with the markup of the current document. False, and
    // the lines unchanged, when there is no document or no text came back.
    virtual bool CaptureDocument(QStringList& lines) = 0;
    // Handles events until ReadyState() is 4 (within a bounded time), then
    // captures as CaptureDocument does.
    virtual bool CaptureDocumentWhenReady(QStringList& lines) = 0;

    // Form element search: true when at least one element matched (Set...) or
    // one was clicked. A page without forms gives false.
    virtual bool SetFieldValue(const QString& fieldName, const QString& value) = 0;
    // Fills every field in one script that first checks where the page is: only
    // an http or https page with the scheme, host and port of originAddress is
    // filled, and only when every field is there. The page cannot move between
    // the check and the fields, nor between one field and the next, and its
    // own scripts cannot change what the check sees.
    virtual TFieldFill SetFieldValuesAt(const QString& originAddress,
                                        const QList<TFieldValue>& fields) = 0;
    virtual bool SetCheckBox(const QString& fieldName, bool checked) = 0;
    virtual bool ClickControl(const QString& fieldName, const QString& fieldValue) = 0;
    // Replaces the list with the absolute href of every anchor in document
    // order; true when the list ends empty.
    virtual bool ListAnchorTargets(QStringList& targets) = 0;

    // How long, in milliseconds, the page has been quiet: nothing loading or
    // about to load, no request of its own in flight, no change to its
    // document, and no timer of its scripts or meta refresh due within
    // horizonMs that could move it on. 0 while it is not quiet.
    virtual int QuietForMs(int horizonMs) = 0;

    // The document-complete flag: set by the console for every completed
    // document, cleared by the page sequences before a load.
    virtual bool DocumentComplete() const = 0;
    virtual void SetDocumentComplete(bool complete) = 0;

    // The window: shown while sign-in or a run works, hidden afterwards.
    virtual void ShowConsole() = 0;
    virtual void HideConsole() = 0;
};
