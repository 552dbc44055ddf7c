#include "web/tgeneralutils.h"

#include "web/iwebaccess.h"

#include "core/datafolders.h"
#include "core/safename.h"
#include "core/tfileerror.h"
#include "core/tmsndownloadoptions.h"
#include "web/thtmlreader.h"
#include "web/tlinkresolver.h"
#include "web/tmsnwininet.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

const QString TGeneralUtils::UserAgent =
    QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Win32)");

namespace {

void PrepareClient(TMSNWinInet& client, const QString& address, const QString& referer,
                   const TMSNDownloadOptions& options)
{
    client.Reset();
    client.SetTimeOut(options.intTimeOut);
    client.SetMaxTransferTime(options.intMaxTransferTime);
    client.SetURL(address.trimmed());
    client.SetApplicationName(TGeneralUtils::UserAgent);
    client.SetReferer(referer);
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

bool TGeneralUtils::WithRetries(const std::function<bool(int& status, bool& final)>& transfer,
                                int& status) const
{
    int pause = m_firstRetryPauseMs;
    for (int attempt = 0;; ++attempt) {
        bool final = false;
        if (transfer(status, final))
            return true;
        if (final || attempt == kRetries || !IsTransient(status) || Aborted())
            return false;
        // The server gets a growing rest; a stop ends the wait at once.
        const QDeadlineTimer rest(pause);
        while (!rest.hasExpired() && !Aborted())
            QThread::msleep(ulong(qBound(qint64(1), rest.remainingTime(), qint64(50))));
        if (Aborted())
            return false;
        pause *= 2;
    }
}

bool TGeneralUtils::FetchPage(const QString& address, const QString& referer, int& status,
                              QString& text) const
{
    return WithRetries(
        [&](int& code, bool& final) {
            TMSNWinInet client;
            PrepareClient(client, address, referer, m_options);
            client.SetMaxContentSize(kMaxPageBytes);
            client.AbortRequested = m_abort;
            const bool ok = client.Get();
            text = client.ContentAsString();
            code = client.ErrorCode();
            // The same answer would pass the bound again.
            final = client.LimitExceeded();
            return ok;
        },
        status);
}

bool TGeneralUtils::FetchFile(const QString& address, const QString& referer, int& status,
                              const QString& path,
                              const std::function<bool(const QByteArray&, const QString&)>& check,
                              bool* rejected, bool* nameTaken,
                              const std::function<QStringList()>& adoptable, QString* savedPath,
                              TFetchResult* facts) const
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw TFileError(QStringLiteral("Cannot create folder %1").arg(folder));
    return WithRetries(
        [&](int& code, bool& final) {
            TMSNWinInet client;
            PrepareClient(client, address, referer, m_options);
            client.SetMaxContentSize(qint64(m_options.intMaxPictureMB) * 1024 * 1024);
            client.AbortRequested = m_abort;
            client.OnFileCheck = check;
            client.AdoptableFiles = adoptable;
            client.KeepRemoteTime = m_options.boolRemoteTime;
            const bool ok = client.GetToFile(path);
            if (ok && facts) {
                facts->sha256 = client.SavedSha256();
                facts->size = client.SavedSize();
                facts->lastModified = client.LastModified();
            }
            if (ok && savedPath)
                *savedPath = client.SavedPath();
            code = client.ErrorCode();
            final = client.LimitExceeded() || client.NameTaken();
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
