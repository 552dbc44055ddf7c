#pragma once

#include "core/ishell.h"

// The desktop's own "open" (the desktop services' default program).
class TDesktopShell : public IShell
{
public:
    bool Open(const QString& target) override;
};
