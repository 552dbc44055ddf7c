// The download engine end to end: the album walker, the manager and its
// workers and the history over the real page utility and HTTP client,
// against the service emulator on loopback with a test session.
#include "archive/tdownloadhistory.h"
#include "core/safename.h"
#include "core/tmsndownloadoptions.h"
#include "core/tserviceconfig.h"
#include "core/tstoprequests.h"
#include "download/talbumwalker.h"
#include "download/tdownloadstatus.h"
#include "download/tmsndlitem.h"
#include "download/trunprogress.h"
#include "tests/support/emulatorsession.h"
#include "tests/support/sandbox.h"
#include "tools/groupsim/groupsimserver.h"
#include "web/tcookie.h"
#include "web/tcookiestore.h"
#include "web/tpageutilityweb.h"

#include <QDir>
#include <QDirIterator>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <optional>
#include <thread>

namespace {

const QString kToken = QStringLiteral("engine-test-session");

GroupSimAlbum Album(const QString& name, int pages, int perPage, const QString& prefix)
{
    GroupSimAlbum album;
    album.name = name;
    album.photosPerPage = perPage;
    for (int i = 0; i < pages * perPage; ++i)
        album.photos.append(
            {QStringLiteral("%1 %2.jpg").arg(prefix).arg(i), GroupSimImageKind::Jpeg, 3000});
    return album;
}

} // namespace

