/*
 * Drives TMSNDLManager against a FakeWeb of photo pages and image files, checking what it
 * requests, where it saves and what it counts. Before each test, init gives a fresh save folder,
 * history and fake web. Batch serves pages that hold a logo image and one picture under _Secure. A
 * manager is run to its drained state, then Counts, the web log, the viewer texts and the album
 * folder are inspected. RecordingViewer captures each path handed to the viewer, and Gate, hooked
 * into page requests, counts workers and can hold them to show parallelism or to stop them
 * mid-transfer. Later runs reopen the same TDownloadHistory files to test skipping of known
 * pictures.
 */
#include "archive/tdownloadhistory.h"
#include "core/iviewerhandoff.h"
#include "core/tmsndownloadoptions.h"
#include "core/tstoprequests.h"
#include "download/tmsndlitem.h"
#include "download/tmsndlmanager.h"
#include "tests/support/fakeweb.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QtTest>

#include <condition_variable>

namespace {

// Body of every served image; Batch appends the index so each picture's bytes differ, e.g. picture
// 2 is kJpeg + "2".
const QByteArray kJpeg("\xFF\xD8\xFF\xE0 picture ", 14);

QString PhotoPage(int i)
{
    return QStringLiteral("http://svc.test/g/a.msnw?action=ShowPhoto&id=%1").arg(i);
}
QString ImageUrl(int i)
{
    return QStringLiteral("http://img.test/_Secure/p%1.jpg?dc=1").arg(i);
}

// Workers call SendToViewer from their own threads, so texts is guarded by the mutex; onSend runs
// after the lock is released, so a callback such as Gate::Leave never runs while holding it.
class RecordingViewer : public IViewerHandoff
{
public:
    void StartViewer(bool) override {}
    void SendToViewer(const QString& text) override
    {
        {
            std::lock_guard lock(mutex);
            texts << text;
        }
        if (onSend)
            onSend(text);
    }
    std::mutex mutex;
    QStringList texts;
    std::function<void(const QString&)> onSend;
};

// Counts the workers inside their transfer and can hold them at a gate.
struct Gate
{
    std::mutex mutex;
    std::condition_variable changed;
    int active = 0;
    // Highest value active reached, the measure of parallelism compared with the thread count.
    int peak = 0;
    // Never decremented, so it tells how many workers ever began a transfer.
    int started = 0;
    bool open = false;
    std::function<bool()> mayPass; // called with the lock held

    // Blocks the worker until Open or until mayPass allows it, for at most 20 seconds so a stuck
    // test still ends; notify_all wakes the other waiting workers, whose mayPass may now hold.
    void Enter()
    {
        std::unique_lock lock(mutex);
        ++started;
        ++active;
        peak = std::max(peak, active);
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(20),
                         [this] { return open || (mayPass && mayPass()); });
    }
    // In the parallel test this runs from the viewer hook, so a worker counts as active from its
    // page request until its file is handed off.
    void Leave()
    {
        std::lock_guard lock(mutex);
        --active;
        changed.notify_all();
    }
    void Open()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    int Active()
    {
        std::lock_guard lock(mutex);
        return active;
    }
};

} // namespace

class TestDownloadManager : public QObject
{
    Q_OBJECT

private:
    QString m_save;
    TMSNDownloadOptions m_options;
    std::unique_ptr<FakeWeb> m_web;
    std::unique_ptr<TDownloadHistory> m_history;
    RecordingViewer m_viewer;
    TStopRequests m_stop;

    // Serves count photo pages and their picture files and returns the page addresses in order,
    // e.g. Batch(2) gives pages 0 and 1 whose pictures save as p0.jpg and p1.jpg.
    QStringList Batch(int count)
    {
        QStringList links;
        for (int i = 0; i < count; ++i) {
            links << PhotoPage(i);
            m_web->Page(PhotoPage(i),
                        QStringLiteral("<img src=\"/logo.gif\"><img src=\"%1\">").arg(ImageUrl(i)));
            m_web->File(ImageUrl(i), kJpeg + QByteArray::number(i));
        }
        return links;
    }

