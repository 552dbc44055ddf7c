/*
 * Serves a test's pages over loopback HTTP from a background thread. Page and Route register GET
 * handlers, each wrapped so that every request bumps a per-route counter under the mutex before
 * the handler runs. Start binds a free port and launches the listen loop. Url and Hits then let
 * the test build addresses and read the counts.
 */
#pragma once

#include <httplib.h>

#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <string>
#include <thread>

// A small web server on a free loopback port for the pages of one test.
// Routes are added before Start(); it counts the requests of every path.
class PageServer
{
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    ~PageServer()
    {
        // Stopping first ends the listen loop, so the join below can return instead of blocking
        // forever.
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    void Page(const std::string& path, const std::string& html)
    {
        Route(path, [html](const httplib::Request&, httplib::Response& response) {
            response.set_content(html, "text/html");
        });
    }
    void Route(const std::string& path, Handler handler)
    {
        // Hits are keyed by the registered pattern, not the requested path, so a regex route
        // counts all of its matches under one key.
        m_server.Get(path, [this, path, handler](const httplib::Request& request,
                                                 httplib::Response& response) {
            {
                QMutexLocker lock(&m_mutex);
                ++m_hits[QString::fromStdString(path)];
            }
            handler(request, response);
        });
    }
    void Start()
    {
        // Url is usable only after this, since m_port stays 0 until the bind.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    QString Url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }
    int Hits(const QString& path) const
    {
        QMutexLocker lock(&m_mutex);
        // A path that was never registered or never requested reads as 0.
        return m_hits.value(path);
    }
    httplib::Server& Server() { return m_server; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable QMutex m_mutex;
    QHash<QString, int> m_hits;
};
