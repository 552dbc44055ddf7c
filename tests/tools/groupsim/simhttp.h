#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A small blocking HTTP client for the emulator's tests: no cookie store,
// no redirects followed, so every answer is seen as the server gave it.
namespace simhttp {

struct Reply
{
    bool ok = false; ///< a complete answer arrived
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QString location;
    QStringList setCookies;
    int pieces = 0; ///< how many reads delivered the body

    QString text() const { return QString::fromUtf8(body); }
};

struct Request
{
    QString cookies; ///< the Cookie header, "a=b; c=d"
    QString referer;
    int readTimeoutSeconds = 10;
};

Reply Get(const QString& url, const Request& request = {});
Reply PostForm(const QString& url, const QByteArray& form, const Request& request = {});

// href and src values of the page, in document order, with the character
// references our pages use decoded.
QStringList Hrefs(const QString& html);
QStringList ImageSources(const QString& html);
// The value of a named hidden field of a form.
QString FieldValue(const QString& html, const QString& name);
// "name=value" of a Set-Cookie header, without its attributes.
QString CookiePair(const QString& setCookie);

} // namespace simhttp
