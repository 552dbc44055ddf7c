#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Peers that run as another local account, for the tests of the hand-off's
// same-user rule. Only root can become another user; elsewhere the tests use
// a stand-in credential instead (CanRunAsOtherUser() tells which).
namespace testsupport {

// The account the foreign peers run as ("nobody").
uid_t OtherUserId();
bool CanRunAsOtherUser();

// A listener on a Unix socket at path, in a child process that runs as the
// other user. It accepts one connection and keeps what arrives until the
// sender closes. Everything here waits on the child, never on a clock.
class ForeignListener
{
public:
    // Creates the socket (its folder must let the other user in) and returns
    // once the child listens; false when that failed.
    bool Start(const QString& path);
    // Waits until the child has seen the connection end; what it received.
    QByteArray Received();
    ~ForeignListener();

private:
    pid_t m_child = -1;
    int m_pipe = -1;
};

// Connects to path as the other user in a child process, writes bytes and
// keeps what comes back until the other end closes. It does not block, so the
// receiver under test can run its event loop meanwhile.
class ForeignSender
{
public:
    bool Start(const QString& path, const QByteArray& bytes);
    // True once the child has ended (poll it with QTRY_VERIFY).
    bool Done();
    QByteArray Answer() const { return m_answer; }
    ~ForeignSender();

private:
    pid_t m_child = -1;
    int m_pipe = -1;
    QByteArray m_answer;
};

} // namespace testsupport
