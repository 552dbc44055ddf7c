/*
 * Runs an httplib server, plain or TLS, on a loopback port, with its accept loop on a thread of
 * its own. Tests register their handlers, then call Start, which binds before that thread starts
 * listening. A pre-routing hook records each request under m_mutex before routing, and Hits,
 * HitsOf and Connections read that record from the test's thread. Stall and WaitForStall share
 * m_changed and the counters with the destructor, which releases any stalled handler before it
 * stops the server and joins the thread.
 */
#include "tests/support/loopbackserver.h"

#include "tests/support/selfsignedcertificate.h"
#include "web/tcookiestore.h"

#include <algorithm>

namespace testsupport {

LoopbackServer::LoopbackServer(const std::string& host)
    : LoopbackServer(host, std::make_unique<httplib::Server>())
{
}

LoopbackServer::LoopbackServer(const SelfSignedCertificate& certificate)
    : LoopbackServer("127.0.0.1", std::make_unique<httplib::SSLServer>(certificate.Certificate(),
                                                                       certificate.Key()))
{
    // Set after the delegating constructor has run; Url reads it to choose between https and http.
    m_tls = true;
}

LoopbackServer::LoopbackServer(const std::string& host, std::unique_ptr<httplib::Server> server)
    : m_host(host), m_server(std::move(server))
{
    // One connection may carry up to 1000 requests and may stay idle for 10 seconds, so a client's
    // pooled connection is reused and Connections stays small.
    m_server->set_keep_alive_max_count(1000);
    m_server->set_keep_alive_timeout(10);
    // Runs on httplib's worker threads, hence the lock; returning Unhandled lets the request go on
    // to the registered route.
    m_server->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        const std::lock_guard lock(m_mutex);
        m_hits.push_back({req.path, req.target, req.get_header_value("Cookie"),
                          req.get_header_value("User-Agent"), req.get_header_value("Referer"),
                          req.remote_port});
        // Connections are counted by distinct client ports: three requests over one kept-alive
        // connection add one entry.
        m_remotePorts.insert(req.remote_port);
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

LoopbackServer::~LoopbackServer()
{
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
    }
    // Wakes handlers waiting in Stall, so they can return and the listening thread can finish
    // before the join below.
    m_changed.notify_all();
    // The server ends only when its connections have; the client's pooled
    // connections would otherwise hold it until they time out.
    TCookieStore::Instance().CloseIdleConnections();
    m_server->stop();
    // The thread is not joinable when Start was never called.
    if (m_thread.joinable())
        m_thread.join();
}

void LoopbackServer::Page(const std::string& path, const std::string& html)
{
    // The lambda holds its own copy of html, so the caller's string may go away after this call.
    m_server->Get(path, [html](const httplib::Request&, httplib::Response& response) {
        response.set_content(html, "text/html");
    });
}

void LoopbackServer::Route(const std::string& path, httplib::Server::Handler handler)
{
    m_server->Get(path, std::move(handler));
}

void LoopbackServer::Start()
{
    // The socket listens once bound, so clients may connect at once.
    m_port = m_server->bind_to_any_port(m_host);
    // bind_to_any_port gives -1 on failure; a test cannot go on without a port.
    if (m_port <= 0)
        qFatal("cannot bind a loopback port");
    // listen_after_bind blocks until stop() is called, so it needs its own thread.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

QString LoopbackServer::Url(const QString& path) const
{
    return QStringLiteral("%1://%2:%3%4")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(QString::fromStdString(m_host))
        .arg(m_port)
        .arg(path);
}

std::vector<LoopbackServer::Hit> LoopbackServer::Hits() const
{
    const std::lock_guard lock(m_mutex);
    // A copy is returned, so the caller can read it while handlers keep appending.
    return m_hits;
}

int LoopbackServer::HitsOf(const QString& path) const
{
    const std::string wanted = path.toStdString();
    const std::lock_guard lock(m_mutex);
    return int(std::count_if(m_hits.cbegin(), m_hits.cend(),
                             [&](const Hit& hit) { return hit.path == wanted; }));
}

std::size_t LoopbackServer::Connections() const
{
    const std::lock_guard lock(m_mutex);
    return m_remotePorts.size();
}

void LoopbackServer::Stall()
{
    std::unique_lock lock(m_mutex);
    // The count goes up and waiters are notified before this handler blocks until the destructor
    // sets m_released.
    ++m_stalled;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_released; });
}

void LoopbackServer::WaitForStall()
{
    std::unique_lock lock(m_mutex);
    // m_released also ends the wait, so a test that is torn down never hangs here.
    m_changed.wait(lock, [this] { return m_stalled > 0 || m_released; });
}

} // namespace testsupport
