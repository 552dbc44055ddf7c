/*
 * Renders every HTML page of the emulated groups service and its sign-in host as UTF-8 bytes. Each
 * page method assembles a body string from anchor() and esc() pieces, puts signedInHeader() or
 * header() in front, and wraps the result with document(). The URL builder in m_urls supplies
 * absolute addresses. Several pages also add relative, root-relative, differently cased, off-host
 * and script links to the same targets. The sign-out form appears only when the constructor's
 * signOutEverywhere flag is set, and the static error pages need no instance.
 */
#include "tools/groupsim/groupsimpages.h"

#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

QString esc(const QString& text)
{
    // toHtmlEscaped turns &, <, > and " into entities, so the result fits both text and
    // double-quoted attribute values.
    return text.toHtmlEscaped();
}

QString anchor(const QString& href, const QString& text)
{
    // Both the address and the text are escaped here, so callers pass them raw.
    return QLatin1String("<a href=\"") + esc(href) + QLatin1String("\">") + esc(text) +
           QLatin1String("</a>");
}

QString queryValue(const QString& text)
{
    // Percent-encodes everything outside the unreserved set, so a whole address such as the base
    // can travel as one query value; the output is ASCII, hence Latin-1.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString number(qsizetype value)
{
    return QString::number(value);
}

} // namespace

// Stores the URL builder, the sign-in address linked from signed-out pages, the host of the
// Passport sign-out links, and whether signed-in pages carry a sign-out form.
GroupSimPages::GroupSimPages(GroupSimUrls urls, QString signInAddress, QString logoutHost,
                             bool signOutEverywhere)
    : m_urls(std::move(urls)), m_signIn(std::move(signInAddress)),
      m_logoutHost(std::move(logoutHost)), m_signOutEverywhere(signOutEverywhere)
{
}

QByteArray GroupSimPages::document(const QString& title, const QString& body) const
{
    // Only the title is escaped: the body is inserted verbatim, so every caller must escape its
    // own text.
    return (QLatin1String("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>") +
            esc(title) + QLatin1String("</title></head>\n<body>\n") + body +
            QLatin1String("\n</body></html>\n"))
        .toUtf8();
}

QString GroupSimPages::header() const
{
    // Used as it is for signed-out pages, and also for signed-in ones when m_signOutEverywhere is
    // false.
    return QLatin1String("<div class=\"hdr\"><img src=\"/i/logo.png\" alt=\"MSN Groups\"> ") +
           anchor(m_urls.base(), QStringLiteral("Home")) + QLatin1String(" | ") +
           anchor(m_urls.myGroups(), QStringLiteral("My Groups")) + QLatin1String("</div>\n");
}

QString GroupSimPages::signedInHeader() const
{
    // The sign-out is a button, so that its address is in the page without
    // being one more link for a reader of the page's links to drop.
    if (!m_signOutEverywhere)
        return header();
    const QString base = m_urls.base();
    // The form action is built from the base with its percent-encoded copy as ru, then escaped for
    // the attribute.
    return header() + QLatin1String("<form method=\"post\" action=\"") +
           esc(base + QLatin1String("logout.asp?ru=") + queryValue(base)) +
           QLatin1String("\"><input type=\"submit\" value=\"Sign Out\"></form>\n");
}

QStringList GroupSimPages::logoutLinks() const
{
    // The links always use plain http on m_logoutHost and return to the encoded base address.
    const QString prefix = QLatin1String("http://") + m_logoutHost + QLatin1String("/logout.srf?");
    const QString back = queryValue(m_urls.base());
    // The two variants differ only in the lc parameter; pages use first() and last() so that both
    // appear.
    return {prefix + QLatin1String("id=2&lc=1033&ru=") + back,
            prefix + QLatin1String("id=2&ru=") + back};
}

