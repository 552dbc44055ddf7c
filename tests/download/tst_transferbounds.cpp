// The bounds of one picture's transfer, end to end: the download manager and
// its workers over the real page utility and HTTP client, against a loopback
// server that answers as a hostile or broken one would.
#include "archive/tdownloadhistory.h"
#include "core/tmsndownloadoptions.h"
#include "core/tstoprequests.h"
#include "download/tmsndlmanager.h"
#include "tests/support/loopbackserver.h"
#include "tests/support/sandbox.h"
#include "web/tgeneralutils.h"
#include "web/tpageutilityweb.h"

#include <QDir>
#include <QtTest>

#include <chrono>
#include <thread>

namespace {

const std::string kJpegStart("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00",
                             20);
const std::string kJpegEnd("\xFF\xD9", 2);
const std::string kPngStart("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16);
const std::string kPngEnd("\x00\x00\x00\x00IEND\xAE\x42\x60\x82", 12);

// How the picture's server answers.
enum Answer
{
    ansEndlessZeros,       // a JPEG start, then zeros without a length, as fast as it can
    ansDeclaredAboveCap,   // a length above the cap, a first chunk, then nothing
    ansSlowerThanTheBound, // steady bytes without a length, past the time bound
    ansCutJpeg,            // a JPEG without its end, without a length
    ansWholeJpeg,          // a whole JPEG without a length
    ansCutPng,             // a PNG without its IEND chunk, without a length
    ansWholePng,           // a whole PNG without a length
    ansChunkedMakerData,   // a whole JPEG in chunks, with a camera's bytes after its end
    ansHugePhotoPage,      // a photo page of many megabytes
};

std::string Body(const std::string& start, const std::string& end)
{
    return start + std::string(5000, 'x') + end;
}

} // namespace

class TestTransferBounds : public QObject
{
    Q_OBJECT

private:
    QString m_save;
    TMSNDownloadOptions m_options;
    std::unique_ptr<TDownloadHistory> m_history;
    TStopRequests m_stop;

    static void Serve(testsupport::LoopbackServer& server, Answer answer)
    {
        server.Route("/photo", [&server, answer](const httplib::Request&,
                                                 httplib::Response& response) {
            if (answer == ansHugePhotoPage) {
                response.set_content("<html>" + std::string(6 * 1024 * 1024, ' ') + "</html>",
                                     "text/html");
                return;
            }
            response.set_content(QStringLiteral("<html><img src=\"%1\"></html>")
                                     .arg(server.Url(QStringLiteral("/_Secure/picture.jpg?dc=1")))
                                     .toStdString(),
                                 "text/html");
        });
        server.Route("/_Secure/picture.jpg", [&server, answer](const httplib::Request&,
                                                               httplib::Response& response) {
            // Without a length a body ends where its connection ends: the
            // server closes it once the bytes are out.
            const auto fixed = [&response](std::string body) {
                response.set_content_provider(
                    "image/jpeg", [body = std::move(body)](size_t, httplib::DataSink& sink) {
                        sink.write(body.data(), body.size());
                        return false;
                    });
            };
            switch (answer) {
            case ansEndlessZeros:
                response.set_content_provider(
                    "image/jpeg", [](size_t offset, httplib::DataSink& sink) {
                        static const std::string zeros(64 * 1024, '\0');
                        return offset == 0 ? sink.write(kJpegStart.data(), kJpegStart.size())
                                           : sink.write(zeros.data(), zeros.size());
                    });
                break;
            case ansDeclaredAboveCap:
                response.set_content_provider(2 * 1024 * 1024 + 1, "image/jpeg",
                                              [&server](size_t, size_t, httplib::DataSink& sink) {
                                                  sink.write(kJpegStart.data(), kJpegStart.size());
                                                  server.Stall();
                                                  return false;
                                              });
                break;
            case ansSlowerThanTheBound:
                response.set_content_provider(
                    "image/jpeg", [](size_t offset, httplib::DataSink& sink) {
                        static const std::string chunk(4096, 'x');
                        // The server's own pace: fast enough for the
                        // low-speed limit, never ending.
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        return offset == 0 ? sink.write(kJpegStart.data(), kJpegStart.size())
                                           : sink.write(chunk.data(), chunk.size());
                    });
                break;
            case ansCutJpeg:
                fixed(Body(kJpegStart, std::string()));
                break;
            case ansWholeJpeg:
                fixed(Body(kJpegStart, kJpegEnd));
                break;
            case ansCutPng:
                fixed(Body(kPngStart, std::string()));
                break;
            case ansWholePng:
                fixed(Body(kPngStart, kPngEnd));
                break;
            case ansChunkedMakerData:
                response.set_chunked_content_provider(
                    "image/jpeg", [](size_t, httplib::DataSink& sink) {
                        const std::string body = Body(kJpegStart, kJpegEnd) + "maker data";
                        sink.write(body.data(), body.size());
                        sink.done();
                        return true;
                    });
                break;
            case ansHugePhotoPage:
                break;
            }
        });
        server.Start();
    }

