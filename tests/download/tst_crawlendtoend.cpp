/*
 * Runs a whole download run against two emulated group services and checks three things: the rows
 * the progress window would show, the requests the emulator saw, and the files saved. initTestCase
 * starts both emulators, signs the shared browser console into each, and builds each site's
 * configuration. init then removes the adult consent cookie, so no test inherits consent from an
 * earlier one. Each test goes through crawl, which runs a TDownloadRun over a fresh folder, feeds
 * its progress into a RowSink and waits for Finished. The emulator's request hook reads m_run and
 * m_stopMode to stop a run while it is still going.
 */
#include "archive/tdownloadhistory.h"
#include "core/isoundplayer.h"
#include "core/tmsndownloadoptions.h"
#include "download/tdownloadrun.h"
#include "download/tdownloadstatus.h"
#include "tests/support/connectprogress.h"
#include "tests/support/emulatorsession.h"
#include "tests/support/sandbox.h"
#include "tests/support/webenginetest.h"
#include "tools/groupsim/groupsimserver.h"

#include "web/tcookie.h"
#include "web/tcookiestore.h"
#include "web/tpagesequences.h"
#include "web/tpageutilityweb.h"

#include <QDirIterator>
#include <QMap>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <algorithm>
#include <atomic>

namespace {

// Stands in for the progress window: it keeps every group-row update as text and the group status
// lines, and drops the file-level updates.
class RowSink
{
public:
    QStringList rows;
    QStringList groupStatus;
    void SetGroupStatus(const QString& text, int) { groupStatus << text; }
    void SetFileStatus(const QString&, int) {}
    void SetGroupRange(int, int) {}
    void SetFileRange(int, int) {}
    void ResetFileBar() {}
    void UpdateGroupRow(int row, int dirs, int status, int downloaded, int found)
    {
        // Formats each update as "row: dirs status downloaded found", for example "0: 1 Completed
        // 2 2", which is the form the tests compare against.
        rows << QStringLiteral("%1: %2 %3 %4 %5")
                    .arg(row)
                    .arg(dirs)
                    .arg(DownloadStatusText(status))
                    .arg(downloaded)
                    .arg(found);
    }
    void UpdateGroupFailed(int row, int failed) { failures[row] = failed; }
    QMap<int, int> failures;
    // The last update of every row.
    QStringList last() const
    {
        // Keyed by the text before the first colon, so a later line for a row replaces an earlier
        // one; the result comes out in the map's key order.
        QMap<QString, QString> byRow;
        for (const QString& row : rows)
            byRow[row.section(QLatin1Char(':'), 0, 0)] = row;
        return byRow.values();
    }
};

// Plays nothing, so runs in the tests make no sound and never wait on playback.
class SilentSound : public ISoundPlayer
{
public:
    void PlayAndWait(const QString&) override {}
};

// Counts regular files at any depth below the folder; a missing or empty folder gives 0.
int FilesUnder(const QString& folder)
{
    int count = 0;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();
         it.next())
        ++count;
    return count;
}

} // namespace

class TestCrawlEndToEnd : public QObject
{
    Q_OBJECT

    enum StopMode
    {
        // Tells the emulator's request hook whether to stop the run under way, and how.
        smNoStop,
        smStopCurrent,
        smStopAll,
    };

    // One emulated service and the program's view of it.
    struct Site
    {
        std::unique_ptr<GroupSimServer> sim;
        TServiceConfig config;
        std::unique_ptr<TPageUtilityWeb> web;
    };

    // The default pages, and bare pages (the sign-out address only where the
    // sign-in lands, an empty album in every group) on hosts of their own so
    // that the two sessions' cookies stay apart.
    Site m_sites[2];
    // The default-pages server, used for group names and for injecting faults.
    GroupSimServer* m_sim = nullptr;
    std::unique_ptr<TBrowserConsole> m_console;
    // Set and cleared by the console's show and hide requests; allGroupsWalked expects it to end
    // false.
    bool m_shown = false;
    // Shared by every crawl; each crawl points strSaveDir at its own fresh folder, so FilesUnder
    // afterwards sees only the latest run's files.
    TMSNDownloadOptions m_options;
    std::unique_ptr<TDownloadHistory> m_history;
    SilentSound m_sound;
    // Atomic because the emulator's request hook reads it.
    std::atomic<int> m_stopMode{smNoStop};
    // The run under way, for the emulator's thread to stop.
    std::atomic<TDownloadRun*> m_run{nullptr};
    // Whether the finished run still had a stop flag raised; stops expects none to be left.
    bool m_stopsLeft = false;

