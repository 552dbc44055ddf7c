/*
 * Turns user actions into desktop requests: a mail link built from text, and opening a folder
 * through IShell, with a missing folder reported through IPrompts.
 */
#include "ui/tshelllinks.h"

#include "core/iprompts.h"
#include "core/ishell.h"

#include <QFileInfo>
#include <QUrl>

QString MailLink(const QString& address, const QString& subject, const QString& body)
{
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") +
           QString::fromLatin1(QUrl::toPercentEncoding(subject)) + QStringLiteral("&body=") +
           QString::fromLatin1(QUrl::toPercentEncoding(body));
}

void OpenFolderOrWarn(IShell& shell, IPrompts& prompts, const QString& folder,
                      const QString& warning)
{
    // isDir is false both for a missing path and for a plain file, so either case gets the
    // warning.
    if (QFileInfo(folder).isDir())
        OpenOrSay(shell, prompts, folder);
    else
        prompts.ShowMessageBox(warning, IPrompts::mkWarning, false);
}