    QString AlbumFolder() const { return m_save + QStringLiteral("g/a"); }

private Q_SLOTS:
    void init()
    {
        m_save = testsupport::FreshFolder(QStringLiteral("save")) + QLatin1Char('/');
        m_options = TMSNDownloadOptions();
        m_options.strSaveDir = m_save;
        m_options.boolIgnoreDuplicated = true;
        m_options.intThreadCount = 1;
        m_options.intTimeOut = 10;
        m_options.intMaxPictureMB = 1;
        m_options.intMaxTransferTime = 60;
        m_history =
            std::make_unique<TDownloadHistory>(testsupport::FreshFolder(QStringLiteral("history")));
    }

    // A body that passes the size cap or the time bound is a failed picture
    // at once (trying again would pass it again); one without a length that
    // does not end as its format ends was cut off and is tried again. Every
    // failed picture leaves no file, and the run ends.
    void boundedTransfers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("requests");
        const int retried = 1 + TGeneralUtils::kRetries;
        QTest::newRow("endless zeros at full speed") << int(ansEndlessZeros) << 60 << false << 1;
        QTest::newRow("length above the cap") << int(ansDeclaredAboveCap) << 60 << false << 1;
        QTest::newRow("longer than the time bound")
            << int(ansSlowerThanTheBound) << 1 << false << 1;
        QTest::newRow("JPEG cut, no length") << int(ansCutJpeg) << 60 << false << retried;
        QTest::newRow("PNG cut, no length") << int(ansCutPng) << 60 << false << retried;
        QTest::newRow("whole JPEG, no length") << int(ansWholeJpeg) << 60 << true << 1;
        QTest::newRow("whole PNG, no length") << int(ansWholePng) << 60 << true << 1;
        QTest::newRow("chunked JPEG with data after its end")
            << int(ansChunkedMakerData) << 60 << true << 1;
        QTest::newRow("photo page too large to read") << int(ansHugePhotoPage) << 60 << false << 0;
    }

    void boundedTransfers()
    {
        QFETCH(int, answer);
        QFETCH(int, seconds);
        QFETCH(bool, saved);
        QFETCH(int, requests);
        m_options.intMaxTransferTime = seconds;
        testsupport::LoopbackServer server;
        Serve(server, Answer(answer));
        TPageUtilityWeb web(m_options, TServiceConfig(), &m_stop);
        web.SetFirstRetryPause(10);
        web.SetFirstServerPause(10);
        TDownloadServices services;
        services.web = &web;
        services.history = m_history.get();
        services.stop = &m_stop;
        TMSNDLManager manager(QStringLiteral("u"), QStringLiteral("g"), QStringLiteral("a"),
                              server.Url(QStringLiteral("/album")),
                              {server.Url(QStringLiteral("/photo"))}, m_options, services);
        manager.Start();
        QVERIFY(manager.Wait(TMSNDLManager::stDrained, 20000));

        // A page that is too large is asked for once and listed with the reason.
        // A picture past the size cap is listed with the reason as well.
        QString failed = answer == ansHugePhotoPage
                             ? server.Url(QStringLiteral("/photo")) +
                                   QStringLiteral("\tpage larger than 4 MiB, not read")
                             : server.Url(QStringLiteral("/_Secure/picture.jpg?dc=1"));
        if (answer == ansEndlessZeros || answer == ansDeclaredAboveCap)
            failed += QStringLiteral("\tpicture larger than intMaxPictureMB");
        QCOMPARE(server.HitsOf(QStringLiteral("/_Secure/picture.jpg")), requests);
        if (answer == ansHugePhotoPage)
            QCOMPARE(server.HitsOf(QStringLiteral("/photo")), 1);
        QCOMPARE(manager.Counts().saved, saved ? 1 : 0);
        QCOMPARE(manager.Counts().failedAddresses, saved ? QStringList() : QStringList{failed});
        QCOMPARE(manager.Counts().localFileError, QString());
        QCOMPARE(QDir(AlbumFolder()).entryList(QDir::Files | QDir::Hidden),
                 saved ? QStringList{QStringLiteral("picture.jpg")} : QStringList());
    }
};

QTEST_GUILESS_MAIN(TestTransferBounds)
#include "tst_transferbounds.moc"
