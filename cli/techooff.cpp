/*
 * Turns echo off on one terminal descriptor while the object lives. It installs handlers for four
 * ending signals that put back the saved modes and then let the signal end the program as usual.
 */
#include "cli/techooff.h"

#include <array>
#include <csignal>
#include <unistd.h>

namespace {

// What the handler needs: a signal handler can reach nothing else. Only one
// password is read at a time.
int g_terminalFd = -1;
termios g_terminalModes{};

constexpr std::array<int, 4> kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
std::array<struct sigaction, kEndingSignals.size()> g_previous{};

extern "C" void RestoreEchoAndEnd(int signal)
{
    // The handler resets the default action and raises the signal again, so the program ends as it
    // would have, but with echo restored.
    if (g_terminalFd >= 0)
        ::tcsetattr(g_terminalFd, TCSANOW, &g_terminalModes);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

TEchoOff::TEchoOff(int fd) : m_fd(fd)
{
    // On a descriptor that is not a terminal, nothing changes and Active stays false.
    if (!::isatty(fd) || ::tcgetattr(fd, &m_saved) != 0)
        return;
    // The globals are filled before the handlers are installed, so a signal arriving at any later
    // point finds the modes to restore.
    g_terminalFd = fd;
    g_terminalModes = m_saved;
    struct sigaction action = {};
    action.sa_handler = &RestoreEchoAndEnd;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kEndingSignals.size(); ++i)
        ::sigaction(kEndingSignals[i], &action, &g_previous[i]);
    termios quiet = m_saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    // TCSAFLUSH also discards input typed before echo went off.
    m_active = ::tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
    if (!m_active) {
        for (size_t i = 0; i < kEndingSignals.size(); ++i)
            ::sigaction(kEndingSignals[i], &g_previous[i], nullptr);
        g_terminalFd = -1;
    }
}

TEchoOff::~TEchoOff()
{
    if (!m_active)
        return;
    ::tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    for (size_t i = 0; i < kEndingSignals.size(); ++i)
        ::sigaction(kEndingSignals[i], &g_previous[i], nullptr);
    g_terminalFd = -1;
}
