#pragma once

#include <httplib.h>

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class SelfSignedCertificate;

// A small HTTP server on a free loopback port for one test. Register the
// handlers on Http(), then Start(). It records every request it receives
// and keeps its connections open between requests, as a real server does.
class LoopbackServer
{
public:
    struct Hit
    {
        std::string path;   // decoded
        std::string target; // path and query as sent
        std::string cookie; // the Cookie header, empty when none came
        std::string userAgent;
        std::string referer;
        int remotePort = 0;
    };

    explicit LoopbackServer(const std::string& host = "127.0.0.1");
    // A server speaking TLS with the certificate, which must outlive it.
    explicit LoopbackServer(const SelfSignedCertificate& certificate);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& Http() { return *m_server; }
    // Shorthands for Http().Get: a fixed page, or a handler of one path.
    void Page(const std::string& path, const std::string& html);
    void Route(const std::string& path, httplib::Server::Handler handler);
    void Start();

    int Port() const { return m_port; }
    // "http://host:port" (https with TLS) followed by path.
    QString Url(const QString& path) const;

    std::vector<Hit> Hits() const;
    // Requests for one path so far.
    int HitsOf(const QString& path) const;
    // Connections the requests came over so far.
    std::size_t Connections() const;

    // Called inside a handler: holds it until the server is torn down.
    void Stall();
    // Waits until a handler is stalled.
    void WaitForStall();

private:
    LoopbackServer(const std::string& host, std::unique_ptr<httplib::Server> server);

    std::string m_host;
    std::unique_ptr<httplib::Server> m_server;
    bool m_tls = false;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Hit> m_hits;
    std::set<int> m_remotePorts;
    bool m_released = false;
    int m_stalled = 0;
};

} // namespace testsupport