QByteArray GroupSimPages::home(const QString& signedInLogin) const
{
    QString body =
        QLatin1String("<div class=\"hdr\"><img src=\"/i/logo.png\" alt=\"MSN Groups\"> ") +
        anchor(logoutLinks().first(), QStringLiteral("Passport Sign Out")) +
        QLatin1String("</div>\n<h1>MSN Groups</h1>\n");
    // An empty login means signed out and shows the sign-in link; otherwise the page shows the
    // escaped name and the logout.asp link.
    if (signedInLogin.isEmpty()) {
        body += QLatin1String("<p>You are not signed in. ") +
                anchor(m_signIn, QStringLiteral("Sign In")) + QLatin1String("</p>\n");
    } else {
        body += QLatin1String("<p>Welcome, ") + esc(signedInLogin) + QLatin1String(". ") +
                anchor(m_urls.base() + QLatin1String("logout.asp?ru=") + queryValue(m_urls.base()),
                       QStringLiteral("Sign Out")) +
                QLatin1String("</p>\n");
    }
    body += QLatin1String("<p>") + anchor(m_urls.myGroups(), QStringLiteral("My Groups")) +
            QLatin1String("</p>\n<p class=\"ftr\">") +
            anchor(logoutLinks().last(), QStringLiteral("Sign out of .NET Passport")) +
            QLatin1String("</p>");
    return document(QStringLiteral("MSN Groups"), body);
}

QByteArray GroupSimPages::signIn(const QString& nonce, const QString& message) const
{
    // The button is of type button, so the form is sent only through SubmitLogin, which fills PPFT
    // with the nonce prefixed by js:; a post made without the script leaves PPFT empty.
    QString body = QLatin1String("<script type=\"text/javascript\">\n"
                                 "function SubmitLogin(form) {\n"
                                 "  form.PPFT.value = \"js:\" + form.PPSX.value;\n"
                                 "  form.submit();\n"
                                 "}\n"
                                 "</script>\n<h1>Sign in with your .NET Passport</h1>\n");
    body += QLatin1String("<p>") +
            anchor(logoutLinks().first(), QStringLiteral("Not you? Sign out")) +
            QLatin1String("</p>\n");
    if (!message.isEmpty())
        body += QLatin1String("<p class=\"err\">") + esc(message) + QLatin1String("</p>\n");
    // The nonce is placed escaped in PPSX, and the login and passwd fields start empty.
    body += QLatin1String("<form name=\"f1\" method=\"post\" action=\"/ppsecure/post.srf\">\n"
                          "<input type=\"hidden\" name=\"PPSX\" value=\"") +
            esc(nonce) +
            QLatin1String("\">\n<input type=\"hidden\" name=\"PPFT\" value=\"\">\n"
                          "E-mail address: <input type=\"text\" name=\"login\" value=\"\"><br>\n"
                          "Password: <input type=\"password\" name=\"passwd\" value=\"\"><br>\n"
                          "<input type=\"button\" name=\"submit1\" value=\"Sign In\" "
                          "onclick=\"SubmitLogin(this.form)\">\n</form>\n<p>") +
            anchor(logoutLinks().last(), QStringLiteral("Sign out")) + QLatin1String("</p>");
    return document(QStringLiteral("Sign In"), body);
}

QByteArray GroupSimPages::passportLanding() const
{
    // Escaped once and reused for both the refresh target and the Continue link; the refresh fires
    // at once.
    const QString base = esc(m_urls.base());
    return document(QStringLiteral("Signing in"),
                    QLatin1String("<meta http-equiv=\"refresh\" content=\"0; URL=") + base +
                        QLatin1String("\">\n<p>Signing in... <a href=\"") + base +
                        QLatin1String("\">Continue</a></p>"));
}

QByteArray GroupSimPages::signedOut() const
{
    return document(QStringLiteral("Signed out"),
                    header() + QLatin1String("<p>You have signed out. ") +
                        anchor(m_signIn, QStringLiteral("Sign In")) + QLatin1String("</p>"));
}

