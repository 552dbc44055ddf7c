/*
 * Tests TDownloadHistory, which keeps a record of downloaded pictures: one INI file per account
 * and group, with one section per album and one key per saved path. It also keeps a failed-address
 * list beside each history file. Before each test, init gives a fresh sandbox folder. Each test
 * builds one or more TDownloadHistory objects on that folder, then checks the result in two ways:
 * by reading the files raw, or through a second instance that has nothing cached. Together the
 * tests cover escaping round trips, changes made by another instance, locking between concurrent
 * writers, file-name length limits, path confinement, and the TFileError raised when a write or
 * lock fails.
 */
#include "archive/tdownloadhistory.h"
#include "core/datafolders.h"
#include "core/tfileerror.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <thread>

using testsupport::ReadFile;
using testsupport::WriteFile;

class TestDownloadHistory : public QObject
{
    Q_OBJECT

private:
    // Sandbox root for the current test. init replaces it before every test function and every
    // data row, so no test sees another's files.
    QString m_root;

private Q_SLOTS:
    void init() { m_root = testsupport::FreshFolder(QStringLiteral("history")); }

    void firstRecordCreatesTheFileUnderTheDataRoot()
    {
        TDownloadHistory history; // the program's own location
        const QString file = HistoryRootFolder() + QStringLiteral("/u/g.ini");
        // Removes the whole history root so the question below starts with no file. This acts on
        // the program's real data location, not on the sandbox.
        QDir(HistoryRootFolder()).removeRecursively();
        QVERIFY(!history.IsAlreadyDownloaded(QStringLiteral("u"), QStringLiteral("g"),
                                             QStringLiteral("summer"), QStringLiteral("/p/a.jpg")));
        QVERIFY2(!QFile::exists(file), "a question must not create the file");

        // The album is passed with blanks at both ends, yet the expected file names the section
        // "summer", so album names are trimmed when recorded. That is why the later question with
        // plain "summer" matches.
        history.RecordDownloadedFile(QStringLiteral("u"), QStringLiteral("g"),
                                     QStringLiteral(" summer "),
                                     QStringLiteral("/p/g/summer/a.jpg"));
        QCOMPARE(ReadFile(file), QByteArray("[summer]\n/p/g/summer/a.jpg=y\n"));
        QVERIFY(history.IsAlreadyDownloaded(QStringLiteral("u"), QStringLiteral("g"),
                                            QStringLiteral("summer"),
                                            QStringLiteral("/p/g/summer/a.jpg")));
        // The same path under another album section does not count as downloaded: lookups go by
        // album and path together.
        QVERIFY(!history.IsAlreadyDownloaded(QStringLiteral("u"), QStringLiteral("g"),
                                             QStringLiteral("winter"),
                                             QStringLiteral("/p/g/summer/a.jpg")));
        QVERIFY2(!history.IsAlreadyDownloaded(QStringLiteral("v"), QStringLiteral("g"),
                                              QStringLiteral("summer"),
                                              QStringLiteral("/p/g/summer/a.jpg")),
                 "each account keeps its own history");
    }

    // Each row puts characters with a meaning in INI syntax into the album or the path: "=",
    // brackets, ";" and "#", "%", blanks at the ends, a line break. Non-ASCII text is added too.
    // Each row must come back exactly after escaping.
    void namesReadBackUnchanged_data()
    {
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("path");
        QTest::newRow("equals") << QStringLiteral("a") << QStringLiteral("/s/g/a/x=1.jpg");
        QTest::newRow("brackets") << QStringLiteral("[a]") << QStringLiteral("[x].jpg");
        QTest::newRow("comment marks") << QStringLiteral(";a") << QStringLiteral(";x#y.jpg");
        QTest::newRow("percent") << QStringLiteral("a%20b") << QStringLiteral("/s/%41%.jpg");
        QTest::newRow("blanks at the ends") << QStringLiteral("a") << QStringLiteral("  x.jpg  ");
        QTest::newRow("inner blanks") << QStringLiteral("a b") << QStringLiteral("/s/a b/x y.jpg");
        QTest::newRow("not ascii") << QStringLiteral("été") << QStringLiteral("/s/été/ß.jpg");
        QTest::newRow("line break") << QStringLiteral("a") << QStringLiteral("x\ny.jpg");
    }

