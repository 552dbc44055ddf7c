#pragma once

#include "web/ibrowserconsole.h"

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QObject>
#include <QVariant>

#include <optional>

class QWebEnginePage;
class QWebEngineProfile;
class TCookieMirror;

// The browser console's engine: the operations the sign-in, the page
// sequences and the crawl job drive, on a browser page of its own. It keeps a
// browser profile of its own on disk, so the signed-in session survives
// restarts, and mirrors that profile's cookies into the HTTP client's shared
// store. It holds no window: harvella-cli and the tests run it as it is, and
// Harvella's console window (ui/) shows its page and follows its show and
// hide requests. Main thread.
class TBrowserConsole : public QObject, public IBrowserConsole
{
    Q_OBJECT
public:
    explicit TBrowserConsole(QObject* parent = nullptr);
    // The proxy of every console, called before the first one is made (the
    // engine reads it once, when it starts): an address such as
    // "http://user:secret@proxy.example:3128", the same the HTTP client uses,
    // so a sign-in and its downloads leave by one way; loopback addresses go
    // through it too, as for the HTTP client. Empty: the environment's
    // http_proxy, https_proxy and no_proxy. An address that is none is
    // ignored. Returns why the console cannot go through the proxy (a kind
    // the browser engine does not speak), empty when it can; the console
    // then takes the environment's way, and the caller says so.
    static QString UseProxy(const QString& proxy);
    // The browser engine's form of a proxy address: its kind, host, port (the
    // HTTP client's defaults where none is given) and credentials. Empty with
    // refusal set where the engine has no such kind.
    static std::optional<QNetworkProxy> EngineProxy(const QString& proxy, QString& refusal);
    ~TBrowserConsole() override;

    // Settles what the browser engine needs from the process before its first
    // object exists: its sandbox is turned off only when the program runs as
    // root, where the engine cannot start with it. Call before the
    // application object; the constructor calls it too, for the part that
    // can still be done then.
    static void PrepareEngine();
    // PrepareEngine for a console nobody looks at (the command-line program,
    // the tests): no GPU, /tmp instead of a possibly small /dev/shm, and no
    // traffic of the engine's own. Flags already set by the user are kept.
    static void PrepareHeadlessEngine();

    void Navigate(const QString& address) override;
    void Stop() override;
    bool Busy() const override;
    QString LocationURL() const override;
    int ReadyState() const override;
    void SetSilent(bool silent) override { m_silent = silent; }
    void SetDownloadOptions(TDownloadControls controls) override;
    bool CaptureDocument(QStringList& lines) override;
    bool CaptureDocumentWhenReady(QStringList& lines) override;
    bool SetFieldValue(const QString& fieldName, const QString& value) override;
    TFieldFill SetFieldValuesAt(const QString& originAddress,
                                const QList<TFieldValue>& fields) override;
    bool SetCheckBox(const QString& fieldName, bool checked) override;
    bool ClickControl(const QString& fieldName, const QString& fieldValue) override;
    bool ListAnchorTargets(QStringList& targets) override;
    int QuietForMs(int horizonMs) override;
    bool DocumentComplete() const override { return m_documentComplete; }
    void SetDocumentComplete(bool complete) override { m_documentComplete = complete; }
    // A window that shows the console follows these requests; without one
    // they change nothing.
    void ShowConsole() override { Q_EMIT ShowRequested(); }
    void HideConsole() override { Q_EMIT HideRequested(); }

    bool Silent() const { return m_silent; }
    TDownloadControls DownloadOptions() const { return m_controls; }
    // Runs a script in the page and waits for its result, at most the script
    // limit; nothing when it gave no result in time or the page went away.
    // worldId 0 is the page's own script world.
    std::optional<QVariant> EvaluateScript(const QString& script, quint32 worldId = 0)
    {
        return EvaluateScriptWithin(script, worldId, m_scriptLimitMs);
    }
    // The longest a script of the form, anchor and capture operations may run
    // (10 s by default) and the longest CaptureDocumentWhenReady waits for the
    // document (60 s by default).
    void SetScriptLimit(int milliseconds) { m_scriptLimitMs = milliseconds; }
    void SetReadyLimit(int milliseconds) { m_readyLimitMs = milliseconds; }

    QWebEngineProfile* Profile() const { return m_profile; }
    // Keeps the profile's cookies and the HTTP client's shared store equal.
    TCookieMirror* CookieMirror() const { return m_mirror; }
    QWebEnginePage* Page() const { return m_page; }

Q_SIGNALS:
    // A document has completed, also one loaded by a click or a script.
    void DocumentCompleted();
    // A load started or ended, or the address changed.
    void StateChanged();
    void ShowRequested();
    void HideRequested();

private:
    void ConnectPage();
    void WatchPageActivity();
    std::optional<QVariant> EvaluateScriptWithin(const QString& script, quint32 worldId,
                                                 int limitMs);
    bool RunFormScript(const QString& script);

    QWebEngineProfile* m_profile = nullptr;
    TCookieMirror* m_mirror = nullptr;
    QWebEnginePage* m_page = nullptr;

    bool m_silent = true;
    TDownloadControls m_controls = kConsoleDefaultControls;
    bool m_documentComplete = false;
    bool m_hasDocument = false;
    bool m_navigationPending = false; // from Navigate until the engine starts the load
    bool m_loading = false;
    bool m_proxyCredentialsGiven = false;
    int m_scriptLimitMs = 10000;
    int m_readyLimitMs = 60000;
    QElapsedTimer m_sinceLoadEvent; // since a load started, ended or moved
};
