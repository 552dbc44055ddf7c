/*
 * Recognises service pages by fixed markers: a cheap substring test first, then the HTML reader's
 * input names where a form must be confirmed. RecognisePageFault applies the checks in a fixed
 * order, and PageFaultText names each outcome for messages.
 */
#include "web/servicepages.h"

#include "core/textutil.h"
#include "web/iwebaccess.h"
#include "web/thtmlreader.h"

bool IsSignedInPage(const QString& text)
{
    return ContainsText(text, QStringLiteral("/logout.asp?"));
}

bool IsSignInFormPage(const QString& text)
{
    // Cheap look first: most pages never mention the field names at all.
    if (!ContainsText(text, QStringLiteral("passwd")))
        return false;
    // Both fields must be found among the page's inputs; a page with only one of them is not the
    // sign-in form.
    bool login = false;
    bool password = false;
    for (const QString& name : THtmlReader::InputNames(text)) {
        login = login || SameText(name, QStringLiteral("login"));
        password = password || SameText(name, QStringLiteral("passwd"));
    }
    return login && password;
}

bool IsAdultWarningPage(const QString& text)
{
    // The page text may carry the call without its scheme, as an onclick.
    if (ContainsText(text, QStringLiteral("iagree(document.adultcontent)")))
        return true;
    if (!ContainsText(text, QStringLiteral("cbConsent")))
        return false;
    // A mere mention of cbConsent in the text is not enough; only an input of that name counts.
    for (const QString& name : THtmlReader::InputNames(text))
        if (SameText(name, QStringLiteral("cbConsent")))
            return true;
    return false;
}

TPageFault RecognisePageFault(const TFetchResult& page)
{
    // A failed transfer is reported first, even when its text looks like a form; a blank or
    // whitespace-only body counts as empty before any marker is sought.
    if (!page.ok)
        return pfFailed;
    if (page.text.trimmed().isEmpty())
        return pfEmpty;
    if (IsSignInFormPage(page.text))
        return pfSignInForm;
    if (IsAdultWarningPage(page.text))
        return pfAdultWarning;
    return pfNone;
}

QString PageFaultText(TPageFault fault)
{
    switch (fault) {
    case pfNone:
        return QStringLiteral("the page");
    case pfFailed:
        return QStringLiteral("a failed transfer");
    case pfEmpty:
        return QStringLiteral("an empty answer");
    case pfSignInForm:
        return QStringLiteral("the sign-in form");
    case pfAdultWarning:
        return QStringLiteral("the adult-content warning");
    }
    // Reached only for a value outside the enum.
    return {};
}