    TDownloadServices Services()
    {
        TDownloadServices services;
        services.web = m_web.get();
        services.history = m_history.get();
        services.viewer = &m_viewer;
        services.stop = &m_stop;
        return services;
    }

    // The user, group and album names are padded with spaces, yet history calls and saved paths
    // use plain u, g and a, so the manager must trim them; the album address is the referer of the
    // first page request.
    std::unique_ptr<TMSNDLManager> Manager(const QStringList& links)
    {
        return std::make_unique<TMSNDLManager>(
            QStringLiteral(" u "), QStringLiteral(" g "), QStringLiteral(" a "),
            QStringLiteral("http://svc.test/g/a.msnw"), links, m_options, Services());
    }

    // stDrained is awaited rather than stFinished, which the stop test shows can be reached while
    // workers still run.
    static void RunToEnd(TMSNDLManager& manager)
    {
        manager.Start();
        QVERIFY(manager.Wait(TMSNDLManager::stDrained, 20000));
    }

    // Save dir, then group and album folders, then the image's file name without its query.
    QString Saved(int i) const { return m_save + QStringLiteral("g/a/p%1.jpg").arg(i); }

    // Every file in the album folder, hidden ones included.
    QStringList AlbumFiles() const
    {
        return QDir(m_save + QStringLiteral("g/a"))
            .entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private Q_SLOTS:
    // Runs before every test row: each starts with empty folders, one worker, known pictures
    // skipped and no stop flags; the viewer is a member, so its texts and hook are reset by hand.
    void init()
    {
        m_save = testsupport::FreshFolder(QStringLiteral("save")) + QLatin1Char('/');
        m_options.strSaveDir = m_save;
        m_options.boolIgnoreDuplicated = true;
        m_options.intThreadCount = 1;
        m_web = std::make_unique<FakeWeb>();
        m_history =
            std::make_unique<TDownloadHistory>(testsupport::FreshFolder(QStringLiteral("history")));
        m_viewer.texts.clear();
        m_viewer.onSend = nullptr;
        m_stop.StopAllRequested = false;
        m_stop.StopCurrentRequested = false;
    }

    // With no links the manager must drain without making any request.
    void emptyBatchFinishesAtOnce()
    {
        auto manager = Manager({});
        RunToEnd(*manager);
        QCOMPARE(manager->Counts().done, 0);
        QVERIFY(m_web->Requests().isEmpty());
    }

    void oneWorkerFetchesStrictlyInListOrder()
    {
        auto manager = Manager(Batch(4));
        RunToEnd(*manager);
        QStringList expected;
        for (int i = 0; i < 4; ++i)
            expected << PhotoPage(i) << ImageUrl(i);
        // With one worker each page is fetched and then its image before the next page, so the log
        // alternates page and image.
        QCOMPARE(m_web->Requests(), expected);
        QCOMPARE(m_web->Referers().at(0), QStringLiteral("http://svc.test/g/a.msnw"));
        // The image request carries its own photo page as referer.
        QCOMPARE(m_web->Referers().at(1), PhotoPage(0));
        QCOMPARE(manager->Counts().done, 4);
        QCOMPARE(manager->Counts().saved, 4);
        QCOMPARE(manager->Counts().savedPaths,
                 (QStringList{Saved(0), Saved(1), Saved(2), Saved(3)}));
        // Every saved path reaches the viewer, in the same order.
        QCOMPARE(m_viewer.texts, manager->Counts().savedPaths);
        QCOMPARE(testsupport::ReadFile(Saved(2)), kJpeg + "2");
        // Neither the logo nor any hidden or partial file ends up in the album.
        QCOMPARE(AlbumFiles(), (QStringList{QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg"),
                                            QStringLiteral("p2.jpg"), QStringLiteral("p3.jpg")}));
        QVERIFY(m_web->DebugNames().contains(QStringLiteral("msn.html")));
    }

    void threeWorkersAtMostForSevenLinks()
    {
        m_options.intThreadCount = 3;
        Gate gate;
        // Each worker waits until three are in their transfer (or no more can
        // come), so the batch shows its full parallelism.
        gate.mayPass = [&gate] { return gate.active >= 3 || gate.started == 7; };
        const QStringList links = Batch(7);
        m_web->SetHook([&gate](const QString& address) {
            if (address.contains(QStringLiteral("ShowPhoto")))
                gate.Enter();
        });
        // Leaving at the handoff keeps a worker active until its picture is saved, so overlaps
        // last long enough to be seen.
        m_viewer.onSend = [&gate](const QString&) { gate.Leave(); };
        auto manager = Manager(links);
        RunToEnd(*manager);
        // Three workers overlapped and never more, which matches the manager's own peakRunning.
        QCOMPARE(gate.peak, 3);
        QCOMPARE(manager->Counts().peakRunning, 3);
        QCOMPARE(manager->Counts().done, 7);
        QCOMPARE(manager->Counts().saved, 7);
        QStringList pages;
        for (const QString& request : m_web->Requests())
            if (request.contains(QStringLiteral("ShowPhoto")))
                pages << request;
        // Order across workers is free, so pages are sorted; sorted text equals list order here
        // because indexes 0 to 6 are single digits.
        pages.sort();
        QCOMPARE(pages, links); // every link once
    }

    // 300 short workers under a limit of 9 check that no completion or saved path is lost to a
    // race in the counters.
    void manyShortWorkersAreAllCounted()
    {
        m_options.intThreadCount = 9;
        auto manager = Manager(Batch(300));
        RunToEnd(*manager);
        QCOMPARE(manager->Counts().done, 300);
        QCOMPARE(manager->Counts().saved, 300);
        QCOMPARE(manager->Counts().savedPaths.size(), 300);
        // Only an upper bound, as short transfers may never fully overlap.
        QVERIFY(manager->Counts().peakRunning <= 9);
    }

    // how selects manager Terminate, the shared stop-current flag or the shared stop-all flag.
    void stopWithTwoRunningLetsThemFinish_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("terminate") << 0;
        QTest::newRow("stop current") << 1;
        QTest::newRow("stop all") << 2;
    }

