/*
 * Runs socket peers in forked children that first switch their group and user to another account,
 * then report to the parent through a pipe. A ForeignListener child binds and listens, writes one
 * readiness byte ('1' or '0'), accepts a single connection and forwards everything it read. A
 * ForeignSender child connects, writes the bytes, reads the answer until the other end closes, and
 * forwards it. Start in the listener blocks on the readiness byte, while the sender's Done polls
 * without blocking. Each destructor kills and reaps a child that is still tracked and closes the
 * pipe.
 */
#include "tests/support/otheruser.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr uid_t kNobody = 65534;

bool BecomeOtherUser()
{
    // The group is set first: once setuid leaves root, the process may no longer change its group.
    return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

bool FillAddress(sockaddr_un& address, const QByteArray& path)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // sun_path must keep a terminating zero byte, so a path that fills it is refused; memset has
    // already zeroed the rest.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

void WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // An interrupted write is retried; any other error, or a write of zero bytes, gives up
        // silently.
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0) {
            data += n;
            size -= size_t(n);
        }
    }
}

QByteArray ReadToEnd(int fd)
{
    QByteArray all;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed and a negative result means an error; either way, whatever
        // was read so far is returned.
        if (n <= 0)
            return all;
        all.append(buffer, n);
    }
}

// The child's part of ForeignListener: only system calls, then _exit.
[[noreturn]] void ListenAsOtherUser(const QByteArray& path, int report)
{
    sockaddr_un address;
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The chain stops at the first failing step and gives '0'. Since the user switches before
    // bind, the socket file is created by the other account.
    const char ready =
        BecomeOtherUser() && FillAddress(address, path) && server >= 0 &&
                ::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(server, 4) == 0
            ? '1'
            : '0';
    WriteAll(report, &ready, 1);
    if (ready == '1') {
        // Only one connection is accepted; after it ends the child exits.
        const int peer = ::accept(server, nullptr, nullptr);
        if (peer >= 0) {
            const QByteArray got = ReadToEnd(peer);
            WriteAll(report, got.constData(), size_t(got.size()));
        }
    }
    ::_exit(0);
}

// Ends a child that is still running and closes its report pipe.
void EndChild(pid_t child, int pipe)
{
    // -1 means never started or already reaped by Done; SIGKILL followed by waitpid leaves no
    // zombie.
    if (child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    if (pipe >= 0)
        ::close(pipe);
}

} // namespace

uid_t OtherUserId()
{
    return kNobody;
}

bool CanRunAsOtherUser()
{
    // Changing the user and group ids needs an effective user of root.
    return ::geteuid() == 0;
}

bool ForeignListener::Start(const QString& path)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    // The name is encoded in the parent, so the child only copies bytes and makes system calls.
    const QByteArray encoded = QFile::encodeName(path);
    m_child = ::fork();
    // In the child fork returns 0, and ListenAsOtherUser never returns.
    if (m_child == 0) {
        ::close(fds[0]);
        ListenAsOtherUser(encoded, fds[1]);
    }
    ::close(fds[1]);
    // The parent closed its copy of the write end above, so reads see end of file once the child
    // exits.
    m_pipe = fds[0];
    char ready = '0';
    // This blocks until the readiness byte arrives; if the child dies first, read returns 0 and
    // Start gives false.
    return m_child > 0 && ::read(m_pipe, &ready, 1) == 1 && ready == '1';
}

QByteArray ForeignListener::Received()
{
    // Blocks until the child closes its end of the pipe, which happens when it exits after
    // forwarding.
    return m_pipe >= 0 ? ReadToEnd(m_pipe) : QByteArray();
}

ForeignListener::~ForeignListener()
{
    EndChild(m_child, m_pipe);
}

bool ForeignSender::Start(const QString& path, const QByteArray& bytes)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const QByteArray encoded = QFile::encodeName(path);
    m_child = ::fork();
    if (m_child == 0) {
        ::close(fds[0]);
        sockaddr_un address;
        const int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // On any failure the child exits without writing, so Answer stays empty.
        if (BecomeOtherUser() && FillAddress(address, encoded) && peer >= 0 &&
            ::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            WriteAll(peer, bytes.constData(), size_t(bytes.size()));
            const QByteArray answer = ReadToEnd(peer);
            WriteAll(fds[1], answer.constData(), size_t(answer.size()));
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    m_pipe = fds[0];
    return m_child > 0;
}

bool ForeignSender::Done()
{
    if (m_pipe < 0)
        return true;
    pollfd poller{m_pipe, POLLIN, 0};
    // A timeout of 0 returns at once; 0 means nothing is ready yet, so the caller polls again.
    if (::poll(&poller, 1, 0) <= 0)
        return false;
    char buffer[4096];
    const ssize_t n = ::read(m_pipe, buffer, sizeof buffer);
    // Data goes into m_answer, and false asks for another poll, since only end of file means the
    // child is done.
    if (n > 0) {
        m_answer.append(buffer, n);
        return false;
    }
    ::close(m_pipe);
    m_pipe = -1;
    ::waitpid(m_child, nullptr, 0);
    // Cleared so that the destructor does not signal a pid that has already been reaped.
    m_child = -1;
    return true;
}

ForeignSender::~ForeignSender()
{
    EndChild(m_child, m_pipe);
}

} // namespace testsupport
