// harvella-cli's command line, split at zero bytes into arguments. Whatever
// is given, the parser answers with arguments in their ranges, help, or a
// usage error.

#include "cli/tcliarguments.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QStringList argv{QStringLiteral("harvella-cli")};
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& argument : bytes.split('\0'))
        argv.append(QString::fromUtf8(argument));
    const TCliParseResult result = ParseCliArguments(argv);
    if (result.arguments) {
        FUZZ_CHECK(result.error.isEmpty() && !result.help);
        const TCliArguments& args = *result.arguments;
        FUZZ_CHECK(!args.threads || (*args.threads >= 1 && *args.threads <= 9));
        FUZZ_CHECK(!args.timeout || (*args.timeout >= 10 && *args.timeout <= 120));
        FUZZ_CHECK(args.command == TCliArguments::cmDownload || args.groups.isEmpty());
    } else {
        FUZZ_CHECK(result.help != !result.error.isEmpty());
    }
    return 0;
}