class TestDownloadEngine : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GroupSimServer> m_server;
    QString m_save;
    TMSNDownloadOptions m_options;
    TServiceConfig m_service;
    std::unique_ptr<TDownloadHistory> m_history;
    TRunProgress m_progress;
    TStopRequests m_stop;
    // The first pause of a 429 without Retry-After, short for the tests.
    int m_serverPauseMs = 50;
    // A walk that a server's pause holds is stopped and noted.
    bool m_stopWhenHeld = false;
    bool m_heldByServer = false;

    void Serve(GroupSimCommunity community, const GroupSimFaults& faults = {})
    {
        community.assignIds();
        GroupSimOptions options;
        options.testSessionToken = kToken;
        options.faults = faults;
        m_server = std::make_unique<GroupSimServer>(std::move(community), options);
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        m_service = testsupport::EmulatorService(*m_server);
        TCookieStore::Instance().Clear();
        testsupport::UseServiceSession(*m_server);
    }

    struct Outcome
    {
        int result = -1;
        int dirs = 0;
        int found = 0;
        int downloaded = 0;
        int failed = 0;
        int gone = 0;
        bool duplicateSkipped = false;
    };

    Outcome Walk(const QString& group) { return Walk(group, *m_history); }

    // A walk with a history of its own, as another process would have; the
    // walk is asked to stop once stopWhen says so.
    Outcome Walk(const QString& group, TDownloadHistory& history,
                 const std::function<bool()>& stopWhen = {})
    {
        return Walks({{group, &history}}, stopWhen).first();
    }

    // Walks at once, each on a thread of its own, while this thread handles
    // events for all of them until every one has ended.
    QList<Outcome> Walks(const QList<std::pair<QString, TDownloadHistory*>>& walks,
                         const std::function<bool()>& stopWhen = {})
    {
        struct Running
        {
            std::unique_ptr<TPageUtilityWeb> web;
            std::unique_ptr<TAlbumWalker> walker;
            Outcome outcome;
            std::atomic<bool> done{false};
            std::thread crawl;
        };
        std::vector<std::unique_ptr<Running>> running;
        for (const auto& [group, history] : walks) {
            auto walk = std::make_unique<Running>();
            walk->web = std::make_unique<TPageUtilityWeb>(m_options, m_service, &m_stop);
            walk->web->SetFirstRetryPause(50);
            walk->web->SetFirstServerPause(m_serverPauseMs);
            const TDownloadServices services{
                .web = walk->web.get(), .history = history, .service = m_service, .stop = &m_stop};
            walk->walker = std::make_unique<TAlbumWalker>(m_options, services, m_progress);
            walk->walker->UserName = QStringLiteral("user@example.com");
            running.push_back(std::move(walk));
        }
        for (qsizetype i = 0; i < walks.size(); ++i) {
            Running* walk = running[size_t(i)].get();
            const QString group = walks[i].first;
            walk->crawl = std::thread([walk, group] {
                walk->outcome.result = walk->walker->WalkGroupPictures(0, group);
                walk->done = true;
            });
        }
        const auto ended = [&] {
            if (stopWhen && stopWhen())
                m_stop.StopAllRequested = true;
            for (const auto& walk : running)
                if (m_stopWhenHeld && walk->web->ServerPauseSecondsLeft() > 0) {
                    m_heldByServer = true;
                    m_stop.StopAllRequested = true;
                }
            return std::all_of(running.begin(), running.end(),
                               [](const auto& walk) { return walk->done.load(); });
        };
        if (!QTest::qWaitFor(ended, 120000))
            qFatal("the walk did not end");
        QList<Outcome> outcomes;
        for (const auto& walk : running) {
            walk->crawl.join();
            const TAlbumWalker& walker = *walk->walker;
            Outcome outcome = walk->outcome;
            outcome.dirs = walker.DirsFound;
            outcome.found = walker.FilesFound;
            outcome.downloaded = walker.FilesDownloaded;
            outcome.failed = walker.FilesFailed;
            outcome.gone = walker.PicturesGone;
            outcome.duplicateSkipped = walker.DuplicateSkipped;
            outcomes << outcome;
        }
        return outcomes;
    }

    QStringList FilesOnDisk() const { return testsupport::FilesUnder(m_save); }

    QMap<QString, QByteArray> BytesOnDisk() const
    {
        QMap<QString, QByteArray> bytes;
        for (const QString& file : FilesOnDisk())
            bytes.insert(file, testsupport::ReadFile(file));
        return bytes;
    }

    // One album of eight different pictures that all have one name.
    GroupSimCommunity SameNames() const
    {
        GroupSimCommunity community;
        community.accounts.append({QStringLiteral("user@example.com"), QStringLiteral("pw"), {}});
        GroupSimGroup group;
        group.name = QStringLiteral("cams");
        GroupSimAlbum album = Album(QStringLiteral("trip"), 2, 4, QStringLiteral("x"));
        for (GroupSimPhoto& photo : album.photos)
            photo.fileName = QStringLiteral("same.jpg");
        group.albums = {album};
        community.groups.append(group);
        return community;
    }

    QStringList HistoryPaths(const QString& group) const
    {
        QStringList paths;
        const auto doc = TIniDocument::Load(
            m_history->HistoryFilePath(QStringLiteral("user@example.com"), group), nullptr,
            Qt::CaseSensitive);
        for (const QString& section : doc->Sections())
            for (const QString& key : doc->Keys(section))
                if (section != QLatin1String("%source")) // the pictures' sources
                    paths << TDownloadHistory::UnescapeIniName(key);
        paths.sort();
        return paths;
    }

    // Where every picture of the group belongs on disk.
    QStringList ExpectedFiles(const GroupSimGroup& group) const
    {
        QStringList files;
        for (const GroupSimAlbum& album : group.albums)
            for (const GroupSimPhoto& photo : album.photos)
                files << LocalPicturePath(m_save, group.name, GroupSimUrls::Segment(album.name),
                                          TMSNDLItem::SanitizeFileName(photo.fileName.trimmed()));
        files.sort();
        return files;
    }

    int RequestsFor(const QString& part) const
    {
        const QList<GroupSimRequest> requests = m_server->requests();
        return int(std::count_if(requests.begin(), requests.end(), [&](const GroupSimRequest& r) {
            return r.target.contains(part);
        }));
    }
    int PhotoPageRequests() const { return RequestsFor(QStringLiteral("ShowPhoto")); }
    int ImageRequests() const { return RequestsFor(QStringLiteral("/_Secure/")); }

    std::optional<GroupSimRequest> FirstAnswered(int status) const
    {
        for (const GroupSimRequest& r : m_server->requests())
            if (r.status == status)
                return r;
        return std::nullopt;
    }

    GroupSimCommunity Community() const
    {
        GroupSimCommunity community;
        community.accounts.append({QStringLiteral("user@example.com"), QStringLiteral("pw"), {}});
        GroupSimGroup group;
        group.name = QStringLiteral("hikers");
        group.listPages = 2;
        group.albums = {Album(QStringLiteral("alps"), 3, 2, QStringLiteral("alp")),
                        Album(QStringLiteral("Lake Trip"), 2, 3, QStringLiteral("lake")),
                        Album(QStringLiteral("moor"), 3, 2, QStringLiteral("moor"))};
        community.groups.append(group);
        return community;
    }

