// The page reader over any page a server may send: the pre-scan decides
// whether gumbo builds the whole tree or reads the link tags alone.

#include "web/thtmlreader.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString page = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    THtmlReader::AnchorTargets(page);
    THtmlReader::ImageSources(page);
    return 0;
}
