/*
 * Drives whole download runs over several groups against a scripted console and a fake web,
 * recording what reaches the progress window and which sounds play. World builds one run's
 * surroundings in a fresh folder. Its addGroup scripts a group page plus a picture list without
 * albums, and its run starts the job, waits up to 30 s for Finished, and checks that Finished,
 * every progress posting and every console call arrived on the main thread. Tests steer the job
 * from the fake web's request hook, which runs on the job's thread, to stop, drop, block or throw
 * at a chosen request.
 */
#include "archive/tdownloadhistory.h"
#include "core/isoundplayer.h"
#include "core/tmsndownloadoptions.h"
#include "core/tstoprequests.h"
#include "download/tdownloadrun.h"
#include "download/tdownloadstatus.h"
#include "tests/support/connectprogress.h"
#include "tests/support/fakeweb.h"
#include "tests/support/sandbox.h"
#include "tests/web/scriptedconsole.h"
#include "tests/web/tracerecorder.h"

#include <QMutex>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <semaphore>
#include <stdexcept>

namespace {

// The progress window as the crawl job sees it: records every posting and
// where it ran.
class RecordingSink
{
public:
    // calls keeps every posting in order, and rowStatus keeps the last status per row.
    // offThreadCalls counts postings made off the main thread, which run requires to be zero.
    QStringList calls;
    QList<int> rowStatus;
    int offThreadCalls = 0;

    void SetGroupStatus(const QString& text, int position)
    {
        note(QStringLiteral("GroupStatus %1|%2").arg(text).arg(position));
    }
    void SetFileStatus(const QString& text, int position)
    {
        note(QStringLiteral("FileStatus %1|%2").arg(text).arg(position));
    }
    void SetGroupRange(int minimum, int maximum)
    {
        note(QStringLiteral("GroupRange %1-%2").arg(minimum).arg(maximum));
    }
    void SetFileRange(int minimum, int maximum)
    {
        note(QStringLiteral("FileRange %1-%2").arg(minimum).arg(maximum));
    }
    void ResetFileBar() { note(QStringLiteral("ResetFileBar")); }
    void UpdateGroupFailed(int row, int failed)
    {
        note(QStringLiteral("Failed %1: %2").arg(row).arg(failed));
    }
    // The status is written as its text, so tests compare lines such as "Row 1: 0 Error 0 0". The
    // order is dirs, status, downloaded, found.
    void UpdateGroupRow(int row, int dirs, int status, int downloaded, int found)
    {
        note(QStringLiteral("Row %1: %2 %3 %4 %5")
                 .arg(row)
                 .arg(dirs)
                 .arg(DownloadStatusText(status))
                 .arg(downloaded)
                 .arg(found));
        // The list grows with zeros so any row index can be stored. A row never reported stays 0.
        while (rowStatus.size() <= row)
            rowStatus << 0;
        rowStatus[row] = status;
    }
    // The colon in the pattern keeps row 1 from matching rows 10 to 19.
    QStringList rows(int row) const
    {
        return calls.filter(QRegularExpression(QStringLiteral("^Row %1:").arg(row)));
    }

private:
    void note(const QString& text)
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++offThreadCalls;
        calls << text;
    }
};

// The mutex guards the list if one thread plays while another reads. Only file names are kept, so
// expectations do not depend on the fresh folder.
class RecordingSound : public ISoundPlayer
{
public:
    void PlayAndWait(const QString& waveFile) override
    {
        QMutexLocker lock(&m_mutex);
        m_played << QFileInfo(waveFile).fileName();
    }
    QStringList played() const
    {
        QMutexLocker lock(&m_mutex);
        return m_played;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_played;
};

// services() leaves the service config at its default, so kBase matches the addresses the run
// requests. For example, Page("g1") + "/pictures" is g1's picture list.
const QString kBase = TServiceConfig{}.strServiceBase;

QString Page(const QString& group)
{
    return kBase + group;
}

} // namespace

// Covers whole runs: warnings and consent, stops, dropping a run mid-way, failing or empty pages,
// an expired session and an unexpected exception.
class TestFileThread : public QObject
{
    Q_OBJECT

    // One run's world: scripted console and web, recorded window and sound.
    struct World
    {
        ScriptedConsole console;
        FakeWeb web;
        std::unique_ptr<TDownloadHistory> history;
        RecordingSound sound;
        RecordingSink sink;
        TMSNDownloadOptions options;
        // job is declared last, so it is destroyed before the fakes and history it was given.
        std::unique_ptr<TDownloadRun> job;
        bool ended = false;
        // Counts Finished deliveries made off the main thread, which run requires to be zero.
        int endedOffThread = 0;

