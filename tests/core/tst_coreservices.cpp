#include "core/datafolders.h"
#include "core/delaywithmessages.h"
#include "core/inidocument.h"
#include "core/serviceconfig.h"
#include "core/tmsndownloadoptions.h"
#include "tests/support/sandbox.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

class TestCoreServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testsupport::SandboxRoot(); }

    void dataFoldersLieUnderTheDataHome()
    {
        const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        QCOMPARE(AppDataFolder(AppDataForm::Exact), dataHome);
        QCOMPARE(OptionsFilePath(), dataHome + QStringLiteral("/Tarnwick/Data/Options.ini"));
        QCOMPARE(HistoryRootFolder(), dataHome + QStringLiteral("/Tarnwick/Photos"));
        // The debug folder is a sibling of the data root, not inside it.
        QCOMPARE(DebugFolder(), dataHome + QStringLiteral("/Tarnwick Debug"));
        QVERIFY(ProgramFolder().endsWith(QLatin1Char('/')));
    }

    void serviceAddressesComeFromTheirOwnSection()
    {
        const TServiceConfig defaults;
        QVERIFY(defaults.strServiceBase.startsWith(QLatin1String("http://127.0.0.")));
        QCOMPARE(defaults.BaseRoot() + QLatin1Char('/'), defaults.strServiceBase);

        const IniDocument doc =
            IniDocument::FromBytes("[Download]\nstrServiceBase=http://wrong/\n"
                                   "[Service]\nstrServiceBase=http://groups.test:81\n"
                                   "strLogoutHost=login.test\nstrUpdateServer2=\n");
        TServiceConfig config;
        config.ReadFrom(doc);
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
        QTimer::singleShot(0, this, [&] { handled = true; });
        QElapsedTimer clock;
        clock.start();
        DelayWithMessages(50);
        QVERIFY(handled);
        QVERIFY(clock.elapsed() >= 50);
    }

    void delayOnAThreadWithoutEventLoop()
    {
        qint64 elapsed = 0;
        std::thread worker([&] {
            QElapsedTimer clock;
            clock.start();
            DelayWithMessages(30);
            elapsed = clock.elapsed();
        });
        worker.join();
        QVERIFY(elapsed >= 30);
    }

    void soundsNeverHang_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QByteArray>("content");
        QByteArray wave("RIFF");
        const auto u32 = [&](quint32 v) {
            for (int i = 0; i < 4; ++i)
                wave.append(char((v >> (8 * i)) & 0xff));
        };
        u32(36 + 800);
        wave.append("WAVEfmt ");
        u32(16);
        wave.append(QByteArray("\x01\x00\x01\x00", 4)); // PCM, mono
        u32(8000);
        u32(8000);
        wave.append(QByteArray("\x01\x00\x08\x00", 4)); // 1 byte per frame, 8 bits
        wave.append("data");
        u32(800);
        wave.append(QByteArray(800, char(0x80)));
        QTest::newRow("sounds off") << false << wave;
        QTest::newRow("missing file") << true << QByteArray();
        QTest::newRow("short wave") << true << wave;
        QTest::newRow("not a wave") << true << QByteArray("not a sound");
    }

    void soundsNeverHang()
    {
        QFETCH(bool, enabled);
        QFETCH(QByteArray, content);
        TMSNDownloadOptions options;
        options.boolEnableSoundEvents = enabled;
        options.strSucessWaveFile =
            testsupport::FreshFolder(QStringLiteral("sound")) + QStringLiteral("/ok.wav");
        options.strErrorWaveFile = options.strSucessWaveFile;
        if (!content.isEmpty())
            testsupport::WriteFile(options.strSucessWaveFile, content);
        PlaySuccessSound(options);
        PlayErrorSound(options);
    }
};

QTEST_MAIN(TestCoreServices)
#include "tst_coreservices.moc"
