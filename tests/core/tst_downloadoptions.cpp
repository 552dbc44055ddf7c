/*
 * Qt Test cases for TMSNDownloadOptions::Load and Save against the file at OptionsFilePath(). They
 * check the defaults when no file exists, how values are parsed and clamped, the key order of a
 * new file, that foreign lines survive a save, and what happens with unreadable files, non-text
 * files and files that cannot be written. init runs before every test: it sets up the sandbox and
 * removes any options file or folder left behind. Tests either write a file with WriteFile and
 * call Load, or call Save and inspect the bytes with ReadFile.
 */
#include "core/datafolders.h"
#include "core/tfileerror.h"
#include "core/tinidocument.h"
#include "core/tmsndownloadoptions.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using testsupport::ReadFile;
using testsupport::WriteFile;

class TestDownloadOptions : public QObject
{
    Q_OBJECT

private:
    QString path() const { return OptionsFilePath(); }

    void removeOptions()
    {
        // badFiles can leave the file with no permissions at all, so owner read and write are
        // given back before it is removed.
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
        QFileInfo info(path());
        // badFiles and saveOnAFolderRaises put a folder where the file belongs, and a folder needs
        // recursive removal.
        if (info.isDir())
            QDir(path()).removeRecursively();
        else
            QFile::remove(path());
    }

private Q_SLOTS:
    void init()
    {
        testsupport::SandboxRoot();
        removeOptions();
    }

    void defaultsWithoutFile()
    {
        TMSNDownloadOptions options;
        options.Load();
        // The default save folder lies under the home folder, and the default wave files lie
        // beside the program.
        QCOMPARE(options.strSaveDir, QDir::homePath() + QStringLiteral("/MSN Groups Pictures/"));
        QCOMPARE(options.boolDebugDownloads, false);
        QCOMPARE(options.boolIgnoreDuplicated, true);
        QCOMPARE(options.boolRemoteTime, true);
        QCOMPARE(options.intThreadCount, 1);
        QCOMPARE(options.intTimeOut, 60);
        QCOMPARE(options.boolEnableSoundEvents, true);
        QCOMPARE(options.strSucessWaveFile, ProgramFolder() + QStringLiteral("ok.wav"));
        QCOMPARE(options.strErrorWaveFile, ProgramFolder() + QStringLiteral("error.wav"));
        QVERIFY(options.LoadError().isEmpty());
        // Load alone never creates the options file.
        QVERIFY(!QFile::exists(path()));
    }

    void readingRules_data()
    {
        // line is the single entry written under [Download]; the other columns are the values
        // expected after Load.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<bool>("ignoreDuplicated");
        QTest::addColumn<QString>("saveDir");

        const QString dflt = DefaultSaveFolder();
        // Thread counts are clamped to the range 1 to 9; timeouts are clamped to the range 10 to
        // 120.
        QTest::newRow("threads 0 -> 1")
            << QByteArray("intThreadCount=0") << 1 << 60 << true << dflt;
        QTest::newRow("threads 25 -> 9")
            << QByteArray("intThreadCount=25") << 9 << 60 << true << dflt;
        QTest::newRow("threads -3 -> 1")
            << QByteArray("intThreadCount=-3") << 1 << 60 << true << dflt;
        QTest::newRow("timeout 5 -> 10") << QByteArray("intTimeOut=5") << 1 << 10 << true << dflt;
        QTest::newRow("timeout 500 -> 120")
            << QByteArray("intTimeOut=500") << 1 << 120 << true << dflt;
        // Hex is accepted: 0x1E is read as 30, which is inside the timeout range.
        QTest::newRow("hex 0x1E") << QByteArray("intTimeOut=0x1E") << 1 << 30 << true << dflt;
        // Text that is not a number leaves the current value untouched.
        QTest::newRow("not a number") << QByteArray("intTimeOut=abc") << 1 << 60 << true << dflt;
        QTest::newRow("bool as word")
            << QByteArray("boolIgnoreDuplicated=true") << 1 << 60 << true << dflt;
        // A switch is 0 for false and any other number for true, as the row with 2 shows. A word
        // is not read as a switch.
        QTest::newRow("bool 0") << QByteArray("boolIgnoreDuplicated=0") << 1 << 60 << false << dflt;
        QTest::newRow("bool 2") << QByteArray("boolIgnoreDuplicated=2") << 1 << 60 << true << dflt;
        // An empty text value replaces the default save folder with an empty string.
        QTest::newRow("empty string sets")
            << QByteArray("strSaveDir=") << 1 << 60 << true << QString();
        // An empty value is empty text, but no number and no switch.
        QTest::newRow("empty number keeps") << QByteArray("intTimeOut=") << 1 << 60 << true << dflt;
        QTest::newRow("empty switch keeps")
            << QByteArray("boolIgnoreDuplicated=") << 1 << 60 << true << dflt;
        // Key names are matched without regard to case, and blanks around the key and value are
        // trimmed.
        QTest::newRow("key in other case")
            << QByteArray("INTTHREADCOUNT=4") << 4 << 60 << true << dflt;
        QTest::newRow("blanks around")
            << QByteArray(" intTimeOut = 45 ") << 1 << 45 << true << dflt;
    }

