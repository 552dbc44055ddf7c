/*
 * Tests TAlbumWalker against a scripted web. Community publishes a group's list pages, album
 * pages, photo pages and images into a FakeWeb. Each test walks the group and inspects the saved
 * files, the history file, the recorded requests with their referers, and the progress calls. The
 * walk runs on a BackgroundWalk thread, so RecordingSink receives progress calls directly on that
 * thread under a mutex. PictureGate can hold image requests through the FakeWeb hook to show how
 * many run at once. init() gives each test fresh folders, three download threads and skipping of
 * recorded pictures; tests change options before calling Walker().
 */
#include "archive/tdownloadhistory.h"
#include "core/tfileerror.h"
#include "core/tmsndownloadoptions.h"
#include "core/tserviceconfig.h"
#include "core/tstoprequests.h"
#include "download/talbumwalker.h"
#include "download/tdownloadstatus.h"
#include "download/trunprogress.h"
#include "tests/support/connectprogress.h"
#include "tests/support/fakeweb.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QScopeGuard>
#include <QtTest>

#include <sys/file.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Base address of the scripted service; every group lives under it.
const QString B = QStringLiteral("http://svc.test/");
// Publish appends the album name to these bytes, so pictures of different albums hold different
// bodies.
const QByteArray kJpeg("\xFF\xD8\xFF\xE0 picture ", 14);

class RecordingSink
{
public:
    // Recorded on the walker's thread, as it posts.
    RecordingSink()
    {
        // A direct connection makes each progress signal call the sink on the emitting walker
        // thread, which is why Add and Calls lock.
        testsupport::ConnectProgress(progress, &progress, *this, Qt::DirectConnection);
    }
    TRunProgress progress;

    void SetGroupStatus(const QString& text, int position)
    {
        Add(QStringLiteral("group %1 %2").arg(text).arg(position));
    }
    void SetFileStatus(const QString& text, int position)
    {
        Add(QStringLiteral("file %1|%2").arg(text).arg(position));
    }
    void SetGroupRange(int a, int b) { Add(QStringLiteral("group range %1 %2").arg(a).arg(b)); }
    void SetFileRange(int a, int b) { Add(QStringLiteral("file range %1 %2").arg(a).arg(b)); }
    void ResetFileBar() { Add(QStringLiteral("reset")); }
    // The status is turned into text, so a recorded call such as 'row 0 2 Progress 0 0' reads as
    // row, albums found, status, done and found.
    void UpdateGroupRow(int row, int dirs, int status, int done, int found)
    {
        Add(QStringLiteral("row %1 %2 %3 %4 %5")
                .arg(row)
                .arg(dirs)
                .arg(DownloadStatusText(status))
                .arg(done)
                .arg(found));
    }
    void UpdateGroupFailed(int row, int failed)
    {
        Add(QStringLiteral("failed %1 %2").arg(row).arg(failed));
    }
    QStringList Calls()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    void Add(const QString& call)
    {
        std::lock_guard lock(m_mutex);
        m_calls << call;
    }
    std::mutex m_mutex;
    QStringList m_calls;
};

// A group on the scripted web: list pages of album links, album pages of
// photo links, photo pages and pictures, with page links as the service writes them.
struct Community
{
    QString group;
    // One inner list per list page; an album linked from several pages is published once.
    QList<QStringList> listPages; // album segments linked from each list page
    int albumPages = 2;
    int photosPerPage = 3;

    QString GroupAddress() const { return B + group; }
    QString AlbumLink(const QString& segment) const
    {
        return GroupAddress() + QLatin1Char('/') + segment + QStringLiteral("?albumlist=1");
    }
    QString PhotoPage(const QString& album, int page, int i) const
    {
        return GroupAddress() + QStringLiteral("/%1.msnw?action=ShowPhoto&id=%2_%3")
                                    .arg(album, QString::number(page), QString::number(i));
    }
    QString Image(const QString& album, int page, int i) const
    {
        return QStringLiteral("http://img.test/_Secure/%1/p%2_%3.jpg?dc=4")
            .arg(album, QString::number(page), QString::number(i));
    }

