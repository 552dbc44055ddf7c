#include "web/tgeneralutils.h"

#include "web/iwebaccess.h"

#include "core/datafolders.h"
#include "core/delaywithmessages.h"
#include "core/safename.h"
#include "core/tfileerror.h"
#include "core/tmsndownloadoptions.h"
#include "web/thtmlreader.h"
#include "web/tlinkresolver.h"
#include "web/tmsnwininet.h"
#include "web/trequestpacer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

const QString TGeneralUtils::UserAgent =
    QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Win32)");

namespace {

// The host a request goes to, as the server's pauses are kept: "host:port".
QString HostOf(const QString& address)
{
    const QUrl url(address.trimmed());
    return url.port() < 0 ? url.host()
                          : url.host() + QLatin1Char(':') + QString::number(url.port());
}

} // namespace

TGeneralUtils::TGeneralUtils(const TMSNDownloadOptions& options, const TServiceConfig& service)
    : m_options(options), m_service(service)
{
}

bool TGeneralUtils::IsTransient(int status)
{
    switch (status) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_PARTIAL_FILE:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
    case 429: // too many requests
        return true;
    default:
        return status >= 500 && status <= 599;
    }
}

void TGeneralUtils::Prepare(TMSNWinInet& client, const QString& address,
                            const QString& referer) const
{
    client.Reset();
    client.SetTimeOut(m_options.intTimeOut);
    client.SetMaxTransferTime(m_options.intMaxTransferTime);
    client.SetURL(address.trimmed());
    client.SetApplicationName(TGeneralUtils::UserAgent);
    client.SetReferer(referer);
    client.SetProxy(m_options.strProxy);
    client.AbortRequested = m_abort;
    // A transfer on the main thread (the sign-in's group list) keeps the
    // windows alive while a slow server keeps it waiting, and their Cancel
    // ends it; libcurl asks at least about once a second.
    if (const QCoreApplication* app = QCoreApplication::instance();
        app && QThread::currentThread() == app->thread())
        client.AbortRequested = [abort = m_abort] {
            QCoreApplication::processEvents();
            return abort && abort();
        };
    if (m_pacer && m_options.intLimitRate > 0) {
        // A transfer held back by the run's rate moves slowly on purpose:
        // only a stall ends it.
        client.SetLowSpeedLimit(1);
        client.OnIdle = [pacer = m_pacer, abort = m_abort,
                         counted = qint64(0)](TMSNWinInet& sender) mutable {
            pacer->Received(sender.BytesTotal() - counted, abort);
            counted = sender.BytesTotal();
        };
    }
}

bool TGeneralUtils::WithRetries(const QString& address,
                                const std::function<bool(Attempt&)>& transfer, int& status) const
{
    m_failureReason.clear();
    // Without the run's pacer a server's pause holds this fetch alone.
    TRequestPacer own;
    own.SetFirstServerPause(m_firstServerPauseMs);
    TRequestPacer& pacer = m_pacer ? *m_pacer : own;
    const QString host = HostOf(address);
    const int retries = m_options.intRetries;
    int pause = m_firstRetryPauseMs;
    for (int attempt = 0;; ++attempt) {
        if (!pacer.BeforeRequest(host, m_abort)) {
            status = CURLE_ABORTED_BY_CALLBACK;
            return false;
        }
        const TRequestPacer::Clock::time_point sentAt = pacer.CurrentTime();
        Attempt a;
        const bool ok = transfer(a);
        status = a.status;
        if (ok) {
            pacer.HostAnswered(host);
            return true;
        }
        if (a.final || !IsTransient(status) || Aborted())
            return false;
        // Only a server that says how long (Retry-After) or that this client
        // asks too often (429) holds the whole run; a bare 503 is one
        // request's trouble, a server restarting or a page it cannot make.
        const qint64 asked =
            a.retryAfter.isEmpty()
                ? -1
                : TRequestPacer::RetryAfterSeconds(a.retryAfter, QDateTime::currentDateTimeUtc());
        if ((status == 429 || status == 503) && asked >= 0) {
            if (asked > TRequestPacer::kMaxServerPauseSecs) {
                m_failureReason = QStringLiteral("server asked to wait %1 s").arg(asked);
                return false;
            }
            if (attempt >= retries)
                return false;
            // Every request of the run to that host waits, this one too.
            pacer.PauseHost(host, int(asked));
            continue;
        }
        if (status == 429) {
            if (attempt >= retries)
                return false;
            pacer.HostBusy(host, sentAt);
            continue;
        }
        if (attempt >= retries)
            return false;
        // The server gets a growing rest; a stop ends the wait at once, and
        // on the main thread the windows stay alive meanwhile.
        const QDeadlineTimer rest(pause);
        while (!rest.hasExpired() && !Aborted())
            DelayOnMainThreadWithMessages(int(qBound(qint64(1), rest.remainingTime(), qint64(50))));
        if (Aborted())
            return false;
        pause *= 2;
    }
}

