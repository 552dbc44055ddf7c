#include "viewer/probefiletype.h"

#include "viewer/intakerules.h"
#include "viewer/jpegcodec.h"
#include "viewer/pngcheck.h"
#include "viewer/signatureprobe.h"

#include <QFile>

QString ProbeFileType(const QString& path)
{
    const QString own = intake::FileExtension(path);
    if (jpegcodec::IsJpeg(path))
        return QStringLiteral(".jpg");
    if (pngcheck::IsPng(path))
        return QStringLiteral(".png");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return own;
    const std::optional<signatureprobe::Format> format =
        signatureprobe::Probe(file.read(signatureprobe::kHeadSize));
    if (!format || format->extensions.contains(own, Qt::CaseInsensitive))
        return own;
    return format->extensions.constFirst();
}
