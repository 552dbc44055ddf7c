#include "viewer/probefiletype.h"

#include "viewer/intakerules.h"
#include "viewer/jpegcodec.h"
#include "viewer/pngcheck.h"
#include "viewer/signatureprobe.h"

#include <QFile>

namespace {

// The probed extension, unless the file's own already names that format in
// any spelling: a camera's "IMG_0001.JPG" and a saved "tree.jpeg" keep their
// names. A file of the archive renamed would leave its record naming a file
// that is gone, and on a file system that tells cases apart the rename would
// make it another file.
QString Unless(const QString& own, const QStringList& spellings)
{
    return spellings.contains(own, Qt::CaseInsensitive) ? own : spellings.constFirst();
}

} // namespace

QString ProbeFileType(const QString& path)
{
    const QString own = intake::FileExtension(path);
    if (jpegcodec::IsJpeg(path))
        return Unless(own, {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".jpe"),
                            QStringLiteral(".jfif")});
    if (pngcheck::IsPng(path))
        return Unless(own, {QStringLiteral(".png")});
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return own;
    const std::optional<signatureprobe::TFormat> format =
        signatureprobe::Probe(file.read(signatureprobe::kHeadSize));
    if (!format || format->extensions.contains(own, Qt::CaseInsensitive))
        return own;
    return format->extensions.constFirst();
}