private Q_SLOTS:
    void init()
    {
        m_save = testsupport::FreshFolder(QStringLiteral("save")) + QLatin1Char('/');
        m_options = TMSNDownloadOptions();
        m_options.strSaveDir = m_save;
        m_options.boolIgnoreDuplicated = true;
        m_options.intThreadCount = 3;
        m_options.intTimeOut = 20;
        m_history =
            std::make_unique<TDownloadHistory>(testsupport::FreshFolder(QStringLiteral("history")));
        m_stop.StopAllRequested = false;
        m_stop.StopCurrentRequested = false;
        m_serverPauseMs = 50;
        m_stopWhenHeld = false;
        m_heldByServer = false;
    }

    void cleanup() { m_server.reset(); }

    void groupIsSavedOnceThenSkippedOrFetchedAgain()
    {
        const GroupSimCommunity community = Community();
        Serve(community);
        const QStringList expected = ExpectedFiles(community.groups.first());
        QCOMPARE(expected.size(), 18);

        const Outcome first = Walk(QStringLiteral("hikers"));
        QCOMPARE(first.result, int(dsCompleted));
        QCOMPARE(first.dirs, 3);
        QCOMPARE(first.found, 18);
        QCOMPARE(first.downloaded, 18);
        QCOMPARE(FilesOnDisk(), expected);
        QCOMPARE(HistoryPaths(QStringLiteral("hikers")), expected);
        QCOMPARE(ImageRequests(), 18);
        for (const GroupSimRequest& r : m_server->requests())
            QVERIFY2(r.sessionValid && r.status == 200, qPrintable(r.target));

        m_server->clearRequests();
        const Outcome skipping = Walk(QStringLiteral("hikers"));
        QCOMPARE(skipping.result, int(dsCompleted));
        QCOMPARE(ImageRequests(), 0);
        QCOMPARE(PhotoPageRequests(), 0);   // a known picture costs no request
        QVERIFY(skipping.duplicateSkipped); // the group ends "OK. No Dups"
        QCOMPARE(skipping.downloaded, 0);
        QCOMPARE(skipping.found, 18);

        m_server->clearRequests();
        m_options.boolIgnoreDuplicated = false;
        const Outcome again = Walk(QStringLiteral("hikers"));
        QCOMPARE(ImageRequests(), 18);
        QCOMPARE(again.downloaded, 18);
        QVERIFY(!again.duplicateSkipped);
        QCOMPARE(HistoryPaths(QStringLiteral("hikers")), expected);
    }

    void oneWorkerFetchesInListOrder()
    {
        m_options.intThreadCount = 1;
        const GroupSimCommunity community = Community();
        Serve(community);
        Walk(QStringLiteral("hikers"));
        const GroupSimUrls urls = m_server->urls();
        const GroupSimGroup& group = community.groups.first();
        QStringList expected; // pictures of the album pages in the order of the pages
        GroupSimCommunity numbered = community;
        numbered.assignIds();
        for (const GroupSimAlbum& album : numbered.groups.first().albums)
            for (const GroupSimPhoto& photo : album.photos)
                expected << urls.image(group, album, photo).mid(urls.root().size());
        QStringList images;
        for (const GroupSimRequest& r : m_server->requests())
            if (r.target.contains(QStringLiteral("/_Secure/")))
                images << r.target;
        QCOMPARE(images, expected);
    }

    // The group's first page answered 429 with a Retry-After: nothing of the
    // run reaches the server before the time it named, and the group then
    // completes. A stop ends a ten-minute wait at once.
    void serverAskedToWait_data()
    {
        QTest::addColumn<QString>("retryAfter");
        QTest::addColumn<bool>("stop");
        QTest::newRow("seconds") << QStringLiteral("3") << false;
        QTest::newRow("HTTP date") << QStringLiteral("date") << false;
        QTest::newRow("stop during ten minutes") << QStringLiteral("600") << true;
    }

    void serverAskedToWait()
    {
        QFETCH(QString, retryAfter);
        QFETCH(bool, stop);

        const GroupSimCommunity community = Community();
        Serve(community);
        // A stopped walk must not take what it never saw for gone.
        if (stop)
            QCOMPARE(Walk(QStringLiteral("hikers")).result, int(dsCompleted));
        const GroupSimUrls urls = m_server->urls();
        GroupSimFaults faults;
        faults.failPaths = {
            {QUrl::fromPercentEncoding(
                 urls.pictures(community.groups.first()).mid(urls.root().size()).toUtf8()),
             1, GroupSimFault::ErrorStatus, 429}};
        // A date in whole seconds, three to four seconds ahead.
        QDateTime due = QDateTime::currentDateTimeUtc().addSecs(4);
        due.setTime(QTime(due.time().hour(), due.time().minute(), due.time().second()));
        faults.retryAfter = retryAfter == QLatin1String("date")
                                ? QLocale::c().toString(due, QStringLiteral("ddd, dd MMM yyyy "
                                                                            "HH:mm:ss 'GMT'"))
                                : retryAfter;
        m_server->setFaults(faults);
        const auto asked = [this] { return FirstAnswered(429).has_value(); };

        const Outcome outcome = Walk(QStringLiteral("hikers"), *m_history,
                                     stop ? std::function<bool()>(asked) : nullptr);
        const std::optional<GroupSimRequest> answered = FirstAnswered(429);
        QVERIFY(answered);
        if (stop) {
            QCOMPARE(outcome.result, int(dsSkipped));
            QCOMPARE(outcome.gone, 0);
            return;
        }
        const QDateTime notBefore =
            retryAfter == QLatin1String("date") ? due : answered->received.addSecs(3);
        for (const GroupSimRequest& r : m_server->requests())
            if (r.received > answered->received)
                QVERIFY2(r.received >= notBefore, qPrintable(r.target));
        QCOMPARE(outcome.result, int(dsCompleted));
        QCOMPARE(FilesOnDisk(), ExpectedFiles(community.groups.first()));
    }

    // An outage notice (503 without Retry-After) on the group's first page
    // is that page's trouble: it is asked again after its own short rest,
    // nothing holds the rest of the run, and the group completes.
    void anOutageNoticeHoldsOnlyItsPage()
    {
        const GroupSimCommunity community = Community();
        Serve(community);
        const GroupSimUrls urls = m_server->urls();
        GroupSimFaults faults;
        faults.failPaths = {
            {QUrl::fromPercentEncoding(
                 urls.pictures(community.groups.first()).mid(urls.root().size()).toUtf8()),
             2, GroupSimFault::ErrorStatus, 503}};
        m_server->setFaults(faults);
        // Were the run held, it would be for longer than the test waits.
        m_serverPauseMs = 600000;
        m_stopWhenHeld = true;

        const Outcome outcome = Walk(QStringLiteral("hikers"));
        QVERIFY(!m_heldByServer);
        QVERIFY(FirstAnswered(503));
        QCOMPARE(outcome.result, int(dsCompleted));
        QCOMPARE(FilesOnDisk(), ExpectedFiles(community.groups.first()));
    }

    void faultsLeaveNothingBehindAndTheNextRunCompletes()
    {
        const GroupSimCommunity community = Community();
        GroupSimFaults faults;
        faults.failImages = {{QStringLiteral("alp 1.jpg"), 1, GroupSimFault::DropMidBody},
                             {QStringLiteral("lake 4.jpg"), 1, GroupSimFault::ErrorStatus},
                             {QStringLiteral("moor 0.jpg"), 1, GroupSimFault::HtmlAsImage}};
        Serve(community, faults);
        const QStringList expected = ExpectedFiles(community.groups.first());

        // The dropped connection and the error status are transient: tried
        // again, they succeed. A web page where a picture belongs is not.
        const Outcome first = Walk(QStringLiteral("hikers"));
        QCOMPARE(first.result, int(dsCompleted));
        QCOMPARE(first.downloaded, 17);
        QCOMPARE(first.failed, 1);
        QStringList missing = expected;
        for (const QString& file : FilesOnDisk())
            missing.removeOne(file);
        QCOMPARE(missing.size(), 1);
        QCOMPARE(FilesOnDisk().size(), 17); // no partial file, no page, no leftovers
        QCOMPARE(HistoryPaths(QStringLiteral("hikers")), FilesOnDisk());

        m_server->clearRequests();
        const Outcome second = Walk(QStringLiteral("hikers"));
        QCOMPARE(second.downloaded, 1);
        QCOMPARE(second.failed, 0);
        QCOMPARE(ImageRequests(), 1);
        QCOMPARE(FilesOnDisk(), expected);
        QCOMPARE(HistoryPaths(QStringLiteral("hikers")), expected);
    }

    // A history of an earlier version knows paths but not the pictures'
    // photo pages: the first run reads them (as such a version did) and gives
    // every entry its source, so the run after it asks for no photo page.
    // The full walk reads them all again.
    void aHistoryWithoutSourcesBecomesCheap()
    {
        Serve(Community());
        Walk(QStringLiteral("hikers"));
        const QString file = m_history->HistoryFilePath(QStringLiteral("user@example.com"),
                                                        QStringLiteral("hikers"));
        // The file as such a version wrote it: the album sections alone.
        QByteArray earlier;
        bool sources = false;
        for (const QByteArray& line : testsupport::ReadFile(file).split('\n')) {
            if (line.startsWith('['))
                sources = line == "[%source]";
            if (!sources && !line.isEmpty())
                earlier += line + '\n';
        }
        testsupport::WriteFile(file, earlier);

        m_server->clearRequests();
        const Outcome upgrade = Walk(QStringLiteral("hikers"));
        QCOMPARE(upgrade.downloaded, 0);
        QCOMPARE(ImageRequests(), 0);
        QCOMPARE(PhotoPageRequests(), 18);

        m_server->clearRequests();
        Walk(QStringLiteral("hikers"));
        QCOMPARE(PhotoPageRequests(), 0);

        m_server->clearRequests();
        m_options.boolFullWalk = true;
        const QMap<QString, QByteArray> before = BytesOnDisk();
        const Outcome full = Walk(QStringLiteral("hikers"));
        QCOMPARE(full.downloaded, 0);
        QVERIFY(full.duplicateSkipped);
        QCOMPARE(PhotoPageRequests(), 18);
        QCOMPARE(ImageRequests(), 18); // to compare their bytes
        QCOMPARE(BytesOnDisk(), before);

        // Known in another save folder is not known in this one.
        m_options.boolFullWalk = false;
        m_options.strSaveDir = testsupport::FreshFolder(QStringLiteral("other-save")) + u'/';
        QCOMPARE(Walk(QStringLiteral("hikers")).downloaded, 18);
    }

    // A picture replaced on the service under the same photo page: only the
    // full walk notices, fetches it and keeps both versions.
    void theFullWalkFetchesAChangedPicture()
    {
        GroupSimCommunity community = Community();
        Serve(community);
        QCOMPARE(Walk(QStringLiteral("hikers")).downloaded, 18);
        const QMap<QString, QByteArray> first = BytesOnDisk();

        community.groups[0].albums[0].photos[0].bytes = 3500;
        Serve(community);
        QCOMPARE(Walk(QStringLiteral("hikers")).downloaded, 0);
        m_options.boolFullWalk = true;
        const Outcome full = Walk(QStringLiteral("hikers"));
        m_options.boolFullWalk = false;
        QCOMPARE(full.result, int(dsCompleted));
        QCOMPARE(full.downloaded, 1);
        const QMap<QString, QByteArray> now = BytesOnDisk();
        QCOMPARE(now.size(), 19);
        for (auto it = first.begin(); it != first.end(); ++it)
            QCOMPARE(now.value(it.key()), it.value()); // the earlier version stays
        const QStringList added = QSet<QString>(now.keyBegin(), now.keyEnd())
                                      .subtract(QSet<QString>(first.keyBegin(), first.keyEnd()))
                                      .values();
        QCOMPARE(added.size(), 1);
        QCOMPARE(now.value(added.first()).size(), 3500);
    }

    // The history is gone, the pictures are not (a new machine, another
    // account saving to the same folder): every picture finds its bytes
    // under its name or a numbered one, and no copy is written.
    void aRerunWithoutTheHistoryWritesNoCopies()
    {
        Serve(SameNames());
        QCOMPARE(Walk(QStringLiteral("cams")).downloaded, 8);
        const QMap<QString, QByteArray> first = BytesOnDisk();
        QCOMPARE(first.size(), 8);
        QCOMPARE(QSet<QByteArray>(first.begin(), first.end()).size(), 8);

        m_history =
            std::make_unique<TDownloadHistory>(testsupport::FreshFolder(QStringLiteral("history")));
        const Outcome again = Walk(QStringLiteral("cams"));
        QCOMPARE(again.result, int(dsCompleted));
        QCOMPARE(BytesOnDisk(), first);
        QCOMPARE(HistoryPaths(QStringLiteral("cams")), first.keys());

        // Known now: the next run fetches nothing.
        m_server->clearRequests();
        Walk(QStringLiteral("cams"));
        QCOMPARE(ImageRequests(), 0);
    }

    // Two runs at once on one folder, each with its own claims (two
    // processes): the pictures are saved once between them.
    void twoRunsAtOnceWriteNoCopies()
    {
        Serve(SameNames());
        TDownloadHistory other(testsupport::FreshFolder(QStringLiteral("other-history")));
        Walks({{QStringLiteral("cams"), m_history.get()}, {QStringLiteral("cams"), &other}});
        const QMap<QString, QByteArray> files = BytesOnDisk();
        QCOMPARE(files.size(), 8);
        QCOMPARE(QSet<QByteArray>(files.begin(), files.end()).size(), 8);
    }

    // Stop while a picture trickles in a byte a second (for hours): the walk
    // returns as stopped, counts nothing as failed and leaves no file behind.
    void stopDuringATricklingTransfer()
    {
        GroupSimFaults trickle;
        trickle.slowRate = 1;
        trickle.slowChunkBytes = 1;
        trickle.slowChunkDelayMs = 1000;
        Serve(Community(), trickle);
        const Outcome outcome =
            Walk(QStringLiteral("hikers"), *m_history, [this] { return ImageRequests() > 0; });
        QCOMPARE(outcome.result, int(dsSkipped));
        QCOMPARE(outcome.failed, 0); // broken off on purpose, not failed
        QStringList left;
        QDirIterator it(m_save, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            left << it.next();
        QCOMPARE(left, QStringList());
    }

    void hostileNamesStayInsideTheSaveFolder()
    {
        GroupSimCommunity community;
        community.accounts.append({QStringLiteral("user@example.com"), QStringLiteral("pw"), {}});
        GroupSimGroup group;
        group.name = QStringLiteral("g");
        GroupSimAlbum dots = Album(QStringLiteral(".."), 1, 1, QStringLiteral("x"));
        GroupSimAlbum slash = Album(QStringLiteral("a/b"), 1, 1, QStringLiteral("y"));
        GroupSimAlbum files = Album(QStringLiteral("files"), 1, 4, QStringLiteral("z"));
        files.photos[0].fileName = QStringLiteral("../../escape.jpg");
        files.photos[1].fileName = QStringLiteral("a\nb\x01.jpg");
        files.photos[2].fileName = QString(300, QLatin1Char('n')) + QStringLiteral(".jpg");
        files.photos[3].fileName = QStringLiteral("..");
        group.albums = {dots, slash, files};
        community.groups.append(group);
        Serve(community);

        const Outcome outcome = Walk(QStringLiteral("g"));
        QCOMPARE(outcome.result, int(dsCompleted));
        const QStringList onDisk = FilesOnDisk();
        // Names made only of dots reach the server as ".." (the HTTP client
        // reads "%2E" as "."), so those pictures are not served; what matters
        // is that nothing lands outside the save folder.
        QVERIFY(onDisk.size() >= 4);
        for (const QString& file : onDisk) {
            QCOMPARE(QDir::cleanPath(file), file);
            QVERIFY2(file.startsWith(m_save + QStringLiteral("g/")), qPrintable(file));
            QVERIFY(QFileInfo(file).fileName().toUtf8().size() <= 255);
        }
        QVERIFY(onDisk.contains(m_save + QStringLiteral("g/files/.._.._escape.jpg")));
        QVERIFY(onDisk.contains(m_save + QStringLiteral("g/files/a_b_.jpg")));
        QVERIFY(onDisk.contains(m_save + QStringLiteral("g/a%2Fb/y 0.jpg")));
        QVERIFY(onDisk.contains(m_save + QStringLiteral("g/files/") +
                                QString(251, QLatin1Char('n')) + QStringLiteral(".jpg")));
        QCOMPARE(HistoryPaths(QStringLiteral("g")), onDisk);
    }
};

QTEST_GUILESS_MAIN(TestDownloadEngine)
#include "tst_downloadengine.moc"
