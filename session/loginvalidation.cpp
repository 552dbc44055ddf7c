/*
 * Checks a user name and password before they are used, stopping at the first failed check and
 * showing its error box through the prompts. A blank user name gets the e-mail message, not a
 * message of its own.
 */
#include "session/loginvalidation.h"

#include "core/iprompts.h"
#include "core/textutil.h"
#include "core/translate.h"

bool IsValidEmail(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at < 0)
        return false;
    const QString local = TrimControl(text.left(at));
    const QString domain = TrimControl(text.mid(at + 1));
    return !local.isEmpty() && !domain.isEmpty() && domain.contains(QLatin1Char('.'));
}

bool ValidateLogin(IPrompts& prompts, const QString& userName, const QString& password)
{
    const QString badEmail = Tr("Please enter a valid email address");
    // The user name is checked for blankness before the password, and the full e-mail check comes
    // last, so a blank password is reported before a malformed address.
    if (TrimControl(userName).isEmpty()) {
        prompts.ShowMessageBox(badEmail, IPrompts::mkError, false);
        return false;
    }
    if (TrimControl(password).isEmpty()) {
        prompts.ShowMessageBox(Tr("Please enter a valid password"), IPrompts::mkError, false);
        return false;
    }
    if (IsValidEmail(userName))
        return true;
    prompts.ShowMessageBox(badEmail, IPrompts::mkError, false);
    return false;
}
