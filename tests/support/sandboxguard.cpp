// Linked into every test program by harvella_add_test: before main() and
// before any test function, initTestCase included, the program ends unless
// HOME and the XDG folders point into the sandbox ctest made for it. A suite
// started by hand can then never wipe or change the real home's histories,
// options, profile store or browser profile, whatever its first step is.

#include "tests/support/sandbox.h"

#include <cstdlib>

namespace {

const bool kInsideTheSandbox = [] {
    if (!testsupport::InsideSandbox())
        std::_Exit(1); // before anything could have been written
    return true;
}();

} // namespace
