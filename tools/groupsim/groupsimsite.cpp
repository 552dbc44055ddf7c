/*
 * Turns a parsed request into a GroupSimAnswer. On the passport host it serves the sign-in form,
 * checks the posted credentials and logs out; on the service host it serves extra files, the home
 * page, my groups, ticket landing, logout, adult warning and consent, images, and group and album
 * pages. Sign-in runs from login.srf to post.srf, which checks the nonce and password, sets the
 * passport cookie and redirects with a ticket to passport.msnw; landing() redeems the ticket for
 * the session cookie. Group pages and images pass refused() first. m_photos, built once in the
 * constructor, maps each photo id to pointers into m_community.
 */
#include "tools/groupsim/groupsimsite.h"

#include "tools/groupsim/groupsimimage.h"

#include <QUrl>

#include <utility>

namespace {

// Appended after "name=", this gives an empty value that expired in 1970, which deletes the
// cookie.
const QString kExpired = QStringLiteral("; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT");

QString queryValue(const QString& text)
{
    // Slashes, colons, '?' and '&' are encoded as well, so a whole address fits into one query
    // value.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

GroupSimAnswer notFound()
{
    GroupSimAnswer answer;
    answer.status = 404;
    answer.body = GroupSimPages::NotFound();
    return answer;
}

GroupSimAnswer page(QByteArray body)
{
    GroupSimAnswer answer;
    answer.body = std::move(body);
    return answer;
}

bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

int pageNumber(const GroupSimIncoming& request)
{
    // A missing, non-numeric, zero or negative Page gives 1; " 3 " gives 3.
    bool ok = false;
    const int page = request.param(QStringLiteral("Page")).trimmed().toInt(&ok);
    return ok && page > 0 ? page : 1;
}

QByteArray contentTypeFor(const QString& path)
{
    // The suffix test ignores case, so "/A.HTM" is served as HTML; any unknown suffix is sent as
    // octet-stream.
    if (path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
        path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        return QByteArrayLiteral("text/html; charset=utf-8");
    if (path.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive) ||
        path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        return QByteArrayLiteral("text/plain");
    return QByteArrayLiteral("application/octet-stream");
}

} // namespace

GroupSimSite::GroupSimSite(const GroupSimCommunity& community, GroupSimSessions& sessions,
                           Addresses addresses, QHash<QString, QByteArray> extraFiles,
                           bool barePages, qint64 photoPageBytes)
    : m_photoPageBytes(photoPageBytes), m_community(community), m_sessions(sessions),
      m_addresses(std::move(addresses)), m_urls(m_addresses.serviceBase),
      m_pages(m_urls, m_addresses.signInAddress, m_addresses.logoutHost, !barePages),
      m_decoration(GroupSimImage::Make(GroupSimImageKind::Png, 0, 0))
{
    // Keys get a leading slash and are lowercased to match the lowered request path, so "Foo.ini"
    // answers "/foo.ini". When two keys differ only in case, hash order decides which one remains.
    for (auto it = extraFiles.cbegin(); it != extraFiles.cend(); ++it) {
        QString path = it.key();
        if (!path.startsWith(QLatin1Char('/')))
            path.prepend(QLatin1Char('/'));
        m_extraFiles.insert(path.toLower(), it.value());
    }
    // The pointers point into m_community's groups and albums, which must not move while the site
    // exists. A repeated photo id keeps the last one inserted.
    for (const GroupSimGroup& group : m_community.groups) {
        for (const GroupSimAlbum& album : group.albums) {
            for (int i = 0; i < album.photos.size(); ++i)
                m_photos.insert(album.photos.at(i).id, PhotoRef{&group, &album, i});
        }
    }
}

GroupSimAnswer GroupSimSite::decoration() const
{
    GroupSimAnswer answer = page(m_decoration);
    answer.contentType = QByteArrayLiteral("image/png");
    return answer;
}

GroupSimAnswer GroupSimSite::answer(const GroupSimIncoming& request) const
{
    // The favicon is served on both hosts before any routing or session check.
    if (same(request.path, "/favicon.ico"))
        return decoration();
    GroupSimAnswer answer = request.passport ? passport(request) : service(request);
    // Computed for every answer, passport ones included, for the request log.
    answer.sessionValid = signedIn(request);
    return answer;
}

bool GroupSimSite::signedIn(const GroupSimIncoming& request) const
{
    const auto cookie = request.cookies.constFind(SessionCookie);
    // An empty cookie value is refused before the session lookup.
    return cookie != request.cookies.constEnd() && !cookie->isEmpty() &&
           m_sessions.isValid(cookie.value());
}

const GroupSimGroup* GroupSimSite::findGroup(const QString& name) const
{
    for (const GroupSimGroup& group : m_community.groups) {
        if (group.name.compare(name, Qt::CaseInsensitive) == 0)
            return &group;
    }
    return nullptr;
}

QString GroupSimSite::safeReturn(const QString& address) const
{
    // Only back into the service; anything else would make an open redirect.
    return address.startsWith(m_addresses.serviceBase, Qt::CaseInsensitive)
               ? address
               : m_addresses.serviceBase;
}

// ---- Passport ----------------------------------------------------------------

GroupSimAnswer GroupSimSite::passport(const GroupSimIncoming& request) const
{
    const QString path = request.path;
    if (same(path, "/login.srf"))
        return page(m_pages.signIn(m_sessions.nonce(), {}));
    if (same(path, "/uilogin.srf")) {
        // err=script gives the scripting message; any other value, or none, gives the password
        // message.
        const QString message =
            same(request.param(QStringLiteral("err")), "script")
                ? QStringLiteral("Your browser must run scripts to sign in.")
                : QStringLiteral("The e-mail address or password is incorrect. Please try again.");
        return page(m_pages.signIn(m_sessions.nonce(), message));
    }
    if (same(path, "/ppsecure/post.srf"))
        return passportPost(request);
    if (same(path, "/logout.srf")) {
        GroupSimAnswer answer;
        // A missing cookie ends the session of an empty token.
        m_sessions.endPassport(request.cookies.value(PassportCookie));
        answer.setCookie(PassportCookie + QLatin1Char('=') + kExpired);
        // Sends the browser to the service logout with pp, so the service clears its own cookies
        // and shows the signed-out page.
        answer.redirect(m_addresses.serviceBase + QLatin1String("logout.asp?pp=done"));
        return answer;
    }
    return notFound();
}

GroupSimAnswer GroupSimSite::passportPost(const GroupSimIncoming& request) const
{
    GroupSimAnswer answer;
    if (request.method != QLatin1String("POST")) {
        answer.redirect(m_addresses.signInAddress);
        return answer;
    }
    // The page's script copies the nonce into PPFT; a submit made without
    // running the script leaves it empty and is refused.
    const QString nonce = request.param(QStringLiteral("PPSX"));
    // PPFT must equal "js:" followed by PPSX exactly, so PPSX "N1" requires PPFT "js:N1".
    if (nonce.isEmpty() || request.param(QStringLiteral("PPFT")) != QLatin1String("js:") + nonce) {
        answer.redirect(m_addresses.passportBase + QLatin1String("uilogin.srf?err=script"));
        return answer;
    }
    const GroupSimAccount* account =
        m_community.account(request.param(QStringLiteral("login")).trimmed());
    // The login is trimmed but the password is compared exactly. An unknown account and a wrong
    // password get the same redirect.
    if (!account || account->password != request.param(QStringLiteral("passwd"))) {
        answer.redirect(m_addresses.passportBase + QLatin1String("uilogin.srf?err=1&lc=1033"));
        return answer;
    }
    const GroupSimSessions::SignIn signIn = m_sessions.signIn(account->login);
    answer.setCookie(PassportCookie + QLatin1Char('=') + signIn.passportToken +
                     QLatin1String("; Path=/; HttpOnly"));
    // The ticket travels in the query string, while the passport token travels only in the cookie.
    answer.redirect(m_addresses.serviceBase + QLatin1String("passport.msnw?t=") + signIn.ticket);
    return answer;
}

// ---- Service -----------------------------------------------------------------

GroupSimAnswer GroupSimSite::service(const GroupSimIncoming& request) const
{
    // Extra files are checked before any route, so they can take the place of the built-in pages.
    if (const auto extra = m_extraFiles.constFind(request.path.toLower());
        extra != m_extraFiles.constEnd()) {
        GroupSimAnswer answer = page(extra.value());
        answer.contentType = contentTypeFor(request.path);
        return answer;
    }
    // "/a/b" gives ["a","b"], and "/" gives [""], which is the home page; the split always yields
    // at least one word.
    const QStringList words = request.path.mid(1).split(QLatin1Char('/'));
    const QString& first = words.first();
    if (words.size() == 1) {
        if (first.isEmpty())
            return home(request);
        if (same(first, "mygroups"))
            return myGroups(request);
        if (same(first, "passport.msnw"))
            return landing(request);
        if (same(first, "logout.asp"))
            return logout(request);
        if (same(first, "acwarning.msnw"))
            return adultWarning(request);
        if (same(first, "acconsent.msnw"))
            return consent(request);
    }
    // Any number of words goes to image(), which checks the count itself.
    if (same(first, "_Secure"))
        return image(request, words);
    if (same(first, "i") && words.size() == 2)
        return decoration();
    if (same(first, "help") && words.size() == 2 && same(words.at(1), "signin.html"))
        return page(m_pages.help());
    // Every path left over is tried as a group.
    return groupPath(request, words);
}

QString GroupSimSite::loginOf(const GroupSimIncoming& request) const
{
    // The fallback is the first account's login, or empty when there are no accounts.
    return m_sessions.loginOf(request.cookies.value(SessionCookie),
                              m_community.accounts.value(0).login);
}

GroupSimAnswer GroupSimSite::home(const GroupSimIncoming& request) const
{
    return page(m_pages.home(signedIn(request) ? loginOf(request) : QString()));
}

GroupSimAnswer GroupSimSite::myGroups(const GroupSimIncoming& request) const
{
    GroupSimAnswer answer;
    if (!signedIn(request)) {
        // The return address is this page's full address, percent-encoded into ru.
        answer.redirect(m_addresses.signInAddress + QLatin1String("?ru=") +
                        queryValue(m_urls.root() + request.target));
        return answer;
    }
    // An unknown account gives an empty group list instead of an error.
    const GroupSimAccount* account = m_community.account(loginOf(request));
    return page(
        m_pages.myGroups(account ? m_community.groupsOf(*account) : QList<const GroupSimGroup*>()));
}

GroupSimAnswer GroupSimSite::landing(const GroupSimIncoming& request) const
{
    GroupSimAnswer answer;
    // A missing t looks up an empty ticket and fails. Redeeming uses the ticket up, so reloading
    // the landing sends the browser to sign in.
    const auto token = m_sessions.redeem(request.param(QStringLiteral("t")));
    if (!token) {
        answer.redirect(m_addresses.signInAddress);
        return answer;
    }
    answer = page(m_pages.passportLanding());
    answer.setCookie(SessionCookie + QLatin1Char('=') + *token +
                     QLatin1String("; Path=/; HttpOnly"));
    return answer;
}

GroupSimAnswer GroupSimSite::logout(const GroupSimIncoming& request) const
{
    GroupSimAnswer answer;
    // Both cookies are expired even when no session was sent.
    m_sessions.endSession(request.cookies.value(SessionCookie));
    answer.setCookie(SessionCookie + QLatin1Char('=') + kExpired);
    answer.setCookie(ConsentCookie + QLatin1Char('=') + kExpired);
    if (request.hasParam(QStringLiteral("pp"))) {
        answer.body = m_pages.signedOut();
        return answer;
    }
    // Without pp the browser goes on to the last of logoutLinks(), so the passport side logs out
    // as well.
    answer.redirect(m_pages.logoutLinks().last());
    return answer;
}

bool GroupSimSite::refused(const GroupSimIncoming& request, const GroupSimGroup& group,
                           GroupSimAnswer& answer) const
{
    // When it refuses, refused() fills `answer` and returns true. The sign-in check comes first,
    // so a signed-out visitor to an adult group is sent to sign in before any warning.
    const QString address = m_urls.root() + request.target;
    if (!signedIn(request)) {
        answer.redirect(m_addresses.signInAddress + QLatin1String("?ru=") + queryValue(address));
        return true;
    }
    // Consent counts only when the cookie's value is exactly "1".
    if (group.adult && request.cookies.value(ConsentCookie) != QLatin1String("1")) {
        answer.redirect(m_addresses.serviceBase + QLatin1String("acwarning.msnw?group=") +
                        queryValue(group.name) + QLatin1String("&ru=") + queryValue(address));
        return true;
    }
    return false;
}

GroupSimAnswer GroupSimSite::adultWarning(const GroupSimIncoming& request) const
{
    GroupSimAnswer answer;
    if (!signedIn(request)) {
        answer.redirect(m_addresses.signInAddress);
        return answer;
    }
    const GroupSimGroup* group = findGroup(request.param(QStringLiteral("group")));
    if (!group)
        return notFound();
    // Without ru this falls back to the service base.
    const QString back = safeReturn(request.param(QStringLiteral("ru")));
    return page(m_pages.adultWarning(*group, back));
}

GroupSimAnswer GroupSimSite::consent(const GroupSimIncoming& request) const
{
    GroupSimAnswer answer;
    if (!signedIn(request)) {
        answer.redirect(m_addresses.signInAddress);
        return answer;
    }
    const QString back = safeReturn(request.param(QStringLiteral("ru")));
    // Without agree=1 no cookie is set, so the page it returns to will send the browser back to
    // the warning.
    if (request.param(QStringLiteral("agree")) != QLatin1String("1")) {
        answer.redirect(back);
        return answer;
    }
    answer.setCookie(ConsentCookie + QLatin1String("=1; Path=/"));
    answer.redirect(back);
    return answer;
}

GroupSimAnswer GroupSimSite::groupPath(const GroupSimIncoming& request,
                                       const QStringList& words) const
{
    const GroupSimGroup* group = findGroup(GroupSimUrls::Decode(words.first()));
    // The access check comes only after the group is found, so an unknown group is a 404 even for
    // a signed-out visitor.
    if (!group || words.size() > 2)
        return notFound();
    GroupSimAnswer answer;
    if (refused(request, *group, answer))
        return answer;
    const QString second = words.value(1);
    // "/g/" splits into ["g",""], and the empty second word serves the group page.
    if (words.size() == 1 || second.isEmpty())
        return page(m_pages.group(*group));
    if (same(second, "pictures"))
        return page(m_pages.pictureList(*group, pageNumber(request)));
    if (same(second, "shoebox.msnw"))
        return page(m_pages.shoebox(*group));
    if (!second.endsWith(QLatin1String(".msnw"), Qt::CaseInsensitive))
        return notFound();
    // chopped(5) removes the ".msnw" suffix before decoding, and the album name is then matched
    // ignoring case.
    const QString albumName = GroupSimUrls::Decode(second.chopped(5));
    for (const GroupSimAlbum& album : group->albums) {
        if (album.name.compare(albumName, Qt::CaseInsensitive) == 0)
            return albumPath(request, *group, album);
    }
    return notFound();
}

GroupSimAnswer GroupSimSite::albumPath(const GroupSimIncoming& request, const GroupSimGroup& group,
                                       const GroupSimAlbum& album) const
{
    if (same(request.param(QStringLiteral("action")), "ShowPhoto")) {
        bool ok = false;
        const int id = request.param(QStringLiteral("PhotoID")).toInt(&ok);
        // A non-numeric PhotoID looks up id 0. The found photo must belong to this very album, so
        // an id from another album is a 404.
        const PhotoRef ref = m_photos.value(ok ? id : 0);
        if (ref.album != &album)
            return notFound();
        QByteArray html = m_pages.photoPage(group, album, ref.index);
        // Pads the page to at least m_photoPageBytes: 300 bytes with a target of 1000 gets 700
        // spaces inside the comment markers, 1007 bytes in all.
        if (html.size() < m_photoPageBytes)
            html += "<!--" + QByteArray(m_photoPageBytes - html.size(), ' ') + "-->";
        return page(html);
    }
    // albumlist forces page 1 whatever Page says.
    if (request.hasParam(QStringLiteral("albumlist")))
        return page(m_pages.albumPage(group, album, 1));
    return page(m_pages.albumPage(group, album, pageNumber(request)));
}

GroupSimAnswer GroupSimSite::image(const GroupSimIncoming& request, const QStringList& words) const
{
    bool ok = false;
    const PhotoRef ref = m_photos.value(request.param(QStringLiteral("dc")).toInt(&ok));
    // Needs a numeric dc naming a known photo and exactly four words, /_Secure/group/album/file,
    // and each decoded word must match that photo's names, ignoring case.
    if (!ok || !ref.album || words.size() != 4 ||
        GroupSimUrls::Decode(words.at(1)).compare(ref.group->name, Qt::CaseInsensitive) != 0 ||
        GroupSimUrls::Decode(words.at(2)).compare(ref.album->name, Qt::CaseInsensitive) != 0 ||
        GroupSimUrls::Decode(words.at(3), true)
                .compare(ref.album->photos.at(ref.index).fileName, Qt::CaseInsensitive) != 0) {
        GroupSimAnswer missing = notFound();
        // Marked as an image path even when missing, so image faults still apply to it.
        missing.imagePath = true;
        return missing;
    }
    GroupSimAnswer answer;
    answer.imagePath = true;
    // The access check runs before the image is generated.
    if (refused(request, *ref.group, answer))
        return answer;
    const GroupSimPhoto& photo = ref.album->photos.at(ref.index);
    answer.body = GroupSimImage::Make(photo);
    // PNG photos are sent as image/png; every other kind is labelled JPEG.
    answer.contentType = photo.kind == GroupSimImageKind::Png ? QByteArrayLiteral("image/png")
                                                              : QByteArrayLiteral("image/jpeg");
    answer.imageName = photo.fileName;
    return answer;
}
