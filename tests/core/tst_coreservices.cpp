/*
 * Qt Test cases for core services: opening pages with a fallback to the program's own browser,
 * data folders derived from XDG_DATA_HOME, service addresses read from an INI document,
 * DelayWithMessages, and TSoundPlayer::PlayAndWait. StandInPlayback is handed to the player by a
 * factory lambda. It logs its start and its destruction into a list owned by the test, so each
 * sound row can compare that log with the expected sequence. initTestCase calls
 * testsupport::SandboxRoot once before any test runs.
 */
#include "core/datafolders.h"
#include "core/delaywithmessages.h"
#include "core/isoundplayer.h"
#include "core/tinidocument.h"
#include "core/tmsndownloadoptions.h"
#include "core/tpagefallbackshell.h"
#include "core/tserviceconfig.h"
#include "core/tsoundplayback.h"
#include "core/tsoundplayer.h"
#include "tests/support/recordingshell.h"
#include "tests/support/sandbox.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QtTest>

namespace {

// A playback that ends as told, and says when it starts and when it goes.
class StandInPlayback : public TSoundPlayback
{
public:
    // Chosen per data row and passed through an int column, then cast back when the playback is
    // built.
    enum Ending
    {
        AtOnce, // within Start, as a file that cannot be played
        Later,  // from the event loop, as a sound that has played
        Never,  // as a player that hangs
    };

    // Keeps a reference to the caller's log, so the list must outlive the playback. The
    // destructor's "gone" entry is how a row shows that the player released it.
    StandInPlayback(Ending ending, QStringList& log) : m_ending(ending), m_log(log) {}
    ~StandInPlayback() override { m_log << QStringLiteral("gone"); }

    void Start(const QString& waveFile) override
    {
        // Only the file name is logged, so the expected log does not depend on the sandbox folder.
        m_log << QStringLiteral("start ") + QFileInfo(waveFile).fileName();
        // With Never no signal is sent at all, which leaves the player to stop waiting on its own.
        if (m_ending == AtOnce)
            Q_EMIT Ended();
        else if (m_ending == Later)
            QTimer::singleShot(0, this, [this] { Q_EMIT Ended(); });
    }

private:
    Ending m_ending;
    QStringList& m_log;
};

} // namespace

class TestCoreServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testsupport::SandboxRoot(); }

    // A page the desktop cannot open goes to the program's own browser;
    // what is no page (a folder, a mail link) stays with the desktop's answer.
    void pagesTheDesktopCannotOpenGoToTheOwnBrowser_data()
    {
        // target is what Open receives; desktopOpens is the recording shell's answer;
        // shownInOwnBrowser says whether the fallback callback gets the target; opened is Open's
        // expected result.
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("desktopOpens");
        QTest::addColumn<bool>("shownInOwnBrowser");
        QTest::addColumn<bool>("opened");
        const QString help = QStringLiteral("/usr/share/harvella/help/msnhelp.html");
        const QString web = QStringLiteral("http://127.0.0.2:8380/help/signin.html");
        QTest::newRow("web page, desktop opens it") << web << true << false << true;
        QTest::newRow("web page, no browser") << web << false << true << true;
        QTest::newRow("secure page, no browser")
            << QStringLiteral("HTTPS://example.test/") << false << true << true;
        QTest::newRow("help file, no browser") << help << false << true << true;
        QTest::newRow("help file address, no browser")
            << QStringLiteral("file://") + help << false << true << true;
        // A folder refused by the desktop is not handed to the fallback, so Open returns false.
        QTest::newRow("folder, no file manager")
            << QStringLiteral("/home/someone/MSN Groups Pictures/") << false << false << false;
        QTest::newRow("mail, no mail program")
            << QStringLiteral("mailto:support@tarnwick.example?body=a.html") << false << false
            << false;
        // A web scheme with no host is not treated as a page, so it gets no fallback either.
        QTest::newRow("web address without a host")
            << QStringLiteral("http:///index.html") << false << false << false;
    }

    void pagesTheDesktopCannotOpenGoToTheOwnBrowser()
    {
        QFETCH(QString, target);
        QFETCH(bool, desktopOpens);
        QFETCH(bool, shownInOwnBrowser);
        QFETCH(bool, opened);
        testsupport::RecordingShell desktop;
        desktop.answer = desktopOpens;
        QStringList shown;
        // The fallback always reports success, so the rows that use it expect Open to return true.
        TPageFallbackShell shell(desktop, [&shown](const QString& page) {
            shown << page;
            return true;
        });
        QCOMPARE(shell.Open(target), opened);
        // In every row the desktop is asked first, exactly once, with the target unchanged.
        QCOMPARE(desktop.opened, QStringList{target});
        QCOMPARE(shown, shownInOwnBrowser ? QStringList{target} : QStringList());
    }

    void dataFoldersLieUnderTheDataHome()
    {
        const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        QCOMPARE(AppDataFolder(afExact), dataHome);
        QCOMPARE(OptionsFilePath(), dataHome + QStringLiteral("/Tarnwick/Data/Options.ini"));
        QCOMPARE(HistoryRootFolder(), dataHome + QStringLiteral("/Tarnwick/Photos"));
        // The debug folder is a sibling of the data root, not inside it.
        QCOMPARE(DebugFolder(), dataHome + QStringLiteral("/Tarnwick Debug"));
        // Callers append file names straight to this folder, as the sound defaults do with
        // "ok.wav".
        QVERIFY(ProgramFolder().endsWith(QLatin1Char('/')));
    }

    void serviceAddressesComeFromTheirOwnSection()
    {
        const TServiceConfig defaults;
        QVERIFY(defaults.strServiceBase.startsWith(QLatin1String("http://127.0.0.")));
        // The default base ends in a slash, and BaseRoot gives it back without that slash.
        QCOMPARE(defaults.BaseRoot() + QLatin1Char('/'), defaults.strServiceBase);

        // The same key under [Download] must be ignored. Keys missing from [Service], such as the
        // sign-in address, keep their defaults, and so does the update server list.
        const TIniDocument doc =
            TIniDocument::FromBytes("[Download]\nstrServiceBase=http://wrong/\n"
                                    "[Service]\nstrServiceBase=http://groups.test:81\n"
                                    "strLogoutHost=login.test\nstrUpdateServer2=\n");
        TServiceConfig config;
        config.ReadFrom(doc);
        // ReadFrom adds the trailing slash. BaseRoot removes it, and ServiceHost drops the scheme
        // but keeps the slash.
        QCOMPARE(config.strServiceBase, QStringLiteral("http://groups.test:81/"));
        QCOMPARE(config.BaseRoot(), QStringLiteral("http://groups.test:81"));
        QCOMPARE(config.ServiceHost(), QStringLiteral("groups.test:81/"));
        QCOMPARE(config.strLogoutHost, QStringLiteral("login.test"));
        QCOMPARE(config.strSignInAddress, defaults.strSignInAddress);
        QCOMPARE(config.strUpdateServers, defaults.strUpdateServers);
    }

    void delayHandlesEventsWhileItWaits()
    {
        bool handled = false;
        // A zero timer fires only if the delay runs the event loop while it waits.
        QTimer::singleShot(0, this, [&] { handled = true; });
        QElapsedTimer clock;
        clock.start();
        DelayWithMessages(50);
        QVERIFY(handled);
        // Handling events must not end the wait early; the full 50 ms still pass.
        QVERIFY(clock.elapsed() >= 50);
    }

    void delayOnAThreadWithoutEventLoop()
    {
        qint64 elapsed = 0;
        // A plain std::thread has no Qt event loop, yet the delay must still last its full time.
        std::thread worker([&] {
            QElapsedTimer clock;
            clock.start();
            DelayWithMessages(30);
            elapsed = clock.elapsed();
        });
        worker.join();
        QVERIFY(elapsed >= 30);
    }

    // The caller waits for the sound, so a player that is missing or never
    // ends must not keep it: each way, PlayAndWait returns and lets the
    // playback go.
    void soundsNeverHang_data()
    {
        QTest::addColumn<bool>("hasOutput");
        QTest::addColumn<int>("ending");
        QTest::addColumn<QStringList>("log");
        const QStringList played{QStringLiteral("start ok.wav"), QStringLiteral("gone")};
        // The factory returns null, so no playback is started or destroyed and the log stays
        // empty.
        QTest::newRow("no audio output") << false << int(StandInPlayback::Never) << QStringList();
        QTest::newRow("cannot be played") << true << int(StandInPlayback::AtOnce) << played;
        QTest::newRow("plays to its end") << true << int(StandInPlayback::Later) << played;
        // The playback never signals, yet PlayAndWait returns and destroys it, so "gone" follows
        // "start".
        QTest::newRow("never ends") << true << int(StandInPlayback::Never) << played;
    }

    void soundsNeverHang()
    {
        QFETCH(bool, hasOutput);
        QFETCH(int, ending);
        QFETCH(QStringList, log);
        QStringList happened;
        // No margin: the file is missing, so a playback that never ends is
        // given up as soon as the player waits for it.
        TSoundPlayer player(
            [&]() -> std::unique_ptr<TSoundPlayback> {
                if (!hasOutput)
                    return nullptr;
                return std::make_unique<StandInPlayback>(StandInPlayback::Ending(ending), happened);
            },
            0);
        // The fresh folder holds no ok.wav; the name only reaches the log.
        player.PlayAndWait(testsupport::FreshFolder(QStringLiteral("sound")) +
                           QStringLiteral("/ok.wav"));
        QCOMPARE(happened, log);
    }
};

QTEST_MAIN(TestCoreServices)
#include "tst_coreservices.moc"