bool TGeneralUtils::FetchPage(const QString& address, const QString& referer, int& status,
                              QString& text) const
{
    return WithRetries(
        address,
        [&](Attempt& attempt) {
            TMSNWinInet client;
            Prepare(client, address, referer);
            client.SetMaxContentSize(kMaxPageBytes);
            const bool ok = client.Get();
            text = client.ContentAsString();
            attempt.status = client.ErrorCode();
            attempt.retryAfter = client.ResponseHeader(QStringLiteral("Retry-After"));
            // The same answer would pass the bound again.
            attempt.final = client.LimitExceeded();
            return ok;
        },
        status);
}

bool TGeneralUtils::FetchFile(const QString& address, const QString& referer, int& status,
                              const QString& path,
                              const std::function<bool(const QByteArray&, const QString&)>& check,
                              bool* rejected, bool* nameTaken,
                              const std::function<QStringList()>& adoptable,
                              TFetchResult* facts) const
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw TFileError(QStringLiteral("Cannot create folder %1").arg(folder));
    return WithRetries(
        address,
        [&](Attempt& attempt) {
            TMSNWinInet client;
            Prepare(client, address, referer);
            client.SetMaxContentSize(qint64(m_options.intMaxPictureMB) * 1024 * 1024);
            client.OnFileCheck = check;
            client.AdoptableFiles = adoptable;
            client.KeepRemoteTime = m_options.boolRemoteTime;
            const bool ok = client.GetToFile(path);
            if (ok && facts) {
                facts->sha256 = client.SavedSha256();
                facts->size = client.SavedSize();
                facts->lastModified = client.LastModified();
                facts->savedPath = client.SavedPath();
            }
            attempt.status = client.ErrorCode();
            attempt.retryAfter = client.ResponseHeader(QStringLiteral("Retry-After"));
            attempt.final = client.LimitExceeded() || client.NameTaken();
            if (rejected)
                *rejected = client.FileRejected();
            if (nameTaken)
                *nameTaken = client.NameTaken();
            return ok;
        },
        status);
}

void TGeneralUtils::ExtractLinks(const QString& text, QStringList& list) const
{
    list = THtmlReader::AnchorTargets(text);
}

void TGeneralUtils::ExtractImageSources(const QString& text, QStringList& list) const
{
    list = THtmlReader::ImageSources(text);
}

void TGeneralUtils::ExtractAbsoluteLinks(const QString& text, const QString& basePath,
                                         QStringList& list) const
{
    ExtractLinks(text, list);
    const QString prefix = m_service.BaseRoot() + basePath;
    const TLinkResolver resolver(prefix, prefix);
    // A long page keeps the windows responsive, but only where windows live.
    const QCoreApplication* app = QCoreApplication::instance();
    const bool pumpMessages = app && QThread::currentThread() == app->thread();
    for (QString& entry : list) {
        if (pumpMessages)
            QCoreApplication::processEvents();
        entry = resolver.Resolve(entry);
    }
}

void TGeneralUtils::SaveDebugText(const QString& name, const QString& text) const
{
    if (!m_options.boolDebugDownloads)
        return;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // A final line break ends the last line; it does not start another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    SaveDebugLines(name, lines);
}

void TGeneralUtils::SaveDebugLines(const QString& name, const QStringList& lines) const
{
    if (!m_options.boolDebugDownloads)
        return;
    const QString path = DebugFilePath(name);
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const QString& line : lines) {
        file.write(line.toUtf8());
        file.write("\n");
    }
}

QString TGeneralUtils::DebugFilePath(const QString& name)
{
    // The folders of the name stay; each part follows the rule of saved pictures.
    QStringList parts;
    for (const QString& part : QString(name)
                                   .replace(QLatin1Char('\\'), QLatin1Char('/'))
                                   .split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts.append(SafePathSegment(part));
    if (parts.isEmpty())
        return {};
    return DebugFolder() + QLatin1Char('/') + parts.join(QLatin1Char('/'));
}
