#pragma once

#include <httplib.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <thread>

namespace testsupport {

// A forward HTTP proxy on a free loopback port: it takes requests in the
// absolute form a client sends to a proxy ("GET http://host/path"), passes
// them on to their host and their answers back, and records each address.
// Plain http only (no CONNECT), as the loopback services of the tests speak.
class LoopbackProxy
{
public:
    // hosts: names the proxy resolves itself (name -> address), as a proxy
    // in front of a real service would; a browser sends loopback addresses
    // past any proxy, names it cannot resolve it leaves to the proxy.
    explicit LoopbackProxy(QHash<QString, QString> hosts = {});
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    // "http://127.0.0.1:port"
    QString Address() const;
    // Every address passed on so far, in order.
    QStringList Seen() const;

private:
    void Forward(const httplib::Request& request, httplib::Response& response);

    QHash<QString, QString> m_hosts;
    std::unique_ptr<httplib::Server> m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QStringList m_seen;
};

} // namespace testsupport
