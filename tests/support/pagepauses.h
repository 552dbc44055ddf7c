#pragma once

#include "web/tpagesequences.h"

// The pauses of the page sequences for tests.
namespace testsupport {

// Short enough for tests yet long enough for the browser engine on a busy
// machine.
inline TPagePauses ShortPauses()
{
    TPagePauses pauses;
    pauses.settleMs = 300;
    pauses.stopMs = 50;
    pauses.waitLimitMs = 10000;
    return pauses;
}

// No fixed pauses at all and quick polls, for a scripted console that answers
// at once; a wait still ends after waitLimitMs, so a console that never
// answers fails the test instead of hanging it.
inline TPagePauses InstantPauses(int waitLimitMs = 2000)
{
    TPagePauses pauses;
    pauses.settleMs = 0;
    pauses.stopMs = 0;
    pauses.pollMs = 1;
    pauses.waitLimitMs = waitLimitMs;
    return pauses;
}

} // namespace testsupport