        // Each World gets a fresh folder for its history and save directory. Both wave files are
        // written so the sound paths exist, and sounds start enabled.
        World()
        {
            const QString folder = testsupport::FreshFolder(QStringLiteral("crawl"));
            history = std::make_unique<TDownloadHistory>(folder + QStringLiteral("/history"));
            options.strSaveDir = folder + QStringLiteral("/save/");
            options.strSucessWaveFile = folder + QStringLiteral("/ok.wav");
            options.strErrorWaveFile = folder + QStringLiteral("/error.wav");
            testsupport::WriteFile(options.strSucessWaveFile, "RIFF");
            testsupport::WriteFile(options.strErrorWaveFile, "RIFF");
            options.boolEnableSoundEvents = true;
        }
        // A scripted group page and a picture list without albums are enough for a group to end
        // Completed.
        void addGroup(const QString& group)
        {
            console.pages[Page(group)] = ScriptedPage{{ServicePage(group)}};
            web.Page(Page(group) + QStringLiteral("/pictures"), kPictureListWithoutAlbums);
        }
        // Requesting the picture list is the sign that the group's walk began.
        bool walked(const QString& group) const
        {
            return web.Requests().contains(Page(group) + QStringLiteral("/pictures"));
        }
        // The pauses are cut to 1 ms and the wait limit to 1 s so runs do not sit through real
        // delays.
        TDownloadServices services()
        {
            TDownloadServices services;
            services.console = &console;
            services.web = &web;
            services.history = history.get();
            services.sound = &sound;
            services.pauses.settleMs = 1;
            services.pauses.stopMs = 1;
            services.pauses.pollMs = 1;
            services.pauses.waitLimitMs = 1000;
            return services;
        }
        void run(QObject* context, const QStringList& groups)
        {
            // The user is passed with blanks. Later checks use "user" for the failed-list path, so
            // the run works with the trimmed name.
            job = std::make_unique<TDownloadRun>(QStringLiteral(" user "), options, groups,
                                                 services());
            testsupport::ConnectProgress(job->Progress(), context, sink);
            // The context object makes Finished arrive through the context's thread, which
            // endedOffThread then verifies.
            connect(job.get(), &TDownloadRun::Finished, context, [this] {
                if (QThread::currentThread() != QCoreApplication::instance()->thread())
                    ++endedOffThread;
                ended = true;
            });
            job->Start();
            QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
            QCOMPARE(endedOffThread, 0);
            QCOMPARE(sink.offThreadCalls, 0);
            QCOMPARE(console.offThreadCalls, 0);
        }
    };

private Q_SLOTS:
    void initTestCase() { testsupport::SandboxRoot(); }

