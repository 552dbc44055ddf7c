#pragma once

#include "core/ishell.h"

#include <QStringList>

namespace testsupport {

// The desktop's "open" action for tests: records what would have been opened.
class RecordingShell : public IShell
{
public:
    QStringList opened;
    // What the desktop answers; false stands for a desktop without a program
    // for the address (no launcher set up).
    bool answer = true;
    bool Open(const QString& target) override
    {
        opened << target;
        return answer;
    }
};

} // namespace testsupport
