#include "core/tmsndownloadoptions.h"
#include "core/tserviceconfig.h"
#include "session/groupdirectory.h"
#include "tests/support/emulatorsession.h"
#include "tools/groupsim/groupsimserver.h"
#include "web/tcookiestore.h"
#include "web/tgeneralutils.h"
#include "web/tpageutilityweb.h"

#include <QFile>
#include <QUrl>
#include <QtTest>

namespace {

GroupSimCommunity Community()
{
    GroupSimCommunity community;
    community.accounts = {
        {QStringLiteral("user@example.com"),
         QStringLiteral("secret"),
         {QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("alpha")}}};
    community.groups = {{QStringLiteral("Alpha"), false, 1, {}},
                        {QStringLiteral("beta"), false, 1, {}},
                        {QStringLiteral("Hidden"), false, 1, {}}};
    community.assignIds();
    return community;
}

} // namespace

// ReadMyGroups through the page utility against the service emulator, whose
// my-groups page carries every kind of link the filter must drop.
class TestGroupDiscoverySim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void myGroupsPageOfTheEmulator()
    {
        GroupSimOptions options;
        options.testSessionToken = QStringLiteral("discovery-token");
        GroupSimServer sim(Community(), options);
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        const TServiceConfig service = testsupport::EmulatorService(sim);
        TMSNDownloadOptions downloadOptions;
        downloadOptions.boolDebugDownloads = true;
        TPageUtilityWeb source(downloadOptions, service);

        // Signed out, the service answers with the sign-in page: the list is
        // unread, not empty.
        TCookieStore::Instance().Clear();
        QStringList groups;
        QVERIFY(!ReadMyGroups(source, service, sim.passportBase(), groups));
        QVERIFY(groups.isEmpty());

        // Signed in: sub-pages, "/" endings, ";", Home, search, contact,
        // another host, "https://" and a script link yield nothing; a group
        // listed twice comes twice.
        testsupport::UseServiceSession(sim);
        QVERIFY(ReadMyGroups(source, service, sim.passportBase(), groups));
        QCOMPARE(groups, (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"),
                                      QStringLiteral("Alpha")}));
        QVERIFY(QFile::exists(TGeneralUtils::DebugFilePath(QStringLiteral("myGroups.html"))));
        TCookieStore::Instance().Clear();
    }
};

QTEST_GUILESS_MAIN(TestGroupDiscoverySim)
#include "tst_groupdiscoverysim.moc"