QByteArray GroupSimPages::myGroups(const QList<const GroupSimGroup*>& groups) const
{
    const QString base = m_urls.base();
    const QString host = base.mid(base.indexOf(QLatin1String("://")) + 3);
    const QString port = host.section(QLatin1Char(':'), 1).section(QLatin1Char('/'), 0, 0);
    QString body = signedInHeader() + QLatin1String("<h1>My Groups</h1>\n<ul>\n");
    for (const GroupSimGroup* group : groups) {
        // Each group's home address appears in five forms: bare, with a trailing slash, the
        // messages and del_favorite paths, and a jsessionid path parameter.
        const QString home = m_urls.group(*group);
        body += QLatin1String("<li>") + anchor(home, group->name) + QLatin1String(" (") +
                anchor(home + QLatin1Char('/'), QStringLiteral("open")) + QLatin1String(", ") +
                anchor(home + QLatin1String("/messages.msnw"), QStringLiteral("messages")) +
                QLatin1String(", ") +
                anchor(home + QLatin1String("/del_favorite"), QStringLiteral("remove favourite")) +
                QLatin1String(", ") +
                anchor(home + QLatin1String(";jsessionid=7"), QStringLiteral("session")) +
                QLatin1String(")</li>\n");
    }
    // The footer mixes absolute, root-relative and relative links, another host on the same port,
    // https on the same host and path (host keeps its trailing slash), a javascript: URL and a
    // create-group step.
    body +=
        QLatin1String("</ul>\n<p>") + anchor(base + QLatin1String("Home"), QStringLiteral("Home")) +
        QLatin1String(" | ") + anchor(base + QLatin1String("search"), QStringLiteral("Search")) +
        QLatin1String(" | ") + anchor(base + QLatin1String("contact"), QStringLiteral("Contact")) +
        QLatin1String(" | ") + anchor(QStringLiteral("/Home"), QStringLiteral("Start")) +
        QLatin1String(" | ") + anchor(QStringLiteral("search"), QStringLiteral("Find")) +
        QLatin1String(" | ") + anchor(QStringLiteral("/mygroups"), QStringLiteral("Refresh")) +
        QLatin1String("</p>\n<p>") +
        anchor(QLatin1String("http://127.0.0.3:") + port + QLatin1String("/OtherCommunity"),
               QStringLiteral("Partner community")) +
        QLatin1String(" | ") +
        anchor(QLatin1String("https://") + host + QLatin1String("SecureGroup"),
               QStringLiteral("Secure group")) +
        QLatin1String(" | ") +
        anchor(QLatin1String("javascript:window.open('") + base + QLatin1String("Popup')"),
               QStringLiteral("Chat")) +
        QLatin1String(" | ") +
        anchor(base + QLatin1String("creategroup.msnw?step=1"), QStringLiteral("Create a group")) +
        QLatin1String("</p>");
    return document(QStringLiteral("My Groups"), body);
}

QByteArray GroupSimPages::group(const GroupSimGroup& group) const
{
    // group.name is escaped here in the heading and by document() in the title.
    const QString body =
        signedInHeader() + QLatin1String("<h1>") + esc(group.name) +
        QLatin1String("</h1>\n<p>Welcome to the group.</p>\n<p>") +
        anchor(m_urls.pictures(group), QStringLiteral("Pictures")) + QLatin1String(" | ") +
        anchor(m_urls.group(group) + QLatin1String("/messages.msnw"), QStringLiteral("Messages")) +
        QLatin1String("</p>");
    return document(group.name, body);
}

QByteArray GroupSimPages::adultWarning(const GroupSimGroup& group,
                                       const QString& returnAddress) const
{
    // The I Agree link runs iagree, which navigates to acconsent.msnw with agree=1 and the encoded
    // ru only when the box is ticked, and otherwise writes a message into acmsg; submitting the
    // form directly sends no agree field.
    const QString body =
        signedInHeader() + QLatin1String("<h1>Adult content</h1>\n<p>The group ") +
        esc(group.name) +
        QLatin1String(" may contain material for adults only.</p>\n"
                      "<script type=\"text/javascript\">\n"
                      "function iagree(form) {\n"
                      "  if (!form.cbConsent.checked) {\n"
                      "    document.getElementById(\"acmsg\").textContent = "
                      "\"Please tick the box to go on.\";\n"
                      "    return false;\n"
                      "  }\n"
                      "  window.location.href = \"/acconsent.msnw?agree=1&ru=\" + "
                      "encodeURIComponent(form.ru.value);\n"
                      "  return true;\n"
                      "}\n"
                      "</script>\n"
                      "<form name=\"adultcontent\" method=\"get\" action=\"/acconsent.msnw\">\n"
                      "<input type=\"hidden\" name=\"ru\" value=\"") +
        esc(returnAddress) +
        QLatin1String(
            "\">\n<input type=\"checkbox\" name=\"cbConsent\" id=\"cbConsent\" value=\"1\">"
            " I am 18 years or older and agree to view adult content.<br>\n"
            "<a href=\"javascript:iagree(document.adultcontent)\">I Agree</a> ") +
        anchor(m_urls.base(), QStringLiteral("I Disagree")) +
        QLatin1String("\n</form>\n<p id=\"acmsg\"></p>");
    return document(QStringLiteral("Adult content warning"), body);
}