    void stopWithTwoRunningLetsThemFinish()
    {
        QFETCH(int, how);
        m_options.intThreadCount = 2;
        Gate gate;
        const QStringList links = Batch(5);
        m_web->SetHook([&gate](const QString& address) {
            if (address.contains(QStringLiteral("ShowPhoto")))
                gate.Enter();
        });
        auto manager = Manager(links);
        manager->Start();
        // Without mayPass both workers stay inside their first page request until Open.
        QTRY_COMPARE(gate.Active(), 2);
        if (how == 0)
            manager->Terminate();
        else if (how == 1)
            m_stop.StopCurrentRequested = true;
        else
            m_stop.StopAllRequested = true;
        // Stopping ends the batch and starts no new link, yet the two held workers are still
        // running.
        QVERIFY(manager->Wait(TMSNDLManager::stFinished, 20000));
        QCOMPARE(manager->Counts().running, 2);
        gate.Open();
        QTRY_COMPARE(manager->Counts().running, 0);
        // Both held workers complete and save pictures 0 and 1; started staying at 2 shows links 2
        // to 4 were never begun.
        QCOMPARE(manager->Counts().done, 2);
        QStringList saved = manager->Counts().savedPaths; // in the order the two ended
        saved.sort();
        QCOMPARE(saved, (QStringList{Saved(0), Saved(1)}));
        QCOMPARE(gate.started, 2);
    }

    // The page is still fetched, since the picture's file name comes from the image address found
    // in it; the image itself is skipped and the link still counts as done.
    void knownPictureIsNotRequested()
    {
        const QStringList links = Batch(2);
        m_history->RecordDownloadedFile(QStringLiteral("u"), QStringLiteral("g"),
                                        QStringLiteral("a"), Saved(1));
        auto manager = Manager(links);
        RunToEnd(*manager);
        QVERIFY(!m_web->Requests().contains(ImageUrl(1)));
        QVERIFY(m_web->Requests().contains(PhotoPage(1)));
        QCOMPARE(manager->Counts().saved, 1);
        QCOMPARE(manager->Counts().done, 2);
        QVERIFY(manager->Counts().lastSkippedDuplicate);
    }