    void Publish(FakeWeb& web) const
    {
        // Each list page gets home and 'all' links, its album links and links to every list page;
        // page 1 is served at /pictures and page n at /pictures?Page=n.
        QStringList albums;
        for (int p = 0; p < listPages.size(); ++p) {
            QString html = QStringLiteral(
                "<a href=\"/\">home</a><a href=\"shoebox.msnw?albumlist=0\">all</a>");
            for (const QString& segment : listPages.at(p)) {
                html += QStringLiteral("<a href=\"%1?albumlist=1\">%1</a>").arg(segment);
                if (!albums.contains(segment))
                    albums << segment;
            }
            for (int n = 1; n <= listPages.size(); ++n)
                html += QStringLiteral("<a href=\"pictures?Page=%1\">%1</a>").arg(n);
            web.Page(p == 0 ? GroupAddress() + QStringLiteral("/pictures")
                            : GroupAddress() + QStringLiteral("/pictures?Page=%1").arg(p + 1),
                     html);
        }
        for (const QString& segment : albums) {
            // The folder name comes from the walker's own AlbumNameFromUrl, so photo and image
            // addresses use the name the walker saves under, for example sea for sea.msnw.
            const QString album = TAlbumWalker::AlbumNameFromUrl(AlbumLink(segment));
            for (int page = 1; page <= albumPages; ++page) {
                QString html;
                for (int i = 0; i < photosPerPage; ++i) {
                    html += QStringLiteral("<a href=\"%1\">p</a>").arg(PhotoPage(album, page, i));
                    web.Page(PhotoPage(album, page, i),
                             QStringLiteral("<img src=\"%1\">").arg(Image(album, page, i)));
                    web.File(Image(album, page, i), kJpeg + album.toUtf8());
                }
                for (int n = 1; n <= albumPages; ++n)
                    html += QStringLiteral("<a href=\"/%1/%2?Page=%3\">%3</a>")
                                .arg(group, segment, QString::number(n));
                // Album page 1 is served at the album link itself; later pages are served at
                // segment?Page=n without the albumlist query.
                web.Page(
                    page == 1
                        ? AlbumLink(segment)
                        : GroupAddress() +
                              QStringLiteral("/%1?Page=%2").arg(segment, QString::number(page)),
                    html);
            }
        }
    }
};

// Walks on a thread of its own, as the crawl job does.
class BackgroundWalk
{
public:
    BackgroundWalk(TAlbumWalker& walker, const QString& group)
        : m_thread([this, &walker, group] {
              try {
                  m_result = walker.WalkGroupPictures(0, group);
              } catch (const TFileError& e) {
                  m_error = e.Message();
              }
              m_done = true;
          })
    {
    }
    // A test that failed half way still lets the walk end.
    ~BackgroundWalk()
    {
        if (m_thread.joinable()) {
            // Waits up to 60 s for the walk while pumping events, then joins; when Result was
            // called it has already joined and the thread is not joinable.
            QTest::qWaitFor([this] { return m_done.load(); }, 60000);
            m_thread.join();
        }
    }

    int Result(QString* error = nullptr)
    {
        // qFatal stops the test run instead of joining a thread that may never end.
        if (!QTest::qWaitFor([this] { return m_done.load(); }, 60000))
            qFatal("the walk did not end");
        m_thread.join();
        if (error)
            *error = m_error;
        return m_result;
    }

private:
    std::atomic<bool> m_done{false};
    int m_result = -1;
    QString m_error;
    std::thread m_thread;
};

