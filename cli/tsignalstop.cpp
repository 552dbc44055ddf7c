/*
 * Installs SIGINT and SIGTERM handlers that write the signal number as one byte into a socket
 * pair. A QSocketNotifier on the other end wakes the event loop, and the loop calls onSignal with
 * that number.
 */
#include "cli/tsignalstop.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The write end for the handler: a signal handler can reach nothing else.
int g_signalFd = -1;
} // namespace

TSignalStop::TSignalStop(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal))
{
    // If the pair cannot be made, no handler is installed and both signals keep their previous
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_fds) != 0)
        return;
    g_signalFd = m_fds[0];
    m_notifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TSignalStop::Read);
    struct sigaction action = {};
    action.sa_handler = &TSignalStop::Handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal carry on instead of failing.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

TSignalStop::~TSignalStop()
{
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    g_signalFd = -1;
    for (int fd : m_fds)
        if (fd >= 0)
            ::close(fd);
}

void TSignalStop::Handler(int signal)
{
    const char byte = char(signal);
    if (g_signalFd >= 0) [[maybe_unused]]
        auto written = ::write(g_signalFd, &byte, 1);
}

void TSignalStop::Read()
{
    char byte = 0;
    // One byte is read per activation; the bytes of several signals are read one at a time over
    // several activations.
    if (::read(m_fds[1], &byte, 1) == 1 && m_onSignal)
        m_onSignal(int(byte));
}
