/*
 * Listens on a loopback port chosen by the kernel and serves on one thread. For each connection it
 * reads until the request head has ended, sends the fixed reply bytes whatever was asked, then
 * shuts the connection down and closes it. The destructor sets m_stopping and shuts down the
 * listening socket so that a blocked accept returns, then joins the thread.
 */
#include "tests/support/rawreplyserver.h"

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

RawReplyServer::RawReplyServer(const QByteArray& reply) : m_reply(reply)
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The zero-initialised port lets the kernel choose one; getsockname below reads back which.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(m_socket, 16) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        qFatal("cannot open a loopback socket");
    // The port arrives in network byte order.
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

RawReplyServer::~RawReplyServer()
{
    m_stopping = true;
    // Wakes the accept call.
    ::shutdown(m_socket, SHUT_RDWR);
    m_thread.join();
    ::close(m_socket);
}

QString RawReplyServer::Url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void RawReplyServer::Serve()
{
    while (!m_stopping) {
        const int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        // accept fails once the destructor has shut the socket down, which ends the loop.
        if (client < 0)
            return;
        // Reads the request head, then answers.
        QByteArray request;
        char buffer[4096];
        // Waits until the head has arrived, or the client stops sending, so the reply always
        // follows the request; the request itself is never examined.
        while (!request.contains("\r\n\r\n")) {
            const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            request.append(buffer, qsizetype(got));
        }
        qsizetype sent = 0;
        while (sent < m_reply.size()) {
            const ssize_t put = ::send(client, m_reply.constData() + sent,
                                       size_t(m_reply.size() - sent), MSG_NOSIGNAL);
            if (put <= 0)
                break;
            sent += put;
        }
        ::shutdown(client, SHUT_RDWR);
        ::close(client);
    }
}

} // namespace testsupport
