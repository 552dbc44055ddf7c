#pragma once

#include "core/ishell.h"

#include <QStringList>

namespace testsupport {

// The desktop's "open" action for tests: records what would have been opened.
class RecordingShell : public IShell
{
public:
    QStringList opened;
    bool Open(const QString& target) override
    {
        opened << target;
        return true;
    }
};

} // namespace testsupport
