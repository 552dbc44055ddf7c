#include "web/servicepages.h"

#include "core/textutil.h"

bool IsSignedInPage(const QString& text)
{
    return ContainsText(text, QStringLiteral("/logout.asp?"));
}
