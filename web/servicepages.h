#pragma once

#include <QString>

// What the service's pages show of themselves.

// A page the service shows a signed-in visitor: it carries the service's
// sign-out address ("/logout.asp?"), ignoring case. A page that lists nothing
// is believed empty only when it is one: an empty answer or an outage notice
// in its place is not an empty list.
bool IsSignedInPage(const QString& text);

// The adult-content warning the service shows before a group's pages: its
// address holds kAdultWarning, and its text calls the agreement script.
inline const QString kAdultWarning = QStringLiteral("/acwarning.msnw?");
inline const QString kAdultAgreeScript = QStringLiteral("javascript:iagree(document.adultcontent)");
bool IsAdultWarningPage(const QString& text);
