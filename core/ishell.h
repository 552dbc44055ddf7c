#pragma once

#include <QString>

// The desktop's "open" action on an address or a file. Tests replace it and
// record the calls, so nothing in a test starts a real program.
class IShell
{
public:
    virtual ~IShell() = default;
    virtual bool Open(const QString& target) = 0;
};

class DesktopShell : public IShell
{
public:
    bool Open(const QString& target) override;
};
