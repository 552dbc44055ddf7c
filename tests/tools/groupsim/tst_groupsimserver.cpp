#include "tests/tools/groupsim/simhttp.h"
#include "tests/tools/groupsim/simwalker.h"
#include "tools/groupsim/groupsimfaultplan.h"
#include "tools/groupsim/groupsimimage.h"
#include "tools/groupsim/groupsimserver.h"

#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

using simhttp::CookiePair;
using simhttp::Get;
using simhttp::Reply;

namespace {

const QString kToken = QStringLiteral("test-token-1");

// Builds pages × perPage photos named "<lower-case name>-<n>.<ext>", counting from 1, so "Summer"
// with 2 pages of 3 gives summer-1.jpg to summer-6.jpg. Photo ids are left for the community's
// assignIds.
GroupSimAlbum MakeAlbum(const QString& name, int pages, int perPage,
                        GroupSimImageKind kind = GroupSimImageKind::Jpeg, qint64 bytes = 3000)
{
    GroupSimAlbum album;
    album.name = name;
    album.photosPerPage = perPage;
    for (int i = 0; i < pages * perPage; ++i)
        album.photos.append(
            {QStringLiteral("%1-%2.%3")
                 .arg(name.toLower())
                 .arg(i + 1)
                 .arg(kind == GroupSimImageKind::Png ? QLatin1String("png") : QLatin1String("jpg")),
             kind, bytes});
    return album;
}

// Two accounts; a plain group over two list pages and an adult group.
GroupSimCommunity SmallCommunity()
{
    GroupSimCommunity community;
    // The first account names no groups and sees every group on my-groups; the second names only
    // "Plain" (see myGroupsLinks).
    community.accounts = {
        {QStringLiteral("user@example.com"), QStringLiteral("secret"), {}},
        {QStringLiteral("other@example.com"), QStringLiteral("pw2"), {QStringLiteral("Plain")}}};
    GroupSimGroup plain{QStringLiteral("Plain"), false, 2, {}};
    // Plain holds Summer (6 photos over 2 album pages of 3), Winter (2 PNGs) and Spring (1). Over
    // two list pages, Summer and Winter land on page 1 and Spring on page 2 (see pageMarkers).
    // With Night's 2 photos the community has 11 photos.
    plain.albums = {MakeAlbum(QStringLiteral("Summer"), 2, 3),
                    MakeAlbum(QStringLiteral("Winter"), 1, 2, GroupSimImageKind::Png),
                    MakeAlbum(QStringLiteral("Spring"), 1, 1)};
    GroupSimGroup adult{
        QStringLiteral("Grown"), true, 1, {MakeAlbum(QStringLiteral("Night"), 1, 2)}};
    community.groups = {plain, adult};
    // Album and photo ids appear in album, photo and image addresses, so they are assigned before
    // the community reaches the server.
    community.assignIds();
    return community;
}

// Names a careless client would turn into paths outside its folder, or
// lose in the address.
GroupSimCommunity HostileCommunity()
{
    GroupSimCommunity community;
    community.accounts = {{QStringLiteral("user@example.com"), QStringLiteral("secret"), {}}};
    GroupSimGroup group{QStringLiteral("Café Crème+50% off"), false, 1, {}};
    // 0 pages gives an album without generated photos, which the hostile names then fill; the
    // album name itself holds '/', '+', a blank and '%'.
    GroupSimAlbum odd = MakeAlbum(QStringLiteral("a/b Trip+1 100%"), 0, 4);
    // The names include path steps, '/', '?', '&', '#' and ';', blanks, '+' and '%', control
    // characters, non-ASCII text, and a 300-character name of 296 'n's plus ".jpg".
    const QStringList names = {QStringLiteral("../../x.jpg"),
                               QStringLiteral(".."),
                               QStringLiteral("a/b.jpg"),
                               QStringLiteral("name with blanks.jpg"),
                               QStringLiteral("plus+sign.jpg"),
                               QStringLiteral("100%.jpg"),
                               QStringLiteral("ünïcödé 写真.png"),
                               QStringLiteral("ctl\x01\x1f\x7f.jpg"),
                               QString(296, QLatin1Char('n')) + QStringLiteral(".jpg"),
                               QStringLiteral("q?x&y=1#z.jpg"),
                               QStringLiteral("semi;colon.jpg")};
    for (const QString& name : names)
        odd.photos.append({name, GroupSimImageKind::Jpeg, 1500});
    // A second album named ".." covers the dots-only case of the encoding.
    group.albums = {odd, MakeAlbum(QStringLiteral(".."), 1, 1)};
    community.groups = {group};
    community.assignIds();
    return community;
}

// With a test session token the server accepts sessionCookie() at once; without one
// sessionCookie() is empty (see testSessionIsOffByDefault).
GroupSimOptions WithToken()
{
    GroupSimOptions options;
    options.testSessionToken = kToken;
    return options;
}

// One Cookie header in the "a=b; c=d" form, carrying both the session cookie and the adult consent
// cookie.
QString BothCookies(const GroupSimServer& sim)
{
    return sim.sessionCookie() + QLatin1String("; ") + GroupSimServer::consentCookie();
}

struct Session
{
    QString passportCookie;
    QString sessionCookie;
};

// Signs in over plain HTTP, doing what the sign-in page's script does.
Session SignInOverHttp(const GroupSimServer& sim, const QString& login, const QString& password)
{
    const QString form = Get(sim.signInAddress()).text();
    // PPFT gets "js:" plus the PPSX nonce, as the page's SubmitLogin script does; without it
    // Passport refuses the login (see signIn).
    const QByteArray fields =
        "login=" + QUrl::toPercentEncoding(login) + "&passwd=" + QUrl::toPercentEncoding(password) +
        "&PPSX=" + QUrl::toPercentEncoding(simhttp::FieldValue(form, QStringLiteral("PPSX"))) +
        "&PPFT=" +
        QUrl::toPercentEncoding(QLatin1String("js:") +
                                simhttp::FieldValue(form, QStringLiteral("PPSX")));
    const Reply posted =
        simhttp::PostForm(sim.passportBase() + QLatin1String("ppsecure/post.srf"), fields);
    // Following the redirect to the service sets the session cookie, while the passport cookie
    // comes from the POST's answer. A step that set no cookie leaves its field empty, since
    // value(0) then gives an empty string.
    const Reply landed = Get(posted.location);
    return {CookiePair(posted.setCookies.value(0)), CookiePair(landed.setCookies.value(0))};
}

// Maps a row name of cookieRules to an address behind the cookie gate. "pictures" and "album" ask
// for page 2, and "photo" and "image" use Summer's fifth photo, which sits on album page 2. An
// unknown name gives an empty address.
QString UrlFor(const GroupSimServer& sim, const QString& which)
{
    const GroupSimUrls urls = sim.urls();
    const GroupSimGroup& plain = sim.community().groups.at(0);
    const GroupSimGroup& adult = sim.community().groups.at(1);
    const GroupSimAlbum& summer = plain.albums.at(0);
    if (which == QLatin1String("mygroups"))
        return urls.myGroups();
    if (which == QLatin1String("group"))
        return urls.group(plain);
    if (which == QLatin1String("pictures"))
        return urls.pictures(plain, 2);
    if (which == QLatin1String("album"))
        return urls.albumPage(plain, summer, 2);
    if (which == QLatin1String("photo"))
        return urls.photoPage(plain, summer, summer.photos.at(4));
    if (which == QLatin1String("image"))
        return urls.image(plain, summer, summer.photos.at(4));
    if (which == QLatin1String("adult group"))
        return urls.group(adult);
    if (which == QLatin1String("adult image"))
        return urls.image(adult, adult.albums.at(0), adult.albums.at(0).photos.at(0));
    return {};
}

} // namespace

class TestGroupSimServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addressesOnTwoLoopbackHosts()
    {
        GroupSimServer sim(SmallCommunity());
        QVERIFY(sim.start());
        QVERIFY(sim.isRunning());
        QVERIFY(sim.serviceBase().startsWith(QLatin1String("http://127.0.0.2:")));
        QVERIFY(sim.serviceBase().endsWith(QLatin1Char('/')));
        QCOMPARE(sim.logoutHost(), QStringLiteral("127.0.0.1:%1").arg(sim.passportPort()));
        QCOMPARE(sim.signInAddress(),
                 QLatin1String("http://") + sim.logoutHost() + QLatin1String("/login.srf"));
        QCOMPARE(Get(sim.serviceBase()).status, 200);
        QCOMPARE(Get(sim.signInAddress()).status, 200);

        sim.stop();
        QVERIFY(!sim.isRunning());
        QVERIFY(sim.start());
        QCOMPARE(Get(sim.serviceBase()).status, 200);
    }

    void busyPortIsReported()
    {
        GroupSimServer first(SmallCommunity());
        QVERIFY(first.start());
        GroupSimOptions options;
        options.servicePort = first.servicePort();
        GroupSimServer second(SmallCommunity(), options);
        QVERIFY(!second.start());
        // A second server asked for the first one's service port must fail to start and name that
        // port in errorString().
        QVERIFY(second.errorString().contains(QString::number(first.servicePort())));
    }

    void cookieRules_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("adult");
        for (const char* which : {"mygroups", "group", "pictures", "album", "photo", "image"})
            QTest::newRow(which) << QString::fromLatin1(which) << false;
        QTest::newRow("adult group") << QStringLiteral("adult group") << true;
        QTest::newRow("adult image") << QStringLiteral("adult image") << true;
    }

    // Each address gets four requests, in the order the log is later checked: no cookie, a forged
    // session, the real session, and session plus consent. Only adult-group addresses need the
    // consent cookie; the rest answer 200 to the session alone.
    void cookieRules()
    {
        QFETCH(QString, which);
        QFETCH(bool, adult);
        GroupSimServer sim(SmallCommunity(), WithToken());
        QVERIFY(sim.start());
        const QString url = UrlFor(sim, which);

        const Reply anonymous = Get(url);
        QCOMPARE(anonymous.status, 302);
        QVERIFY(anonymous.location.startsWith(sim.signInAddress()));
        QCOMPARE(Get(url, {QStringLiteral("MSPAuth=forged")}).status, 302);

        const Reply signedIn = Get(url, {sim.sessionCookie()});
        if (adult) {
            QCOMPARE(signedIn.status, 302);
            QVERIFY(signedIn.location.contains(QLatin1String("/acwarning.msnw?")));
        } else {
            QCOMPARE(signedIn.status, 200);
        }
        QCOMPARE(Get(url, {BothCookies(sim)}).status, 200);

        // The log has one entry per request in arrival order and records which cookies came and
        // whether the session was valid.
        const QList<GroupSimRequest> log = sim.requests();
        QCOMPARE(log.size(), 4);
        QCOMPARE(log.at(0).sessionCookie, false);
        QCOMPARE(log.at(1).sessionCookie, true);
        QCOMPARE(log.at(1).sessionValid, false);
        QCOMPARE(log.at(2).sessionValid, true);
        QCOMPARE(log.at(2).consentCookie, false);
        QCOMPARE(log.at(3).consentCookie, true);
    }

    // Without testSessionToken no MSPAuth value is accepted, neither an empty one nor the token
    // the other tests use.
    void testSessionIsOffByDefault()
    {
        GroupSimServer sim(SmallCommunity());
        QVERIFY(sim.start());
        QVERIFY(sim.sessionCookie().isEmpty());
        QCOMPARE(Get(sim.urls().myGroups(), {QStringLiteral("MSPAuth=")}).status, 302);
        QCOMPARE(Get(sim.urls().myGroups(), {QStringLiteral("MSPAuth=") + kToken}).status, 302);
    }

    // The submit control is a plain button that runs SubmitLogin, and PPFT is empty in the markup.
    // A client that posts the form as sent therefore leaves PPFT empty.
    void signInPageNeedsItsScript()
    {
        GroupSimServer sim(SmallCommunity());
        QVERIFY(sim.start());
        const QString page = Get(sim.signInAddress()).text();
        QVERIFY(page.contains(QLatin1String("name=\"login\"")));
        QVERIFY(page.contains(QLatin1String("type=\"password\" name=\"passwd\"")));
        QVERIFY(page.contains(QLatin1String("<input type=\"button\" name=\"submit1\" value=\"Sign "
                                            "In\" onclick=\"SubmitLogin(this.form)\">")));
        QVERIFY(page.contains(QLatin1String("form.PPFT.value = \"js:\" + form.PPSX.value;")));
        QVERIFY(page.contains(QLatin1String("action=\"/ppsecure/post.srf\"")));
        QVERIFY(!simhttp::FieldValue(page, QStringLiteral("PPSX")).isEmpty());
        QVERIFY(simhttp::FieldValue(page, QStringLiteral("PPFT")).isEmpty());
    }

    // Logins compare without regard to case and passwords with it. Leaving out the script's PPFT
    // value fails even with good credentials.
    void signIn_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("script");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("good") << "user@example.com"
                              << "secret" << true << true;
        QTest::newRow("login in other case") << "User@Example.com"
                                             << "secret" << true << true;
        QTest::newRow("without the script") << "user@example.com"
                                            << "secret" << false << false;
        QTest::newRow("wrong password") << "user@example.com"
                                        << "Secret" << true << false;
        QTest::newRow("unknown account") << "nobody@example.com"
                                         << "secret" << true << false;
        QTest::newRow("empty") << ""
                               << "" << true << false;
    }

    void signIn()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(bool, script);
        QFETCH(bool, accepted);
        GroupSimServer sim(SmallCommunity());
        QVERIFY(sim.start());
        // The nonce comes from a fresh sign-in page. The fields are built by hand, with "js%3A"
        // being "js:" percent-encoded.
        const QString nonce =
            simhttp::FieldValue(Get(sim.signInAddress()).text(), QStringLiteral("PPSX"));
        QByteArray fields = "login=" + QUrl::toPercentEncoding(login) +
                            "&passwd=" + QUrl::toPercentEncoding(password) +
                            "&PPSX=" + nonce.toUtf8() + "&PPFT=";
        if (script)
            fields += "js%3A" + nonce.toUtf8();
        const Reply posted =
            simhttp::PostForm(sim.passportBase() + QLatin1String("ppsecure/post.srf"), fields);
        QCOMPARE(posted.status, 302);

        // A refused login goes back to Passport's uilogin.srf without any cookie. The page there
        // shows the form again and no sign-out link.
        if (!accepted) {
            QVERIFY(posted.location.startsWith(sim.passportBase()));
            QVERIFY(posted.location.contains(QLatin1String("/uilogin.srf")));
            QVERIFY(posted.setCookies.isEmpty());
            const Reply landed = Get(posted.location);
            QCOMPARE(landed.status, 200);
            QVERIFY(!landed.text().contains(QLatin1String("/logout.asp?"), Qt::CaseInsensitive));
            QVERIFY(landed.text().contains(QLatin1String("name=\"submit1\"")));
            return;
        }
        // Passport's own cookie, then the service host's session cookie.
        QCOMPARE(posted.setCookies.size(), 1);
        QVERIFY(posted.setCookies.first().startsWith(QLatin1String("MSPSec=")));
        QVERIFY(posted.location.startsWith(sim.serviceBase()));
        // Following the location sets MSPAuth on the service host and answers with a page that
        // refreshes to the service base.
        const Reply landed = Get(posted.location);
        QCOMPARE(landed.status, 200);
        QCOMPARE(landed.setCookies.size(), 1);
        const QString session = CookiePair(landed.setCookies.first());
        QVERIFY(session.startsWith(QLatin1String("MSPAuth=")));
        QVERIFY(
            landed.text().contains(QLatin1String("<meta http-equiv=\"refresh\" content=\"0; URL=") +
                                   sim.serviceBase() + QLatin1String("\">")));
        QCOMPARE(Get(posted.location).status, 302); // a ticket serves once

        // The home page shows the sign-out link only to a signed-in client.
        const Reply home = Get(sim.serviceBase(), {session});
        QVERIFY(home.text().contains(QLatin1String("/logout.asp?")));
        QVERIFY(!Get(sim.serviceBase()).text().contains(QLatin1String("/logout.asp?")));
        QCOMPARE(Get(sim.urls().myGroups(), {session}).status, 200);
        // Entry 0 is the GET of the sign-in page, so entry 1 is the POST, logged as a Passport
        // request.
        QVERIFY(sim.requests().at(1).passport);
        QCOMPARE(sim.requests().at(1).method, QStringLiteral("POST"));
    }

    // Both the service home page and the sign-in page must carry at least two logout.srf links,
    // the last one absolute. Passport then expires its own cookie and redirects to the service's
    // logout.asp, which clears MSPAuth.
    void logoutLinksEndTheSession()
    {
        GroupSimServer sim(SmallCommunity());
        QVERIFY(sim.start());
        const Session session =
            SignInOverHttp(sim, QStringLiteral("user@example.com"), QStringLiteral("secret"));
        QVERIFY(!session.sessionCookie.isEmpty());
        const QString marker = sim.logoutHost() + QLatin1String("/logout.srf?");
        for (const QString& page : {sim.serviceBase(), sim.signInAddress()}) {
            const QStringList links =
                simhttp::Hrefs(Get(page).text()).filter(marker, Qt::CaseInsensitive);
            QVERIFY2(links.size() >= 2, qPrintable(page));
            QVERIFY(links.last().startsWith(QLatin1String("http://") + marker));
        }

        const QString link = simhttp::Hrefs(Get(sim.serviceBase()).text()).filter(marker).last();
        const Reply passport = Get(link, {session.passportCookie});
        QCOMPARE(passport.status, 302);
        QVERIFY(passport.setCookies.first().contains(QLatin1String("Expires=Thu, 01 Jan 1970")));
        QVERIFY(passport.location.startsWith(sim.serviceBase() + QLatin1String("logout.asp?")));
        const Reply service = Get(passport.location);
        QCOMPARE(service.status, 200);
        QVERIFY(service.setCookies.filter(QStringLiteral("MSPAuth=;")).size() == 1);
        // Ended on the server too: the old cookie no longer signs in.
        QCOMPARE(Get(sim.urls().myGroups(), {session.sessionCookie}).status, 302);
    }

    // The service's logout.asp link, found on the signed-in home page, redirects to Passport's
    // logout.srf. Following that link alone already ends the service session.
    void serviceSignOutLink()
    {
        GroupSimServer sim(SmallCommunity());
        QVERIFY(sim.start());
        const Session session =
            SignInOverHttp(sim, QStringLiteral("user@example.com"), QStringLiteral("secret"));
        const QString link = simhttp::Hrefs(Get(sim.serviceBase(), {session.sessionCookie}).text())
                                 .filter(QStringLiteral("/logout.asp?"))
                                 .value(0);
        const Reply reply = Get(link, {session.sessionCookie});
        QCOMPARE(reply.status, 302);
        QVERIFY(reply.location.contains(sim.logoutHost() + QLatin1String("/logout.srf?")));
        QCOMPARE(Get(sim.urls().myGroups(), {session.sessionCookie}).status, 302);
    }

    // Bare pages keep to what the service promises: the sign-out address on
    // the home page a sign-in lands on and on no other page, and an empty
    // album at the end of every group; a page in an outage says so by status.
    void barePages()
    {
        // failPaths makes the first request for /mygroups fail with HtmlAsImage, which here
        // answers 503. That request uses up the count of 1, so /mygroups answers 200 in the loop
        // below.
        GroupSimOptions options = WithToken();
        options.barePages = true;
        options.faults.failPaths = {{QStringLiteral("/mygroups"), 1, GroupSimFault::HtmlAsImage}};
        GroupSimServer sim(SmallCommunity(), options);
        QVERIFY(sim.start());
        const GroupSimGroup& group = sim.community().groups.at(0);
        // barePages adds an album named "Empty", without photos, after the group's own albums.
        QCOMPARE(group.albums.last().name, QStringLiteral("Empty"));
        QVERIFY(group.albums.last().photos.isEmpty());
        const Reply outage = Get(sim.urls().myGroups(), {sim.sessionCookie()});
        QCOMPARE(outage.status, 503);
        QVERIFY(Get(sim.serviceBase(), {sim.sessionCookie()})
                    .text()
                    .contains(QLatin1String("/logout.asp?")));
        // None of these pages may mention logout.asp.
        for (const QString& page :
             {sim.urls().myGroups(), sim.urls().pictures(group), sim.urls().group(group)}) {
            const Reply reply = Get(page, {sim.sessionCookie()});
            QCOMPARE(reply.status, 200);
            QVERIFY2(!reply.text().contains(QLatin1String("logout.asp"), Qt::CaseInsensitive),
                     qPrintable(page));
        }
    }

    // The adult group sends a session-only client to acwarning.msnw. The warning form carries the
    // return address in its hidden "ru" field and a script that proceeds only when the consent box
    // is ticked.
    void adultConsent()
    {
        GroupSimServer sim(SmallCommunity(), WithToken());
        QVERIFY(sim.start());
        const GroupSimGroup& adult = sim.community().groups.at(1);
        const Reply redirect = Get(sim.urls().group(adult), {sim.sessionCookie()});
        QCOMPARE(redirect.status, 302);
        QVERIFY(redirect.location.contains(QLatin1String("/acwarning.msnw?")));

        const QString warning = Get(redirect.location, {sim.sessionCookie()}).text();
        QVERIFY(warning.contains(QLatin1String("<form name=\"adultcontent\"")));
        QVERIFY(warning.contains(QLatin1String("type=\"checkbox\" name=\"cbConsent\"")));
        QVERIFY(warning.contains(QLatin1String("function iagree(form)")));
        QVERIFY(warning.contains(QLatin1String("if (!form.cbConsent.checked)")));
        QVERIFY(
            warning.contains(QLatin1String("href=\"javascript:iagree(document.adultcontent)\"")));
        const QString back = simhttp::FieldValue(warning, QStringLiteral("ru"));
        QCOMPARE(back, sim.urls().group(adult));

        // What iagree() opens once the box is ticked, and without the tick.
        const QString consent = sim.serviceBase() + QLatin1String("acconsent.msnw?ru=") +
                                QString::fromLatin1(QUrl::toPercentEncoding(back));
        // Without "&agree=1" no consent cookie is set; with it but without a session, the server
        // redirects instead of consenting.
        QVERIFY(Get(consent, {sim.sessionCookie()}).setCookies.isEmpty());
        QCOMPARE(Get(consent + QLatin1String("&agree=1")).status, 302);
        // With both, the answer redirects back to ru and sets the consent cookie, and the group
        // then opens with both cookies.
        const Reply agreed = Get(consent + QLatin1String("&agree=1"), {sim.sessionCookie()});
        QCOMPARE(agreed.status, 302);
        QCOMPARE(agreed.location, back);
        QCOMPARE(CookiePair(agreed.setCookies.value(0)), GroupSimServer::consentCookie());
        QCOMPARE(Get(back, {BothCookies(sim)}).status, 200);
    }

    void myGroupsLinks_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("every group")
            << "user@example.com"
            << "secret" << QStringList{QStringLiteral("Plain"), QStringLiteral("Grown")};
        QTest::newRow("its groups") << "other@example.com"
                                    << "pw2" << QStringList{QStringLiteral("Plain")};
    }

    // GroupNames must pick out exactly the group words this account may see, in page order. The
    // page also carries each kind of link its filter drops.
    void myGroupsLinks()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QStringList, groups);
        GroupSimServer sim(SmallCommunity());
        QVERIFY(sim.start());
        const Session session = SignInOverHttp(sim, login, password);
        const QString page = Get(sim.urls().myGroups(), {session.sessionCookie}).text();
        QCOMPARE(simwalker::GroupNames(sim.serviceBase(), page), groups);
        for (const QString& group : groups)
            QVERIFY(simhttp::Hrefs(page).contains(sim.serviceBase() + group));
        // The noise the filter has to drop is there.
        for (const QString& noise : {QStringLiteral(".msnw"), QStringLiteral("https://"),
                                     QStringLiteral("javascript:"), QStringLiteral("del_favorite"),
                                     QStringLiteral("127.0.0.3:"), QStringLiteral("/Home")})
            QVERIFY2(!simhttp::Hrefs(page).filter(noise).isEmpty(), qPrintable(noise));
    }

    // Checks the link forms the walker must cope with. List page 1 has Summer's absolute album
    // link, Winter's relative one with its album id, a shoebox link, an absolute page-1 link and a
    // relative "pictures?Page=2".
    void pageMarkers()
    {
        GroupSimServer sim(SmallCommunity(), WithToken());
        QVERIFY(sim.start());
        const GroupSimUrls urls = sim.urls();
        const GroupSimGroup& plain = sim.community().groups.at(0);
        const GroupSimAlbum& summer = plain.albums.at(0);
        const QString cookie = sim.sessionCookie();

        const QStringList list = simhttp::Hrefs(Get(urls.pictures(plain, 1), {cookie}).text());
        QVERIFY(list.contains(urls.albumLink(plain, summer)));
        QVERIFY(
            list.contains(QStringLiteral("Winter.msnw?albumlist=%1").arg(plain.albums.at(1).id)));
        QVERIFY(!list.filter(QStringLiteral("shoebox.msnw?albumlist=")).isEmpty());
        QVERIFY(list.contains(urls.group(plain) + QLatin1String("/pictures?Page=1")));
        QVERIFY(list.contains(QStringLiteral("pictures?Page=2")));
        // Page 2 links back to page 1 and lists the album page 1 did not.
        const QStringList second = simhttp::Hrefs(Get(urls.pictures(plain, 2), {cookie}).text());
        QVERIFY(second.contains(urls.group(plain) + QLatin1String("/pictures?Page=1")));
        QVERIFY(!second.contains(urls.albumLink(plain, summer)));
        QVERIFY(second.contains(urls.albumLink(plain, plain.albums.at(2))));

        // Album page 2 holds Summer's photos with indexes 3 to 5. The first is linked twice as
        // written and once in other letter cases, the second by a relative link and the third by a
        // root-relative one. The page links back to page 1 relatively and to itself absolutely.
        const QStringList album =
            simhttp::Hrefs(Get(urls.albumPage(plain, summer, 2), {cookie}).text());
        const QString photo = urls.photoPage(plain, summer, summer.photos.at(3));
        QCOMPARE(album.count(photo), 2);
        QVERIFY(album.contains(QString(photo).replace(QLatin1String("action=ShowPhoto&PhotoID"),
                                                      QLatin1String("Action=showphoto&photoid"))));
        QVERIFY(album.contains(
            QStringLiteral("Summer.msnw?action=ShowPhoto&PhotoID=%1").arg(summer.photos.at(4).id)));
        QVERIFY(album.contains(QStringLiteral("/Plain/Summer.msnw?action=ShowPhoto&PhotoID=%1")
                                   .arg(summer.photos.at(5).id)));
        QVERIFY(album.contains(QStringLiteral("Summer.msnw?Page=1")));
        QVERIFY(album.contains(urls.albumPage(plain, summer, 2)));

        // The photo page holds several images and the first is not the picture, so a client must
        // pick the one under "_Secure/". That one is the image address; its file name,
        // summer-4.jpg, belongs to photo index 3.
        const QStringList images = simhttp::ImageSources(
            Get(urls.photoPage(plain, summer, summer.photos.at(3)), {cookie}).text());
        QVERIFY(images.size() >= 3);
        QCOMPARE(images.filter(QStringLiteral("_Secure/")),
                 QStringList{urls.image(plain, summer, summer.photos.at(3))});
        QVERIFY(!images.first().contains(QLatin1String("_Secure/")));
        QVERIFY(urls.image(plain, summer, summer.photos.at(3))
                    .endsWith(QStringLiteral("/_Secure/Plain/Summer/summer-4.jpg?dc=%1")
                                  .arg(summer.photos.at(3).id)));
    }

    // The generated row has 5 albums over 3 list pages, each album 3 pages of 2 photos, so 30
    // photos of mixed kinds. The hostile row uses HostileCommunity's names.
    void walkReachesEveryPicture_data()
    {
        QTest::addColumn<GroupSimCommunity>("community");
        GroupSimSizes sizes;
        sizes.groups = 1;
        sizes.albums = 5;
        sizes.listPages = 3;
        sizes.albumPages = 3;
        sizes.photosPerPage = 2;
        sizes.imageBytes = 2500;
        sizes.mixedKinds = true;
        QTest::newRow("generated") << GroupSimCommunity::Generate(sizes);
        QTest::newRow("hostile names") << HostileCommunity();
    }

    // The walker must find each picture once, in community order. Its decoded file name must equal
    // the stored name trimmed, and its album must equal the encoded album segment.
    void walkReachesEveryPicture()
    {
        QFETCH(GroupSimCommunity, community);
        GroupSimServer sim(community, WithToken());
        QVERIFY(sim.start());
        const GroupSimGroup& group = sim.community().groups.first();
        const QList<simwalker::Picture> found = simwalker::WalkGroup(
            sim.serviceBase(), GroupSimUrls::Segment(group.name), sim.sessionCookie());

        QStringList expected;
        for (const GroupSimAlbum& album : group.albums) {
            for (const GroupSimPhoto& photo : album.photos)
                expected.append(GroupSimUrls::Segment(album.name) + QLatin1Char('|') +
                                photo.fileName.trimmed());
        }
        QStringList seen;
        for (const simwalker::Picture& picture : found)
            seen.append(picture.album + QLatin1Char('|') + picture.fileName);
        QCOMPARE(seen, expected);

        // One request per photo page means no photo page was fetched twice, and status 200
        // throughout means no followed link led to a missing page.
        const int photoPages = static_cast<int>(
            std::ranges::count_if(sim.requests(), [](const GroupSimRequest& request) {
                return request.target.contains(QLatin1String("action=ShowPhoto"));
            }));
        QCOMPARE(photoPages, sim.community().photoCount());
        for (const GroupSimRequest& request : sim.requests())
            QVERIFY2(request.status == 200, qPrintable(request.target));

        // Each found address must serve an image that QImage can decode.
        for (const simwalker::Picture& picture : found) {
            const Reply image = Get(picture.address, {sim.sessionCookie()});
            QCOMPARE(image.status, 200);
            QVERIFY(!QImage::fromData(image.body).isNull());
        }
    }

    // Eight threads each fetch all 11 images of SmallCommunity with both cookies, since the adult
    // group's images need consent. Each thread compares the bytes with GroupSimImage::Make.
    void parallelClients()
    {
        GroupSimServer sim(SmallCommunity(), WithToken());
        QVERIFY(sim.start());
        QStringList images;
        QList<QByteArray> expected;
        for (const GroupSimGroup& group : sim.community().groups) {
            for (const GroupSimAlbum& album : group.albums) {
                for (const GroupSimPhoto& photo : album.photos) {
                    images.append(sim.urls().image(group, album, photo));
                    expected.append(GroupSimImage::Make(photo));
                }
            }
        }
        constexpr int kClients = 8;
        std::atomic<int> wrong{0};
        std::atomic<int> finished{0};
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&] {
                for (qsizetype i = 0; i < images.size(); ++i) {
                    const Reply reply = Get(images.at(i), {BothCookies(sim)});
                    if (reply.status != 200 || reply.body != expected.at(i))
                        ++wrong;
                }
                ++finished;
            });
        }
        // The log is read while the clients are served.
        qsizetype seen = 0;
        // The log only grows while requests arrive, so each read must be at least as long as the
        // last. At the end it holds 8 × 11 = 88 entries.
        while (finished < kClients) {
            const qsizetype size = sim.requests().size();
            QVERIFY(size >= seen);
            seen = size;
            std::this_thread::yield();
        }
        for (std::thread& client : clients)
            client.join();
        QCOMPARE(wrong.load(), 0);
        QCOMPARE(sim.requests().size(), kClients * images.size());
    }

    void images_data()
    {
        QTest::addColumn<GroupSimImageKind>("kind");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QByteArray>("format");
        const qint64 jpegMinimum = GroupSimImage::Make(GroupSimImageKind::Jpeg, 0, 3).size();
        QTest::newRow("jpeg below its minimum")
            << GroupSimImageKind::Jpeg << qint64(10) << QByteArray("jpeg");
        QTest::newRow("jpeg 20 KB")
            << GroupSimImageKind::Jpeg << qint64(20000) << QByteArray("jpeg");
        QTest::newRow("jpeg one full comment")
            << GroupSimImageKind::Jpeg << jpegMinimum + 65533 << QByteArray("jpeg");
        QTest::newRow("jpeg remainder below a segment")
            << GroupSimImageKind::Jpeg << jpegMinimum + 65535 << QByteArray("jpeg");
        QTest::newRow("jpeg 1 MB")
            << GroupSimImageKind::Jpeg << qint64(1 << 20) << QByteArray("jpeg");
        QTest::newRow("png below its minimum")
            << GroupSimImageKind::Png << qint64(1) << QByteArray("png");
        QTest::newRow("png 20 KB") << GroupSimImageKind::Png << qint64(20000) << QByteArray("png");
        QTest::newRow("png 1 MB") << GroupSimImageKind::Png << qint64(1 << 20) << QByteArray("png");
    }

    // A size below the minimum gives the minimum image; otherwise the file has exactly the
    // requested size. The same arguments give the same bytes, and a different third argument gives
    // different bytes. Each size decodes to a 64×48 picture whose pixel at (5, 5) matches the
    // minimum image, so the extra bytes leave the picture unchanged.
    void images()
    {
        QFETCH(GroupSimImageKind, kind);
        QFETCH(qint64, bytes);
        QFETCH(QByteArray, format);
        const QByteArray minimum = GroupSimImage::Make(kind, 0, 3);
        const QByteArray file = GroupSimImage::Make(kind, bytes, 3);
        QCOMPARE(file.size(), std::max<qint64>(bytes, minimum.size()));
        QCOMPARE(GroupSimImage::Make(kind, bytes, 3), file);
        QVERIFY(GroupSimImage::Make(kind, bytes, 4) != file);
        QImage image;
        QVERIFY(image.loadFromData(file, format.constData()));
        QCOMPARE(image.size(), QSize(64, 48));
        QCOMPARE(image.pixel(5, 5), QImage::fromData(minimum).pixel(5, 5));

        // The server must serve that photo with content type "image/" plus the format, and with
        // the bytes Make builds from the photo.
        GroupSimCommunity community = SmallCommunity();
        community.groups[0].albums[0].photos[0].kind = kind;
        community.groups[0].albums[0].photos[0].bytes = bytes;
        GroupSimServer sim(community, WithToken());
        QVERIFY(sim.start());
        const GroupSimGroup& plain = sim.community().groups.at(0);
        const Reply reply =
            Get(sim.urls().image(plain, plain.albums.at(0), plain.albums.at(0).photos.at(0)),
                {sim.sessionCookie()});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.contentType, QByteArray("image/") + format);
        QCOMPARE(reply.body,
                 GroupSimImage::Make(sim.community().groups.at(0).albums.at(0).photos.at(0)));
    }

    void faults_data()
    {
        QTest::addColumn<GroupSimFault>("fault");
        QTest::newRow("error status") << GroupSimFault::ErrorStatus;
        QTest::newRow("html as image") << GroupSimFault::HtmlAsImage;
        QTest::newRow("slow body") << GroupSimFault::SlowBody;
        QTest::newRow("dropped mid-body") << GroupSimFault::DropMidBody;
        QTest::newRow("stall") << GroupSimFault::Stall;
        QTest::newRow("closed after the headers") << GroupSimFault::CloseEarly;
        QTest::newRow("empty body") << GroupSimFault::EmptyBody;
    }

    // Each row turns on one fault kind at rate 1.0 and all others at 0.0. Rates and kinds are
    // paired by index over the seven entries.
    void faults()
    {
        QFETCH(GroupSimFault, fault);
        GroupSimOptions options = WithToken();
        options.faults.errorStatus = 503;
        options.faults.slowChunkBytes = 512;
        options.faults.slowChunkDelayMs = 20;
        options.faults.stallMs = 60000; // ended by the server's stop at the end
        double* rates[] = {&options.faults.errorRate, &options.faults.htmlImageRate,
                           &options.faults.slowRate,  &options.faults.dropRate,
                           &options.faults.stallRate, &options.faults.closeRate,
                           &options.faults.emptyRate};
        const GroupSimFault kinds[] = {GroupSimFault::ErrorStatus, GroupSimFault::HtmlAsImage,
                                       GroupSimFault::SlowBody,    GroupSimFault::DropMidBody,
                                       GroupSimFault::Stall,       GroupSimFault::CloseEarly,
                                       GroupSimFault::EmptyBody};
        for (int i = 0; i < 7; ++i)
            *rates[i] = kinds[i] == fault ? 1.0 : 0.0;
        GroupSimCommunity community = SmallCommunity();
        // A 4096-byte image, so its first half is the 2048 bytes a dropped or stalled body stops
        // at.
        community.groups[0].albums[0].photos[0].bytes = 4096;
        GroupSimServer sim(community, options);
        QVERIFY(sim.start());
        const GroupSimGroup& plain = sim.community().groups.at(0);
        const GroupSimPhoto& photo = plain.albums.at(0).photos.at(0);
        const QString image = sim.urls().image(plain, plain.albums.at(0), photo);

        // Pages are spared while the faults are for images only.
        QCOMPARE(Get(sim.urls().pictures(plain), {sim.sessionCookie()}).status, 200);
        QCOMPARE(sim.requests().last().fault, GroupSimFault::None);

        // A one-second read timeout lets the client give up on a stalled body long before stallMs
        // runs out.
        const Reply reply = Get(image, {sim.sessionCookie(), {}, 1});
        QCOMPARE(sim.requests().last().fault, fault);
        switch (fault) {
        case GroupSimFault::ErrorStatus:
            QCOMPARE(reply.status, 503);
            QVERIFY(reply.contentType.startsWith("text/html"));
            break;
        case GroupSimFault::HtmlAsImage:
            QCOMPARE(reply.status, 200);
            QVERIFY(reply.contentType.startsWith("text/html"));
            QVERIFY(reply.body.startsWith("<!DOCTYPE html>"));
            break;
        case GroupSimFault::SlowBody:
            QVERIFY(reply.ok);
            QCOMPARE(reply.body, GroupSimImage::Make(photo));
            QVERIFY(reply.pieces >= 4);
            break;
        case GroupSimFault::CloseEarly:
            QVERIFY(!reply.ok);
            QVERIFY(reply.body.isEmpty());
            break;
        case GroupSimFault::EmptyBody:
            QVERIFY(reply.ok);
            QCOMPARE(reply.contentType, QByteArray("image/jpeg"));
            QVERIFY(reply.body.isEmpty());
            break;
        default: // dropped or stalled: the body breaks off after its first half
            QVERIFY(!reply.ok);
            QCOMPARE(reply.body, GroupSimImage::Make(photo).left(2048));
            break;
        }
    }

    // A request that would wait 600 seconds must be cut off by stop(): the client gets no 200, and
    // its thread returns.
    void stopCutsLongWaits()
    {
        GroupSimOptions options = WithToken();
        options.faults.latencyMs = 600000;
        GroupSimServer sim(SmallCommunity(), options);
        QVERIFY(sim.start());
        const QString home = sim.serviceBase();
        Reply reply;
        std::thread client([&] { reply = Get(home, {{}, {}, 600}); });
        sim.stop();
        client.join();
        QVERIFY(reply.status != 200);
        QVERIFY(!sim.isRunning());
    }

    // With AllPaths, an error rate of 1 fails each service page with status 500 when errorStatus
    // is not set. That includes the home page asked without cookies, while Passport pages still
    // answer.
    void faultsOnEveryPath()
    {
        GroupSimOptions options = WithToken();
        options.faults.scope = GroupSimFaultScope::AllPaths;
        options.faults.errorRate = 1;
        GroupSimServer sim(SmallCommunity(), options);
        QVERIFY(sim.start());
        QCOMPARE(
            Get(sim.urls().pictures(sim.community().groups.at(0)), {sim.sessionCookie()}).status,
            500);
        QCOMPARE(Get(sim.serviceBase()).status, 500);
        QCOMPARE(Get(sim.signInAddress()).status, 200); // Passport never fails
    }

    // failImages names the photo by its upper-cased file name, so matching ignores case. The fault
    // hits the first two served requests, and then the image comes through.
    void pictureFailsGivenTimes()
    {
        GroupSimOptions options = WithToken();
        GroupSimCommunity community = SmallCommunity();
        const GroupSimPhoto target = community.groups.at(0).albums.at(0).photos.at(1);
        options.faults.failImages = {{target.fileName.toUpper(), 2, GroupSimFault::ErrorStatus}};
        GroupSimServer sim(community, options);
        QVERIFY(sim.start());
        const GroupSimGroup& plain = sim.community().groups.at(0);
        const QString image = sim.urls().image(plain, plain.albums.at(0), target);
        const QString other =
            sim.urls().image(plain, plain.albums.at(0), plain.albums.at(0).photos.at(2));

        QCOMPARE(Get(image).status, 302); // refused requests do not count
        QCOMPARE(Get(image, {sim.sessionCookie()}).status, 500);
        // Another image of the same album is not affected and does not use up the count.
        QCOMPARE(Get(other, {sim.sessionCookie()}).status, 200);
        QCOMPARE(Get(image, {sim.sessionCookie()}).status, 500);
        const Reply third = Get(image, {sim.sessionCookie()});
        QCOMPARE(third.status, 200);
        QCOMPARE(third.body, GroupSimImage::Make(target));
    }

    // Fetching each of the 11 images twice at error rate 0.5 gives 22 statuses. The same seed must
    // repeat the list exactly, and another seed must change it.
    void faultsFollowTheSeed()
    {
        auto statuses = [](quint64 seed) {
            GroupSimOptions options = WithToken();
            options.faults.seed = seed;
            options.faults.errorRate = 0.5;
            GroupSimCommunity community = SmallCommunity();
            GroupSimServer sim(community, options);
            if (!sim.start())
                return QList<int>();
            QList<int> result;
            for (int round = 0; round < 2; ++round) {
                for (const GroupSimGroup& group : sim.community().groups) {
                    for (const GroupSimAlbum& album : group.albums) {
                        for (const GroupSimPhoto& photo : album.photos)
                            result.append(
                                Get(sim.urls().image(group, album, photo), {BothCookies(sim)})
                                    .status);
                    }
                }
            }
            return result;
        };
        const QList<int> first = statuses(7);
        QCOMPARE(first.size(), 2 * SmallCommunity().photoCount());
        QVERIFY(first.contains(200) && first.contains(500));
        QCOMPARE(statuses(7), first);
        QVERIFY(statuses(8) != first);
        // Each attempt of an address, and each address, draws anew: a retry
        // is not bound to meet the fault its first try met.
        const double draw = GroupSimFaultPlan::Draw(7, QStringLiteral("/a?b"), 1);
        // Draw(seed, target, attempt) gives a value in [0, 1).
        QVERIFY(draw >= 0 && draw < 1);
        QVERIFY(GroupSimFaultPlan::Draw(7, QStringLiteral("/a?b"), 2) != draw);
        QVERIFY(GroupSimFaultPlan::Draw(7, QStringLiteral("/a?c"), 1) != draw);
        QVERIFY(GroupSimFaultPlan::Draw(8, QStringLiteral("/a?b"), 1) != draw);
    }

    // What a real server does to the waits: each address waits the latency
    // give or take the jitter, a share of them the slow wait, and the same
    // address the same on every pass.
    void answerDelays()
    {
        // Latency 20 with jitter 10 keeps ordinary waits within 10..30 ms, and 3% of the 2000
        // targets, about 60, get the 300 ms slow wait. A target asked twice must get the same
        // wait.
        GroupSimFaults faults;
        faults.latencyMs = 20;
        faults.jitterMs = 10;
        faults.slowAnswerRate = 0.03;
        faults.slowAnswerMs = 300;
        const GroupSimFaultPlan plan(faults);
        int slow = 0;
        QSet<int> waits;
        for (int i = 0; i < 2000; ++i) {
            const QString target = QStringLiteral("/Group1/p%1.msnw?action=ShowPhoto").arg(i);
            const int wait = plan.latencyMs(target);
            QCOMPARE(plan.latencyMs(target), wait);
            if (wait == faults.slowAnswerMs)
                ++slow;
            else
                QVERIFY2(wait >= 10 && wait <= 30, qPrintable(QString::number(wait)));
            waits.insert(wait);
        }
        QVERIFY2(slow > 30 && slow < 90, qPrintable(QString::number(slow))); // about 60
        // More than 15 distinct waits shows the jitter spreads values instead of picking a few.
        QVERIFY(waits.size() > 15);

        // Without jitter or slow answers, each wait is exactly the latency.
        GroupSimFaults even;
        even.latencyMs = 20;
        QCOMPARE(GroupSimFaultPlan(even).latencyMs(QStringLiteral("/Group1/pictures")), 20);
    }

    // The second simhttp Request field is the Referer. The log records it along with host, method,
    // target, the cookies that came and the status. A request for the sign-in page is logged as a
    // Passport request with host logoutHost().
    void requestLog()
    {
        GroupSimServer sim(SmallCommunity(), WithToken());
        QVERIFY(sim.start());
        const GroupSimGroup& plain = sim.community().groups.at(0);
        const QString page = sim.urls().pictures(plain, 2);
        Get(page, {BothCookies(sim), sim.urls().group(plain)});
        Get(sim.signInAddress(), {QStringLiteral("MSPSec=x")});
        const QList<GroupSimRequest> log = sim.requests();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log.at(0).host, QStringLiteral("127.0.0.2:%1").arg(sim.servicePort()));
        QCOMPARE(log.at(0).passport, false);
        QCOMPARE(log.at(0).method, QStringLiteral("GET"));
        QCOMPARE(log.at(0).target, QStringLiteral("/Plain/pictures?Page=2"));
        QCOMPARE(log.at(0).referer, sim.urls().group(plain));
        QCOMPARE(log.at(0).sessionCookie, true);
        QCOMPARE(log.at(0).consentCookie, true);
        QCOMPARE(log.at(0).status, 200);
        QCOMPARE(log.at(1).host, sim.logoutHost());
        QCOMPARE(log.at(1).passport, true);
        QCOMPARE(log.at(1).passportCookie, true);
        QCOMPARE(log.at(1).sessionCookie, false);
        // clearRequests empties the log.
        sim.clearRequests();
        QVERIFY(sim.requests().isEmpty());
    }

    // An extra file keyed by its path is served under the service base as text/plain, without any
    // cookie.
    void extraFiles()
    {
        GroupSimOptions options;
        options.extraFiles.insert(QStringLiteral("/update1/msnupdate.ini"),
                                  QByteArray("[Update]\n"));
        GroupSimServer sim(SmallCommunity(), options);
        QVERIFY(sim.start());
        const Reply reply = Get(sim.serviceBase() + QLatin1String("update1/msnupdate.ini"));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.contentType, QByteArray("text/plain"));
        QCOMPARE(reply.body, QByteArray("[Update]\n"));
    }
};

QTEST_GUILESS_MAIN(TestGroupSimServer)
#include "tst_groupsimserver.moc"
