#include "core/flushtodisk.h"
#include "core/twholefilewriter.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::FilesUnder;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

int ModeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Files may grow to a few bytes only while it lives: a write past that fails
// with EFBIG, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes) : m_oldSignal(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldSignal)(int);
};

} // namespace

class TestWholeFileWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testsupport::SandboxRoot(); }

    // What the file is after a write: its bytes, its mode, and nothing else
    // left in the folder.
    void outcome_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<WholeFileRights>("rights");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("mode");

        QTest::newRow("new file: the umask's mode")
            << QStringLiteral("none") << wrKeepExisting << true << 0640;
        QTest::newRow("existing file keeps its mode")
            << QStringLiteral("0604") << wrKeepExisting << true << 0604;
        QTest::newRow("private over a readable file")
            << QStringLiteral("0644") << wrOwnerOnly << true << 0600;
        QTest::newRow("private new file despite the umask")
            << QStringLiteral("none") << wrOwnerOnly << true << 0600;
        QTest::newRow("read-only file is not replaced")
            << QStringLiteral("0444") << wrKeepExisting << false << 0444;
        QTest::newRow("failed write keeps the earlier file")
            << QStringLiteral("full") << wrKeepExisting << false << 0644;
    }

    void outcome()
    {
        QFETCH(QString, setup);
        QFETCH(WholeFileRights, rights);
        QFETCH(bool, written);
        QFETCH(int, mode);
        const QString folder = testsupport::FreshFolder(QStringLiteral("whole"));
        const QString path = folder + QStringLiteral("/file.ini");
        const QByteArray before("earlier");
        if (setup != QLatin1String("none")) {
            WriteFile(path, before);
            const int existing = setup == QLatin1String("full") ? 0644 : setup.toInt(nullptr, 8);
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(existing)), 0);
            if (existing == 0444 && QFile(path).open(QIODevice::WriteOnly))
                QSKIP("running with rights that ignore file permissions");
        }
        const QByteArray bytes(4096, 'x');
        const mode_t oldMask = ::umask(027);
        QString error;
        bool ok = false;
        {
            std::optional<FileSizeLimit> limit;
            if (setup == QLatin1String("full"))
                limit.emplace(100);
            ok = WriteWholeFile(path, bytes, rights, error);
        }
        ::umask(oldMask);
        QCOMPARE(ok, written);
        QCOMPARE(error.isEmpty(), written);
        QCOMPARE(ReadFile(path), written ? bytes : before);
        QCOMPARE(ModeOf(path), mode);
        QCOMPARE(FilesUnder(folder), QStringList{path});
    }

    // Options files are often links into a folder of dotfiles: the file the
    // link points to is replaced and the link stays.
    void linkIsFollowed()
    {
        const QString folder = testsupport::FreshFolder(QStringLiteral("linked"));
        const QString real = folder + QStringLiteral("/real.ini");
        const QString link = folder + QStringLiteral("/Options.ini");
        WriteFile(real, "earlier");
        QVERIFY(QFile::link(real, link));
        QString error;
        QVERIFY2(WriteWholeFile(link, "new", wrKeepExisting, error), qPrintable(error));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadFile(real), QByteArray("new"));
    }

    // A writer killed before its rename leaves its temporary file; the next
    // write into the folder removes it. A file being written by a running
    // process, an old-style leftover too recent to judge, and the user's own
    // hidden files stay.
    void leftoversOfKilledWritersAreRemoved()
    {
        const QString folder = testsupport::FreshFolder(QStringLiteral("leftovers"));
        pid_t dead = 0;
        for (pid_t candidate = 4000000; candidate > 1000 && dead == 0; candidate -= 997)
            if (::kill(candidate, 0) != 0 && errno == ESRCH)
                dead = candidate;
        QVERIFY(dead != 0);
        const QString killed = QStringLiteral(".g.ini.~%1-abcDEF").arg(dead);
        const QString running = QStringLiteral(".g.ini.~%1-abcDEF").arg(::getpid());
        WriteFile(folder + QStringLiteral("/g.ini"), "[a]\n");
        for (const QString& name : {killed, running, QStringLiteral(".g.ini.Xy12ab"),
                                    QStringLiteral(".bashrc"), QStringLiteral(".notes.~draft")})
            WriteFile(folder + QLatin1Char('/') + name, "half");
        QString error;
        QVERIFY2(WriteWholeFile(folder + QStringLiteral("/h.ini"), "[b]\n", wrKeepExisting, error),
                 qPrintable(error));
        QCOMPARE(FilesUnder(folder).size(), 6);
        QVERIFY(!QFile::exists(folder + QLatin1Char('/') + killed));
        QVERIFY(QFile::exists(folder + QLatin1Char('/') + running));
    }

    // The temporary file fits wherever its target's name fits.
    void longNamesGetATemporaryFileThatFits()
    {
        const QString folder = testsupport::FreshFolder(QStringLiteral("long"));
        const QString name = QString(120, QChar(0x00E9)) + QStringLiteral(".ini"); // 244 bytes
        QString error;
        QVERIFY2(WriteWholeFile(folder + QLatin1Char('/') + name, "x", wrKeepExisting, error),
                 qPrintable(error));
        QCOMPARE(ReadFile(folder + QLatin1Char('/') + name), QByteArray("x"));
    }

    // Where nothing can be flushed (a pipe here, a folder on some network
    // file systems) the write has still happened; a descriptor that is no
    // longer open is a failure.
    void flushingWhatCannotBeFlushedIsNoFailure()
    {
        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        QVERIFY(FlushToDisk(ends[1]));
        ::close(ends[0]);
        ::close(ends[1]);
        QVERIFY(!FlushToDisk(ends[1]));
    }
};

QTEST_GUILESS_MAIN(TestWholeFileWriter)
#include "tst_wholefilewriter.moc"
