#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>

#include <optional>

// One cookie of the shared cookie store, in the terms both sides of the
// mirror understand: the browser engine's QNetworkCookie and libcurl's
// Netscape cookie lines. A plain value; any thread.
struct TCookie
{
    // The host the cookie belongs to. A leading "." makes it a domain cookie
    // that is sent to sub-domains too; without it the cookie is host-only.
    QString domain;
    QString path = QStringLiteral("/");
    QString name;
    QString value;
    // Invalid for a session cookie, which ends with the browser session.
    QDateTime expires;
    bool secure = false;
    bool httpOnly = false;

    bool IsSession() const { return !expires.isValid(); }
    bool operator==(const TCookie& other) const = default;

    QNetworkCookie ToNetworkCookie() const;
    // The address a browser takes the cookie from: its host (a domain
    // cookie's without the leading dot) and path, on http or https.
    QUrl Origin() const;
    // A cookie of the browser engine; an empty domain takes the host of origin.
    static TCookie FromNetworkCookie(const QNetworkCookie& cookie, const QString& originHost = {});

    // One line of libcurl's cookie list ("#HttpOnly_" prefix, tab-separated fields).
    QByteArray ToNetscapeLine() const;
    static std::optional<TCookie> FromNetscapeLine(const QByteArray& line);
};
