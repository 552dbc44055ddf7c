#pragma once

#include <QString>

struct TFetchResult;

// What the service's pages show of themselves. Each rule names the element
// of the service's pages it relies on; nothing here may rest on markup the
// service does not promise (a page's layout, its wording, a sign-out button
// on every page).

// The page a sign-in lands on carries the service's sign-out address
// ("/logout.asp?"); a refused sign-in lands on a page without it. The
// landing page is the only page that promise covers.
bool IsSignedInPage(const QString& text);

// The sign-in page shows a form with the fields "login" and "passwd": a page
// of the group that comes back as that form means the session is gone.
bool IsSignInFormPage(const QString& text);

// The adult-content warning the service shows before a group's pages: its
// address holds kAdultWarning, and it carries the consent box "cbConsent" and
// the agreement script.
inline const QString kAdultWarning = QStringLiteral("/acwarning.msnw?");
inline const QString kAdultAgreeScript = QStringLiteral("javascript:iagree(document.adultcontent)");
bool IsAdultWarningPage(const QString& text);

// Why a page read directly is recognisably not the page that was asked for.
enum TPageFault
{
    pfNone,         ///< taken as the page asked for, even when it lists nothing
    pfFailed,       ///< an HTTP error or a broken transfer
    pfEmpty,        ///< an answer without a body
    pfSignInForm,   ///< the session is gone
    pfAdultWarning, ///< the consent did not take
};

// A page is what was asked for unless it is one of the faults above. A page
// of the service that lists nothing is an empty list, not a fault.
TPageFault RecognisePageFault(const TFetchResult& page);
QString PageFaultText(TPageFault fault);
