#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// One request as the site logic sees it, free of the HTTP library.
struct GroupSimIncoming
{
    bool passport = false; ///< addressed to the Passport host
    QString method;
    QString target;                            ///< path and query as sent
    QString path;                              ///< the raw (still encoded) path of the target
    QList<std::pair<QString, QString>> params; ///< query and form fields, decoded
    QHash<QString, QString> cookies;

    // The first parameter of that name, compared ignoring case.
    QString param(const QString& name) const;
    bool hasParam(const QString& name) const;
};

// The site's answer before faults are applied to it.
struct GroupSimAnswer
{
    int status = 200;
    QByteArray contentType = QByteArrayLiteral("text/html; charset=utf-8");
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool imagePath = false;           ///< the request asked for a picture file
    std::optional<QString> imageName; ///< set when a picture is served
    bool sessionValid = false;

    void redirect(const QString& location);
    void setCookie(const QString& cookie);
};
