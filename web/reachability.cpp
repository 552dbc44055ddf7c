#include "web/reachability.h"

#include "core/translate.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QUrl>

#include <curl/curl.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <memory>

namespace reachability {

namespace {

struct CurlDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// The reasons a person can act on get words of our own; the rest keep
// libcurl's description.
QString Reason(CURLcode rc, long osErrno)
{
    switch (rc) {
    case CURLE_COULDNT_CONNECT:
        if (osErrno == ECONNREFUSED)
            return Tr("connection refused");
        if (osErrno == EHOSTUNREACH)
            return Tr("host unreachable");
        if (osErrno == ENETUNREACH)
            return Tr("network unreachable");
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        return Tr("host not found");
    case CURLE_OPERATION_TIMEDOUT:
        return Tr("no answer in time");
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return Tr("not a web address");
    default:
        break;
    }
    return QString::fromUtf8(curl_easy_strerror(rc));
}

// direct: neither a proxy of the settings nor one of the environment.
QString Probe(const QString& address, int timeoutSeconds, const QString& proxy, bool direct)
{
    const std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle)
        return QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
    const QByteArray url = address.trimmed().toUtf8();
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(handle.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // Only the connection (and a secure one's handshake) is made: nothing is
    // requested, so the service sees no page load and no cookie moves.
    curl_easy_setopt(handle.get(), CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    // The way the sign-in itself goes: the configured proxy, else the
    // environment's.
    const QByteArray proxyAddress = proxy.trimmed().toUtf8();
    if (!proxyAddress.isEmpty())
        curl_easy_setopt(handle.get(), CURLOPT_PROXY, proxyAddress.constData());
    else if (direct)
        curl_easy_setopt(handle.get(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(handle.get(), CURLOPT_CONNECTTIMEOUT, long(timeoutSeconds));
    curl_easy_setopt(handle.get(), CURLOPT_TIMEOUT, long(timeoutSeconds));
    if (const QByteArray trusted = qgetenv("SSL_CERT_FILE"); !trusted.isEmpty())
        curl_easy_setopt(handle.get(), CURLOPT_CAINFO, trusted.constData());
    const CURLcode rc = curl_easy_perform(handle.get());
    if (rc == CURLE_OK)
        return QString();
    long osErrno = 0;
    curl_easy_getinfo(handle.get(), CURLINFO_OS_ERRNO, &osErrno);
    return Reason(rc, osErrno);
}

} // namespace

namespace {

// A host that swallows the connection takes the whole time: the windows of
// the calling thread stay responsive meanwhile.
QString ProbeResponsively(const QString& address, int timeoutSeconds, const QString& proxy,
                          bool direct = false)
{
    auto probe = std::async(std::launch::async, Probe, address, timeoutSeconds, proxy, direct);
    while (probe.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return probe.get();
}

} // namespace

QString UnreachableReason(const QString& address, int timeoutSeconds, const QString& proxy)
{
    return ProbeResponsively(address, timeoutSeconds, proxy);
}

QString UnreachableProxyReason(const QString& proxy, int timeoutSeconds)
{
    const QUrl url(proxy.trimmed());
    if (proxy.trimmed().isEmpty() || url.host().isEmpty())
        return {};
    // The HTTP client's default proxy ports.
    const int port = url.port(
        url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 1080);
    // Only a connection to the proxy's host and port, whatever it speaks,
    // and never through another proxy.
    QUrl itself;
    itself.setScheme(QStringLiteral("http"));
    itself.setHost(url.host());
    itself.setPort(port);
    return ProbeResponsively(itself.toString(), timeoutSeconds, QString(), true);
}

} // namespace reachability