QByteArray GroupSimPages::pictureList(const GroupSimGroup& group, int page) const
{
    QString body = signedInHeader() + QLatin1String("<h1>Pictures of ") + esc(group.name) +
                   QLatin1String("</h1>\n<p>") +
                   anchor(m_urls.shoebox(group), QStringLiteral("All pictures")) +
                   QLatin1String("</p>\n<ul>\n");
    // albumsOnListPage decides which albums this page lists; the count shown comes from each
    // album's full photo list.
    const QList<GroupSimAlbum> albums = group.albumsOnListPage(page);
    for (qsizetype i = 0; i < albums.size(); ++i) {
        const GroupSimAlbum& album = albums.at(i);
        const QString absolute = m_urls.albumLink(group, album);
        // Every other album is linked relatively, as the service mixed both.
        const QString link = i % 2 == 0 ? absolute
                                        : GroupSimUrls::AlbumSegment(album) +
                                              QLatin1String("?albumlist=") + number(album.id);
        // Even positions link absolutely and odd ones relative to the group folder with an
        // albumlist query, so position 1 gets its segment plus ?albumlist= and its id; the
        // thumbnail always uses the absolute address.
        body += QLatin1String("<li><a href=\"") + esc(absolute) +
                QLatin1String("\"><img src=\"/i/thumb.png\" alt=\"\"></a> ") +
                anchor(link, album.name) + QLatin1String(" (") + number(album.photos.size()) +
                QLatin1String(" pictures)</li>\n");
    }
    body += QLatin1String("</ul>\n<p>Pages: ");
    // At least one page link appears, even when listPages is 0 or negative.
    const int pages = std::max(1, group.listPages);
    // Odd page numbers link absolutely under the group and even ones relatively; for example, page
    // 2 is just pictures?Page=2.
    for (int k = 1; k <= pages; ++k) {
        const QString relative = QLatin1String("pictures?Page=") + number(k);
        const QString link =
            k % 2 == 1 ? m_urls.group(group) + QLatin1Char('/') + relative : relative;
        body += anchor(link, number(k)) + QLatin1Char(' ');
    }
    // Next appears only before the last page and uses the absolute pictures address.
    if (page < pages)
        body += anchor(m_urls.pictures(group, page + 1), QStringLiteral("Next"));
    body += QLatin1String("</p>");
    return document(group.name + QLatin1String(" - Pictures"), body);
}

QByteArray GroupSimPages::albumPage(const GroupSimGroup& group, const GroupSimAlbum& album,
                                    int page) const
{
    const QString segment = GroupSimUrls::AlbumSegment(album);
    QString body = signedInHeader() + QLatin1String("<h1>") + esc(album.name) +
                   QLatin1String("</h1>\n<p>") +
                   anchor(m_urls.pictures(group), QStringLiteral("Back to the pictures")) +
                   QLatin1String("</p>\n<table><tr>\n");
    // Only this page's photos come from photosOnPage, and their order decides which link form each
    // one gets.
    const QList<GroupSimPhoto> photos = album.photosOnPage(page);
    for (qsizetype i = 0; i < photos.size(); ++i) {
        const GroupSimPhoto& photo = photos.at(i);
        const QString absolute = m_urls.photoPage(group, album, photo);
        const QString query = QLatin1String("?action=ShowPhoto&PhotoID=") + number(photo.id);
        QString second;
        // Positions cycle through three forms: 0 is absolute, 1 is relative to the current folder,
        // and 2 is root-relative from the group segment; position 4 therefore gets the relative
        // form.
        switch (i % 3) {
        case 0:
            second = absolute;
            break;
        case 1:
            second = segment + query;
            break;
        default:
            second = QLatin1Char('/') + GroupSimUrls::Segment(group.name) + QLatin1Char('/') +
                     segment + query;
            break;
        }
        body += QLatin1String("<td><a href=\"") + esc(absolute) +
                QLatin1String("\"><img src=\"/i/thumb.png\" alt=\"\"></a><br>") +
                anchor(second, photo.fileName);
        if (i == 0) {
            // The same photo once more, in other letter case.
            body += QLatin1String(" ") +
                    anchor(m_urls.group(group) + QLatin1Char('/') + segment +
                               QLatin1String("?Action=showphoto&photoid=") + number(photo.id),
                           QStringLiteral("view"));
        }
        body += QLatin1String("</td>\n");
    }
    body += QLatin1String("</tr></table>\n<p>Pages: ");
    // The parity is the reverse of pictureList: even pages link absolutely and odd ones
    // relatively.
    const int pages = album.pageCount();
    for (int k = 1; k <= pages; ++k) {
        const QString relative = segment + QLatin1String("?Page=") + number(k);
        const QString link =
            k % 2 == 0 ? m_urls.group(group) + QLatin1Char('/') + relative : relative;
        body += anchor(link, number(k)) + QLatin1Char(' ');
    }
    // Next uses albumPage for page + 1 and appears only while page is below pageCount().
    if (page < pages)
        body += anchor(m_urls.albumPage(group, album, page + 1), QStringLiteral("Next"));
    body += QLatin1String("</p>");
    return document(album.name, body);
}