// Holds every picture request until the test lets it pass, and counts the
// requests held at the same time.
class PictureGate
{
public:
    void Hold()
    {
        // Each request counts toward m_held and m_peak keeps the highest count seen; the request
        // then waits until the gate is open or a pass from Let is available.
        std::unique_lock lock(m_mutex);
        ++m_held;
        m_peak = std::max(m_peak, m_held);
        m_changed.wait(lock, [this] { return m_open || m_passes > 0; });
        // A pass is used up only while the gate is closed; once it is open, every request goes
        // through.
        if (!m_open)
            --m_passes;
        --m_held;
        ++m_passed;
    }
    void Let()
    {
        std::lock_guard lock(m_mutex);
        // Each call releases one held or later request; notify_all wakes every waiter, but only
        // one can take the pass.
        ++m_passes;
        m_changed.notify_all();
    }
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    int Held() const
    {
        std::lock_guard lock(m_mutex);
        return m_held;
    }
    int Passed() const
    {
        std::lock_guard lock(m_mutex);
        return m_passed;
    }
    int Peak() const
    {
        std::lock_guard lock(m_mutex);
        return m_peak;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_held = 0;
    int m_peak = 0;
    int m_passes = 0;
    int m_passed = 0;
    bool m_open = false;
};

} // namespace

class TestAlbumWalker : public QObject
{
    Q_OBJECT

private:
    QString m_save;
    QString m_historyRoot;
    TMSNDownloadOptions m_options;
    TServiceConfig m_service;
    std::unique_ptr<FakeWeb> m_web;
    std::unique_ptr<TDownloadHistory> m_history;
    std::unique_ptr<RecordingSink> m_sink;
    TStopRequests m_stop;

    std::unique_ptr<TAlbumWalker> Walker()
    {
        // The services point at the test's FakeWeb, history and stop flags, so tests steer the
        // walker by changing them before or during a walk.
        const TDownloadServices services{
            .web = m_web.get(), .history = m_history.get(), .service = m_service, .stop = &m_stop};
        auto walker = std::make_unique<TAlbumWalker>(m_options, services, m_sink->progress);
        // The user name selects the history file that HistoryPaths reads.
        walker->UserName = QStringLiteral("u");
        walker->SetStatusInterval(10);
        return walker;
    }

    int Walk(TAlbumWalker& walker, const QString& group, QString* error = nullptr)
    {
        BackgroundWalk walk(walker, group);
        return walk.Result(error);
    }

    QStringList FilesOnDisk() const { return testsupport::FilesUnder(m_save); }

    QStringList HistoryPaths(const QString& group)
    {
        // Collects every recorded path except the %source section, unescaped and sorted, so it can
        // be compared with the files on disk.
        QStringList paths;
        const auto doc = TIniDocument::Load(m_history->HistoryFilePath(QStringLiteral("u"), group),
                                            nullptr, Qt::CaseSensitive);
        for (const QString& section : doc->Sections())
            for (const QString& key : doc->Keys(section))
                if (section != QLatin1String("%source")) // the pictures' sources
                    paths << TDownloadHistory::UnescapeIniName(key);
        paths.sort();
        return paths;
    }

    int ImageRequests() const
    {
        int count = 0;
        // Every image address contains _Secure/ and no page address does, so this counts picture
        // downloads.
        for (const QString& r : m_web->Requests())
            count += r.contains(QStringLiteral("_Secure/"));
        return count;
    }

private Q_SLOTS:
    void init()
    {
        // Each test starts with empty folders, new web, history and sink objects, and cleared stop
        // flags, so nothing carries over between tests.
        m_save = testsupport::FreshFolder(QStringLiteral("save")) + QLatin1Char('/');
        m_historyRoot = testsupport::FreshFolder(QStringLiteral("history"));
        m_options.strSaveDir = m_save;
        m_options.boolIgnoreDuplicated = true;
        m_options.intThreadCount = 3;
        m_service.strServiceBase = B;
        m_web = std::make_unique<FakeWeb>();
        m_history = std::make_unique<TDownloadHistory>(m_historyRoot);
        m_sink = std::make_unique<RecordingSink>();
        m_stop.StopAllRequested = false;
        m_stop.StopCurrentRequested = false;
    }