    // The adult page never completes and redirects to the warning. Running the consent script
    // swaps in the real group page, so the second load of the adult group succeeds.
    void threeGroupsOneBehindTheWarning()
    {
        World world;
        world.addGroup(QStringLiteral("g1"));
        world.addGroup(QStringLiteral("g3"));
        const QString warning = kBase + QStringLiteral("acwarning.msnw?g=adult");
        world.console.pages[Page(QStringLiteral("adult"))] =
            ScriptedPage{{}, ScriptedPage::cpNeverCompletes, warning};
        world.console.pages[warning] = ScriptedPage{{QStringLiteral("<form name=adultcontent>")}};
        world.web.Page(Page(QStringLiteral("adult/pictures")), kPictureListWithoutAlbums);
        QStringList scripts;
        world.console.onScript = [&](const QString& address) {
            scripts << address;
            world.console.pages[Page(QStringLiteral("adult"))] =
                ScriptedPage{{ServicePage(QStringLiteral("adult"))}};
        };

        world.run(this, {QStringLiteral("g1"), QStringLiteral(" adult "), QStringLiteral("g3")});

        for (const char* group : {"g1", "adult", "g3"})
            QVERIFY2(world.walked(QLatin1String(group)), group);
        // Four ok sounds are one per completed group plus one at the end of the run, as emptyList
        // shows with no groups.
        QCOMPARE(world.sink.rowStatus, (QList<int>{dsCompleted, dsCompleted, dsCompleted}));
        QCOMPARE(scripts, QStringList{QStringLiteral("javascript:iagree(document.adultcontent)")});
        QCOMPARE(world.console.calls.count(QStringLiteral("Check cbConsent 1")), 1);
        QCOMPARE(world.console.controls, kDownloadRunControls);
        QVERIFY(!world.console.shown);
        // A group without the warning costs one load; the one behind it a
        // second after the consent. The list entry as stored, the trimmed
        // name elsewhere.
        QCOMPARE(world.console.loadsOf(Page(QStringLiteral("g1"))), 1);
        QCOMPARE(world.console.loadsOf(Page(QStringLiteral("adult"))), 2);
        QVERIFY(world.sink.calls.contains(
            QStringLiteral("GroupStatus Downloading From Group -  adult  (2 of 3)|1")));
        QVERIFY(world.sink.calls.contains(
            QStringLiteral("FileStatus Getting Information about Group - adult|0")));
        QVERIFY(world.sink.calls.contains(
            QStringLiteral("FileStatus Finished with all Files in adult|0")));
        // The range and both final postings frame every run: "GroupRange 0-3" comes first, and the
        // two "Finished" lines come last.
        QCOMPARE(world.sink.calls.first(), QStringLiteral("GroupRange 0-3"));
        QCOMPARE(world.sink.calls.mid(world.sink.calls.size() - 2),
                 (QStringList{QStringLiteral("FileStatus Finished with all Files|0"),
                              QStringLiteral("GroupStatus Finished with all groups|3")}));
        QCOMPARE(world.sound.played(),
                 (QStringList{QStringLiteral("ok.wav"), QStringLiteral("ok.wav"),
                              QStringLiteral("ok.wav"), QStringLiteral("ok.wav")}));
    }

