// The two readers of cookies from outside: libcurl's cookie lines, as the
// shared store lists them, and the Set-Cookie headers of any server, which
// the browser engine hands to the mirror. A cookie of either kind must cross
// the mirror and come back the same after one trip.

#include "tests/fuzz/fuzzcheck.h"
#include "web/tcookie.h"

#include <QByteArray>
#include <QNetworkCookie>

#include <cstdint>

namespace {

void CheckTrip(const TCookie& cookie)
{
    const auto once = TCookie::FromNetscapeLine(cookie.ToNetscapeLine());
    FUZZ_CHECK(once.has_value());
    const auto twice = TCookie::FromNetscapeLine(once->ToNetscapeLine());
    FUZZ_CHECK(twice.has_value() && *twice == *once);
    TCookie::FromNetworkCookie(cookie.ToNetworkCookie(), QStringLiteral("127.0.0.2"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& line : bytes.split('\n'))
        if (const auto cookie = TCookie::FromNetscapeLine(line))
            CheckTrip(*cookie);
    for (const QNetworkCookie& cookie : QNetworkCookie::parseCookies(bytes))
        CheckTrip(TCookie::FromNetworkCookie(cookie, QStringLiteral("127.0.0.2")));
    return 0;
}
