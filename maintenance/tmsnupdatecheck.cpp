/*
 * Checks for updates. FetchUpdateInfo asks each configured server for its description through the
 * fetch function and stops at the first body or at abort. It hands that body to
 * EvaluateUpdateInfo, which reads version, Msg and URLToOpen from the Update section, compares the
 * version with the installed one and reports to the view. ApplyNews shows the message and opens a
 * web address through the shell, remembering it as the site address. The abort flag is shared by
 * Abort, the server loop and the running fetch.
 */
#include "maintenance/tmsnupdatecheck.h"

#include "core/ishell.h"
#include "core/programversion.h"
#include "core/textutil.h"
#include "core/tinidocument.h"
#include "core/trace.h"
#include "core/translate.h"
#include "maintenance/iupdateview.h"
#include "web/tmsnwininet.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLocale>
#include <QThread>
#include <QUrl>

#include <chrono>
#include <memory>

namespace {

const QString kSection = QStringLiteral("Update");

QString IniValue(const TIniDocument& ini, const char* key)
{
    // A missing key and a value of only blanks both come back as empty text.
    return ini.Value(kSection, QString::fromLatin1(key)).value_or(QString()).trimmed();
}

bool DigitsAndDots(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char('.') && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    }
    return true;
}

bool IsWebAddress(const QString& address)
{
    // The host check turns away forms such as "http:foo", which parse without a host.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

TMSNUpdateCheck::TMSNUpdateCheck(IUpdateView& view, IShell& shell, const TServiceConfig& config,
                                 Fetch fetch)
    : m_view(view), m_shell(shell), m_servers(config.strUpdateServers),
      m_webSite(config.strWebSite), m_fetch(std::move(fetch)), m_siteAddress(config.strWebSite)
{
    if (!m_fetch)
        m_fetch = [](const QString& address, const std::atomic_bool& abort) {
            return FetchOverHttp(address, abort);
        };
}

double TMSNUpdateCheck::InstalledVersion()
{
    // Only the first two parts count: "1.0.5" becomes "1.0", read with the C locale so the dot is
    // the decimal point, giving 1.0.
    return QLocale::c().toDouble(ProgramVersion().section(QLatin1Char('.'), 0, 1));
}

QString TMSNUpdateCheck::InstalledVersionText()
{
    return ShortestText(InstalledVersion());
}

QString TMSNUpdateCheck::ShortestText(double number)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // FloatingPointShortest gives the fewest digits that read back to the same double, so 1.0
    // shows as 1; the decimal sign comes from the default locale.
    return locale.toString(number, 'g', QLocale::FloatingPointShortest);
}

QString TMSNUpdateCheck::UpdateAddress(const QString& server)
{
    return WithTrailingSlash(server) + QStringLiteral("updates/msnupdate.ini");
}