    // The writer lives in an inner scope and is destroyed before the reader is built, so the
    // reader has to parse the file. The second record puts another key in the same section, so the
    // lookup must single out the exact path among several.
    void namesReadBackUnchanged()
    {
        QFETCH(QString, album);
        QFETCH(QString, path);
        {
            TDownloadHistory writer(m_root);
            writer.RecordDownloadedFile(QStringLiteral("u"), QStringLiteral("g"), album, path);
            writer.RecordDownloadedFile(QStringLiteral("u"), QStringLiteral("g"), album,
                                        QStringLiteral("other.jpg"));
        }
        TDownloadHistory reader(m_root); // nothing cached: read from the file
        QVERIFY(reader.IsAlreadyDownloaded(QStringLiteral("u"), QStringLiteral("g"), album, path));
        // A near neighbour must not match. For the row "  x.jpg  " this asks for "x.jpg_".
        QVERIFY(!reader.IsAlreadyDownloaded(QStringLiteral("u"), QStringLiteral("g"), album,
                                            path.trimmed() + QStringLiteral("_")));
        // The static escape and unescape helpers must be exact inverses for every row, including
        // the line break.
        QCOMPARE(TDownloadHistory::UnescapeIniName(TDownloadHistory::EscapeIniName(path)), path);
    }

    // Two instances on one root stand for two processes. Each keeps its own parsed copy, so an
    // instance must notice when the file changes on disk under it.
    void aChangeByAnotherProcessIsSeen()
    {
        const QString u = QStringLiteral("u");
        const QString g = QStringLiteral("g");
        const QString a = QStringLiteral("a");
        TDownloadHistory history(m_root);
        TDownloadHistory otherProcess(m_root);
        const QString file = history.HistoryFilePath(u, g);
        history.RecordDownloadedFile(u, g, a, QStringLiteral("/one.jpg"));
        QVERIFY(history.IsAlreadyDownloaded(u, g, a, QStringLiteral("/one.jpg")));

        otherProcess.RecordDownloadedFile(u, g, a, QStringLiteral("/two.jpg"));
        // The first instance sees the other's entry without being told, so a cached copy is not
        // trusted once the file has changed.
        QVERIFY(history.IsAlreadyDownloaded(u, g, a, QStringLiteral("/two.jpg")));

        // Same size, written in place right after it was read: only the
        // file's time, or its recent age, tells.
        WriteFile(file, QByteArray("[a]\n/six.jpg=y\n/two.jpg=y\n"));
        // The rewritten file no longer holds "/one.jpg", so the cached entry must be dropped, not
        // merged with the new content.
        QVERIFY(!history.IsAlreadyDownloaded(u, g, a, QStringLiteral("/one.jpg")));
        QVERIFY(history.IsAlreadyDownloaded(u, g, a, QStringLiteral("/six.jpg")));

        QFile::remove(file);
        // Once the file is deleted, entries remembered from it no longer count.
        QVERIFY(!history.IsAlreadyDownloaded(u, g, a, QStringLiteral("/two.jpg")));
    }

