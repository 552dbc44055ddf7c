#include "core/soundplayer.h"
#include "core/tmsndownloadoptions.h"
#include "core/tstoprequests.h"
#include "download/iprogresssink.h"
#include "download/tdownloadhistory.h"
#include "download/tdownloadstatus.h"
#include "download/tfilethread.h"
#include "tests/support/emulatorsession.h"
#include "tests/support/sandbox.h"
#include "tests/support/webenginetest.h"
#include "tools/groupsim/groupsimserver.h"

#include "web/tpagesequences.h"
#include "web/tpageutilityweb.h"

#include <QDirIterator>
#include <QMap>

#include <atomic>

namespace {

class RowSink : public IProgressSink
{
public:
    QStringList rows;
    QStringList groupStatus;
    void SetGroupStatus(const QString& text, int) override { groupStatus << text; }
    void SetFileStatus(const QString&, int) override {}
    void SetGroupRange(int, int) override {}
    void SetFileRange(int, int) override {}
    void ResetFileBar() override {}
    void UpdateGroupRow(int row, int dirs, int status, int downloaded, int found) override
    {
        rows << QStringLiteral("%1: %2 %3 %4 %5")
                    .arg(row)
                    .arg(dirs)
                    .arg(DownloadStatusText(status))
                    .arg(downloaded)
                    .arg(found);
    }
    void UpdateGroupFailed(int row, int failed) override { failures[row] = failed; }
    QMap<int, int> failures;
    // The last update of every row.
    QStringList last() const
    {
        QMap<QString, QString> byRow;
        for (const QString& row : rows)
            byRow[row.section(QLatin1Char(':'), 0, 0)] = row;
        return byRow.values();
    }
};

class SilentSound : public ISoundPlayer
{
public:
    void PlayAndWait(const QString&) override {}
};

int filesUnder(const QString& folder)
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
        NoStop,
        StopCurrent,
        StopAll,
    };

    std::unique_ptr<GroupSimServer> m_sim;
    TServiceConfig m_config;
    std::unique_ptr<TBrowserConsole> m_console;
    bool m_shown = false;
    TMSNDownloadOptions m_options;
    std::unique_ptr<TDownloadHistory> m_history;
    std::unique_ptr<TPageUtilityWeb> m_web;
    SilentSound m_sound;
    TStopRequests m_stop;
    std::atomic<int> m_stopMode{NoStop};

    // One run over the groups; the rows as the window saw them last.
    QStringList crawl(const QStringList& groups, RowSink& sink)
    {
        const QString folder = testsupport::FreshFolder(QStringLiteral("run"));
        m_options.strSaveDir = folder + QStringLiteral("/save/");
        m_history = std::make_unique<TDownloadHistory>(folder + QStringLiteral("/history"));
        TCrawlServices services;
        services.console = m_console.get();
        services.web = m_web.get();
        services.history = m_history.get();
        services.sound = &m_sound;
        services.service = m_config;
        services.pauses = testsupport::ShortPauses();
        bool ended = false;
        auto* job = new TFileThread(QStringLiteral("user@example.com"), m_options, groups, sink,
                                    m_stop, services);
        connect(job, &TFileThread::RunFinished, this, [&ended] { ended = true; });
        job->start();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(ended, 120000); }();
        return sink.last();
    }

    QString group(int index) const { return m_sim->community().groups.at(index).name; }

