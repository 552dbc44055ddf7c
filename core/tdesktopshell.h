#pragma once

#include "core/ishell.h"

class TDesktopShell : public IShell
{
public:
    bool Open(const QString& target) override;
};
