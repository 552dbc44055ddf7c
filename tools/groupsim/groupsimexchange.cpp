/*
 * Carries one request's decoded fields and the answer being built; lookups scan params in order,
 * and the answer helpers append headers.
 */
#include "tools/groupsim/groupsimexchange.h"

// A missing name gives an empty QString, the same as an empty value; hasParam tells the two apart.
QString GroupSimIncoming::param(const QString& name) const
{
    for (const auto& [key, value] : params) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool GroupSimIncoming::hasParam(const QString& name) const
{
    for (const auto& pair : params) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void GroupSimAnswer::redirect(const QString& location)
{
    status = 302;
    // The location is HTML-escaped in the body but sent unescaped in the header.
    headers.append({QByteArrayLiteral("Location"), location.toUtf8()});
    body = QByteArrayLiteral("<html><body>Object moved to <a href=\"") +
           location.toHtmlEscaped().toUtf8() + QByteArrayLiteral("\">here</a>.</body></html>");
}

void GroupSimAnswer::setCookie(const QString& cookie)
{
    headers.append({QByteArrayLiteral("Set-Cookie"), cookie.toUtf8()});
}