    // One run over the groups; the rows as the window saw them last.
    QStringList crawl(const QStringList& groups, RowSink& sink, const Site* site = nullptr)
    {
        if (!site)
            site = &m_sites[0];
        // A fresh folder per run keeps the save folder and history from mixing with earlier runs.
        const QString folder = testsupport::FreshFolder(QStringLiteral("run"));
        m_options.strSaveDir = folder + QStringLiteral("/save/");
        m_history = std::make_unique<TDownloadHistory>(folder + QStringLiteral("/history"));
        TDownloadServices services;
        services.console = m_console.get();
        services.web = site->web.get();
        services.history = m_history.get();
        services.sound = &m_sound;
        services.service = site->config;
        services.pauses = testsupport::ShortPauses();
        bool ended = false;
        TDownloadRun run(QStringLiteral("user@example.com"), m_options, groups, services);
        testsupport::ConnectProgress(run.Progress(), this, sink);
        connect(&run, &TDownloadRun::Finished, this, [&ended] { ended = true; });
        // Set before Start, so the hook can reach the run from the first request onward.
        m_run = &run;
        run.Start();
        // Wrapped in a lambda because the macro returns with no value on failure, which would not
        // compile inside a function that returns a list.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(ended, 120000); }();
        // Cleared before the run goes out of scope, so the hook stops seeing a run.
        m_run = nullptr;
        m_stopsLeft =
            run.StopRequests().StopAllRequested || run.StopRequests().StopCurrentRequested;
        return sink.last();
    }

    QString group(int index) const { return m_sim->community().groups.at(index).name; }

