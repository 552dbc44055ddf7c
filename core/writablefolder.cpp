/*
 * Creates the folder and its parents, then opens a uniquely named temporary probe file inside to
 * prove writing works.
 */
#include "core/writablefolder.h"

#include <QDir>
#include <QTemporaryFile>

bool MakeWritableFolder(const QString& folder, QString* error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the save folder \"%1\".").arg(folder);
        return false;
    }
    // The probe goes away with this object, so a successful check leaves nothing behind.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".harvella-probe-XXXXXX")));
    if (!probe.open()) {
        if (error)
            *error = QStringLiteral("Cannot write into the save folder \"%1\": %2")
                         .arg(folder, probe.errorString());
        return false;
    }
    return true;
}
