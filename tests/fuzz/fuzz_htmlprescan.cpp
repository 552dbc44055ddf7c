// The pre-scan alone, over raw bytes that need not be text. When it judges a
// page too costly, what it hands on must be cheap to read.

#include "tests/fuzz/fuzzcheck.h"
#include "web/thtmlprescan.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray page(reinterpret_cast<const char*>(data), qsizetype(size));
    const THtmlPrescan prescan(page);
    if (prescan.TooCostly()) {
        // Each tag of the reduced page stands for a tag of the page and holds
        // at most the one value read from it.
        FUZZ_CHECK(prescan.LinkTags().count('<') <= page.count('<'));
    }
    return 0;
}
