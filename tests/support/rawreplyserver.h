#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

namespace testsupport {

// A loopback server that answers every connection with fixed bytes, whatever
// they are, and closes it: for replies no HTTP server library would send.
class RawReplyServer
{
public:
    explicit RawReplyServer(const QByteArray& reply);
    ~RawReplyServer();
    RawReplyServer(const RawReplyServer&) = delete;
    RawReplyServer& operator=(const RawReplyServer&) = delete;

    QString Url(const QString& path) const;

private:
    void Serve();

    QByteArray m_reply;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace testsupport
