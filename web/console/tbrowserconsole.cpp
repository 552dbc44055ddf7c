#include "web/console/tbrowserconsole.h"

#include "core/datafolders.h"
#include "core/textutil.h"
#include "core/trace.h"
#include "core/translate.h"
#include "web/console/tconsolepage.h"
#include "web/console/tconsolescripts.h"
#include "web/console/tcookiemirror.h"
#include "web/tcookiestore.h"
#include "web/tmsnwininet.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <algorithm>
#include <climits>

#include <unistd.h>

namespace {

const QString kJavaScriptScheme = QStringLiteral("javascript:");

} // namespace

void TBrowserConsole::PrepareEngine()
{
    // The engine's sandbox cannot start for the root user; anybody else keeps it.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!QCoreApplication::instance())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void TBrowserConsole::PrepareHeadlessEngine()
{
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                "--disable-gpu --disable-dev-shm-usage --disable-background-networking "
                "--disable-component-update --disable-sync --disable-domain-reliability "
                "--no-pings");
    PrepareEngine();
}

std::optional<QNetworkProxy> TBrowserConsole::EngineProxy(const QString& proxy, QString& refusal)
{
    refusal.clear();
    const QString address = proxy.trimmed();
    if (address.isEmpty() || !TMSNWinInet::IsProxyAddress(address))
        return std::nullopt;
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    // The engine speaks to a proxy in plain HTTP or SOCKS5 only; sent another
    // way, the sign-in would leave by a door the downloads do not take.
    if (scheme != QLatin1String("http") && !scheme.startsWith(QLatin1String("socks5"))) {
        refusal = FormatText(Tr("The browser cannot sign in through the %s proxy %s: use an "
                                "http or socks5 proxy."),
                             {scheme, url.toDisplayString(QUrl::RemoveUserInfo)});
        return std::nullopt;
    }
    // The port the HTTP client takes when none is given.
    constexpr int kDefaultProxyPort = 1080;
    return QNetworkProxy(scheme == QLatin1String("http") ? QNetworkProxy::HttpProxy
                                                         : QNetworkProxy::Socks5Proxy,
                         url.host(), quint16(url.port(kDefaultProxyPort)),
                         url.userName(QUrl::FullyDecoded), url.password(QUrl::FullyDecoded));
}

QString TBrowserConsole::UseProxy(const QString& proxy)
{
    QString refusal;
    const std::optional<QNetworkProxy> engineProxy = EngineProxy(proxy, refusal);
    QNetworkProxyFactory::setUseSystemConfiguration(!engineProxy);
    QNetworkProxy::setApplicationProxy(engineProxy.value_or(QNetworkProxy()));
    return refusal;
}

TBrowserConsole::TBrowserConsole(QObject* parent) : QObject(parent)
{
    PrepareEngine();
    m_profile = new QWebEngineProfile(QStringLiteral("Console"), this);
    const QString storage = DataRootFolder(afFallbackToProgram) + QStringLiteral("/Browser");
    m_profile->setPersistentStoragePath(storage);
    m_profile->setCachePath(storage + QStringLiteral("/Cache"));

    m_mirror = new TCookieMirror(m_profile->cookieStore(), TCookieStore::Instance(), this);
    m_page = new TConsolePage(m_profile, this);
    ConnectPage();
    WatchPageActivity();
    SetDownloadOptions(kConsoleDefaultControls);
}

TBrowserConsole::~TBrowserConsole()
{
    // The page must go before the profile it was made with.
    delete m_page;
    m_page = nullptr;
}

void TBrowserConsole::ConnectPage()
{
    m_sinceLoadEvent.start();
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_sinceLoadEvent.start();
        m_navigationPending = false;
        m_loading = true;
        Q_EMIT StateChanged();
    });
    // The end of a load that Stop or a new navigation cut short may arrive
    // after the next Navigate: only the start of a load ends the wait for it.
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_sinceLoadEvent.start();
        m_loading = false;
        if (ok) {
            m_hasDocument = true;
            m_documentComplete = true;
        }
        Q_EMIT StateChanged();
        if (ok)
            Q_EMIT DocumentCompleted();
    });
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        m_sinceLoadEvent.start();
        if (!url.isEmpty())
            m_hasDocument = true;
        Q_EMIT StateChanged();
    });
    // The engine takes the proxy's kind and place from the application's
    // proxy but asks for its credentials. They are given once a load: a proxy
    // that refuses them would otherwise be asked again and again.
    connect(m_page, &QWebEnginePage::loadStarted, this,
            [this] { m_proxyCredentialsGiven = false; });
    connect(m_page, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl&, QAuthenticator* authenticator, const QString& proxyHost) {
                const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
                if (m_proxyCredentialsGiven || proxy.user().isEmpty() ||
                    proxyHost.compare(proxy.hostName(), Qt::CaseInsensitive) != 0)
                    return;
                m_proxyCredentialsGiven = true;
                authenticator->setUser(proxy.user());
                authenticator->setPassword(proxy.password());
            });
}

void TBrowserConsole::WatchPageActivity()
{
    QWebEngineScript watch;
    watch.setName(QStringLiteral("activity watch"));
    watch.setSourceCode(consolescripts::ActivityWatch());
    watch.setInjectionPoint(QWebEngineScript::DocumentCreation);
    watch.setWorldId(QWebEngineScript::MainWorld);
    watch.setRunsOnSubFrames(false);
    m_page->scripts().insert(watch);
}