    // A file already under the picture's name is never replaced: the same
    // bytes stand for the picture, a different file keeps its place and the
    // picture takes the next numbered name. Either way the history records
    // where the picture is, and a later run knows it.
    void aFileUnderTheNameIsNeverReplaced_data()
    {
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::addColumn<bool>("numbered");
        // numbered says whether the picture should land in p0 (2).jpg; only identical bytes let it
        // keep p0.jpg.
        QTest::newRow("foreign file") << false << QByteArray("the user's own file") << true;
        QTest::newRow("identical file") << false << (kJpeg + "0") << false;
        QTest::newRow("recorded, other bytes now") << true << QByteArray("old") << true;
    }

    void aFileUnderTheNameIsNeverReplaced()
    {
        QFETCH(bool, recorded);
        QFETCH(QByteArray, onDisk);
        QFETCH(bool, numbered);
        // With skipping off the image is always fetched, so the file on disk alone decides the
        // outcome.
        m_options.boolIgnoreDuplicated = false;
        const QStringList links = Batch(1);
        // In the recorded row the history claims p0.jpg although its bytes now differ, and the
        // picture still takes the numbered name.
        if (recorded)
            m_history->RecordDownloadedFile(QStringLiteral("u"), QStringLiteral("g"),
                                            QStringLiteral("a"), Saved(0));
        testsupport::WriteFile(Saved(0), onDisk);
        auto manager = Manager(links);
        RunToEnd(*manager);
        const QString second = m_save + QStringLiteral("g/a/p0 (2).jpg");
        const QString picture = numbered ? second : Saved(0);
        // The existing file keeps its bytes in every row.
        QCOMPARE(testsupport::ReadFile(Saved(0)), onDisk);
        QCOMPARE(testsupport::ReadFile(picture), kJpeg + "0");
        QCOMPARE(AlbumFiles(),
                 numbered ? (QStringList{QStringLiteral("p0 (2).jpg"), QStringLiteral("p0.jpg")})
                          : QStringList{QStringLiteral("p0.jpg")});
        QCOMPARE(manager->Counts().savedPaths, QStringList{picture});
        QCOMPARE(manager->Counts().failedAddresses, QStringList());
        QCOMPARE(m_viewer.texts, QStringList{picture});

        // Recorded, the picture is known where it is, also on the next run.
        m_history->RecordDownloadedFiles(QStringLiteral("u"), QStringLiteral("g"),
                                         QStringLiteral("a"), manager->Counts().savedPaths);
        manager.reset();
        const QString historyFile =
            m_history->HistoryFilePath(QStringLiteral("u"), QStringLiteral("g"));
        // A new TDownloadHistory reads from disk; the root is two levels above the history file,
        // so the entries written above carry over.
        m_history = std::make_unique<TDownloadHistory>(
            QFileInfo(QFileInfo(historyFile).absolutePath()).absolutePath());
        m_options.boolIgnoreDuplicated = true;
        m_web->ClearLog();
        auto again = Manager(links);
        RunToEnd(*again);
        // With skipping back on, the picture is known at its saved path, numbered or not, and its
        // image is not requested again.
        QVERIFY(again->Counts().lastSkippedDuplicate);
        QVERIFY(!m_web->Requests().contains(ImageUrl(0)));
    }

