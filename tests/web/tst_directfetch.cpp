/*
 * Runs the page utility against an emulated service and checks that pages and pictures come back
 * only when the shared cookie store holds the emulator's session. initTestCase builds a community
 * of two groups, one of them adult, and starts the server once for the suite. init runs before
 * each test and clears the options, faults, recorded requests, the process-wide store and the
 * download folder, so each test that needs a session must add it again with UseServiceSession.
 * Album, Photo and Image all read the first group's first album and its first photo. Tests check
 * the result by reading the server's own request log.
 */
#include "core/tfileerror.h"
#include "core/tmsndownloadoptions.h"
#include "tests/support/emulatorsession.h"
#include "tests/support/sandbox.h"
#include "tools/groupsim/groupsimimage.h"
#include "tools/groupsim/groupsimserver.h"
#include "web/tcookiestore.h"
#include "web/tgeneralutils.h"

#include <QDir>
#include <QtTest>

#include <curl/curl.h>

#include <atomic>
#include <thread>

// The page utility against the service emulator: direct fetches succeed only
// with the session the browser console would have put into the shared store.
class TestDirectFetch : public QObject
{
    Q_OBJECT

private:
    // Owned here so that cleanupTestCase can destroy it with reset, after the shared store has
    // closed its idle connections.
    std::unique_ptr<GroupSimServer> m_sim;
    TMSNDownloadOptions m_options;
    QString m_folder;

    TServiceConfig Service() const { return testsupport::EmulatorService(*m_sim); }
    // initTestCase generates two groups, so only indices 0 and 1 are in range here.
    const GroupSimGroup& Group(int i) const { return m_sim->community().groups.at(i); }
    const GroupSimAlbum& Album() const { return Group(0).albums.first(); }
    const GroupSimPhoto& Photo() const { return Album().photos.first(); }
    QString Image() const { return m_sim->urls().image(Group(0), Album(), Photo()); }

    QStringList FolderEntries() const
    {
        // Hidden is included so a dot-named leftover from a failed fetch would still be listed.
        // NoDotAndDotDot drops only the . and .. entries.
        return QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::SandboxRoot();
        GroupSimSizes sizes;
        sizes.groups = 2;
        sizes.adultGroups = 1;
        sizes.albums = 1;
        sizes.photosPerPage = 4;
        sizes.imageBytes = 30000;
        GroupSimOptions options;
        options.testSessionToken = QStringLiteral("direct");
        m_sim = std::make_unique<GroupSimServer>(GroupSimCommunity::Generate(sizes), options);
        // If the server cannot start, the whole suite fails and shows the server's own error text.
        QVERIFY2(m_sim->start(), qPrintable(m_sim->errorString()));
        m_folder = testsupport::FreshFolder(QStringLiteral("directfetch"));
    }

    void cleanupTestCase()
    {
        // Idle connections are closed before the server goes away, so no pooled connection is left
        // pointing at a dead port.
        TCookieStore::Instance().CloseIdleConnections();
        m_sim.reset();
    }

    void init()
    {
        m_options = TMSNDownloadOptions();
        m_sim->setFaults({});
        m_sim->clearRequests();
        // The store is a singleton shared by the whole process, so without this a session added in
        // one test would carry into the next.
        TCookieStore::Instance().Clear();
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
    }

    void withoutTheSessionTheServiceSendsToSignIn()
    {
        const TGeneralUtils utils(m_options, Service());
        int status = 0;
        QString text;
        // Without a session, FetchPage still returns true. The service answers with its sign-in
        // page, recognised here by the password field, and not with an error status.
        QVERIFY(utils.FetchPage(m_sim->urls().myGroups(), QString(), status, text));
        QVERIFY(text.contains(QLatin1String("passwd")));
        QVERIFY(!text.contains(Group(0).name));
        const QString path = m_folder + QStringLiteral("/picture.jpg");
        utils.FetchFile(Image(), QString(), status, path);
        // Whether this fetch succeeds is not checked. The test only requires that the bytes on
        // disk are not the real picture.
        QVERIFY(testsupport::ReadFile(path) != GroupSimImage::Make(Photo()));
    }

    void theSharedSessionOpensEveryPage()
    {
        testsupport::UseServiceSession(*m_sim);
        const TGeneralUtils utils(m_options, Service());
        int status = 0;
        QString text;
        QVERIFY(utils.FetchPage(m_sim->urls().myGroups(), QString(), status, text));
        QStringList links;
        // With an empty base path, the links are made absolute against the service base alone.
        // Every generated group's address must be among them.
        utils.ExtractAbsoluteLinks(text, QString(), links);
        for (const GroupSimGroup& group : m_sim->community().groups)
            QVERIFY2(links.contains(m_sim->urls().group(group)), qPrintable(group.name));

        const QString path = m_folder + QStringLiteral("/Group1/Album1/picture.jpg");
        // The photo's page is passed as referer. The folders Group1/Album1 do not exist yet, so
        // FetchFile must create them.
        QVERIFY(utils.FetchFile(Image(), m_sim->urls().photoPage(Group(0), Album(), Photo()),
                                status, path));
        QCOMPARE(testsupport::ReadFile(path), GroupSimImage::Make(Photo()));
        const GroupSimRequest last = m_sim->requests().last();
        // The last request must have carried a session cookie that the emulator accepted, and the
        // utility's own User-Agent.
        QVERIFY(last.sessionCookie && last.sessionValid);
        QCOMPARE(last.userAgent, TGeneralUtils::UserAgent);
    }

