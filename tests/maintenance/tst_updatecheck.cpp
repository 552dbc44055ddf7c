/*
 * Runs TMSNUpdateCheck against the group simulator's update servers and records what it would
 * show. RecordingView stands in for the window: it keeps the visible log, and it also keeps every
 * call in order. RecordingShell keeps each address the check asks to open. One simulator runs for
 * the whole class, and each test sets what its servers announce before it builds a check and calls
 * FetchUpdateInfo. The tests then compare the log, the version label and its look, and the opened
 * addresses; whenever the announced version is not newer, the label shows the installed 1.
 */
#include "maintenance/iupdateview.h"
#include "maintenance/tmsnupdatecheck.h"
#include "tests/maintenance/updateservers.h"
#include "tests/support/recordingshell.h"
#include "tools/groupsim/groupsimserver.h"

#include <QLocale>
#include <QtTest>

namespace {

// Expected from SiteAddress() whenever the check opened no announced address.
const QString kWebSite = kUpdateTestWebSite;

// Keeps the log as the window would show it, and every call in order.
class RecordingView : public IUpdateView
{
public:
    // Lines as the window holds them: ClearLog empties this list, so after a successful check it
    // holds only the verdict.
    QStringList log;
    // ClearLog never empties this list; it adds a "clear" entry instead, so the failed attempts
    // before a verdict stay visible here.
    QStringList events;
    // Starts as the text the window shows before any check, so a row that still expects "0.0"
    // means no new label text was set.
    QString version = QStringLiteral("0.0");
    // -1 means no look was ever recorded.
    int look = -1;

    void ClearLog() override
    {
        log.clear();
        events << QStringLiteral("clear");
    }
    void AddLogLine(const QString& line) override
    {
        log << line;
        events << line;
    }
    void SetCurrentVersion(const QString& text, VersionLook newLook) override
    {
        version = text;
        // vlUnchanged is not recorded, so a call that changes only the text leaves look at -1 or
        // at its previous value.
        if (newLook != vlUnchanged)
            look = newLook;
    }
};

// Restores the default locale when the test ends, passed or not.
struct LocaleGuard
{
    // Default-constructed, so it captures the default locale in force when the guard is created,
    // before the test replaces it.
    QLocale saved;
    ~LocaleGuard() { QLocale::setDefault(saved); }
};

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT

    std::unique_ptr<GroupSimServer> m_sim;
    RecordingView m_view;
    testsupport::RecordingShell m_shell;

    // Built anew from the running simulator on each call, so a test may change its copy freely.
    TServiceConfig config() const { return UpdateTestConfig(*m_sim); }

    // Sets the announcement first, so the check built next sees it when FetchUpdateInfo runs.
    TMSNUpdateCheck check(const GroupSimUpdates& updates)
    {
        m_sim->setUpdates(updates);
        return TMSNUpdateCheck(m_view, m_shell, config());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The update servers keep the last announcement set, so each test sets its own before
        // checking.
        m_sim = std::make_unique<GroupSimServer>(GroupSimCommunity::Generate({}));
        QVERIFY(m_sim->start());
    }

    void init()
    {
        // Resets log, events, label and look before every test function and every data row.
        m_view = {};
        // The shell lives for the whole run; only its record of opened addresses is reset.
        m_shell.opened.clear();
    }

    void verdictFollowsTheAnnouncedVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("look");
        QTest::addColumn<bool>("opened");

