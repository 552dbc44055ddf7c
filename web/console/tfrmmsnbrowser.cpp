/*
 * Implements the browser console window on a named engine profile whose storage lies under the
 * data root, with a cookie mirror that links that profile to the HTTP client's shared cookie
 * store. The constructor builds the profile, the mirror, the view and its console page, the
 * toolbars and menu, and then hooks the page's load signals. Navigation state is held in two
 * flags: m_navigationPending runs from Navigate until the engine's loadStarted (or Stop), and
 * m_loading runs from loadStarted to loadFinished. Busy and ReadyState are both read from these
 * two flags. Capture, form and anchor operations run scripts from the console script builders
 * through EvaluateScript, which waits in a local event loop bounded by the script limit.
 */
#include "web/console/tfrmmsnbrowser.h"

#include "core/datafolders.h"
#include "core/ishell.h"
#include "core/textutil.h"
#include "core/trace.h"
#include "web/console/tconsolepage.h"
#include "web/console/tconsolescripts.h"
#include "web/console/tcookiemirror.h"
#include "web/tcookiestore.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace {

// Navigate takes off this prefix and runs the rest of the address as script instead of loading it.
const QString kJavaScriptScheme = QStringLiteral("javascript:");

// The browser's own menus stay for links, selections, fields and media; the
// plain page gets none.
bool IsPlainPageMenu(const QWebEngineContextMenuRequest& request)
{
    // Any one of a link, a selection, an editable field or media under the cursor keeps the
    // standard menu.
    return request.linkUrl().isEmpty() && request.selectedText().isEmpty() &&
           !request.isContentEditable() &&
           request.mediaType() == QWebEngineContextMenuRequest::MediaTypeNone;
}

} // namespace

void TfrmMSNBrowser::PrepareEngine()
{
    // The engine's sandbox cannot start for the root user; anybody else keeps it.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The attribute has to be set before the application object exists, so it is skipped when the
    // constructor calls this after start-up.
    if (!QCoreApplication::instance())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void TfrmMSNBrowser::PrepareHeadlessEngine()
{
    // These flags apply only when the variable is unset; user flags replace them entirely rather
    // than merging.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                "--disable-gpu --disable-dev-shm-usage --disable-background-networking "
                "--disable-component-update --disable-sync --disable-domain-reliability "
                "--no-pings");
    // The flags are set first, then the shared preparation runs.
    PrepareEngine();
}

TfrmMSNBrowser::TfrmMSNBrowser(QWidget* parent)
    : TfrmMSNBrowser(TServiceConfig::Load(), nullptr, parent)
{
}

TfrmMSNBrowser::TfrmMSNBrowser(const TServiceConfig& config, IShell* shell, QWidget* parent)
    : QMainWindow(parent), m_config(config), m_shell(shell)
{
    // With no shell given, the window owns a desktop shell, which m_ownShell keeps alive as long
    // as the window.
    if (!m_shell) {
        m_ownShell = std::make_unique<DesktopShell>();
        m_shell = m_ownShell.get();
    }
    PrepareEngine();
    setWindowTitle(QStringLiteral("Console - Harvella"));

    m_profile = new QWebEngineProfile(QStringLiteral("Console"), this);
    const QString storage =
        DataRootFolder(AppDataForm::FallbackToProgram) + QStringLiteral("/Browser");
    m_profile->setPersistentStoragePath(storage);
    m_profile->setCachePath(storage + QStringLiteral("/Cache"));

    // The mirror exists before any page does, so the shared store's cookies are handed to the
    // profile before the first load.
    m_mirror = new TCookieMirror(m_profile->cookieStore(), TCookieStore::Instance(), this);

    m_view = new QWebEngineView(this);
    // The page is made on the named profile and parented to the view, and the destructor relies on
    // that to delete the page before the profile.
    m_view->setPage(new TConsolePage(m_profile, m_view));
    BuildWindow();
    BuildMenu();
    ConnectPage();
    // This has to follow setPage, because it writes the page's settings.
    SetDownloadOptions(kConsoleDefaultControls);
}

TfrmMSNBrowser::~TfrmMSNBrowser()
{
    // The page must go before the profile it was made with.
    delete m_view;
    m_view = nullptr;
}

QWebEnginePage* TfrmMSNBrowser::Page() const
{
    return m_view->page();
}