std::optional<QString> TMSNUpdateCheck::FetchOverHttp(const QString& address,
                                                      const std::atomic_bool& abort,
                                                      TUpdateFetchLimits limits)
{
    std::optional<QString> body;
    // body and abort are captured by reference, which relies on this function not returning before
    // the worker has ended, as the wait below ensures.
    std::unique_ptr<QThread> worker(QThread::create([&body, &abort, address, limits] {
        const QDeadlineTimer deadline(std::chrono::seconds(limits.attemptSeconds));
        TMSNWinInet http;
        http.Reset();
        http.SetURL(address);
        http.SetTimeOut(limits.attemptSeconds);
        http.SetMaxContentSize(limits.maxBytes);
        // Asked about once a second even while no byte moves, so a server
        // that trickles without end is given up within a second of the bound.
        http.AbortRequested = [&abort, &deadline] { return abort.load() || deadline.hasExpired(); };
        // A body that completes after abort is dropped, so an aborted fetch answers nothing even
        // if the request finished.
        if (http.Get() && !abort.load())
            body = http.ContentAsString();
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // When the worker has already ended, no loop runs; otherwise the loop handles the caller's
    // events until finished quits it. The wait then joins the thread in either case.
    if (!worker->isFinished())
        loop.exec();
    worker->wait();
    return body;
}

void TMSNUpdateCheck::FetchUpdateInfo()
{
    m_abort = false;
    m_view.ClearLog();
    for (qsizetype i = 0; i < m_servers.size(); ++i) {
        const QString number = QString::number(i + 1);
        m_view.AddLogLine(Tr("Trying Update Server - ") + number);
        const std::optional<QString> body = m_fetch(UpdateAddress(m_servers.at(i)), m_abort);
        // Abort is checked before the body, so a check aborted during the fetch adds no lines even
        // if a body came back.
        if (m_abort)
            return;
        if (body) {
            EvaluateUpdateInfo(*body);
            return;
        }
        m_view.AddLogLine(Tr("Server - ") + number + Tr(" Failed."));
    }
    m_view.ClearLog();
    m_view.AddLogLine(Tr("Check Updates Failed."));
    m_view.AddLogLine(Tr("Please check ") + m_webSite + Tr(" for updates."));
}

std::optional<bool> TMSNUpdateCheck::IsNewer(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    // One or two parts are read as a decimal number, so "1.10" equals "1.1" and "2.1" is newer
    // exactly when it exceeds InstalledVersion.
    if (parts.size() <= 2) {
        bool ok = false;
        const double number = QLocale::c().toDouble(version, &ok);
        if (!ok)
            return std::nullopt;
        return number > InstalledVersion();
    }
    // "1.2.3": no number, but a version all the same, compared part by part.
    const QList<int> installed = {1, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int part = parts.at(i).toInt(&ok);
        if (!ok)
            return std::nullopt;
        // Missing parts count as 0: "1.0.0" matches every part and is not newer, while "1.0.1"
        // differs first at its third part and is newer.
        const int mine = i < installed.size() ? installed.at(i) : 0;
        if (part != mine)
            return part > mine;
    }
    return false;
}

void TMSNUpdateCheck::EvaluateUpdateInfo(const QString& text)
{
    const TIniDocument ini = TIniDocument::FromBytes(text.toUtf8());
    m_view.ClearLog();
    const QString version = IniValue(ini, "version");
    if (version.isEmpty()) {
        m_view.SetCurrentVersion(InstalledVersionText(), IUpdateView::vlUnchanged);
        m_view.AddLogLine(Tr("You are using the latest version"));
        return;
    }
    if (DigitsAndDots(version)) {
        m_view.SetCurrentVersion(version, IUpdateView::vlUnchanged);
        const std::optional<bool> newer = IsNewer(version);
        if (newer && !*newer) {
            m_view.SetCurrentVersion(InstalledVersionText(), IUpdateView::vlNormal);
            m_view.AddLogLine(Tr("You are using the latest version : "));
            m_view.AddLogLine(QStringLiteral(" "));
            return;
        }
        // When no comparison was possible, as for "1..2", whose empty middle part is no number,
        // the view keeps the announced version set above and only the news follows.
        if (newer) {
            bool number = false;
            const double value = QLocale::c().toDouble(version, &number);
            // A plain number is shown in its shortest form, "2.50" as 2.5; a three-part version is
            // shown as written.
            m_view.SetCurrentVersion(number ? ShortestText(value) : version, IUpdateView::vlBold);
            m_view.AddLogLine(Tr("New Version Available : "));
            m_view.AddLogLine(QStringLiteral(" "));
        }
    }
    ApplyNews(IniValue(ini, "Msg"), IniValue(ini, "URLToOpen"));
}

void TMSNUpdateCheck::ApplyNews(const QString& message, const QString& address)
{
    if (!message.isEmpty())
        m_view.AddLogLine(message);
    if (address.isEmpty())
        return;
    if (!IsWebAddress(address)) {
        Trace(QStringLiteral("Update address not opened, not a web address: ") + address);
        return;
    }
    // The address is stored before it is opened, so the site address changes even when the shell
    // cannot open it.
    m_siteAddress = address;
    if (!m_shell.Open(address))
        m_view.AddLogLine(CouldNotOpenText(address));
}