        // The news address in every row except the last two; the shell should open it only
        // together with a newer version.
        const QString web = QStringLiteral("http://127.0.0.2:9/get/harvella");
        // Verdict for a newer version: the heading, a spacer line, then the news text the
        // simulator sends.
        const QStringList newer = {QStringLiteral("New Version Available : "), QStringLiteral(" "),
                                   QStringLiteral("New build")};
        const QStringList latest = {QStringLiteral("You are using the latest version : "),
                                    QStringLiteral(" ")};
        // Held as int to match the int column and RecordingView::look.
        const int bold = IUpdateView::vlBold;
        const int normal = IUpdateView::vlNormal;
        // 1.1 against the installed 1 is newer: the label shows 1.1 in bold and the news address
        // is opened.
        QTest::newRow("1.1 with news")
            << QStringLiteral("1.1") << web << newer << QStringLiteral("1.1") << bold << true;
        // Equal to the installed version, so not newer: the label falls back to 1 in the normal
        // look and nothing is opened.
        QTest::newRow("1.0") << QStringLiteral("1.0") << web << latest << QStringLiteral("1")
                             << normal << false;
        QTest::newRow("0.9") << QStringLiteral("0.9") << web << latest << QStringLiteral("1")
                             << normal << false;
        // An empty version gives a single line without the colon; the label shows 1, but no look
        // is recorded, so -1 remains.
        QTest::newRow("no version")
            << QStringLiteral("") << web
            << QStringList{QStringLiteral("You are using the latest version")}
            << QStringLiteral("1") << -1 << false;
        // A version containing a letter produces only the news line, and the label keeps 0.0 with
        // no look recorded; the address is still opened.
        QTest::newRow("not digits and dots")
            << QStringLiteral("1.2b") << web << QStringList{QStringLiteral("New build")}
            << QStringLiteral("0.0") << -1 << true;
        // Parts are compared one by one: 1.2.3 is newer than 1, and 0.9.9 is older.
        QTest::newRow("three parts")
            << QStringLiteral("1.2.3") << web << newer << QStringLiteral("1.2.3") << bold << true;
        QTest::newRow("three parts, older")
            << QStringLiteral("0.9.9") << web << latest << QStringLiteral("1") << normal << false;
        // Addresses that are not http: the verdict still reads newer, but the shell is not asked
        // to open them, and SiteAddress stays kWebSite.
        QTest::newRow("file address")
            << QStringLiteral("1.1") << QStringLiteral("file:///etc/passwd") << newer
            << QStringLiteral("1.1") << bold << false;
        QTest::newRow("script address")
            << QStringLiteral("1.1") << QStringLiteral("javascript:alert(1)") << newer
            << QStringLiteral("1.1") << bold << false;
    }

    void verdictFollowsTheAnnouncedVersion()
    {
        QFETCH(QString, version);
        QFETCH(QString, address);
        QFETCH(QStringList, log);
        QFETCH(QString, label);
        QFETCH(int, look);
        QFETCH(bool, opened);
        // The fourth field is empty, so no server answers with an error and server 1 gives the
        // verdict.
        TMSNUpdateCheck updateCheck = check({version, QStringLiteral("New build"), address, {}});
        updateCheck.FetchUpdateInfo();
        QCOMPARE(m_view.log, log);
        QCOMPARE(m_view.version, label);
        QCOMPARE(m_view.look, look);
        // When nothing was opened, SiteAddress must still be the configured web site.
        QCOMPARE(m_shell.opened, opened ? QStringList{address} : QStringList());
        QCOMPARE(updateCheck.SiteAddress(), opened ? address : kWebSite);
    }

    // Server 1 cannot be reached at all, server 2 answers with an error.
    void failedServersAreLoggedUntilOneAnswers()
    {
        // Server 1 is pointed at the same address as kUpdateTestWebSite, where nothing answers.
        TServiceConfig withDeadServer = config();
        withDeadServer.strUpdateServers[0] = QStringLiteral("http://127.0.0.2:1/update1/");
        // The fourth field lists the servers that answer with an error; here that is only server
        // 2, so server 3 announces 1.1 with no news.
        m_sim->setUpdates({QStringLiteral("1.1"), QString(), QString(), {2}});
        TMSNUpdateCheck(m_view, m_shell, withDeadServer).FetchUpdateInfo();
        // Each attempt and its failure stay in events until the answering server's verdict clears
        // the log; with no news text the verdict is only two lines.
        QCOMPARE(m_view.events,
                 (QStringList{QStringLiteral("clear"), QStringLiteral("Trying Update Server - 1"),
                              QStringLiteral("Server - 1 Failed."),
                              QStringLiteral("Trying Update Server - 2"),
                              QStringLiteral("Server - 2 Failed."),
                              QStringLiteral("Trying Update Server - 3"), QStringLiteral("clear"),
                              QStringLiteral("New Version Available : "), QStringLiteral(" ")}));
    }

    void allServersFailing()
    {
        // All three servers answer with errors, so no verdict is reached.
        check({QStringLiteral("1.1"), QString(), QString(), {1, 2, 3}}).FetchUpdateInfo();
        // The fallback message names the configured web site; nothing is opened, because no news
        // address was received.
        QCOMPARE(m_view.log, (QStringList{QStringLiteral("Check Updates Failed."),
                                          QStringLiteral("Please check ") + kWebSite +
                                              QStringLiteral(" for updates.")}));
        QCOMPARE(m_shell.opened, QStringList());
    }

    // The description is a few lines: a server that sends far more, or that
    // never ends, fails within the attempt's bounds and the next is asked.
    void anAttemptIsBoundedInSizeAndTime_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("trickleMs");
        QTest::newRow("larger than the limit, with its length") << QStringLiteral("big/") << 0;
        QTest::newRow("without end at full speed") << QStringLiteral("update1/") << 0;
        QTest::newRow("trickling without end") << QStringLiteral("update1/") << 100;
    }

    void anAttemptIsBoundedInSizeAndTime()
    {
        QFETCH(QString, server);
        QFETCH(int, trickleMs);
        GroupSimOptions options;
        options.updates.version = QStringLiteral("1.1");
        options.updates.trickling = {1};
        options.updates.trickleMs = trickleMs;
        // The loop grows the file past 64 KiB, the size given as the limit below, so only the size
        // bound can make this server fail.
        QByteArray big = "[Update]\r\nversion=1.2\r\n";
        while (big.size() <= 64 * 1024)
            big += "; a description this long is no description\r\n";
        // Served only under the big/ base, which the first row uses; the other rows use update1/,
        // which trickles because trickling lists server 1.
        options.extraFiles.insert(QStringLiteral("/big/updates/msnupdate.ini"), big);
        GroupSimServer sim(GroupSimCommunity::Generate({}), options);
        QVERIFY(sim.start());
        TServiceConfig servers = UpdateTestConfig(sim);
        // Only two servers: the one under test, then server 3, which answers normally, so "Server
        // - 2" in the log stands for server 3.
        servers.strUpdateServers = {sim.serviceBase() + server, sim.updateServer(3)};
        // A size cap of 64 KiB and a time bound of 1 second for each attempt.
        const TUpdateFetchLimits limits{64 * 1024, 1};
        // Replaces the fetcher so these limits apply; limits outlives the lambda's use, because
        // FetchUpdateInfo returns within this statement.
        TMSNUpdateCheck(m_view, m_shell, servers,
                        [&limits](const QString& address, const std::atomic_bool& abort) {
                            return TMSNUpdateCheck::FetchOverHttp(address, abort, limits);
                        })
            .FetchUpdateInfo();
        // Server 1 fails on its bound in every row, and server 3 then announces 1.1.
        QCOMPARE(m_view.events,
                 (QStringList{QStringLiteral("clear"), QStringLiteral("Trying Update Server - 1"),
                              QStringLiteral("Server - 1 Failed."),
                              QStringLiteral("Trying Update Server - 2"), QStringLiteral("clear"),
                              QStringLiteral("New Version Available : "), QStringLiteral(" ")}));
    }

    void versionIsReadTheSameInEveryLocale_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("look");
        // German writes a decimal comma: the label shows 1,5, but the comparison still reads 1.5
        // as newer than the installed 1.
        QTest::newRow("1.5 is newer")
            << QStringLiteral("1.5") << QStringLiteral("1,5") << int(IUpdateView::vlBold);
        // Older, so the label shows the installed 1, which has no decimal part to localize.
        QTest::newRow("0.5 is older")
            << QStringLiteral("0.5") << QStringLiteral("1") << int(IUpdateView::vlNormal);
        // 1.05 is read as newer than 1 and keeps its leading zero in the label.
        QTest::newRow("1.05 is newer")
            << QStringLiteral("1.05") << QStringLiteral("1,05") << int(IUpdateView::vlBold);
    }

    void versionIsReadTheSameInEveryLocale()
    {
        QFETCH(QString, version);
        QFETCH(QString, label);
        QFETCH(int, look);
        // Created before setDefault, so it saves the locale from before the test and restores it
        // even when a QCOMPARE returns early.
        LocaleGuard guard;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        check({version, QString(), QString(), {}}).FetchUpdateInfo();
        QCOMPARE(m_view.version, label);
        QCOMPARE(m_view.look, look);
    }
};

// A GUI-less test main is enough, since only the recording view stands in for the window.
QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
