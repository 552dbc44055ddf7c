#include "viewer/probefiletype.h"

#include "viewer/intakerules.h"
#include "viewer/jpegcodec.h"
#include "viewer/pngcheck.h"
#include "viewer/signatureprobe.h"

#include <QFile>

namespace {

// The probed extension, unless the file's own already names that format in
// another letter case: a camera's "IMG_0001.JPG" keeps its name, since on a
// file system that tells cases apart the rename would make it another file.
QString Unless(const QString& own, const QString& probed)
{
    return own.compare(probed, Qt::CaseInsensitive) == 0 ? own : probed;
}

} // namespace

QString ProbeFileType(const QString& path)
{
    const QString own = intake::FileExtension(path);
    if (jpegcodec::IsJpeg(path))
        return Unless(own, QStringLiteral(".jpg"));
    if (pngcheck::IsPng(path))
        return Unless(own, QStringLiteral(".png"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return own;
    const std::optional<signatureprobe::TFormat> format =
        signatureprobe::Probe(file.read(signatureprobe::kHeadSize));
    if (!format || format->extensions.contains(own, Qt::CaseInsensitive))
        return own;
    return format->extensions.constFirst();
}