    void wholeGroupIsSavedOnceAndRecorded()
    {
        Community c{QStringLiteral("grp"),
                    {{QStringLiteral("sun.msnw"), QStringLiteral("sea.msnw")},
                     {QStringLiteral("snow.msnw")}}};
        c.Publish(*m_web);
        auto walker = Walker();
        // The group name is padded with spaces and is still walked as grp, so the files land under
        // grp/.
        QCOMPARE(Walk(*walker, QStringLiteral(" grp ")), int(dsCompleted));
        QCOMPARE(walker->DirsFound, 3);
        // Three albums of two pages with three photos each: 3 × 2 × 3 = 18 pictures found,
        // downloaded, saved and requested.
        QCOMPARE(walker->FilesFound, 18);
        QCOMPARE(walker->FilesDownloaded, 18);
        QVERIFY(!walker->DuplicateSkipped);
        const QStringList files = FilesOnDisk();
        QCOMPARE(files.size(), 18);
        QVERIFY(files.contains(m_save + QStringLiteral("grp/sea/p2_1.jpg")));
        QCOMPARE(HistoryPaths(QStringLiteral("grp")), files);
        QCOMPARE(ImageRequests(), 18);

        // Pages in order with the referers of the table.
        const QStringList requests = m_web->Requests();
        const QStringList referers = m_web->Referers();
        const auto refererOf = [&](const QString& address) {
            return referers.at(requests.indexOf(address));
        };
        // The first list page carries the group address as referer, later list pages the first
        // list page, album page 1 none, later album pages album page 1, and photo pages the album
        // page that links them.
        QCOMPARE(requests.first(), B + QStringLiteral("grp/pictures"));
        QCOMPARE(referers.first(), B + QStringLiteral("grp"));
        QCOMPARE(refererOf(B + QStringLiteral("grp/pictures?Page=2")),
                 B + QStringLiteral("grp/pictures"));
        QCOMPARE(refererOf(c.AlbumLink(QStringLiteral("sea.msnw"))), QString());
        QCOMPARE(refererOf(B + QStringLiteral("grp/sea.msnw?Page=2")),
                 c.AlbumLink(QStringLiteral("sea.msnw")));
        QCOMPARE(refererOf(c.PhotoPage(QStringLiteral("sea"), 2, 0)),
                 B + QStringLiteral("grp/sea.msnw?Page=2"));
        // List page 2 is fetched only after the last picture of sea, the last album on list page
        // 1, so a list page's albums are finished before the next list page is read.
        QVERIFY(requests.indexOf(B + QStringLiteral("grp/pictures?Page=2")) >
                requests.indexOf(c.Image(QStringLiteral("sea"), 2, 2)));

        // The walker's debug names are shoebox.html and shoebox_2.html for list pages and
        // Album_n.html inside the album's folder for album pages.
        const QStringList debug = m_web->DebugNames();
        for (const QString& name :
             {QStringLiteral("grp/shoebox.html"), QStringLiteral("grp/shoebox_2.html"),
              QStringLiteral("grp/sun/Album_1.html"), QStringLiteral("grp/snow/Album_2.html")})
            QVERIFY2(debug.contains(name), qPrintable(name));

        const QStringList calls = m_sink->Calls();
        // These cover sea's first page at position 0, a file range of 0 to 2 for its three photos,
        // and a row showing two albums known and nothing done yet.
        QVERIFY(calls.contains(QStringLiteral("file Downloading From Album sea - Page 1|0")));
        QVERIFY(calls.contains(QStringLiteral("file range 0 2")));
        QVERIFY(calls.contains(QStringLiteral("row 0 2 Progress 0 0")));
    }

