// The INI reader behind the options file and the history files, which a user
// or another program may have edited. A document written back reads the same
// the next time, options read from it stay in their ranges, and any album
// name and path the history escapes reads back unchanged.

#include "archive/tdownloadhistory.h"
#include "core/tinidocument.h"
#include "core/tmsndownloadoptions.h"
#include "core/tserviceconfig.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace {

void CheckRewrite(const TIniDocument& doc)
{
    const QByteArray written = doc.ToBytes();
    FUZZ_CHECK(TIniDocument::FromBytes(written).ToBytes() == written);
    for (const QString& section : doc.Sections())
        for (const QString& key : doc.Keys(section))
            FUZZ_CHECK(doc.Value(section, key).has_value());
}

void CheckOptions(const TIniDocument& doc)
{
    static const TMSNDownloadOptions defaults; // finding the default folders is slow
    TMSNDownloadOptions options = defaults;
    options.ReadFrom(doc);
    FUZZ_CHECK(options.intThreadCount >= 1 && options.intThreadCount <= 9);
    FUZZ_CHECK(options.intTimeOut >= 10 && options.intTimeOut <= 120);
    TServiceConfig service;
    service.ReadFrom(doc);
}

// One history entry named by the input: the first line is the album, the
// rest the path, which is never empty.
void CheckHistoryEntry(TIniDocument doc, const QString& input)
{
    const qsizetype lineEnd = input.indexOf(QLatin1Char('\n'));
    const QString album = input.left(lineEnd).trimmed();
    const QString rest = lineEnd < 0 ? QString() : input.mid(lineEnd + 1);
    const QString path = rest.isEmpty() ? QStringLiteral("/p") : rest;
    const QString section = TDownloadHistory::EscapeIniName(album);
    const QString key = TDownloadHistory::EscapeIniName(path);
    FUZZ_CHECK(TDownloadHistory::UnescapeIniName(section) == album);
    FUZZ_CHECK(TDownloadHistory::UnescapeIniName(key) == path);
    doc.SetValue(section, key, QStringLiteral("y"));
    const TIniDocument reread = TIniDocument::FromBytes(doc.ToBytes());
    FUZZ_CHECK(reread.Value(section, key) == QStringLiteral("y"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TIniDocument doc = TIniDocument::FromBytes(bytes);
    CheckRewrite(doc);
    CheckOptions(doc);
    CheckHistoryEntry(doc, QString::fromUtf8(bytes.left(512)));
    return 0;
}
