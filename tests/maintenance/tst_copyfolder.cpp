/*
 * Exercises CopyFolder and CopyFolderFiles against a small source tree rebuilt before every test:
 * a dot file, a file with no extension and files one and two levels down. Each test copies into a
 * target that lies two levels below a fresh folder, so the target starts out missing. The tests
 * then check the copied tree through paths relative to the target, along with the TCopyLog. The
 * copy calls read that log's leaveOut paths and fill its copied and notCopied lists.
 */
#include "maintenance/copyfolder.h"
#include "tests/maintenance/unreadablefile.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using testsupport::FilesUnder;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Turns each absolute path into one relative to root, so listings can be compared to fixed names;
// e.g. root .../made/here and .../made/here/Data/Options.ini give Data/Options.ini.
QStringList Relative(const QString& root, const QStringList& paths)
{
    QStringList out;
    for (const QString& path : paths)
        out << QDir(root).relativeFilePath(path);
    return out;
}

} // namespace

class TestCopyFolder : public QObject
{
    Q_OBJECT

    QString m_from;
    QString m_to;

private Q_SLOTS:
    void init()
    {
        m_from = testsupport::FreshFolder(QStringLiteral("from"));
        // The made/here part is not created here, so a copy must create it or fail.
        m_to = testsupport::FreshFolder(QStringLiteral("to")) + QStringLiteral("/made/here");
        WriteFile(m_from + QStringLiteral("/a.ini"), "a");
        WriteFile(m_from + QStringLiteral("/.hidden"), "h");
        WriteFile(m_from + QStringLiteral("/noext"), "n");
        WriteFile(m_from + QStringLiteral("/Data/Options.ini"), "o");
        WriteFile(m_from + QStringLiteral("/Photos/me/G.ini"), "g");
    }

    void copiesTheWholeTreeIntoANewFolder()
    {
        TCopyLog log;
        // Dot files and extensionless files must come across too, and each of the five files shows
        // up in copied.
        QVERIFY(CopyFolder(m_from, m_to, true, &log));
        const QStringList expected = {QStringLiteral(".hidden"), QStringLiteral("Data/Options.ini"),
                                      QStringLiteral("Photos/me/G.ini"), QStringLiteral("a.ini"),
                                      QStringLiteral("noext")};
        QCOMPARE(Relative(m_to, FilesUnder(m_to)), expected);
        QCOMPARE(ReadFile(m_to + QStringLiteral("/Photos/me/G.ini")), QByteArray("g"));
        QCOMPARE(log.copied.size(), 5);
        QVERIFY(log.notCopied.isEmpty());
    }

    void overwriteDecidesAboutExistingFiles_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("on") << true << QByteArray("a");
        QTest::newRow("off") << false << QByteArray("old");
    }

    void overwriteDecidesAboutExistingFiles()
    {
        QFETCH(bool, overwrite);
        QFETCH(QByteArray, content);
        // Writing the old a.ini also leaves the target folder in place, which is why the call
        // below can pass false for creating it.
        WriteFile(m_to + QStringLiteral("/a.ini"), "old");
        // The pattern "*.*" must still match a.ini. With overwrite off, the old content survives
        // and the call still reports success.
        QVERIFY(CopyFolderFiles(m_from, m_to, QStringLiteral("*.*"), false, overwrite));
        QCOMPARE(ReadFile(m_to + QStringLiteral("/a.ini")), content);
    }

    void patternAndCreateAreHonoured()
    {
        // Without the create flag, a missing target is an error and nothing is made.
        QVERIFY(!CopyFolderFiles(m_from, m_to, QStringLiteral("*.ini"), false, true));
        QVERIFY(!QFileInfo::exists(m_to));
        // A trailing slash on the target is accepted. "*.ini" yields only a.ini, because
        // Data/Options.ini lies in a sub-folder this call does not enter.
        QVERIFY(
            CopyFolderFiles(m_from, m_to + QLatin1Char('/'), QStringLiteral("*.ini"), true, true));
        QCOMPARE(Relative(m_to, FilesUnder(m_to)), QStringList{QStringLiteral("a.ini")});
        // A missing source fails even with create on.
        QVERIFY(!CopyFolderFiles(m_from + QStringLiteral("/none"), m_to, QStringLiteral("*"), true,
                                 true));
    }

    void leftOutPathsStayBehind()
    {
        TCopyLog log;
        // leaveOut takes source paths, and a whole folder and a single file are treated alike.
        log.leaveOut = {m_from + QStringLiteral("/Photos"), m_from + QStringLiteral("/a.ini")};
        QVERIFY(CopyFolder(m_from, m_to, true, &log));
        QCOMPARE(Relative(m_to, FilesUnder(m_to)),
                 (QStringList{QStringLiteral(".hidden"), QStringLiteral("Data/Options.ini"),
                              QStringLiteral("noext")}));
    }

    // A folder whose files could not all be copied keeps its sub-folders back;
    // its siblings are copied, and the log names what was left.
    void failedFileStopsItsFolderOnly()
    {
        // sub sits beside the unreadable file, so it is the sub-folder held back once bad.ini
        // fails.
        WriteFile(m_from + QStringLiteral("/Photos/me/sub/deep.ini"), "d");
        QVERIFY(testsupport::MakeUnreadable(m_from + QStringLiteral("/Photos/me/bad.ini")));
        TCopyLog log;
        QVERIFY(!CopyFolder(m_from, m_to, true, &log));
        QVERIFY(QFileInfo::exists(m_to + QStringLiteral("/Data/Options.ini")));
        QVERIFY(QFileInfo::exists(m_to + QStringLiteral("/Photos/me/G.ini")));
        QVERIFY(!QFileInfo::exists(m_to + QStringLiteral("/Photos/me/bad.ini")));
        QVERIFY(!QFileInfo::exists(m_to + QStringLiteral("/Photos/me/sub")));
        // Entries read "path: reason", and the failed file comes before the held-back folder.
        QCOMPARE(log.notCopied.size(), 2);
        QVERIFY(log.notCopied.at(0).startsWith(m_from + QStringLiteral("/Photos/me/bad.ini: ")));
        QVERIFY(log.notCopied.at(1).startsWith(m_from + QStringLiteral("/Photos/me/sub: ")));
        // No temporary file is left beside the targets.
        QCOMPARE(FilesUnder(m_to).size(), 5);
    }

    void linkedFolderIsNotFollowed()
    {
        // The link points back at the source itself, so following it would recurse without end.
        QVERIFY(QFile::link(m_from, m_from + QStringLiteral("/loop")));
        // The copy succeeds, and the link is neither followed nor copied.
        QVERIFY(CopyFolder(m_from, m_to, true));
        QVERIFY(!QFileInfo::exists(m_to + QStringLiteral("/loop")));
    }

    void folderInTheWayOfAFileFails()
    {
        // A folder named a.ini blocks that one file. The failure is logged once, while noext in
        // the same folder is still copied.
        QDir().mkpath(m_to + QStringLiteral("/a.ini"));
        TCopyLog log;
        QVERIFY(!CopyFolderFiles(m_from, m_to, QStringLiteral("*"), true, true, &log));
        QCOMPARE(log.notCopied.size(), 1);
        QCOMPARE(ReadFile(m_to + QStringLiteral("/noext")), QByteArray("n"));
    }
};

QTEST_GUILESS_MAIN(TestCopyFolder)
#include "tst_copyfolder.moc"
