#include "core/tdesktopshell.h"
#include "core/iprompts.h"
#include "core/ishell.h"
#include "core/translate.h"

#include <QDesktopServices>
#include <QDir>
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

QString CouldNotOpenText(const QString& target)
{
    const QString shown =
        QFileInfo(target).isAbsolute() ? QDir::toNativeSeparators(target) : target;
    return FormatText(Tr("Could not open: %s"), {shown});
}

bool OpenOrSay(IShell& shell, IPrompts& prompts, const QString& target)
{
    if (shell.Open(target))
        return true;
    prompts.ShowMessageBox(CouldNotOpenText(target), IPrompts::mkError, false);
    return false;
}