    // Whether the shared store holds the adult consent of either site.
    static bool consentGiven()
    {
        // The cookie's name is the text before '=' in the emulator's consent cookie string.
        const QString name = GroupSimServer::consentCookie().section(QLatin1Char('='), 0, 0);
        const QList<TCookie> cookies = TCookieStore::Instance().Cookies();
        return std::any_of(cookies.cbegin(), cookies.cend(),
                           [&](const TCookie& cookie) { return cookie.name == name; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Three groups, one of them adult, each with one album of one page of two photos. This
        // gives the "2 2" rows and 3 × 2 = 6 saved files the tests expect.
        GroupSimSizes sizes;
        sizes.groups = 3;
        sizes.adultGroups = 1;
        sizes.albums = 1;
        sizes.albumPages = 1;
        sizes.photosPerPage = 2;
        m_options.boolEnableSoundEvents = false;
        m_console = std::make_unique<TBrowserConsole>();
        // The console's window, had it one, follows these requests.
        QObject::connect(m_console.get(), &TBrowserConsole::ShowRequested,
                         [this] { m_shown = true; });
        QObject::connect(m_console.get(), &TBrowserConsole::HideRequested,
                         [this] { m_shown = false; });
        // Index 0 serves default pages. Index 1 serves bare pages on separate service and passport
        // hosts, so each site's cookies stay apart.
        for (int bare = 0; bare < 2; ++bare) {
            GroupSimOptions options;
            options.barePages = bare == 1;
            if (options.barePages) {
                options.serviceHost = QStringLiteral("127.0.0.4");
                options.passportHost = QStringLiteral("127.0.0.3");
            }
            options.onRequest = [this](const GroupSimRequest& request) {
                TDownloadRun* run = m_run;
                // Acts only while a run is under way, and only on requests whose target ends with
                // the watched pictures path.
                if (run && request.target.endsWith(QStringLiteral("/Group1/pictures"))) {
                    if (m_stopMode == smStopAll)
                        run->StopAll();
                    else if (m_stopMode == smStopCurrent)
                        run->StopCurrent();
                }
            };
            Site& site = m_sites[bare];
            site.sim =
                std::make_unique<GroupSimServer>(GroupSimCommunity::Generate(sizes), options);
            QVERIFY2(site.sim->start(), qPrintable(site.sim->errorString()));
            site.config.strServiceBase = site.sim->serviceBase();
            site.config.strSignInAddress = site.sim->signInAddress();
            site.config.strLogoutHost = site.sim->logoutHost();
            site.web = std::make_unique<TPageUtilityWeb>(m_options, site.config);
            // The console is signed into each site in turn, so both sessions live in one profile.
            QVERIFY2(testsupport::SignInConsole(*m_console, *site.sim, sizes.login, sizes.password),
                     qPrintable(m_console->LocationURL()));
        }
        m_sim = m_sites[0].sim.get();
    }

    // Every function starts signed in on both sites, without the adult
    // consent an earlier crawl gave: the console's profile drops it, and its
    // cookie mirror drops it from the shared store of the direct fetches.
    void init()
    {
        m_stopMode = smNoStop;
        m_shown = false;
        const QByteArray name =
            GroupSimServer::consentCookie().section(QLatin1Char('='), 0, 0).toLatin1();
        for (const Site& site : m_sites)
            m_console->Profile()->cookieStore()->deleteCookie(QNetworkCookie(name),
                                                              QUrl(site.sim->serviceBase()));
        // The deletion reaches the shared store only later, hence the retrying check.
        QTRY_VERIFY(!consentGiven());
    }

    void allGroupsWalked_data()
    {
        // The site to crawl, and the album count each row should show: bare pages add an empty
        // album, so 2 instead of 1.
        QTest::addColumn<int>("site");
        QTest::addColumn<int>("albums");
        QTest::newRow("default pages") << 0 << 1;
        QTest::newRow("bare pages") << 1 << 2;
    }

    void allGroupsWalked()
    {
        QFETCH(int, site);
        QFETCH(int, albums);
        GroupSimServer& sim = *m_sites[site].sim;
        RowSink sink;
        // Cleared first, so the counts below cover this crawl alone.
        sim.clearRequests();
        const QStringList rows =
            crawl({group(0), group(1), QLatin1Char(' ') + group(2)}, sink, &m_sites[site]);
        int consents = 0;
        QMap<QString, int> groupPageLoads;
        for (const GroupSimRequest& request : sim.requests()) {
            consents += request.target.startsWith(QStringLiteral("/acconsent.msnw?")) ? 1 : 0;
            // Only requests to the service host count as group page loads; passport requests are
            // left out.
            if (!request.passport)
                ++groupPageLoads[request.target];
        }
        QCOMPARE(consents, 1);
        // A group page is loaded once; behind the warning the consent leads back to it.
        QCOMPARE(groupPageLoads.value(QLatin1Char('/') + group(0)), 1);
        QCOMPARE(groupPageLoads.value(QLatin1Char('/') + group(1)), 1);
        QCOMPARE(groupPageLoads.value(QLatin1Char('/') + group(2)), 2);
        // Two photos in each group's album (bare pages add an empty album);
        // the last group is behind the warning.
        const QString row = QStringLiteral("%1: %2 Completed 2 2");
        QCOMPARE(rows, (QStringList{row.arg(0).arg(albums), row.arg(1).arg(albums),
                                    row.arg(2).arg(albums)}));
        // Three groups with two photos each gives six files.
        QCOMPARE(FilesUnder(m_options.strSaveDir), 6);
        QVERIFY(!m_shown);
    }

    void stops_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("files");
        // Stop all: only the first group is touched, so at most its two photos are saved.
        QTest::newRow("stop all") << int(smStopAll)
                                  << QStringList{QStringLiteral("0: 1 Skipped 2 2"),
                                                 QStringLiteral("1: 0 Skipped 0 0"),
                                                 QStringLiteral("2: 0 Skipped 0 0")}
                                  << 2;
        // Stop current: only the first group is skipped and the other two complete, so up to six
        // files.
        QTest::newRow("stop current")
            << int(smStopCurrent)
            << QStringList{QStringLiteral("0: 1 Skipped 2 2"), QStringLiteral("1: 1 Completed 2 2"),
                           QStringLiteral("2: 1 Completed 2 2")}
            << 6;
    }

    void stops()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, rows);
        QFETCH(int, files);
        m_stopMode = mode;
        RowSink sink;
        const QStringList last = crawl({group(0), group(1), group(2)}, sink);
        m_stopMode = smNoStop;
        // The stop may come before or after the first group's files.
        QCOMPARE(last.mid(1), rows.mid(1));
        // The third space-separated word is the status, for example "Skipped" in "0: 1 Skipped 2
        // 2".
        QVERIFY2(last.first().startsWith(QStringLiteral("0: ")) &&
                     last.first().section(QLatin1Char(' '), 2, 2) == QStringLiteral("Skipped"),
                 qPrintable(last.first()));
        QVERIFY(FilesUnder(m_options.strSaveDir) <= files);
        // By the end of the run, whichever stop was asked for has been acted on.
        QVERIFY(!m_stopsLeft);
    }

    void groupPageThatCannotBeOpened()
    {
        GroupSimFaults faults;
        // Every request on the default site is dropped, so the group page never loads.
        faults.scope = GroupSimFaultScope::AllPaths;
        faults.dropRate = 1;
        m_sim->setFaults(faults);
        RowSink sink;
        const QStringList rows = crawl({group(1)}, sink);
        // Faults are cleared so the tests that follow run against a working emulator.
        m_sim->setFaults({});
        // The only group in the list reports row 0 as an error, with nothing found or saved.
        QCOMPARE(rows, QStringList{QStringLiteral("0: 0 Error 0 0")});
    }

    void emptyList()
    {
        RowSink sink;
        QVERIFY(crawl({}, sink).isEmpty());
        // With no groups there are no row updates, only the closing status line.
        QCOMPARE(sink.groupStatus, QStringList{QStringLiteral("Finished with all groups")});
    }

    void cleanupTestCase()
    {
        // The console goes before the servers it is signed into are stopped.
        m_console.reset();
        for (Site& site : m_sites)
            site.sim->stop();
    }
};

HARVELLA_WEBENGINE_TEST_MAIN(TestCrawlEndToEnd)
#include "tst_crawlendtoend.moc"
