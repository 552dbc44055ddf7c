/*
 * Reads a file's first and last bytes for the in-memory rule, which picks its end check by how the
 * head starts; a head it does not know passes.
 */
#include "web/pictureend.h"

#include <QByteArrayView>
#include <QFile>

namespace pictureend {

bool EndsAsItsFormatEnds(const QByteArray& head, const QByteArray& tail)
{
    if (head.startsWith("\xFF\xD8\xFF"))
        return tail.contains("\xFF\xD9");
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return tail.endsWith(QByteArrayView("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
    return true;
}

bool FileEndsAsItsFormatEnds(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(kHeadBytes);
    // Clamped at 0, so a 300-byte file is read whole as its tail, and a 5000-byte file is read
    // from byte 3976.
    file.seek(qMax<qint64>(0, file.size() - kTailBytes));
    return EndsAsItsFormatEnds(head, file.read(kTailBytes));
}

} // namespace pictureend
