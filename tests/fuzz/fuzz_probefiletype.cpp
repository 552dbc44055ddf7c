// The viewer's content probe and its decoders: any file Harvella saves goes
// through ProbeFileType (libjpeg, the PNG check with zlib, the signature
// tests), and the pictures it shows through the JPEG decoder and the animated
// cursor reader. The probe answers the file's own extension or one it knows;
// decoded pictures stay within the pixel limit.

#include "tests/fuzz/fuzzcheck.h"
#include "viewer/anicursor.h"
#include "viewer/jpegcodec.h"
#include "viewer/pixellimit.h"
#include "viewer/probefiletype.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdint>
#include <unistd.h>

namespace {

const QStringList kKnown = {QStringLiteral(".bin"), QStringLiteral(".jpg"), QStringLiteral(".png"),
                            QStringLiteral(".tif"), QStringLiteral(".cel"), QStringLiteral(".eps"),
                            QStringLiteral(".pcd"), QStringLiteral(".pcx"), QStringLiteral(".pbm"),
                            QStringLiteral(".pgm"), QStringLiteral(".ppm"), QStringLiteral(".psd"),
                            QStringLiteral(".psp"), QStringLiteral(".sgi")};

QString InputPath()
{
    static const QString path =
        QDir::tempPath() + QStringLiteral("/fuzz-probe-%1.bin").arg(::getpid());
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(InputPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            return 0;
    }
    FUZZ_CHECK(kKnown.contains(ProbeFileType(InputPath())));
    const jpegcodec::TDecoded decoded = jpegcodec::Decode(InputPath(), QSize(64, 64));
    if (!decoded.image.isNull())
        FUZZ_CHECK(WithinPixelLimit(decoded.naturalSize.width(), decoded.naturalSize.height()));
    if (const auto cursor = anicursor::Parse(bytes)) {
        FUZZ_CHECK(cursor->frames.size() <= anicursor::kMaxFrames);
        FUZZ_CHECK(cursor->steps.size() == cursor->delaysMs.size());
        for (int step : cursor->steps)
            FUZZ_CHECK(step >= 0 && step < cursor->frames.size());
    }
    QFile::remove(InputPath());
    return 0;
}
