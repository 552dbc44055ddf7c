#include "web/servicepages.h"

#include "core/textutil.h"

bool IsSignedInPage(const QString& text)
{
    return ContainsText(text, QStringLiteral("/logout.asp?"));
}

bool IsAdultWarningPage(const QString& text)
{
    // The page text may carry the call without its scheme, as an onclick.
    return ContainsText(text, QStringLiteral("iagree(document.adultcontent)"));
}
