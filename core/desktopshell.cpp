/*
 * Hands a target to the desktop: absolute paths become file URLs, and other text is read as a
 * typed address.
 */
#include "core/ishell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool DesktopShell::Open(const QString& target)
{
    const QUrl url =
        QFileInfo(target).isAbsolute() ? QUrl::fromLocalFile(target) : QUrl::fromUserInput(target);
    return QDesktopServices::openUrl(url);
}