    // Stopping all skips every row and walks only g1. Stopping the current group skips g1 and
    // completes the others. Sounds are one for g1, one per later group that ran, and one at the
    // end, or none at all when sounds are off.
    void stops_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("sounds");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QStringList>("walked");
        QTest::addColumn<QStringList>("played");
        const QString ok = QStringLiteral("ok.wav");
        const QString error = QStringLiteral("error.wav");
        QTest::newRow("stop all") << true << true << QList<int>{dsSkipped, dsSkipped, dsSkipped}
                                  << QStringList{QStringLiteral("g1")} << QStringList{error, ok};
        QTest::newRow("stop current")
            << false << true << QList<int>{dsSkipped, dsCompleted, dsCompleted}
            << QStringList{QStringLiteral("g1"), QStringLiteral("g2"), QStringLiteral("g3")}
            << QStringList{error, ok, ok, ok};
        QTest::newRow("stop all, sounds off")
            << true << false << QList<int>{dsSkipped, dsSkipped, dsSkipped}
            << QStringList{QStringLiteral("g1")} << QStringList{};
    }

    void stops()
    {
        QFETCH(bool, all);
        QFETCH(bool, sounds);
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, walked);
        QFETCH(QStringList, played);

        World world;
        world.options.boolEnableSoundEvents = sounds;
        const QStringList groups{QStringLiteral("g1"), QStringLiteral("g2"), QStringLiteral("g3")};
        for (const QString& group : groups)
            world.addGroup(group);
        // The user presses the button while the first group is being walked.
        world.web.SetHook([&world, all](const QString& address) {
            if (address == Page(QStringLiteral("g1/pictures")))
                all ? world.job->StopAll() : world.job->StopCurrent();
        });

        world.run(this, groups);

        QCOMPARE(world.sink.rowStatus, rows);
        for (const QString& group : groups)
            QCOMPARE(world.walked(group), walked.contains(group));
        // No stop request may still be pending once the run has ended.
        QVERIFY(!world.job->StopRequests().AnyRequested());
        QCOMPARE(world.sound.played(), played);
        if (all) // a passed-over group only changes its row
            QCOMPARE(world.sink.rows(2), QStringList{QStringLiteral("Row 2: 0 Skipped 0 0")});
    }

    // The owner may drop a run while its crawl job waits for the main thread
    // in a console step, and the main thread handles no event meanwhile: the
    // step is called off, the run goes at once, and the step never runs.
    void aRunDroppedWhileItsJobWaitsForTheMainThread()
    {
        World world;
        const QStringList groups{QStringLiteral("g1"), QStringLiteral("g2")};
        for (const QString& group : groups)
            world.addGroup(group);
        // The walk of g1 waits for the test, on the job's thread; a test that
        // failed half way lets it go.
        std::atomic<bool> inTheWalk{false};
        std::counting_semaphore<> walkOn{0};
        const auto letGo = qScopeGuard([&walkOn] { walkOn.release(); });
        world.web.SetHook([&](const QString& address) {
            if (address != Page(QStringLiteral("g1/pictures")))
                return;
            inTheWalk = true;
            walkOn.acquire();
        });
        world.job = std::make_unique<TDownloadRun>(QStringLiteral("user"), world.options, groups,
                                                   world.services());
        // Sent on the job's thread just before it asks for the console for g2.
        std::binary_semaphore askingForTheConsole{0};
        // A direct connection runs this lambda on the job's thread at once. A queued one would
        // never run, because the main thread is blocked in try_acquire_for.
        connect(
            &world.job->Progress(), &TRunProgress::SetFileStatus, this,
            [&askingForTheConsole](const QString& text) {
                if (text.startsWith(QStringLiteral("Getting Information about Group - g2")))
                    askingForTheConsole.release();
            },
            Qt::DirectConnection);
        world.job->Start();
        // The console steps of g1 run while this thread handles events.
        QTRY_VERIFY_WITH_TIMEOUT(inTheWalk, 30000);
        // From here on it handles none.
        walkOn.release();
        // The main thread now waits up to 30 s without handling events, so the job's request for
        // the console for g2 cannot be served.
        QVERIFY(askingForTheConsole.try_acquire_for(std::chrono::seconds(30)));
        // The run is dropped while the job still waits. processEvents then delivers anything
        // queued, and the g2 step must not run: no navigation to g2 and no walk.
        world.job.reset();
        QCoreApplication::processEvents();
        QCOMPARE(world.console.calls.count(QStringLiteral("Show")), 1);
        QCOMPARE(
            world.console.calls.count(QStringLiteral("Navigate ") + Page(QStringLiteral("g2"))), 0);
        QVERIFY(!world.walked(QStringLiteral("g2")));
    }

    // Whoever owns a run may drop it while it runs (the program closes): the
    // crawl job stops at its next step and has ended when the run is gone, and
    // nothing reaches the window after that.
    void aRunDroppedWhileRunningStopsItsJob()
    {
        World world;
        const QStringList groups{QStringLiteral("g1"), QStringLiteral("g2"), QStringLiteral("g3")};
        for (const QString& group : groups)
            world.addGroup(group);
        bool dropped = false;
        // The hook only queues the drop, so the reset runs on the main thread inside QTRY_VERIFY's
        // event processing, not on the job's thread.
        world.web.SetHook([this, &world, &dropped](const QString& address) {
            if (address != Page(QStringLiteral("g1/pictures")))
                return;
            QMetaObject::invokeMethod(
                this,
                [&world, &dropped] {
                    world.job.reset();
                    dropped = true;
                },
                Qt::QueuedConnection);
        });
        world.job = std::make_unique<TDownloadRun>(QStringLiteral("user"), world.options, groups,
                                                   world.services());
        testsupport::ConnectProgress(world.job->Progress(), this, world.sink);
        world.job->Start();

        QTRY_VERIFY_WITH_TIMEOUT(dropped, 30000);
        // Postings queued before the drop must not reach the sink afterwards: the count may not
        // grow.
        const int callsWhenDropped = int(world.sink.calls.size());
        QCoreApplication::processEvents();
        QCOMPARE(int(world.sink.calls.size()), callsWhenDropped);
        QVERIFY(!world.walked(QStringLiteral("g3")));
        QCOMPARE(world.sink.offThreadCalls, 0);
    }

    void groupPageThatCannotBeOpened()
    {
        World world;
        world.addGroup(QStringLiteral("g1"));
        world.addGroup(QStringLiteral("g3"));
        world.run(this, {QStringLiteral("g1"), QStringLiteral("gone"), QStringLiteral("g3")});

        // The missing group gets "Starting" then "Error" and the run carries on. The three sounds
        // are for g1, g3 and the end of the run.
        QCOMPARE(world.sink.rowStatus, (QList<int>{dsCompleted, dsError, dsCompleted}));
        QCOMPARE(world.sink.rows(1), (QStringList{QStringLiteral("Row 1: 0 Starting 0 0"),
                                                  QStringLiteral("Row 1: 0 Error 0 0")}));
        QVERIFY(!world.walked(QStringLiteral("gone")));
        // One attempt of seven loads, and no sound for the group.
        QCOMPARE(world.console.loadsOf(Page(QStringLiteral("gone"))), 7);
        QCOMPARE(world.sound.played().size(), 3);
    }

    // The group page is opened once more after the consent; a consent that
    // did not take leaves the warning in place of the picture list, which is
    // no empty group but a failed page.
    void consentToTheWarning_data()
    {
        QTest::addColumn<bool>("takes");
        QTest::addColumn<int>("listRequests");
        QTest::addColumn<int>("status");
        QTest::newRow("takes") << true << 1 << int(dsCompleted);
        QTest::newRow("does not take") << false << 2 << int(dsIncomplete);
    }

    // The same warning text stands in for both the warning page and the picture list. The script
    // swaps both only when the consent takes.
    void consentToTheWarning()
    {
        QFETCH(bool, takes);
        QFETCH(int, listRequests);
        QFETCH(int, status);
        World world;
        const QString group = Page(QStringLiteral("adult"));
        const QString list = Page(QStringLiteral("adult/pictures"));
        const QString warning = kBase + QStringLiteral("acwarning.msnw?g=adult");
        const QString warningText = ServicePage(
            QStringLiteral("<a href=\"javascript:iagree(document.adultcontent)\">I Agree</a>"));
        world.console.pages[group] = ScriptedPage{{}, ScriptedPage::cpNeverCompletes, warning};
        world.console.pages[warning] = ScriptedPage{{warningText}};
        world.web.Page(list, warningText);
        int scripts = 0;
        world.console.onScript = [&](const QString&) {
            ++scripts;
            if (!takes)
                return;
            world.console.pages[group] = ScriptedPage{{ServicePage(QStringLiteral("adult"))}};
            world.web.Page(list, kPictureListWithoutAlbums);
        };
        world.run(this, {QStringLiteral("adult")});
        // The script runs once and the group page loads twice either way. The list is asked for
        // once more only when it still shows the warning.
        QCOMPARE(scripts, 1);
        QCOMPARE(world.console.loadsOf(group), 2);
        QCOMPARE(world.web.Requests().count(list), listRequests);
        QCOMPARE(world.sink.rowStatus, QList<int>{status});
    }

    // A group whose pages failed is no success: its row ends "Incomplete"
    // with the failed count, and the address is listed beside the history.
    // A page that is recognisably not the list (an error, an outage notice, an
    // empty answer, the sign-in form, the warning) is asked for once more,
    // then counted as failed.
    void groupWithFailuresIsIncomplete_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("error status") << 500 << QByteArray("<html>Server Error");
        QTest::newRow("outage notice")
            << 503 << QByteArray("<html>Service temporarily unavailable");
        QTest::newRow("empty answer") << 200 << QByteArray();
        QTest::newRow("sign-in form")
            << 200
            << QByteArray("<form><input name=\"login\"><input type=password name=PASSWD></form>");
        QTest::newRow("warning in place of the list")
            << 200 << QByteArray("<form name=adultcontent><input type=checkbox name=cbConsent>");
    }

    // Only g1's list fails. It is requested twice, and its failed count is posted before its
    // Incomplete row. g2 reports 0 failed and gets no failed list. The sounds are error for g1, ok
    // for g2 and ok at the end.
    void groupWithFailuresIsIncomplete()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        World world;
        world.addGroup(QStringLiteral("g1"));
        world.addGroup(QStringLiteral("g2"));
        world.web.Set(Page(QStringLiteral("g1/pictures")),
                      {status, body, QStringLiteral("text/html")});
        world.run(this, {QStringLiteral("g1"), QStringLiteral("g2")});
        QCOMPARE(world.web.Requests().count(Page(QStringLiteral("g1/pictures"))), 2);
        QCOMPARE(world.sink.rowStatus, (QList<int>{dsIncomplete, dsCompleted}));
        const QStringList calls = world.sink.calls;
        QVERIFY(calls.indexOf(QStringLiteral("Failed 0: 1")) <
                calls.indexOf(QStringLiteral("Row 0: 0 Incomplete 0 0")));
        QVERIFY(calls.contains(QStringLiteral("Failed 1: 0")));
        QCOMPARE(testsupport::ReadFile(
                     world.history->FailedListPath(QStringLiteral("user"), QStringLiteral("g1"))),
                 (Page(QStringLiteral("g1/pictures")) + u'\n').toUtf8());
        QVERIFY(!QFile::exists(
            world.history->FailedListPath(QStringLiteral("user"), QStringLiteral("g2"))));
        QCOMPARE(world.sound.played(),
                 (QStringList{QStringLiteral("error.wav"), QStringLiteral("ok.wav"),
                              QStringLiteral("ok.wav")}));
    }

    // Pages of the service are taken for what was asked for: a picture list
    // or an album without a single link is empty, not failed, whatever else
    // the page carries or lacks.
    void pagesThatListNothingAreEmpty()
    {
        World world;
        world.console.pages[Page(QStringLiteral("g1"))] = ScriptedPage{{ServicePage({})}};
        const QString album = Page(QStringLiteral("g1/Empty.msnw?albumlist=9"));
        world.web.Page(Page(QStringLiteral("g1/pictures")),
                       ServicePage(QStringLiteral("<a href=\"Empty.msnw?albumlist=9\">Empty</a>")));
        world.web.Page(album, ServicePage(QStringLiteral("No pictures yet.")));
        world.run(this, {QStringLiteral("g1")});
        // Exactly these two requests means neither empty page was asked for again.
        QCOMPARE(world.web.Requests(), (QStringList{Page(QStringLiteral("g1/pictures")), album}));
        QCOMPARE(world.sink.rowStatus, QList<int>{dsCompleted});
        // Reads as one album directory, Completed, none downloaded, none found.
        QCOMPARE(world.sink.rows(0).last(), QStringLiteral("Row 0: 1 Completed 0 0"));
    }

    // A group page that comes back as the sign-in form means the session is
    // gone: the group ends as an error with a word, the run goes on.
    void signInFormInPlaceOfTheGroupPage()
    {
        World world;
        world.addGroup(QStringLiteral("g2"));
        world.console.pages[Page(QStringLiteral("g1"))] = ScriptedPage{{ServicePage(
            QStringLiteral("<form><input name=login><input type=password name=passwd></form>"))}};
        world.run(this, {QStringLiteral("g1"), QStringLiteral("g2")});
        QCOMPARE(world.sink.rowStatus, (QList<int>{dsError, dsCompleted}));
        QVERIFY(!world.walked(QStringLiteral("g1")));
        // A single load shows the sign-in form is not retried. The row ends in error and g2 still
        // completes.
        QCOMPARE(world.console.loadsOf(Page(QStringLiteral("g1"))), 1);
        QVERIFY(world.sink.calls.contains(
            QStringLiteral("FileStatus The session has ended; sign in again to download g1|0")));
    }

    // With no groups the run still posts the range and both final lines, sets the console controls
    // and plays the end sound.
    void emptyList()
    {
        World world;
        world.run(this, {});
        QCOMPARE(world.sink.calls,
                 (QStringList{QStringLiteral("GroupRange 0-0"),
                              QStringLiteral("FileStatus Finished with all Files|0"),
                              QStringLiteral("GroupStatus Finished with all groups|0")}));
        QCOMPARE(world.console.controls, kDownloadRunControls);
        QCOMPARE(world.sound.played(), QStringList{QStringLiteral("ok.wav")});
    }

    // The throw in the hook ends the run at g2: its row stays Starting, g3 is never walked, there
    // is no final group line and no end sound. Finished still arrives, since run waits for it. The
    // recorder, made before the run, must catch the "unexpected error" trace.
    void unexpectedErrorEndsTheRun()
    {
        World world;
        const QStringList groups{QStringLiteral("g1"), QStringLiteral("g2"), QStringLiteral("g3")};
        for (const QString& group : groups)
            world.addGroup(group);
        world.web.SetHook([](const QString& address) {
            if (address == Page(QStringLiteral("g2/pictures")))
                throw std::runtime_error("history cannot be written");
        });
        TraceRecorder traces;

        world.run(this, groups);

        QCOMPARE(world.sink.rowStatus, (QList<int>{dsCompleted, dsStarting}));
        QVERIFY(!world.walked(QStringLiteral("g3")));
        QVERIFY(
            !world.sink.calls.contains(QStringLiteral("GroupStatus Finished with all groups|3")));
        QCOMPARE(world.sound.played(), QStringList{QStringLiteral("ok.wav")});
        QVERIFY(!traces.texts().filter(QStringLiteral("unexpected error")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFileThread)
#include "tst_tfilethread.moc"