    void readingRules()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, threads);
        QFETCH(int, timeout);
        QFETCH(bool, ignoreDuplicated);
        QFETCH(QString, saveDir);
        WriteFile(path(), "[Download]\n" + line + "\n");
        TMSNDownloadOptions options;
        // Fixes the starting value, so a row whose line is not read as a switch expects exactly
        // this value back.
        options.boolIgnoreDuplicated = true;
        options.Load();
        QCOMPARE(options.intThreadCount, threads);
        QCOMPARE(options.intTimeOut, timeout);
        QCOMPARE(options.boolIgnoreDuplicated, ignoreDuplicated);
        QCOMPARE(options.strSaveDir, saveDir);
    }

    // The archive's switches: a picture's own date is kept and no index
    // page is written unless the file says otherwise.
    void archiveSwitches_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<bool>("remoteTime");
        QTest::addColumn<bool>("indexPage");
        QTest::newRow("defaults") << QByteArray() << true << false;
        QTest::newRow("turned") << QByteArray("boolRemoteTime=0\nboolIndexPage=1\n") << false
                                << true;
        QTest::newRow("as default")
            << QByteArray("boolRemoteTime=1\nboolIndexPage=0\n") << true << false;
    }

    void archiveSwitches()
    {
        QFETCH(QByteArray, lines);
        WriteFile(path(), "[Download]\n" + lines);
        TMSNDownloadOptions options;
        options.Load();
        QTEST(options.boolRemoteTime, "remoteTime");
        QTEST(options.boolIndexPage, "indexPage");
    }

    // The bounds of one transfer: generous by default, never zero.
    void transferBounds_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("pictureMB");
        QTest::addColumn<int>("seconds");
        // A missing key gives 512 MB and 3600 s. Zero is raised to 1, and very large values are
        // cut down to the highest values the rows list.
        QTest::newRow("defaults") << QByteArray() << 512 << 3600;
        QTest::newRow("set") << QByteArray("intMaxPictureMB=2\nintMaxTransferTime=5\n") << 2 << 5;
        QTest::newRow("zero -> 1")
            << QByteArray("intMaxPictureMB=0\nintMaxTransferTime=0\n") << 1 << 1;
        QTest::newRow("huge -> top")
            << QByteArray("intMaxPictureMB=99999999\nintMaxTransferTime=99999999\n") << 1048576
            << 604800;
    }

    void transferBounds()
    {
        QFETCH(QByteArray, lines);
        WriteFile(path(), "[Download]\n" + lines);
        TMSNDownloadOptions options;
        options.Load();
        QTEST(options.intMaxPictureMB, "pictureMB");
        QTEST(options.intMaxTransferTime, "seconds");
    }

    // The pace of a run: none by default, three retries, never past the bounds.
    void pacing_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("retries");
        // Negative waits and rates become 0, and retries are capped at 20.
        QTest::newRow("defaults") << QByteArray() << 0 << 0 << 3;
        QTest::newRow("set") << QByteArray("intWaitMs=200\nintLimitRate=204800\nintRetries=0\n")
                             << 200 << 204800 << 0;
        QTest::newRow("out of range")
            << QByteArray("intWaitMs=-5\nintLimitRate=-1\nintRetries=99\n") << 0 << 0 << 20;
    }

    void pacing()
    {
        QFETCH(QByteArray, lines);
        WriteFile(path(), "[Download]\n" + lines);
        TMSNDownloadOptions options;
        options.Load();
        QTEST(options.intWaitMs, "waitMs");
        QTEST(options.intLimitRate, "rate");
        QTEST(options.intRetries, "retries");
    }

    void aFalseWordKeepsTheCurrentValue()
    {
        // "true" is not a number, so the false set before Load survives.
        WriteFile(path(), "[Download]\nboolIgnoreDuplicated=true\n");
        TMSNDownloadOptions options;
        options.boolIgnoreDuplicated = false;
        options.Load();
        QCOMPARE(options.boolIgnoreDuplicated, false);
    }

    void newFileHoldsKeysInOrder()
    {
        TMSNDownloadOptions options;
        options.strSaveDir = QStringLiteral("/data/pics/");
        options.Save();
        // The file ends with a newline, so splitting on '\n' leaves a final empty element, which
        // the expected list includes.
        const QList<QByteArray> lines = ReadFile(path()).split('\n');
        const QList<QByteArray> expected = {
            "[Download]",
            "strSaveDir=/data/pics/",
            "boolDebugDownloads=0",
            "boolIgnoreDuplicated=1",
            "boolRemoteTime=1",
            "boolIndexPage=0",
            "intThreadCount=1",
            "intTimeOut=60",
            "intMaxPictureMB=512",
            "intMaxTransferTime=3600",
            "boolFullWalk=0",
            "intWaitMs=0",
            "intLimitRate=0",
            "intRetries=3",
            "strProxy=",
            "boolEnableSoundEvents=1",
            "strSucessWaveFile=" + (ProgramFolder() + QStringLiteral("ok.wav")).toUtf8(),
            "strErrorWaveFile=" + (ProgramFolder() + QStringLiteral("error.wav")).toUtf8(),
            "",
        };
        QCOMPARE(lines, expected);
    }

    void saveClampsTheRecord()
    {
        TMSNDownloadOptions options;
        // Save clamps the object's own fields as well as the written text: 2 becomes 10 and 12
        // becomes 9.
        options.intTimeOut = 2;
        options.intThreadCount = 12;
        options.Save();
        QCOMPARE(options.intTimeOut, 10);
        QCOMPARE(options.intThreadCount, 9);
        TMSNDownloadOptions reread;
        reread.Load();
        QCOMPARE(reread.intTimeOut, 10);
        QCOMPARE(reread.intThreadCount, 9);
    }

    void saveKeepsOtherLinesInPlace()
    {
        // A comment line, another section, an unknown key and a later section must all survive a
        // save.
        WriteFile(path(), "; my notes\n"
                          "[Other]\n"
                          "color=blue\n"
                          "\n"
                          "[Download]\n"
                          "custom=kept\n"
                          "intTimeOut=45\n"
                          "\n"
                          "[Service]\n"
                          "strServiceBase=http://example.test/\n");
        TMSNDownloadOptions options;
        options.Load();
        options.intThreadCount = 3;
        options.Save();
        const QByteArray text = ReadFile(path());
        // The existing [Download] lines stay in place, and the missing keys are added right after
        // them, before the blank line and [Service].
        QVERIFY(text.startsWith(
            "; my notes\n[Other]\ncolor=blue\n\n[Download]\ncustom=kept\nintTimeOut=45\n"
            "strSaveDir="));
        QVERIFY(text.contains("intThreadCount=3\n"));
        QVERIFY(text.endsWith("\n\n[Service]\nstrServiceBase=http://example.test/\n"));
        // A key already in the file is not written a second time.
        QCOMPARE(text.count("intTimeOut="), 1);
    }

    void badFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("binary garbage") << QStringLiteral("garbage");
        QTest::newRow("folder in its place") << QStringLiteral("folder");
        QTest::newRow("no read permission") << QStringLiteral("unreadable");
    }

    void badFiles()
    {
        QFETCH(QString, kind);
        // 4096 fixed non-text bytes, the same on every run.
        QByteArray garbage;
        for (int i = 0; i < 4096; ++i)
            garbage.append(char((i * 7919) % 256));
        if (kind == QLatin1String("garbage")) {
            WriteFile(path(), garbage);
        } else if (kind == QLatin1String("folder")) {
            QDir().mkpath(path());
        } else {
            WriteFile(path(), "[Download]\nintThreadCount=5\n");
            // The file is left with no permissions at all. If it still opens, the process ignores
            // permissions and the case cannot be checked.
            QFile::setPermissions(path(), QFileDevice::Permissions());
            if (QFile(path()).open(QIODevice::ReadOnly))
                QSKIP("running with rights that ignore file permissions");
        }
        TMSNDownloadOptions options;
        options.Load();
        // Each bad file leaves every value at its default.
        QCOMPARE(options.intThreadCount, 1);
        QCOMPARE(options.intTimeOut, 60);
        // Only the garbage file loads without an error. The folder and the unreadable file both
        // report one through LoadError.
        QCOMPARE(options.LoadError().isEmpty(), kind == QLatin1String("garbage"));
        if (kind == QLatin1String("garbage")) {
            // Save keeps the unknown bytes and adds the section.
            options.Save();
            const QByteArray text = ReadFile(path());
            // The unknown leading bytes are kept as they were, and the section is added after
            // them.
            QVERIFY(text.startsWith(garbage.left(100)));
            TMSNDownloadOptions reread;
            // Seven is overwritten with the 1 that Save wrote, which shows Load finds the added
            // section.
            reread.intThreadCount = 7;
            reread.Load();
            QCOMPARE(reread.intThreadCount, 1);
        }
    }

    void failedSaveRaisesAndKeepsThePreviousFile()
    {
        TMSNDownloadOptions options;
        options.intThreadCount = 4;
        options.Save();
        const QByteArray before = ReadFile(path());
        const QString folder = QFileInfo(path()).absolutePath();
        // The folder becomes read-and-enter only; the probe file shows whether the process can
        // still create files in it.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        QFile probe(folder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            // Write access is restored before skipping, so later tests can still write their
            // files.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("running with rights that ignore folder permissions");
        }
        options.intThreadCount = 6;
        options.intTimeOut = 1;
        // Save throws TFileError, but it has already clamped the object: the timeout of 1 becomes
        // 10.
        QVERIFY_THROWS_EXCEPTION(TFileError, options.Save());
        // Write access is restored before the checks, because a failing QCOMPARE returns at once
        // and would leave the folder locked.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(options.intTimeOut, 10);
        QCOMPARE(ReadFile(path()), before);
    }

    void saveOnAFolderRaises()
    {
        // A folder takes the file's place; Save throws and leaves the folder in place.
        QDir().mkpath(path());
        TMSNDownloadOptions options;
        QVERIFY_THROWS_EXCEPTION(TFileError, options.Save());
        QVERIFY(QFileInfo(path()).isDir());
    }
};

QTEST_GUILESS_MAIN(TestDownloadOptions)
#include "tst_downloadoptions.moc"
