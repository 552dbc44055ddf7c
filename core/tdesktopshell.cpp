#include "core/tdesktopshell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool TDesktopShell::Open(const QString& target)
{
    const QUrl url =
        QFileInfo(target).isAbsolute() ? QUrl::fromLocalFile(target) : QUrl::fromUserInput(target);
    // False where no program is set up for the address (Qt only writes a
    // warning on standard error then): the caller tells the person.
    return url.isValid() && QDesktopServices::openUrl(url);
}
