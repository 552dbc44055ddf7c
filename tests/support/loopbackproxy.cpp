/*
 * A forward HTTP proxy for tests, running an httplib server on its own thread. Each GET or POST in
 * absolute form is checked, recorded, rebuilt as a path-form request and sent with a fresh client
 * to its host, or to the address `m_hosts` maps that host to. The answer is copied back without
 * connection-level headers. `m_mutex` guards only the list of seen addresses, which `Seen` copies
 * out.
 */
#include "tests/support/loopbackproxy.h"

#include <QUrl>

namespace testsupport {

namespace {

// Headers that belong to one connection, not to the request or answer.
bool HopByHop(const std::string& name)
{
    // Compared case-insensitively. Content-length and accept-encoding are dropped too, so the body
    // is re-encoded and re-measured by each hop.
    static const char* const kNames[] = {
        "connection", "proxy-connection",    "keep-alive", "transfer-encoding", "content-length",
        "host",       "proxy-authorization", "te",         "upgrade",           "accept-encoding"};
    for (const char* hop : kNames)
        if (qstricmp(name.c_str(), hop) == 0)
            return true;
    return false;
}

} // namespace

LoopbackProxy::LoopbackProxy(QHash<QString, QString> hosts)
    : m_hosts(std::move(hosts)), m_server(std::make_unique<httplib::Server>())
{
    const auto forward = [this](const httplib::Request& request, httplib::Response& response) {
        Forward(request, response);
    };
    m_server->Get(".*", forward);
    m_server->Post(".*", forward);
    // The port is bound before the thread starts, so `Address` is valid as soon as the constructor
    // returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

LoopbackProxy::~LoopbackProxy()
{
    // Stops the listen loop so the join below can return.
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString LoopbackProxy::Address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QStringList LoopbackProxy::Seen() const
{
    std::lock_guard lock(m_mutex);
    return m_seen;
}

void LoopbackProxy::Forward(const httplib::Request& request, httplib::Response& response)
{
    const QUrl url(QString::fromStdString(request.target));
    // Requests that are not absolute plain-http addresses get 400 and are not recorded.
    if (url.scheme() != QLatin1String("http") || url.host().isEmpty()) {
        response.status = 400;
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_seen << url.toString();
    }
    // The port defaults to 80 when the address names none.
    httplib::Client client(m_hosts.value(url.host(), url.host()).toStdString(), url.port(80));
    // Redirects are passed back to the client rather than followed here.
    client.set_follow_location(false);
    client.set_read_timeout(30, 0);
    // The original Host header is kept even when the host is mapped, so the upstream sees the
    // requested name.
    httplib::Headers headers{{"Host", request.get_header_value("Host")}};
    for (const auto& [name, value] : request.headers)
        if (!HopByHop(name) && name != "REMOTE_ADDR" && name != "REMOTE_PORT" &&
            name != "LOCAL_ADDR" && name != "LOCAL_PORT")
            headers.emplace(name, value);
    const std::string target =
        url.path(QUrl::FullyEncoded).toStdString() +
        (url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded).toStdString() : std::string());
    const std::string type = request.get_header_value("Content-Type");
    // Only GET and POST routes are registered, so every non-POST here is a GET.
    const httplib::Result answer = request.method == "POST"
                                       ? client.Post(target, headers, request.body, type)
                                       : client.Get(target, headers);
    if (!answer) {
        // No answer from upstream, such as a refused connection or a timeout, gives 502.
        response.status = 502;
        return;
    }
    response.status = answer->status;
    for (const auto& [name, value] : answer->headers)
        if (!HopByHop(name) && qstricmp(name.c_str(), "content-type") != 0)
            response.headers.emplace(name, value);
    response.set_content(answer->body, answer->get_header_value("Content-Type"));
}

} // namespace testsupport
