#include "web/tcookie.h"

#include <QList>

namespace {

const QByteArray kHttpOnlyPrefix = QByteArrayLiteral("#HttpOnly_");

// Tabs and line breaks would split the line libcurl reads; no valid cookie
// holds them, so they are dropped rather than escaped.
QByteArray Field(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\t', "").replace('\r', "").replace('\n', "");
    return bytes;
}

QByteArray Flag(bool on)
{
    return on ? QByteArrayLiteral("TRUE") : QByteArrayLiteral("FALSE");
}

} // namespace

QNetworkCookie TCookie::ToNetworkCookie() const
{
    QNetworkCookie cookie(name.toUtf8(), value.toUtf8());
    cookie.setDomain(domain);
    cookie.setPath(path);
    cookie.setSecure(secure);
    cookie.setHttpOnly(httpOnly);
    if (!IsSession())
        cookie.setExpirationDate(expires);
    return cookie;
}

TCookie TCookie::FromNetworkCookie(const QNetworkCookie& cookie, const QString& originHost)
{
    TCookie result;
    result.domain = cookie.domain().isEmpty() ? originHost : cookie.domain();
    result.path = cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path();
    result.name = QString::fromUtf8(cookie.name());
    result.value = QString::fromUtf8(cookie.value());
    if (!cookie.isSessionCookie())
        result.expires = cookie.expirationDate().toUTC();
    result.secure = cookie.isSecure();
    result.httpOnly = cookie.isHttpOnly();
    return result;
}

QByteArray TCookie::ToNetscapeLine() const
{
    const bool domainCookie = domain.startsWith(QLatin1Char('.'));
    // libcurl reads 0 as "no expiry"; a cookie that expired at the epoch must
    // still count as expired, so it becomes 1.
    const qint64 expiry = IsSession() ? 0 : qMax<qint64>(1, expires.toSecsSinceEpoch());
    // A path of nothing but dropped characters is the root too: an empty
    // field would read back differently (and libcurl skips empty fields).
    QByteArray pathField = Field(path);
    if (pathField.isEmpty())
        pathField = QByteArrayLiteral("/");
    QByteArrayList fields;
    fields << (httpOnly ? kHttpOnlyPrefix : QByteArray()) + Field(domain) << Flag(domainCookie)
           << pathField << Flag(secure) << QByteArray::number(expiry) << Field(name)
           << Field(value);
    return fields.join('\t');
}

std::optional<TCookie> TCookie::FromNetscapeLine(const QByteArray& line)
{
    QByteArray text = line;
    TCookie cookie;
    if (text.startsWith(kHttpOnlyPrefix)) {
        cookie.httpOnly = true;
        text.remove(0, kHttpOnlyPrefix.size());
    } else if (text.startsWith('#')) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = text.split('\t');
    if (fields.size() < 6)
        return std::nullopt;
    cookie.domain = QString::fromUtf8(fields[0]);
    const bool domainCookie = fields[1] == "TRUE";
    if (domainCookie && !cookie.domain.startsWith(QLatin1Char('.')))
        cookie.domain.prepend(QLatin1Char('.'));
    cookie.path = QString::fromUtf8(fields[2]);
    cookie.secure = fields[3] == "TRUE";
    bool ok = false;
    const qint64 expiry = fields[4].toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    if (expiry != 0)
        cookie.expires = QDateTime::fromSecsSinceEpoch(expiry, Qt::UTC);
    cookie.name = QString::fromUtf8(fields[5]);
    cookie.value = fields.size() > 6 ? QString::fromUtf8(fields[6]) : QString();
    return cookie;
}

QUrl TCookie::Origin() const
{
    QString host = domain;
    if (host.startsWith(QLatin1Char('.')))
        host.remove(0, 1);
    QUrl origin;
    origin.setScheme(secure ? QStringLiteral("https") : QStringLiteral("http"));
    origin.setHost(host);
    origin.setPath(path.isEmpty() ? QStringLiteral("/") : path);
    return origin;
}
