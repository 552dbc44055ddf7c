#pragma once

#include <termios.h>

// Typing the password on a terminal must not show it: echo is off while an
// object lives, and back as it was afterwards, also when a signal (Ctrl-C,
// a hang-up, a kill) ends the program meanwhile.
class TEchoOff
{
public:
    explicit TEchoOff(int fd);
    ~TEchoOff();
    TEchoOff(const TEchoOff&) = delete;
    TEchoOff& operator=(const TEchoOff&) = delete;

    bool Active() const { return m_active; }

private:
    int m_fd;
    termios m_saved{};
    bool m_active = false;
};