private Q_SLOTS:
    void initTestCase()
    {
        GroupSimSizes sizes;
        sizes.groups = 3;
        sizes.adultGroups = 1;
        sizes.albums = 1;
        sizes.albumPages = 1;
        sizes.photosPerPage = 2;
        GroupSimOptions options;
        options.onRequest = [this](const GroupSimRequest& request) {
            if (request.target.endsWith(QStringLiteral("/Group1/pictures"))) {
                if (m_stopMode == StopAll)
                    m_stop.StopAllRequested = true;
                else if (m_stopMode == StopCurrent)
                    m_stop.StopCurrentRequested = true;
            }
        };
        m_sim = std::make_unique<GroupSimServer>(GroupSimCommunity::Generate(sizes), options);
        QVERIFY2(m_sim->start(), qPrintable(m_sim->errorString()));
        m_config.strServiceBase = m_sim->serviceBase();
        m_config.strSignInAddress = m_sim->signInAddress();
        m_config.strLogoutHost = m_sim->logoutHost();
        m_options.boolEnableSoundEvents = false;
        m_web = std::make_unique<TPageUtilityWeb>(m_options, m_config);

        m_console = std::make_unique<TBrowserConsole>();
        // The console's window, had it one, follows these requests.
        QObject::connect(m_console.get(), &TBrowserConsole::ShowRequested,
                         [this] { m_shown = true; });
        QObject::connect(m_console.get(), &TBrowserConsole::HideRequested,
                         [this] { m_shown = false; });
        QVERIFY2(testsupport::SignInConsole(*m_console, *m_sim, sizes.login, sizes.password),
                 qPrintable(m_console->LocationURL()));
    }

    void allGroupsWalked()
    {
        RowSink sink;
        m_sim->clearRequests();
        const QStringList rows = crawl({group(0), group(1), QLatin1Char(' ') + group(2)}, sink);
        int consents = 0;
        for (const GroupSimRequest& request : m_sim->requests())
            consents += request.target.startsWith(QStringLiteral("/acconsent.msnw?")) ? 1 : 0;
        QCOMPARE(consents, 1);
        // Two photos in each group's album; the last group is behind the warning.
        QCOMPARE(rows, (QStringList{QStringLiteral("0: 1 Completed 2 2"),
                                    QStringLiteral("1: 1 Completed 2 2"),
                                    QStringLiteral("2: 1 Completed 2 2")}));
        QCOMPARE(filesUnder(m_options.strSaveDir), 6);
        QVERIFY(!m_shown);
    }

    void stops_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("files");
        QTest::newRow("stop all") << int(StopAll)
                                  << QStringList{QStringLiteral("0: 1 Skipped 2 2"),
                                                 QStringLiteral("1: 0 Skipped 0 0"),
                                                 QStringLiteral("2: 0 Skipped 0 0")}
                                  << 2;
        QTest::newRow("stop current")
            << int(StopCurrent)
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
        m_stopMode = NoStop;
        // The stop may come before or after the first group's files.
        QCOMPARE(last.mid(1), rows.mid(1));
        QVERIFY2(last.first().startsWith(QStringLiteral("0: ")) &&
                     last.first().section(QLatin1Char(' '), 2, 2) == QStringLiteral("Skipped"),
                 qPrintable(last.first()));
        QVERIFY(filesUnder(m_options.strSaveDir) <= files);
        QVERIFY(!m_stop.StopAllRequested);
        QVERIFY(!m_stop.StopCurrentRequested);
    }

    void groupPageThatCannotBeOpened()
    {
        GroupSimFaults faults;
        faults.scope = GroupSimFaultScope::AllPaths;
        faults.dropRate = 1;
        m_sim->setFaults(faults);
        RowSink sink;
        const QStringList rows = crawl({group(1)}, sink);
        m_sim->setFaults({});
        QCOMPARE(rows, QStringList{QStringLiteral("0: 0 Error 0 0")});
    }

    void emptyList()
    {
        RowSink sink;
        QVERIFY(crawl({}, sink).isEmpty());
        QCOMPARE(sink.groupStatus, QStringList{QStringLiteral("Finished with all groups")});
    }

    void cleanupTestCase()
    {
        m_console.reset();
        m_sim->stop();
    }
};

HARVELLA_WEBENGINE_TEST_MAIN(TestCrawlEndToEnd)
#include "tst_crawlendtoend.moc"
