#pragma once

#include "core/serviceconfig.h"
#include "web/ibrowserconsole.h"

#include <QMainWindow>
#include <QVariant>

#include <memory>
#include <optional>

class IShell;
class QAction;
class QLineEdit;
class QProgressBar;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class TCookieMirror;

// The browser console: the window that hosts the embedded browser through
// which the service's pages are signed into and read. It keeps a browser
// profile of its own on disk, so the signed-in session survives hiding and
// restarts. Created hidden at program start; closing it only hides it. Main
// thread.
class TfrmMSNBrowser : public QMainWindow, public IBrowserConsole
{
    Q_OBJECT
public:
    // The service addresses come from the options file; the shell opens the
    // home pages of the "Console" menu (the desktop's when none is given).
    explicit TfrmMSNBrowser(QWidget* parent = nullptr);
    TfrmMSNBrowser(const TServiceConfig& config, IShell* shell, QWidget* parent = nullptr);
    ~TfrmMSNBrowser() override;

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
    bool SetCheckBox(const QString& fieldName, bool checked) override;
    bool ClickControl(const QString& fieldName, const QString& fieldValue) override;
    bool ListAnchorTargets(QStringList& targets) override;
    bool DocumentComplete() const override { return m_documentComplete; }
    void SetDocumentComplete(bool complete) override { m_documentComplete = complete; }
    void ShowConsole() override;
    void HideConsole() override;

    bool Silent() const { return m_silent; }
    TDownloadControls DownloadOptions() const { return m_controls; }
    // Runs a script in the page and waits for its result, at most the script
    // limit; nothing when it gave no result in time or the page went away.
    std::optional<QVariant> EvaluateScript(const QString& script);
    // The longest a script of the form, anchor and capture operations may run
    // (10 s by default) and the longest CaptureDocumentWhenReady waits for the
    // document (60 s by default).
    void SetScriptLimit(int milliseconds) { m_scriptLimitMs = milliseconds; }
    void SetReadyLimit(int milliseconds) { m_readyLimitMs = milliseconds; }

    QWebEngineProfile* Profile() const { return m_profile; }
    // Keeps the profile's cookies and the HTTP client's shared store equal.
    TCookieMirror* CookieMirror() const { return m_mirror; }
    QWebEnginePage* Page() const;

Q_SIGNALS:
    // A document has completed, also one loaded by a click or a script.
    void documentCompleted();

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void BuildWindow();
    void BuildMenu();
    void ConnectPage();
    void ShowAddress();
    void SetAnimation(bool running);
    void UpdateHistoryButtons();
    bool RunFormScript(const QString& script);

    TServiceConfig m_config;
    std::unique_ptr<IShell> m_ownShell;
    IShell* m_shell = nullptr;
    QWebEngineProfile* m_profile = nullptr;
    TCookieMirror* m_mirror = nullptr;
    QWebEngineView* m_view = nullptr;
    QLineEdit* m_address = nullptr;
    QProgressBar* m_animation = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;

    bool m_silent = true;
    TDownloadControls m_controls = kConsoleDefaultControls;
    bool m_documentComplete = false;
    bool m_hasDocument = false;
    bool m_navigationPending = false; // from Navigate until the engine starts the load
    bool m_loading = false;
    int m_scriptLimitMs = 10000;
    int m_readyLimitMs = 60000;
};