    void secondRunSkipsOrRefetches_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::newRow("skipping on") << true;
        QTest::newRow("skipping off") << false;
    }

    void secondRunSkipsOrRefetches()
    {
        QFETCH(bool, skip);
        Community c{QStringLiteral("grp"), {{QStringLiteral("sun.msnw")}}};
        c.Publish(*m_web);
        QCOMPARE(Walk(*Walker(), QStringLiteral("grp")), int(dsCompleted));
        const QStringList history = HistoryPaths(QStringLiteral("grp"));
        // Clearing the log makes ImageRequests count only the second run.
        m_web->ClearLog();
        m_options.boolIgnoreDuplicated = skip;
        auto walker = Walker();
        QCOMPARE(Walk(*walker, QStringLiteral("grp")), int(dsCompleted));
        // One album of two pages of three photos gives six pictures found each run; skipping
        // fetches none of them again, otherwise all six are fetched, and the history stays the
        // same either way.
        QCOMPARE(ImageRequests(), skip ? 0 : 6);
        QCOMPARE(walker->DuplicateSkipped, skip);
        QCOMPARE(walker->FilesDownloaded, skip ? 0 : 6);
        QCOMPARE(walker->FilesFound, 6);
        QCOMPARE(HistoryPaths(QStringLiteral("grp")), history);
    }

    void stopDuringABatchRecordsWhatWasSaved()
    {
        // A single thread fixes the order: the first photo page of sun is requested before any
        // other picture.
        m_options.intThreadCount = 1;
        Community c{QStringLiteral("grp"),
                    {{QStringLiteral("sun.msnw"), QStringLiteral("sea.msnw")}},
                    2,
                    5};
        c.Publish(*m_web);
        const QString first = c.PhotoPage(QStringLiteral("sun"), 1, 0);
        // The hook runs when the first photo page is requested, as if stop were pressed while that
        // picture loads.
        m_web->SetHook([this, first](const QString& address) {
            if (address == first)
                m_stop.StopCurrentRequested = true; // pressed while the first picture loads
        });
        auto walker = Walker();
        // Stopping the current group ends the walk as skipped, yet the picture under way is saved
        // and recorded, and sea is never opened.
        QCOMPARE(Walk(*walker, QStringLiteral("grp")), int(dsSkipped));
        QCOMPARE(ImageRequests(), 1);
        QCOMPARE(walker->FilesDownloaded, 1);
        QCOMPARE(HistoryPaths(QStringLiteral("grp")),
                 QStringList{m_save + QStringLiteral("grp/sun/p1_0.jpg")});
        QVERIFY2(!m_web->Requests().contains(c.AlbumLink(QStringLiteral("sea.msnw"))),
                 "the next album is not walked");
    }

    void batchesOverlapWithinTheThreadBound_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("drained") << false;
        QTest::newRow("stopped during the overlap") << true;
    }

    // Three album pages of two photos under three threads: the slot the
    // first page leaves free goes to the second page's first photo, never
    // one more.
    void batchesOverlapWithinTheThreadBound()
    {
        QFETCH(bool, stop);
        // One album of three pages with two photos each, six pictures in all.
        Community c{QStringLiteral("grp"), {{QStringLiteral("sun.msnw")}}, 3, 2};
        c.Publish(*m_web);
        PictureGate gate;
        // Each image request blocks in the hook until the gate lets it pass, so it occupies one of
        // the walker's download threads.
        m_web->SetHook([&gate](const QString& address) {
            if (address.contains(QStringLiteral("_Secure/")))
                gate.Hold();
        });
        auto walker = Walker();
        BackgroundWalk walk(*walker, QStringLiteral("grp"));
        // A failed check must not leave the walk held for ever.
        const auto release = qScopeGuard([&gate] { gate.Open(); });
        // The three held requests are page 1's two photos and page 2's first photo; page 2 must
        // already have been read to find that photo.
        QTRY_COMPARE(gate.Held(), 3);
        QVERIFY(m_web->Requests().contains(B + QStringLiteral("grp/sun.msnw?Page=2")));
        // Stopping while three pictures are held lets them finish; the walk ends as skipped and
        // page 3 is never read.
        if (stop) {
            m_stop.StopCurrentRequested = true;
            gate.Open();
            QCOMPARE(walk.Result(), int(dsSkipped));
            QCOMPARE(ImageRequests(), 3);
            QVERIFY(!m_web->Requests().contains(B + QStringLiteral("grp/sun.msnw?Page=3")));
        } else {
            // One picture passes at a time: after the k-th pass, k pictures have finished and
            // min(3, 6 − k) are held, so k = 4 leaves 2 held with 2 pictures left.
            for (int let = 1; let <= 6; ++let) {
                gate.Let();
                QTRY_COMPARE(gate.Passed(), let);
                QTRY_COMPARE(gate.Held(), std::min(3, 6 - let));
            }
            QCOMPARE(walk.Result(), int(dsCompleted));
        }
        // Neither branch ever has more than three pictures in flight.
        QCOMPARE(gate.Peak(), 3);
        const QStringList files = FilesOnDisk();
        QCOMPARE(files.size(), stop ? 3 : 6);
        QCOMPARE(walker->FilesDownloaded, files.size());
        QCOMPARE(HistoryPaths(QStringLiteral("grp")), files);
    }

    void failedPicturesAreCompletedByTheNextRun()
    {
        Community c{QStringLiteral("grp"), {{QStringLiteral("sun.msnw")}}, 1, 4};
        c.Publish(*m_web);
        const QString dropped = c.Image(QStringLiteral("sun"), 1, 0);
        const QString html = c.Image(QStringLiteral("sun"), 1, 1);
        const QString missing = c.Image(QStringLiteral("sun"), 1, 2);
        // Three of the four pictures fail: one answer flagged by its fourth field, an HTML page
        // served at an image address, and a 503.
        m_web->Set(dropped,
                   {200, kJpeg + QByteArray(2000, 'x'), QStringLiteral("image/jpeg"), true});
        m_web->Set(html,
                   {200, "<html><body>Please sign in</body></html>", QStringLiteral("text/html")});
        m_web->Set(missing, {503, {}, {}});
        auto walker = Walker();
        QCOMPARE(Walk(*walker, QStringLiteral("grp")), int(dsCompleted));
        QCOMPARE(walker->FilesDownloaded, 1);
        // Only p1_3 is saved, and only saved pictures enter the history.
        QCOMPARE(FilesOnDisk(), QStringList{m_save + QStringLiteral("grp/sun/p1_3.jpg")});
        QCOMPARE(HistoryPaths(QStringLiteral("grp")), FilesOnDisk());
        // Each failure is counted once and its address kept.
        QCOMPARE(walker->FilesFailed, 3);
        QStringList failed = walker->FailedAddresses;
        failed.sort();
        QCOMPARE(failed, (QStringList{dropped, html, missing}));
        QVERIFY(m_sink->Calls().contains(QStringLiteral("failed 0 3")));

        // Publishing again restores the normal answers; with skipping on, the second walk fetches
        // just the three pictures missing from the history.
        c.Publish(*m_web); // the service is well again
        m_web->ClearLog();
        auto again = Walker();
        QCOMPARE(Walk(*again, QStringLiteral("grp")), int(dsCompleted));
        QCOMPARE(ImageRequests(), 3);
        QCOMPARE(FilesOnDisk().size(), 4);
        QCOMPARE(HistoryPaths(QStringLiteral("grp")), FilesOnDisk());
    }

    void aFullDiskEndsTheWalkAfterRecordingWhatWasSaved()
    {
        m_options.intThreadCount = 1;
        Community c{QStringLiteral("grp"), {{QStringLiteral("sun.msnw")}}, 1, 4};
        c.Publish(*m_web);
        // The third picture's answer reports a full disk; the walk ends with a file error and a
        // result of -1.
        FakeWeb::Answer full{200, kJpeg, QStringLiteral("image/jpeg")};
        full.diskFull = true;
        m_web->Set(c.Image(QStringLiteral("sun"), 1, 2), full);
        QString error;
        QCOMPARE(Walk(*Walker(), QStringLiteral("grp"), &error), -1);
        QVERIFY2(error.contains(QStringLiteral("No space left")), qPrintable(error));
        QCOMPARE(FilesOnDisk().size(), 3);
        // Whatever was saved before the error is also recorded in the history.
        QCOMPARE(HistoryPaths(QStringLiteral("grp")), FilesOnDisk());
    }

    void hostileNamesStayInsideTheSaveFolder()
    {
        // "...msnw" names the album "..", and the group is named to climb.
        Community c{QStringLiteral(".."),
                    {{QStringLiteral("...msnw"), QStringLiteral("a%2F..%2F..msnw")}},
                    1,
                    1};
        c.Publish(*m_web);
        auto walker = Walker();
        QCOMPARE(Walk(*walker, QStringLiteral("..")), int(dsCompleted));
        const QStringList files = FilesOnDisk();
        QCOMPARE(files.size(), 2);
        // Each saved path must already be clean and start with the save folder, so no group or
        // album name leads out of it.
        for (const QString& file : files)
            QVERIFY2(QDir::cleanPath(file).startsWith(m_save) && QDir::cleanPath(file) == file,
                     qPrintable(file));
        QCOMPARE(HistoryPaths(QStringLiteral("..")), files);
        // The history file for the group named .. also stays inside the user's history folder.
        QVERIFY(QFileInfo(m_history->HistoryFilePath(QStringLiteral("u"), QStringLiteral("..")))
                    .absolutePath()
                    .startsWith(m_historyRoot + QStringLiteral("/u")));
    }

    void unreachablePagesAreCounted_data()
    {
        QTest::addColumn<QString>("failing"); // "list", "album" or "album page 2"
        QTest::newRow("list page") << QStringLiteral("list");
        QTest::newRow("album page 1") << QStringLiteral("album");
        QTest::newRow("album page 2") << QStringLiteral("album page 2");
    }

    void unreachablePagesAreCounted()
    {
        QFETCH(QString, failing);
        Community c{QStringLiteral("grp"), {{QStringLiteral("sun.msnw")}}, 2, 2};
        c.Publish(*m_web);
        // Each case makes one page answer 500: the first list page, album page 1 or album page 2.
        const QString address =
            failing == QLatin1String("list")    ? B + QStringLiteral("grp/pictures")
            : failing == QLatin1String("album") ? c.AlbumLink(QStringLiteral("sun.msnw"))
                                                : B + QStringLiteral("grp/sun.msnw?Page=2");
        m_web->Set(address, {500, "<html>Server Error</html>", QStringLiteral("text/html")});
        auto walker = Walker();
        QCOMPARE(Walk(*walker, QStringLiteral("grp")), int(dsCompleted));
        // The failed page counts once with its address; only a failing page 2 leaves page 1's two
        // photos to download, while in the other cases no picture is found.
        QCOMPARE(walker->FilesFailed, 1);
        QCOMPARE(walker->FailedAddresses, QStringList{address});
        QCOMPARE(walker->FilesDownloaded, failing == QLatin1String("album page 2") ? 2 : 0);
    }

    // A group named "Cats" is not "CatsAndDogs", whose albums its pages may link.
    void groupMatchesByExactName()
    {
        Community cats{QStringLiteral("Cats"), {{QStringLiteral("sun.msnw")}}, 1, 1};
        cats.Publish(*m_web);
        Community other{QStringLiteral("CatsAndDogs"), {{QStringLiteral("moon.msnw")}}, 1, 1};
        other.Publish(*m_web);
        // Cats' list page is replaced by one linking both its own album and CatsAndDogs' album;
        // only the album under the exact group name is walked.
        QString page = QStringLiteral("<a href=\"%1\">a</a><a href=\"%2\">b</a>")
                           .arg(cats.AlbumLink(QStringLiteral("sun.msnw")),
                                other.AlbumLink(QStringLiteral("moon.msnw")));
        m_web->Page(B + QStringLiteral("Cats/pictures"), page);
        auto walker = Walker();
        QCOMPARE(Walk(*walker, QStringLiteral("Cats")), int(dsCompleted));
        QCOMPARE(walker->DirsFound, 1);
        QCOMPARE(FilesOnDisk(), QStringList{m_save + QStringLiteral("Cats/sun/p1_0.jpg")});
    }

    // A hostile album page: 50,000 photo links and as many page links, read
    // in one pass (a repeated search through the links found so far would
    // take minutes).
    void hugeAlbumPageIsReadInOnePass()
    {
        auto walker = Walker();
        walker->CurrentGroup = QStringLiteral("grp");
        QString page;
        // Reserving the whole page up front keeps the build of 100,000 links quick.
        page.reserve(50000 * 140);
        for (int i = 0; i < 50000; ++i)
            page += QStringLiteral("<a href=\"sun.msnw?action=ShowPhoto&id=%1\">p</a>"
                                   "<a href=\"sun.msnw?Page=%2\">n</a>")
                        .arg(i)
                        .arg(50001 - i);
        // This link differs from photo 7 only in letter case and must not be added again, so the
        // count stays at 50,000.
        page += QStringLiteral("<a href=\"SUN.msnw?action=showphoto&id=7\">again</a>");
        QStringList links;
        QCOMPARE(walker->ExtractPhotoLinks(1, QStringLiteral("sun"), links, page), 2);
        QCOMPARE(links.size(), 50000);
        // Links are made absolute under the service base and the current group.
        QCOMPARE(links.at(7), B + QStringLiteral("grp/sun.msnw?action=ShowPhoto&id=7"));
    }

    // Temporary files of a killed run go at the next walk of the album; the
    // program's own live ones and every other file stay.
    void leftoversOfAKilledRunAreRemoved()
    {
        Community c{QStringLiteral("grp"), {{QStringLiteral("sun.msnw")}}, 1, 1};
        c.Publish(*m_web);
        const QString folder = m_save + QStringLiteral("grp/sun/");
        QDir().mkpath(folder);
        const QString dead = folder + QStringLiteral(".harvella-2147483646-00ff.part");
        const QString live =
            folder +
            QStringLiteral(".harvella-%1-00ff.part").arg(QCoreApplication::applicationPid());
        const QString earlierVersion = folder + QStringLiteral(".harvella-0123456789abcdef.part");
        const QString recentEarlier = folder + QStringLiteral(".harvella-fedcba9876543210.part");
        const QString users = folder + QStringLiteral(".harvella-notes.part");
        // Being written by a run whose process this system cannot see (a
        // container, another machine on a shared folder): it holds its lock.
        const QString elsewhere = folder + QStringLiteral(".harvella-2147483645-00aa.part");
        for (const QString& file : {dead, live, earlierVersion, recentEarlier, users, elsewhere})
            testsupport::WriteFile(file, "partial");
        QFile writing(elsewhere);
        QVERIFY(writing.open(QIODevice::ReadWrite));
        // An exclusive flock held through the walk marks this file as still being written.
        QCOMPARE(::flock(writing.handle(), LOCK_EX | LOCK_NB), 0);
        QFile old(earlierVersion);
        QVERIFY(old.open(QIODevice::ReadWrite));
        // Backdating by two days makes this 16-hex-digit name old enough to go; recentEarlier
        // keeps its fresh time and stays.
        QVERIFY(old.setFileTime(QDateTime::currentDateTime().addDays(-2),
                                QFileDevice::FileModificationTime));
        old.close();
        QCOMPARE(Walk(*Walker(), QStringLiteral("grp")), int(dsCompleted));
        // Afterwards, only the unlocked file named with another process id and the old
        // 16-hex-digit file are gone; this process's own file, the recent one, the user's file and
        // the locked one remain.
        QVERIFY(!QFile::exists(dead));
        QVERIFY(!QFile::exists(earlierVersion));
        QVERIFY(QFile::exists(live));
        QVERIFY(QFile::exists(recentEarlier));
        QVERIFY(QFile::exists(users));
        QVERIFY(QFile::exists(elsewhere));
    }

    void historyThatCannotBeWrittenEndsTheWalk()
    {
        Community c{QStringLiteral("grp"), {{QStringLiteral("sun.msnw")}}, 1, 1};
        c.Publish(*m_web);
        // A folder at the history file's path makes the history unwritable, so the walk must end
        // with -1 and an error message.
        QDir().mkpath(m_history->HistoryFilePath(QStringLiteral("u"), QStringLiteral("grp")));
        QString error;
        QCOMPARE(Walk(*Walker(), QStringLiteral("grp"), &error), -1);
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAlbumWalker)
#include "tst_albumwalker.moc"
