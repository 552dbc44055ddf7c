#pragma once

#include <QString>

class IPrompts;

// The desktop's "open" action on an address or a file. Tests replace it and
// record the calls, so nothing in a test starts a real program.
class IShell
{
public:
    virtual ~IShell() = default;
    // False when the desktop could not open it (no program is set up for it).
    virtual bool Open(const QString& target) = 0;
};

// The message that names what could not be opened.
QString CouldNotOpenText(const QString& target);

// Opens target; when the desktop cannot, one error message names the address
// or folder, so that the person can open it by hand. True when it opened.
bool OpenOrSay(IShell& shell, IPrompts& prompts, const QString& target);