    void linesWrittenByHandAndEmptyValues()
    {
        TDownloadHistory history(m_root);
        const QString file = history.HistoryFilePath(QStringLiteral("u"), QStringLiteral("g"));
        // The hand-written file has a comment line, blanks around "=" and one key with an empty
        // value.
        WriteFile(file, QByteArray("; kept\n[a]\n/known.jpg = y\n/empty.jpg=\n"));
        // The album "A" finds section "a", so sections match regardless of letter case. The blanks
        // around "=" still give the value "y".
        QVERIFY(history.IsAlreadyDownloaded(QStringLiteral("u"), QStringLiteral("g"),
                                            QStringLiteral("A"), QStringLiteral("/known.jpg")));
        // A key with an empty value counts as not downloaded.
        QVERIFY(!history.IsAlreadyDownloaded(QStringLiteral("u"), QStringLiteral("g"),
                                             QStringLiteral("a"), QStringLiteral("/empty.jpg")));
        // The existing empty key is set to "y" in place and the new key is appended. The comment
        // line and the hand spacing of the untouched line are kept, as the exact bytes below show.
        history.RecordDownloadedFiles(QStringLiteral("u"), QStringLiteral("g"), QStringLiteral("a"),
                                      {QStringLiteral("/empty.jpg"), QStringLiteral("/new.jpg")});
        QCOMPARE(ReadFile(file),
                 QByteArray("; kept\n[a]\n/known.jpg = y\n/empty.jpg=y\n/new.jpg=y\n"));
        // Nothing but the history itself and its lock file is left in its folder.
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("g.ini"), QStringLiteral("history.lock")}));
    }

    // Paths that differ in letter case or in a blank that is not ASCII are
    // two files here; each is known only by its exact text.
    void keysCompareExactly_data()
    {
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("asked");
        QTest::newRow("letter case")
            << QStringLiteral("/s/Trip/a.jpg") << QStringLiteral("/s/Trip/A.JPG");
        QTest::newRow("no-break space at the end")
            << QStringLiteral("/s/Trip/a.jpg") << QStringLiteral("/s/Trip/a.jpg\u00a0");
        QTest::newRow("ideographic space at the end")
            << QStringLiteral("/s/Trip/a.jpg\u3000") << QStringLiteral("/s/Trip/a.jpg");
    }

    void keysCompareExactly()
    {
        QFETCH(QString, recorded);
        QFETCH(QString, asked);
        const QString u = QStringLiteral("u");
        const QString g = QStringLiteral("g");
        const QString a = QStringLiteral("Trip");
        // A temporary instance writes and is destroyed at the end of the statement, so the reader
        // below starts from the file.
        TDownloadHistory(m_root).RecordDownloadedFile(u, g, a, recorded);
        TDownloadHistory reader(m_root); // read from the file
        QVERIFY(reader.IsAlreadyDownloaded(u, g, a, recorded));
        QVERIFY(!reader.IsAlreadyDownloaded(u, g, a, asked));
        // Recording the near-identical path adds a second key rather than replacing the first, and
        // both are then found by fresh readers.
        reader.RecordDownloadedFile(u, g, a, asked);
        QVERIFY(TDownloadHistory(m_root).IsAlreadyDownloaded(u, g, a, recorded));
        QVERIFY(TDownloadHistory(m_root).IsAlreadyDownloaded(u, g, a, asked));
    }

    // Two processes recording the same group at once take turns: no entry is lost.
    void twoWritersLoseNothing()
    {
        const QString u = QStringLiteral("u");
        const QString g = QStringLiteral("g");
        // Each thread builds its own instance, so the two never share a cache. Any entry lost
        // while they interleave would show in the count.
        const auto writer = [&](const QString& album) {
            TDownloadHistory history(m_root); // each with its own parsed copy
            for (int i = 0; i < 150; ++i)
                history.RecordDownloadedFile(u, g, album,
                                             QStringLiteral("/%1/%2.jpg").arg(album).arg(i));
        };
        std::thread one(writer, QStringLiteral("one"));
        std::thread two(writer, QStringLiteral("two"));
        one.join();
        two.join();
        TDownloadHistory reader(m_root);
        int known = 0;
        for (const QString& album : {QStringLiteral("one"), QStringLiteral("two")})
            for (int i = 0; i < 150; ++i)
                known += reader.IsAlreadyDownloaded(u, g, album,
                                                    QStringLiteral("/%1/%2.jpg").arg(album).arg(i));
        // 2 albums × 150 paths = 300. A write that overwrote the other thread's changes would
        // leave fewer.
        QCOMPARE(known, 300);
    }

    void failedAddressesAreListedBesideTheHistory()
    {
        TDownloadHistory history(m_root);
        const QString list = history.FailedListPath(QStringLiteral("u"), QStringLiteral("g"));
        QCOMPARE(QFileInfo(list).absolutePath(),
                 QFileInfo(history.HistoryFilePath(QStringLiteral("u"), QStringLiteral("g")))
                     .absolutePath());
        // The second address holds a line break. The list stores it as "%0A", so each address
        // stays on one line of the file.
        history.WriteFailedAddresses(QStringLiteral("u"), QStringLiteral("g"),
                                     {QStringLiteral("http://s/g/a.msnw?albumlist=1"),
                                      QStringLiteral("http://s/_Secure/x\ny.jpg")});
        QCOMPARE(ReadFile(list),
                 QByteArray("http://s/g/a.msnw?albumlist=1\nhttp://s/_Secure/x%0Ay.jpg\n"));
        // An empty list deletes the file rather than leaving it empty.
        history.WriteFailedAddresses(QStringLiteral("u"), QStringLiteral("g"), {});
        QVERIFY(!QFile::exists(list));
    }

    void hostileGroupAndUserNamesStayInsideTheRoot()
    {
        TDownloadHistory history(m_root);
        // The names cover a parent reference, a deeper escape, an inner separator and an empty
        // string, each used as both user and group.
        for (const QString& name :
             {QStringLiteral(".."), QStringLiteral("../../x"), QStringLiteral("a/b"), QString()}) {
            const QString path = history.HistoryFilePath(name, name);
            QVERIFY2(QDir::cleanPath(path).startsWith(m_root + QLatin1Char('/')), qPrintable(path));
            // The cleaned path must be exactly two levels below the root, one for the user folder
            // and one for the file. For example, a root "/t/history" with 2 slashes allows 4. So
            // no name may add or remove folder levels.
            QCOMPARE(QDir::cleanPath(path).count(QLatin1Char('/')),
                     m_root.count(QLatin1Char('/')) + 2);
        }
    }

    void aFailedWriteRaisesAndKeepsTheOldFile()
    {
        TDownloadHistory history(m_root);
        const QString file = history.HistoryFilePath(QStringLiteral("u"), QStringLiteral("g"));
        history.RecordDownloadedFile(QStringLiteral("u"), QStringLiteral("g"), QStringLiteral("a"),
                                     QStringLiteral("/one.jpg"));
        const QString folder = QFileInfo(file).absolutePath();
        // Read and search rights only: nothing can be created or renamed in the history's folder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        // Some accounts, such as a superuser, can write regardless of these bits, and then the
        // failure can't be produced.
        if (QFileInfo(folder).isWritable())
            QSKIP("running with rights that ignore folder permissions");
        QVERIFY_THROWS_EXCEPTION(TFileError, history.RecordDownloadedFile(
                                                 QStringLiteral("u"), QStringLiteral("g"),
                                                 QStringLiteral("a"), QStringLiteral("/two.jpg")));
        // Write permission is restored before reading, so the sandbox can later be removed.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // After the failed record, the file still holds only the first entry, unchanged.
        QCOMPARE(ReadFile(file), QByteArray("[a]\n/one.jpg=y\n"));
    }

    // A history whose lock cannot be taken is not written unprotected: the
    // record raises, which ends the run like any other disk error.
    void anUnlockableHistoryRaises_data()
    {
        QTest::addColumn<bool>("asLink");
        QTest::newRow("a folder holds the lock file's name") << false;
        QTest::newRow("a link holds the lock file's name") << true;
    }

    void anUnlockableHistoryRaises()
    {
        QFETCH(bool, asLink);
        TDownloadHistory history(m_root);
        const QString file = history.HistoryFilePath(QStringLiteral("u"), QStringLiteral("g"));
        const QString lockFile = QFileInfo(file).absolutePath() + QStringLiteral("/history.lock");
        QDir().mkpath(QFileInfo(file).absolutePath());
        const QString elsewhere = m_root + QStringLiteral("/elsewhere.lock");
        // Either a symbolic link to a file that does not exist yet, or a folder, takes the lock
        // file's name. Neither can be opened as a lock.
        if (asLink)
            QVERIFY(QFile::link(elsewhere, lockFile));
        else
            QVERIFY(QDir().mkpath(lockFile));
        // try and catch are used instead of QVERIFY_THROWS_EXCEPTION so that the error's message
        // can be inspected.
        try {
            history.RecordDownloadedFile(QStringLiteral("u"), QStringLiteral("g"),
                                         QStringLiteral("a"), QStringLiteral("/one.jpg"));
            QFAIL("the record went on without its lock");
        } catch (const TFileError& error) {
            QVERIFY2(error.Message().contains(QStringLiteral("history.lock")),
                     qPrintable(error.Message()));
        }
        // No history was written without the lock.
        QVERIFY(!QFile::exists(file));
        // The lock was not opened through the link, which would have created its target.
        QVERIFY2(!QFile::exists(elsewhere), "a link must not create a file elsewhere");
    }

    void aFolderWhereTheFileShouldBeRaises()
    {
        TDownloadHistory history(m_root);
        const QString file = history.HistoryFilePath(QStringLiteral("u"), QStringLiteral("g"));
        // A folder takes the history file's path. A question still answers false without throwing,
        // while recording raises.
        QDir().mkpath(file);
        QVERIFY(!history.IsAlreadyDownloaded(QStringLiteral("u"), QStringLiteral("g"),
                                             QStringLiteral("a"), QStringLiteral("/one.jpg")));
        QVERIFY_THROWS_EXCEPTION(TFileError, history.RecordDownloadedFile(
                                                 QStringLiteral("u"), QStringLiteral("g"),
                                                 QStringLiteral("a"), QStringLiteral("/one.jpg")));
    }

    // A group's name as long as a file name may be: its history and its
    // failed list still fit beside each other, and two such names that
    // differ only at their ends keep files of their own.
    void longGroupNamesGetFilesThatFit_data()
    {
        // The group name's length in UTF-8 bytes. The names are ASCII, so bytes equal characters.
        QTest::addColumn<int>("bytes");
        QTest::newRow("fits with .ini") << 230;
        QTest::newRow("fits alone, not with .ini") << 237;
        QTest::newRow("as long as a name may be") << 255;
        QTest::newRow("longer still") << 400;
    }

    void longGroupNamesGetFilesThatFit()
    {
        QFETCH(int, bytes);
        TDownloadHistory history(m_root);
        // The two names share everything but their last character. A shortened file name that
        // dropped the ends would make them collide.
        const QString a = QString(bytes - 1, QLatin1Char('g')) + QLatin1Char('a');
        const QString b = QString(bytes - 1, QLatin1Char('g')) + QLatin1Char('b');
        for (const QString& group : {a, b}) {
            history.RecordDownloadedFile(QStringLiteral("u"), group, QStringLiteral("album"),
                                         QStringLiteral("/s/") + group + QStringLiteral("/x.jpg"));
            history.WriteFailedAddresses(QStringLiteral("u"), group,
                                         {QStringLiteral("http://s/x.jpg")});
            // 255 bytes is the common limit for a single file name.
            QVERIFY(QFileInfo(history.HistoryFilePath(QStringLiteral("u"), group))
                        .fileName()
                        .toUtf8()
                        .size() <= 255);
        }
        QVERIFY(history.IsAlreadyDownloaded(QStringLiteral("u"), a, QStringLiteral("album"),
                                            QStringLiteral("/s/") + a + QStringLiteral("/x.jpg")));
        // Group b's history lacks a's path, so each long name got its own file.
        QVERIFY(!history.IsAlreadyDownloaded(QStringLiteral("u"), b, QStringLiteral("album"),
                                             QStringLiteral("/s/") + a + QStringLiteral("/x.jpg")));
        // For 230 and 237 the plain name with ".ini" is expected. For 255 and 400 only the length
        // limit is checked.
        if (bytes + 4 <= 255)
            QCOMPARE(QFileInfo(history.HistoryFilePath(QStringLiteral("u"), a)).fileName(),
                     a + QStringLiteral(".ini"));
        // Two histories, two failed lists and the one shared lock file, all in the user's folder.
        QCOMPARE(QDir(m_root + QStringLiteral("/u")).entryList(QDir::Files).size(),
                 5); // two histories, two lists, the lock
    }

    // Asking where a picture would go holds no name: the numbers stay free
    // for the pictures that take them.
    void aLookAheadClaimsNothing()
    {
        TDownloadHistory history(m_root);
        const QString u = QStringLiteral("u");
        const QString g = QStringLiteral("g");
        const QString plain = QStringLiteral("/s/g/a/same.jpg");
        // The last argument lists the plain path as already taken, so the peek answers with the "
        // (2)" variant.
        QCOMPARE(
            history
                .PeekPicturePath(u, g, QStringLiteral("a"), plain, QStringLiteral("/p1"), {plain})
                .path,
            QStringLiteral("/s/g/a/same (2).jpg"));
        // The peek held nothing, so the first real claim still gets the plain path.
        QCOMPARE(
            history.ClaimPicturePath(u, g, QStringLiteral("a"), plain, QStringLiteral("/p2")).path,
            plain);
        // The plain path is now claimed, so the next claim for it moves to " (2)".
        QCOMPARE(
            history.ClaimPicturePath(u, g, QStringLiteral("a"), plain, QStringLiteral("/p3")).path,
            QStringLiteral("/s/g/a/same (2).jpg"));
    }
};

// Generates a main that runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestDownloadHistory)
#include "tst_downloadhistory.moc"
