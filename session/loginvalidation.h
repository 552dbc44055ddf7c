#pragma once

#include <QString>

class IPrompts;

// The checks of a user name and password before they are used or stored.
// Main thread (ValidateLogin shows its error box through the prompts).

// A local part and a domain part around the first "@", both non-empty after
// trimming codes 0 to 32, and a "." in the domain part.
bool IsValidEmail(const QString& text);

// True when the user name is a valid e-mail address and the password is not
// blank; otherwise shows the matching error box and returns false.
bool ValidateLogin(IPrompts& prompts, const QString& userName, const QString& password);
