/*
 * Turns a failed desktop open into one error message. Absolute paths are shown with native
 * separators and addresses as given, and the caller learns whether the open worked.
 */
#include "core/ishell.h"

#include "core/iprompts.h"
#include "core/translate.h"

#include <QDir>
#include <QFileInfo>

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
