#include "core/serviceconfig.h"
#include "session/groupdirectory.h"
#include "session/igrouppagesource.h"
#include "tests/groupsim/simhttp.h"
#include "tests/session/linkstandin.h"
#include "tools/groupsim/groupsimserver.h"

#include <QtTest>

namespace {

const QString kToken = QStringLiteral("discovery-token");

// Reads the emulator's pages over plain HTTP with a fixed session cookie.
class SimPageSource : public IGroupPageSource
{
public:
    SimPageSource(const TServiceConfig& service, const QString& cookie)
        : m_service(service), m_cookie(cookie)
    {
    }

    QStringList debugNames;

    bool FetchPage(const QString& address, const QString& referer, int& status,
                   QString& text) override
    {
        simhttp::Request request;
        request.cookies = m_cookie;
        request.referer = referer;
        const simhttp::Reply reply = simhttp::Get(address, request);
        status = reply.status;
        const bool ok = reply.ok && reply.status >= 200 && reply.status < 300;
        text = ok ? reply.text() : QString();
        return ok;
    }

    void SaveDebugText(const QString& name, const QString&) override { debugNames << name; }

    void ExtractAbsoluteLinks(const QString& text, const QString& basePath,
                              QStringList& list) override
    {
        list = MakeLinksAbsolute(simhttp::Hrefs(text), m_service.BaseRoot() + basePath);
    }

private:
    TServiceConfig m_service;
    QString m_cookie;
};

GroupSimCommunity community()
{
    GroupSimCommunity community;
    community.accounts = {
        {QStringLiteral("user@example.com"),
         QStringLiteral("secret"),
         {QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("alpha")}}};
    community.groups = {{QStringLiteral("Alpha"), false, 1, {}},
                        {QStringLiteral("beta"), false, 1, {}},
                        {QStringLiteral("Hidden"), false, 1, {}}};
    community.AssignIds();
    return community;
}

} // namespace

class TestGroupDiscoverySim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void myGroupsPageOfTheEmulator()
    {
        GroupSimOptions options;
        options.testSessionToken = kToken;
        GroupSimServer sim(community(), options);
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        TServiceConfig service;
        service.strServiceBase = sim.serviceBase();

        // The page's noise (sub-pages, "/" endings, ";", Home, search, contact,
        // another host, "https://", a script link) yields nothing; a group
        // listed twice comes twice.
        SimPageSource signedIn(service, sim.sessionCookie());
        QStringList groups;
        ReadMyGroups(signedIn, service, sim.passportBase(), groups);
        QCOMPARE(groups, (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"),
                                      QStringLiteral("Alpha")}));
        QCOMPARE(signedIn.debugNames, QStringList{QStringLiteral("myGroups.html")});

        // Without the session the service sends the sign-in page instead.
        SimPageSource signedOut(service, QString());
        QStringList none;
        ReadMyGroups(signedOut, service, QString(), none);
        QVERIFY(none.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGroupDiscoverySim)
#include "tst_groupdiscoverysim.moc"
