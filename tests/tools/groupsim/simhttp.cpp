/*
 * Minimal HTTP helpers for the group simulator. Send splits the URL into host, port and path, then
 * makes one httplib request with a fresh client, without redirects or URL encoding, adding Cookie
 * and Referer headers only when they are set. GET bodies are gathered piece by piece, with the
 * pieces counted, while POST bodies are taken whole from the result. The parsing helpers pull
 * double-quoted attribute values out of HTML with regular expressions and undo four entities.
 */
#include "tests/tools/groupsim/simhttp.h"

#include <QRegularExpression>

#include <httplib.h>

namespace simhttp {
namespace {

struct Target
{
    std::string host;
    int port = 80;
    std::string path;
};

Target Split(const QString& url)
{
    Target target;
    const QString rest = url.mid(url.indexOf(QLatin1String("://")) + 3);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString hostPort = rest.left(slash);
    target.host = hostPort.section(QLatin1Char(':'), 0, 0).toStdString();
    target.port = hostPort.section(QLatin1Char(':'), 1).toInt();
    // Without a slash, left(-1) keeps the whole rest as host and port, and the path becomes "/".
    target.path = slash < 0 ? std::string("/") : rest.mid(slash).toStdString();
    return target;
}

Reply Send(const QString& url, const Request& request, const QByteArray* form)
{
    const Target target = Split(url);
    httplib::Client client(target.host, target.port);
    // The path and query go out exactly as given.
    client.set_url_encode(false);
    // Redirects come back to the caller as a status and a Location.
    client.set_follow_location(false);
    client.set_read_timeout(request.readTimeoutSeconds, 0);
    httplib::Headers headers;
    if (!request.cookies.isEmpty())
        headers.emplace("Cookie", request.cookies.toStdString());
    if (!request.referer.isEmpty())
        headers.emplace("Referer", request.referer.toStdString());

    Reply reply;
    httplib::Result result = [&] {
        if (form)
            return client.Post(target.path, headers, form->toStdString(),
                               "application/x-www-form-urlencoded");
        // Called once for each piece received; counting the pieces lets a test tell a body sent in
        // parts from one sent at once. Returning true keeps reading.
        return client.Get(target.path, headers, [&](const char* data, size_t length) {
            reply.body.append(data, static_cast<qsizetype>(length));
            ++reply.pieces;
            return true;
        });
    }();
    // A failed connection or a read timeout leaves ok false and the other fields at their
    // defaults.
    if (result) {
        // Post has no receiver, so its body is copied from the result here.
        if (form)
            reply.body = QByteArray::fromStdString(result->body);
        reply.ok = true;
        reply.status = result->status;
        reply.contentType = QByteArray::fromStdString(result->get_header_value("Content-Type"));
        reply.location = QString::fromStdString(result->get_header_value("Location"));
        // Each Set-Cookie header becomes its own entry.
        const size_t count = result->get_header_value_count("Set-Cookie");
        for (size_t i = 0; i < count; ++i)
            reply.setCookies.append(
                QString::fromStdString(result->get_header_value("Set-Cookie", i)));
    }
    return reply;
}

QString Unescape(QString value)
{
    value.replace(QLatin1String("&quot;"), QLatin1String("\""));
    value.replace(QLatin1String("&lt;"), QLatin1String("<"));
    value.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // &amp; is replaced last, so "&amp;lt;" becomes "&lt;" and not "<".
    value.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return value;
}

QStringList AttributeValues(const QString& html, const QString& tag, const QString& attribute)
{
    // With tag a and attribute href, <a class="x" href="/p"> gives "/p"; single-quoted and
    // unquoted values are not matched.
    const QRegularExpression pattern(
        QStringLiteral("<%1\\b[^>]*\\b%2=\"([^\"]*)\"").arg(tag, attribute),
        QRegularExpression::CaseInsensitiveOption);
    QStringList values;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(html))
        values.append(Unescape(match.captured(1)));
    return values;
}

} // namespace

Reply Get(const QString& url, const Request& request)
{
    return Send(url, request, nullptr);
}

Reply PostForm(const QString& url, const QByteArray& form, const Request& request)
{
    return Send(url, request, &form);
}

QStringList Hrefs(const QString& html)
{
    return AttributeValues(html, QStringLiteral("a"), QStringLiteral("href"));
}

QStringList ImageSources(const QString& html)
{
    return AttributeValues(html, QStringLiteral("img"), QStringLiteral("src"));
}

QString FieldValue(const QString& html, const QString& name)
{
    const QRegularExpression pattern(
        QStringLiteral("<input\\b[^>]*\\bname=\"%1\"[^>]*\\bvalue=\"([^\"]*)\"").arg(name),
        QRegularExpression::CaseInsensitiveOption);
    // name must come before value inside the tag; when nothing matches, the result is an empty
    // string.
    return Unescape(pattern.match(html).captured(1));
}

QString CookiePair(const QString& setCookie)
{
    // "sid=1; Path=/" gives "sid=1".
    return setCookie.section(QLatin1Char(';'), 0, 0).trimmed();
}

} // namespace simhttp