void TfrmMSNBrowser::BuildWindow()
{
    setCentralWidget(m_view);
    QStyle* style = QApplication::style();

    auto* tools = addToolBar(QStringLiteral("TBMain"));
    tools->setObjectName(QStringLiteral("TBMain"));
    tools->setMovable(false);
    m_back = tools->addAction(style->standardIcon(QStyle::SP_ArrowBack), tr("Back"));
    m_forward = tools->addAction(style->standardIcon(QStyle::SP_ArrowForward), tr("Forward"));
    QAction* stop = tools->addAction(style->standardIcon(QStyle::SP_BrowserStop), tr("Stop"));
    QAction* refresh =
        tools->addAction(style->standardIcon(QStyle::SP_BrowserReload), tr("Refresh"));
    QAction* home = tools->addAction(style->standardIcon(QStyle::SP_DirHomeIcon), tr("Home"));
    tools->addAction(style->standardIcon(QStyle::SP_FileDialogListView), tr("Group List"));
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    // Back and Forward end the current load first; history errors are ignored.
    connect(m_back, &QAction::triggered, this, [this] {
        Stop();
        m_view->back();
    });
    connect(m_forward, &QAction::triggered, this, [this] {
        Stop();
        m_view->forward();
    });
    connect(stop, &QAction::triggered, this, &TfrmMSNBrowser::Stop);
    connect(refresh, &QAction::triggered, m_view, &QWebEngineView::reload);
    connect(home, &QAction::triggered, this,
            [this] { Navigate(m_config.strServiceBase + QStringLiteral("mygroups")); });

    auto* band = addToolBar(tr("Address"));
    band->setMovable(false);
    band->addWidget(new QLabel(tr("Address") + QLatin1Char(' '), band));
    m_address = new QLineEdit(band);
    m_address->setReadOnly(true);
    m_address->setObjectName(QStringLiteral("IEAddressMain"));
    band->addWidget(m_address);
    m_animation = new QProgressBar(band);
    m_animation->setObjectName(QStringLiteral("Animate1"));
    // A 0..0 range makes the bar an endless busy indicator; it is only visible while loading.
    m_animation->setRange(0, 0);
    m_animation->setTextVisible(false);
    m_animation->setMaximumWidth(80);
    band->addWidget(m_animation);
    SetAnimation(false);

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The request may be null, and then no menu is shown.
        const QWebEngineContextMenuRequest* request = m_view->lastContextMenuRequest();
        if (!request || IsPlainPageMenu(*request))
            return;
        QMenu* menu = m_view->createStandardContextMenu();
        // Each popup frees itself once closed, so repeated right-clicks do not pile up menus.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_view->mapToGlobal(at));
    });
}

void TfrmMSNBrowser::BuildMenu()
{
    QMenu* console = menuBar()->addMenu(tr("Console"));
    connect(console->addAction(tr("Group Downloader Home")), &QAction::triggered, this,
            [this] { m_shell->Open(m_config.strWebSite); });
    connect(console->addAction(tr("MSN Groups Home")), &QAction::triggered, this,
            [this] { m_shell->Open(m_config.strServiceBase); });
    console->addSeparator();
    connect(console->addAction(tr("Close")), &QAction::triggered, this, &QWidget::close);
}

void TfrmMSNBrowser::ConnectPage()
{
    QWebEnginePage* page = Page();
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        // Pending ends exactly when loading begins, so Busy stays true across the handover.
        m_navigationPending = false;
        m_loading = true;
        ShowAddress();
        SetAnimation(true);
    });
    // The end of a load that Stop or a new navigation cut short may arrive
    // after the next Navigate: only the start of a load ends the wait for it.
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // A failed or stopped load also clears loading, but only a successful one marks a document
        // and emits documentCompleted.
        m_loading = false;
        ShowAddress();
        SetAnimation(false);
        UpdateHistoryButtons();
        if (ok) {
            m_hasDocument = true;
            m_documentComplete = true;
            Q_EMIT documentCompleted();
        }
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        // A non-empty address counts as a document even before its load finishes, so capture and
        // anchor listing may run on it.
        if (!url.isEmpty())
            m_hasDocument = true;
        ShowAddress();
        UpdateHistoryButtons();
    });
    connect(page, &QWebEnginePage::linkHovered, this,
            [this](const QString& link) { statusBar()->showMessage(link); });
}

void TfrmMSNBrowser::ShowAddress()
{
    m_address->setText(LocationURL());
}

void TfrmMSNBrowser::SetAnimation(bool running)
{
    m_animation->setVisible(running);
}

void TfrmMSNBrowser::UpdateHistoryButtons()
{
    m_back->setEnabled(m_view->history()->canGoBack());
    m_forward->setEnabled(m_view->history()->canGoForward());
}

void TfrmMSNBrowser::Navigate(const QString& address)
{
    // For example "javascript:f%28%29" runs "f()" without waiting for a result and without
    // touching the busy flags.
    if (StartsText(address, kJavaScriptScheme)) {
        const QString script =
            QUrl::fromPercentEncoding(address.mid(kJavaScriptScheme.size()).toUtf8());
        Page()->runJavaScript(script);
        return;
    }
    const QUrl url(address);
    // An invalid address is dropped silently, and Busy stays as it was.
    if (!url.isValid())
        return;
    // Pending is set before load so that Busy is true at once, before the engine's loadStarted
    // arrives.
    m_navigationPending = true;
    Page()->load(url);
    ShowAddress();
}

void TfrmMSNBrowser::Stop()
{
    // m_loading is not cleared here; it stays set until the engine reports loadFinished.
    m_navigationPending = false;
    Page()->triggerAction(QWebEnginePage::Stop);
}