void TBrowserConsole::Navigate(const QString& address)
{
    if (StartsText(address, kJavaScriptScheme)) {
        const QString script =
            QUrl::fromPercentEncoding(address.mid(kJavaScriptScheme.size()).toUtf8());
        m_page->runJavaScript(script);
        return;
    }
    const QUrl url(address);
    if (!url.isValid())
        return;
    m_navigationPending = true;
    m_page->load(url);
    Q_EMIT StateChanged();
}

void TBrowserConsole::Stop()
{
    m_navigationPending = false;
    m_page->triggerAction(QWebEnginePage::Stop);
}

bool TBrowserConsole::Busy() const
{
    return m_navigationPending || m_loading;
}

QString TBrowserConsole::LocationURL() const
{
    return m_page->url().toString();
}

int TBrowserConsole::ReadyState() const
{
    return Busy() ? 1 : 4;
}

void TBrowserConsole::SetDownloadOptions(TDownloadControls controls)
{
    m_controls = controls;
    QWebEngineSettings* settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, controls.testFlag(dcImages));
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture,
                           !(controls & (dcVideos | dcBgSounds)));
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, controls.testFlag(dcPlugins));
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
}

std::optional<QVariant> TBrowserConsole::EvaluateScriptWithin(const QString& script,
                                                              quint32 worldId, int limitMs)
{
    // The result may come after the wait has given up, or never (the page
    // navigated away): it then lands in the shared slot and nobody reads it.
    struct Slot
    {
        std::optional<QVariant> result;
        QPointer<QEventLoop> loop;
    };
    auto slot = std::make_shared<Slot>();
    QEventLoop loop;
    slot->loop = &loop;
    m_page->runJavaScript(script, worldId, [slot](const QVariant& result) {
        slot->result = result;
        if (slot->loop)
            slot->loop->quit();
    });
    if (!slot->result) {
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    slot->loop = nullptr;
    if (!slot->result)
        Trace(QStringLiteral("Script gave no result in time"));
    return slot->result;
}

bool TBrowserConsole::CaptureDocument(QStringList& lines)
{
    if (!m_hasDocument)
        return false;
    const std::optional<QVariant> markup = EvaluateScript(consolescripts::DocumentMarkup());
    if (!markup || markup->typeId() != QMetaType::QString)
        return false;
    QString text = markup->toString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines = text.split(QLatin1Char('\n'));
    return true;
}

bool TBrowserConsole::CaptureDocumentWhenReady(QStringList& lines)
{
    const QDeadlineTimer deadline(m_readyLimitMs);
    while (ReadyState() != 4) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return CaptureDocument(lines);
}

bool TBrowserConsole::RunFormScript(const QString& script)
{
    const std::optional<QVariant> result = EvaluateScript(script);
    return result && result->toBool();
}

bool TBrowserConsole::SetFieldValue(const QString& fieldName, const QString& value)
{
    return RunFormScript(consolescripts::SetFieldValue(fieldName, value));
}

TFieldFill TBrowserConsole::SetFieldValuesAt(const QString& originAddress,
                                             const QList<TFieldValue>& fields)
{
    const QString script = consolescripts::SetFieldValuesAt(originAddress, fields);
    if (script.isEmpty())
        return ffOtherOrigin;
    // The isolated world: the page's scripts cannot replace what the origin
    // check calls (a String method that lied about the host name would let
    // any page receive the fields).
    const std::optional<QVariant> result =
        EvaluateScript(script, QWebEngineScript::ApplicationWorld);
    const QString outcome = result ? result->toString() : QString();
    if (outcome == QLatin1String("filled"))
        return ffFilled;
    if (outcome == QLatin1String("origin"))
        return ffOtherOrigin;
    return ffMissingField;
}

bool TBrowserConsole::SetCheckBox(const QString& fieldName, bool checked)
{
    return RunFormScript(consolescripts::SetCheckBox(fieldName, checked));
}

bool TBrowserConsole::ClickControl(const QString& fieldName, const QString& fieldValue)
{
    return RunFormScript(consolescripts::ClickControl(fieldName, fieldValue));
}

bool TBrowserConsole::ListAnchorTargets(QStringList& targets)
{
    targets.clear();
    if (m_hasDocument) {
        const std::optional<QVariant> hrefs = EvaluateScript(consolescripts::AnchorTargets());
        if (hrefs)
            targets = hrefs->toStringList();
    }
    return targets.isEmpty();
}

int TBrowserConsole::QuietForMs(int horizonMs)
{
    // A page that gives no report in this time keeps its renderer busy (or
    // is going away): not quiet, and the settle is not held up asking.
    constexpr int kReportLimitMs = 250;
    if (Busy())
        return 0;
    const int sinceLoadEvent = int(std::min<qint64>(m_sinceLoadEvent.elapsed(), INT_MAX));
    if (!m_hasDocument)
        return sinceLoadEvent;
    const std::optional<QVariant> report =
        EvaluateScriptWithin(consolescripts::PageActivity(), 0, kReportLimitMs);
    if (!report)
        return 0;
    // No watch runs in an error page or a plain file: its loads tell all.
    if (report->typeId() != QMetaType::QVariantMap)
        return sinceLoadEvent;
    const QVariantMap activity = report->toMap();
    if (activity.value(QStringLiteral("pending")).toBool())
        return 0;
    const int dueInMs = activity.value(QStringLiteral("dueInMs")).toInt();
    if (dueInMs >= 0 && dueInMs <= horizonMs)
        return 0;
    return std::min(sinceLoadEvent, activity.value(QStringLiteral("idleMs")).toInt());
}