QByteArray GroupSimPages::photoPage(const GroupSimGroup& group, const GroupSimAlbum& album,
                                    int photoIndex) const
{
    // photoIndex must be a valid index into the whole album's photos, not into one page's photos.
    const GroupSimPhoto& photo = album.photos.at(photoIndex);
    // The main picture sits between a 1x1 spacer and a thumbnail, so it is not the only image on
    // the page.
    QString body =
        signedInHeader() + QLatin1String("<h1>") + esc(photo.fileName) +
        QLatin1String("</h1>\n<img src=\"/i/spacer.png\" width=\"1\" height=\"1\" alt=\"\">\n"
                      "<div class=\"photo\"><img src=\"") +
        esc(m_urls.image(group, album, photo)) + QLatin1String("\" alt=\"") + esc(photo.fileName) +
        QLatin1String("\"></div>\n<p>");
    // Previous and Next follow album order across page boundaries and disappear at the first and
    // last photo.
    if (photoIndex > 0)
        body += anchor(m_urls.photoPage(group, album, album.photos.at(photoIndex - 1)),
                       QStringLiteral("Previous")) +
                QLatin1Char(' ');
    if (photoIndex + 1 < album.photos.size())
        body += anchor(m_urls.photoPage(group, album, album.photos.at(photoIndex + 1)),
                       QStringLiteral("Next")) +
                QLatin1Char(' ');
    body += anchor(m_urls.albumLink(group, album), QStringLiteral("Album")) +
            QLatin1String("</p>\n<img src=\"/i/thumb.png\" alt=\"\">");
    return document(photo.fileName, body);
}

QByteArray GroupSimPages::shoebox(const GroupSimGroup& group) const
{
    QString body = signedInHeader() + QLatin1String("<h1>All pictures of ") + esc(group.name) +
                   QLatin1String("</h1>\n<ul>\n");
    // Lists every album of the group, whatever the list pages hold.
    for (const GroupSimAlbum& album : group.albums)
        body += QLatin1String("<li>") + anchor(m_urls.albumLink(group, album), album.name) +
                QLatin1String("</li>\n");
    body += QLatin1String("</ul>");
    return document(group.name, body);
}

QByteArray GroupSimPages::help() const
{
    // Always uses the plain header, whatever m_signOutEverywhere says.
    return document(QStringLiteral("Sign-in help"),
                    header() + QLatin1String("<h1>Sign-in problems</h1>\n<p>Check the e-mail "
                                             "address and the password of your account.</p>"));
}

// Static, with no header, links or escaping, so it can be sent without a configured instance.
QByteArray GroupSimPages::NotFound()
{
    return QByteArrayLiteral("<!DOCTYPE html>\n<html><head><title>Not found</title></head>"
                             "<body><h1>The page cannot be found</h1></body></html>\n");
}

QByteArray GroupSimPages::Error(int status)
{
    // The status number is the only variable part; for example, 503 gives a heading of 503 - The
    // server had a problem.
    return QByteArrayLiteral("<!DOCTYPE html>\n<html><head><title>Error</title></head><body><h1>") +
           QByteArray::number(status) +
           QByteArrayLiteral(" - The server had a problem</h1></body></html>\n");
}

QByteArray GroupSimPages::OutageNotice()
{
    // Fixed text that names no status; the caller chooses the status it is sent with.
    return QByteArrayLiteral("<!DOCTYPE html>\n<html><head><title>Service unavailable</title>"
                             "</head><body><h1>The picture is not available right now.</h1>"
                             "<p>Please try again later.</p></body></html>\n");
}
