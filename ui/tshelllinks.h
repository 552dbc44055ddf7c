#pragma once

#include <QString>

class IPrompts;
class IShell;

// A "mailto:" link whose subject and body are percent-encoded, so an "&",
// "#" or line break in them reaches the mail program as written instead of
// cutting or changing the mail.
QString MailLink(const QString& address, const QString& subject, const QString& body);

// Opens an existing folder with the desktop's "open" action; a folder that
// does not exist is reported with a warning box and not created.
void OpenFolderOrWarn(IShell& shell, IPrompts& prompts, const QString& folder,
                      const QString& warning);