    void adultGroupsNeedTheConsentToo()
    {
        testsupport::UseServiceSession(*m_sim);
        const TGeneralUtils utils(m_options, Service());
        const GroupSimGroup& adult = Group(1);
        // Checks the assumption that the generator marks group 1 as the adult group.
        QVERIFY(adult.adult);
        int status = 0;
        QString text;
        QVERIFY(utils.FetchPage(m_sim->urls().pictures(adult), QString(), status, text));
        // With the session alone, the adult group's pictures page is the consent form. After the
        // consent cookie is added to the store, the same address gives the album list.
        QVERIFY(text.contains(QLatin1String("cbConsent")));
        testsupport::AddServiceCookie(*m_sim, GroupSimServer::consentCookie());
        QVERIFY(utils.FetchPage(m_sim->urls().pictures(adult), QString(), status, text));
        QVERIFY(text.contains(QLatin1String("?albumlist=")));
    }

    void faultsLeaveNoPartialFile_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        // Each row pairs a fault with the status FetchFile must report. An error status gives its
        // HTTP code, and a cut or stalled body gives the matching curl error code.
        QTest::newRow("error status") << int(GroupSimFault::ErrorStatus) << 500 << QString();
        QTest::newRow("dropped mid-body")
            << int(GroupSimFault::DropMidBody) << int(CURLE_PARTIAL_FILE)
            << QStringLiteral("Retrieval Interrupted");
        QTest::newRow("stalled mid-body")
            << int(GroupSimFault::Stall) << int(CURLE_OPERATION_TIMEDOUT)
            << QStringLiteral("Retrieval Interrupted");
    }

    void faultsLeaveNoPartialFile()
    {
        QFETCH(int, fault);
        testsupport::UseServiceSession(*m_sim);
        GroupSimFaults faults;
        // The fault is keyed by the photo's file name, so only that image's requests fail.
        faults.failImages.append({Photo().fileName, -1, GroupSimFault(fault)});
        m_sim->setFaults(faults);
        m_options.intTimeOut = 1; // the stall outlasts it
        const QString path = m_folder + QStringLiteral("/picture.jpg");
        // This earlier copy at the target path must come through every failed attempt unchanged.
        testsupport::WriteFile(path, "earlier copy");
        TGeneralUtils utils(m_options, Service());
        // Small first pauses keep the retries quick, so the faulted rows do not wait through long
        // back-offs.
        utils.SetFirstRetryPause(10);
        utils.SetFirstServerPause(10);
        int status = -1;
        m_sim->clearRequests();
        QVERIFY(!utils.FetchFile(Image(), QString(), status, path));
        QTEST(status, "status");
        // Clearing the request log just above keeps setup traffic out of this count. The count is
        // the first request plus kRetries more.
        QCOMPARE(m_sim->requests().size(), 1 + TGeneralUtils::kRetries); // transient: tried again
        QCOMPARE(testsupport::ReadFile(path), QByteArray("earlier copy"));
        // No partial or temporary file is left beside the earlier copy.
        QCOMPARE(FolderEntries(), QStringList{QStringLiteral("picture.jpg")});
        // The service is well again: the next try succeeds, though never
        // over the earlier copy.
        m_sim->setFaults({});
        bool nameTaken = false;
        // The path is occupied, so FetchFile refuses and reports it through nameTaken. The empty
        // braces and nullptr fill the parameters that come before it.
        QVERIFY(!utils.FetchFile(Image(), QString(), status, path, {}, nullptr, &nameTaken));
        QVERIFY(nameTaken);
        QCOMPARE(testsupport::ReadFile(path), QByteArray("earlier copy"));
        QFile::remove(path);
        // Only once the earlier copy is removed does the same fetch write the real picture.
        QVERIFY(utils.FetchFile(Image(), QString(), status, path));
        QCOMPARE(testsupport::ReadFile(path), GroupSimImage::Make(Photo()));
    }

    void parallelWorkersShareTheSession()
    {
        testsupport::UseServiceSession(*m_sim);
        const TServiceConfig service = Service();
        // Atomic because nine threads increment it concurrently.
        std::atomic<int> good{0};
        std::vector<std::thread> workers;
        const QList<GroupSimPhoto> photos = Album().photos;
        for (int w = 0; w < 9; ++w) {
            // w is captured by value because the loop moves on before the thread runs. Everything
            // else is captured by reference and outlives the threads, which are all joined below.
            workers.emplace_back([&, w] {
                // Each worker has its own utility over the shared options.
                const TGeneralUtils utils(m_options, service);
                for (int i = 0; i < photos.size(); ++i) {
                    const GroupSimPhoto& photo = photos[i];
                    // Each worker writes into its own w<n> folder, so no two workers ever target
                    // the same path. A failure can then only come from the shared session or
                    // store.
                    const QString path = m_folder + QStringLiteral("/w%1/%2.jpg").arg(w).arg(i);
                    int status = 0;
                    if (utils.FetchFile(m_sim->urls().image(Group(0), Album(), photo), QString(),
                                        status, path) &&
                        testsupport::ReadFile(path) == GroupSimImage::Make(photo))
                        ++good;
                }
            });
        }
        for (auto& worker : workers)
            worker.join();
        // Every worker must have fetched every photo of the album intact, which gives nine times
        // the album's photo count.
        QCOMPARE(good.load(), 9 * int(photos.size()));
    }
};

QTEST_GUILESS_MAIN(TestDirectFetch)
#include "tst_directfetch.moc"