bool TfrmMSNBrowser::Busy() const
{
    return m_navigationPending || m_loading;
}

QString TfrmMSNBrowser::LocationURL() const
{
    return Page()->url().toString();
}

int TfrmMSNBrowser::ReadyState() const
{
    // Only two values come back: 1 while busy and 4 otherwise, so an idle console with no document
    // also reports 4.
    return Busy() ? 1 : 4;
}

void TfrmMSNBrowser::SetDownloadOptions(TDownloadControls controls)
{
    m_controls = controls;
    QWebEngineSettings* settings = Page()->settings();
    settings->setAttribute(QWebEngineSettings::AutoLoadImages,
                           controls.testFlag(TDownloadControl::Images));
    // Self-starting playback is allowed if either Videos or BgSounds is set; with only dcSilent,
    // as in a download run, a user gesture is needed.
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture,
                           !(controls & (TDownloadControl::Videos | TDownloadControl::BgSounds)));
    settings->setAttribute(QWebEngineSettings::PluginsEnabled,
                           controls.testFlag(TDownloadControl::Plugins));
    // Scripts are always on, because capture, form and anchor operations all run through them.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
}

std::optional<QVariant> TfrmMSNBrowser::EvaluateScript(const QString& script)
{
    // The result may come after the wait has given up, or never (the page
    // navigated away): it then lands in the shared slot and nobody reads it.
    struct Slot
    {
        std::optional<QVariant> result;
        QPointer<QEventLoop> loop;
    };
    // The slot is shared with the callback so that it outlives this call; its QPointer turns null
    // once the local loop is destroyed.
    auto slot = std::make_shared<Slot>();
    QEventLoop loop;
    slot->loop = &loop;
    Page()->runJavaScript(script, [slot](const QVariant& result) {
        slot->result = result;
        if (slot->loop)
            slot->loop->quit();
    });
    // If the callback has already stored a result, there is no wait at all.
    if (!slot->result) {
        // The timer is parented to the loop and dies with it; the loop quits at the limit or on
        // the result, whichever comes first.
        QTimer::singleShot(m_scriptLimitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Once the wait is over, a late callback only stores its result and quits nothing.
    slot->loop = nullptr;
    if (!slot->result)
        Trace(QStringLiteral("Script gave no result in time"));
    return slot->result;
}

bool TfrmMSNBrowser::CaptureDocument(QStringList& lines)
{
    if (!m_hasDocument)
        return false;
    const std::optional<QVariant> markup = EvaluateScript(ConsoleScripts::DocumentMarkup());
    // A missing or non-string result gives false and leaves the lines unchanged.
    if (!markup || markup->typeId() != QMetaType::QString)
        return false;
    QString text = markup->toString();
    // CRLF becomes LF before splitting, so the lines carry no trailing carriage return; a lone CR
    // is kept.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines = text.split(QLatin1Char('\n'));
    return true;
}

bool TfrmMSNBrowser::CaptureDocumentWhenReady(QStringList& lines)
{
    const QDeadlineTimer deadline(m_readyLimitMs);
    // Polls every 10 ms in short local loops, which lets the load signals arrive; the deadline is
    // tested only while the console is not yet ready.
    while (ReadyState() != 4) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return CaptureDocument(lines);
}

bool TfrmMSNBrowser::RunFormScript(const QString& script)
{
    const std::optional<QVariant> result = EvaluateScript(script);
    // No result, or a result that is not true, counts as failure.
    return result && result->toBool();
}

bool TfrmMSNBrowser::SetFieldValue(const QString& fieldName, const QString& value)
{
    return RunFormScript(ConsoleScripts::SetFieldValue(fieldName, value));
}

bool TfrmMSNBrowser::SetCheckBox(const QString& fieldName, bool checked)
{
    return RunFormScript(ConsoleScripts::SetCheckBox(fieldName, checked));
}

bool TfrmMSNBrowser::ClickControl(const QString& fieldName, const QString& fieldValue)
{
    return RunFormScript(ConsoleScripts::ClickControl(fieldName, fieldValue));
}

bool TfrmMSNBrowser::ListAnchorTargets(QStringList& targets)
{
    // The list is cleared first, so with no document or no result it ends empty and the call
    // returns true.
    targets.clear();
    if (m_hasDocument) {
        const std::optional<QVariant> hrefs = EvaluateScript(ConsoleScripts::AnchorTargets());
        if (hrefs)
            targets = hrefs->toStringList();
    }
    return targets.isEmpty();
}

void TfrmMSNBrowser::ShowConsole()
{
    showMaximized();
    raise();
}

void TfrmMSNBrowser::HideConsole()
{
    hide();
}

void TfrmMSNBrowser::closeEvent(QCloseEvent* event)
{
    // Ignoring the close keeps the window, profile and signed-in session alive; ShowConsole brings
    // it back.
    hide();
    event->ignore();
}