    void failedPicturesLeaveNothingUnderTheirName_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("drop");
        // address picks which request fails; status, body and type form the reply and drop cuts
        // the connection.
        QTest::newRow("photo page missing")
            << PhotoPage(0) << 404 << QByteArray() << QString() << false;
        QTest::newRow("no secure image")
            << PhotoPage(0) << 200 << QByteArray("<img src=\"/x.gif\">")
            << QStringLiteral("text/html") << false;
        QTest::newRow("image error status")
            << ImageUrl(0) << 500 << QByteArray() << QString() << false;
        QTest::newRow("connection dropped") << ImageUrl(0) << 200 << (kJpeg + QByteArray(4000, 'x'))
                                            << QStringLiteral("image/jpeg") << true;
        QTest::newRow("html declared") << ImageUrl(0) << 200 << QByteArray("\xFF\xD8 odd")
                                       << QStringLiteral("text/html") << false;
        QTest::newRow("html in disguise")
            << ImageUrl(0) << 200 << QByteArray("<!DOCTYPE html><p>sign in</p>")
            << QStringLiteral("image/jpeg") << false;
        QTest::newRow("empty body")
            << ImageUrl(0) << 200 << QByteArray() << QStringLiteral("image/jpeg") << false;
        // The body starts with the same two bytes as kJpeg but is declared as text, so the check
        // goes by the declared type.
        QTest::newRow("plain text") << ImageUrl(0) << 200 << QByteArray("\xFF\xD8 quota exceeded")
                                    << QStringLiteral("text/plain; charset=utf-8") << false;
    }

    void failedPicturesLeaveNothingUnderTheirName()
    {
        QFETCH(QString, address);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, type);
        QFETCH(bool, drop);
        // With skipping off and an earlier copy at p0.jpg, any failure that wrote over or next to
        // that name would show in the listing.
        m_options.boolIgnoreDuplicated = false;
        const QStringList links = Batch(2);
        m_web->Set(address, {status, body, type, drop});
        testsupport::WriteFile(Saved(0), "earlier copy");
        auto manager = Manager(links);
        RunToEnd(*manager);
        QCOMPARE(manager->Counts().done, 2);
        QCOMPARE(manager->Counts().savedPaths, QStringList{Saved(1)});
        QCOMPARE(testsupport::ReadFile(Saved(0)), QByteArray("earlier copy"));
        // No partial or temporary file, hidden included, is left beside the two pictures.
        QCOMPARE(AlbumFiles(), (QStringList{QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg")}));
        QCOMPARE(m_viewer.texts, QStringList{Saved(1)});
        // Exactly the failing address is reported, whether it was the page or the image.
        QCOMPARE(manager->Counts().failedAddresses, QStringList{address});
    }

    // Cameras name files alike, and names can become equal once made safe:
    // every picture keeps a file of its own, and a later run, in any order,
    // knows each one by its own file.
    void picturesThatWantOneNameAreAllSaved_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("secondName");
        // The first two columns are image addresses, the last two the file names expected in the
        // album, in link order.
        QTest::newRow("two camera folders")
            << QStringLiteral("http://i/_Secure/A/DSC00001.JPG?x")
            << QStringLiteral("http://i/_Secure/B/DSC00001.JPG?x") << QStringLiteral("DSC00001.JPG")
            << QStringLiteral("DSC00001 (2).JPG");
        // a:b is made safe as a_b and so collides with the real a_b, which gets the numbered name.
        QTest::newRow("equal once made safe")
            << QStringLiteral("http://i/_Secure/a:b.jpg?x")
            << QStringLiteral("http://i/_Secure/a_b.jpg?x") << QStringLiteral("a_b.jpg")
            << QStringLiteral("a_b (2).jpg");
        // Names beyond 255 bytes are cut: these two differ only past the cut.
        const QString stem(252, QLatin1Char('n'));
        // 251 n plus .jpg makes 255 bytes; the second keeps 247 so that " (2).jpg" still fits: 247
        // + 8 = 255.
        QTest::newRow("long names, same start")
            << QStringLiteral("http://i/_Secure/%1one.jpg?x").arg(stem)
            << QStringLiteral("http://i/_Secure/%1two.jpg?x").arg(stem)
            << QString(stem.left(251) + QStringLiteral(".jpg"))
            << QString(stem.left(247) + QStringLiteral(" (2).jpg"));
    }

    void picturesThatWantOneNameAreAllSaved()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, firstName);
        QFETCH(QString, secondName);
        // A root of its own lets the later runs reopen exactly these history files.
        const QString historyRoot = testsupport::FreshFolder(QStringLiteral("names"));
        m_history = std::make_unique<TDownloadHistory>(historyRoot);
        const QStringList links{PhotoPage(0), PhotoPage(1)};
        const QStringList images{first, second};
        for (int i = 0; i < 2; ++i) {
            m_web->Page(links[i], QStringLiteral("<img src=\"%1\">").arg(images[i]));
            m_web->File(images[i], kJpeg + QByteArray::number(i));
        }
        const QString dir = m_save + QStringLiteral("g/a/");
        {
            auto manager = Manager(links);
            RunToEnd(*manager);
            QCOMPARE(manager->Counts().savedPaths,
                     (QStringList{dir + firstName, dir + secondName}));
            m_history->RecordDownloadedFiles(QStringLiteral("u"), QStringLiteral("g"),
                                             QStringLiteral("a"), manager->Counts().savedPaths);
        }
        QStringList files = AlbumFiles();
        QStringList want{firstName, secondName};
        files.sort();
        want.sort();
        QCOMPARE(files, want);
        QCOMPARE(testsupport::ReadFile(dir + firstName), kJpeg + "0");
        QCOMPARE(testsupport::ReadFile(dir + secondName), kJpeg + "1");

        // The next run (another process: a fresh history) meets the photos
        // in the other order, several at once, and fetches none of them.
        m_history = std::make_unique<TDownloadHistory>(historyRoot);
        m_options.intThreadCount = 2;
        m_web->ClearLog();
        // Reversed links and two workers would claim the names in the other order if the history
        // did not tie each picture to its own file.
        auto again = Manager({links[1], links[0]});
        RunToEnd(*again);
        QCOMPARE(again->Counts().saved, 0);
        QVERIFY(!m_web->Requests().contains(first));
        QVERIFY(!m_web->Requests().contains(second));

        // Fetched again on purpose, each picture goes back to its own file
        // (which holds its bytes, so no second copy appears).
        m_options.boolIgnoreDuplicated = false;
        auto refetch = Manager({links[1], links[0]});
        RunToEnd(*refetch);
        QStringList saved = refetch->Counts().savedPaths;
        saved.sort();
        QStringList own{dir + firstName, dir + secondName};
        own.sort();
        QCOMPARE(saved, own);
        // Still two files: refetching added no numbered copies.
        QCOMPARE(AlbumFiles().size(), 2);
        QCOMPARE(testsupport::ReadFile(dir + firstName), kJpeg + "0");
        QCOMPARE(testsupport::ReadFile(dir + secondName), kJpeg + "1");
    }

    // An ended worker's thread is joined at once: a long batch never holds
    // more threads (and their stacks) than the limit.
    void endedWorkersAreJoinedAtOnce()
    {
        m_options.intThreadCount = 3;
        // Reads VmSize from the Linux /proc status, given in kilobytes, and returns bytes; -1 when
        // the line is absent.
        const auto virtualSize = [] {
            for (const QByteArray& line :
                 testsupport::ReadFile(QStringLiteral("/proc/self/status")).split('\n'))
                if (line.startsWith("VmSize:"))
                    return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
            return qint64(-1);
        };
        auto manager = Manager(Batch(200));
        const qint64 before = virtualSize();
        RunToEnd(*manager);
        QCOMPARE(manager->Counts().done, 200);
        // Each unjoined thread would keep its stack of several megabytes.
        const qint64 grown = virtualSize() - before;
        // The bound leaves room for three live threads but not for the stacks of 200.
        QVERIFY2(grown < 200 * 1024 * 1024, qPrintable(QString::number(grown)));
    }

    // Encoded slashes are not decoded into path separators: each %2F becomes an underscore, so the
    // file stays directly in g/a.
    void hostileFileNameStaysInTheAlbumFolder()
    {
        const QStringList links = Batch(1);
        m_web->Page(PhotoPage(0),
                    QStringLiteral("<img src=\"http://i/_Secure/..%2F..%2F..%2Fevil?x\">"));
        m_web->File(QStringLiteral("http://i/_Secure/..%2F..%2F..%2Fevil?x"), kJpeg);
        auto manager = Manager(links);
        RunToEnd(*manager);
        QCOMPARE(manager->Counts().savedPaths,
                 QStringList{m_save + QStringLiteral("g/a/.._.._.._evil")});
    }
};

// Builds a QCoreApplication and runs every test slot; no widgets are needed.
QTEST_GUILESS_MAIN(TestDownloadManager)
#include "tst_tmsndlmanager.moc"
