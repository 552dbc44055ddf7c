#include "core/flushtodisk.h"
#include "core/twholefilewriter.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <sys/file.h>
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
    // writer of the same file removes it. The file of a writer still at work
    // stays, whether its process runs here or where this system cannot see it
    // (it holds its lock), and so does every other hidden name: the folder may
    // be a group folder or an export's destination, and they are the user's.
    void onlyLeftoversOfKilledWritersAreRemoved()
    {
        const QString folder = testsupport::FreshFolder(QStringLiteral("leftovers"));
        pid_t dead = 0;
        for (pid_t candidate = 4000000; candidate > 1000 && dead == 0; candidate -= 997)
            if (::kill(candidate, 0) != 0 && errno == ESRCH)
                dead = candidate;
        QVERIFY(dead != 0);
        const QString killed = QStringLiteral(".index.html.~%1-abcDEF").arg(dead);
        const QString elsewhere = QStringLiteral(".index.html.~%1-ghiJKL").arg(dead);
        const QStringList kept = {QStringLiteral(".index.html.~%1-abcDEF").arg(::getpid()),
                                  elsewhere,
                                  QStringLiteral(".index.html.backup"),
                                  QStringLiteral(".index.html.Xy12ab"),
                                  QStringLiteral(".Pups.tar000"),
                                  QStringLiteral(".other.html.~%1-abcDEF").arg(dead),
                                  QStringLiteral(".bashrc"),
                                  QStringLiteral(".notes.~draft")};
        for (const QString& name : kept + QStringList{killed, QStringLiteral("Pups.tar")})
            WriteFile(folder + QLatin1Char('/') + name, "half");
        QVERIFY(QDir(folder).mkdir(QStringLiteral(".x.abcdef")));
        // However old they are.
        for (const QString& name :
             QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            QFile file(folder + QLatin1Char('/') + name);
            if (file.open(QIODevice::ReadWrite))
                QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-2),
                                         QFileDevice::FileModificationTime));
        }
        QFile writing(folder + QLatin1Char('/') + elsewhere);
        QVERIFY(writing.open(QIODevice::ReadWrite));
        QCOMPARE(::flock(writing.handle(), LOCK_EX | LOCK_NB), 0);
        QString error;
        for (int run = 0; run < 2; ++run)
            QVERIFY2(WriteWholeFile(folder + QStringLiteral("/index.html"), "<html>",
                                    wrKeepExisting, error),
                     qPrintable(error));
        QVERIFY(!QFile::exists(folder + QLatin1Char('/') + killed));
        for (const QString& name : kept)
            QVERIFY2(QFile::exists(folder + QLatin1Char('/') + name), qPrintable(name));
        QVERIFY(QFileInfo(folder + QStringLiteral("/.x.abcdef")).isDir());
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
