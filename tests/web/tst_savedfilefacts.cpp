/*
 * Checks two facts a TMSNWinInet client records about a file it saves: the file's modification
 * time, and the size and SHA-256 of the bytes written. The time comes from the answer's
 * Last-Modified header when KeepRemoteTime is set. One loopback route echoes an optional date
 * query parameter back as that header, so each data row chooses its header through the URL alone.
 * init empties the folder before every test, so the listing check at the end of a row sees only
 * that row's output.
 */
#include "tests/support/loopbackserver.h"
#include "tests/support/sandbox.h"
#include "web/tmsnwininet.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

using testsupport::LoopbackServer;

namespace {

// The same fixed body is served for every request, and the hash test digests this very array. Its
// size is 4 + 5000 + 2 = 5006 bytes, which is what SavedSize must report.
const QByteArray kPicture =
    QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(5000, 'p') + QByteArray("\xFF\xD9", 2);

} // namespace

// What a saved picture keeps of its answer besides its bytes: the server's
// date as the file's date, and the SHA-256 of what was written.
class TestSavedFileFacts : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and deleted in cleanupTestCase; every test function shares it.
    LoopbackServer* m_server = nullptr;
    QString m_folder;

    QString Target() const { return m_folder + QStringLiteral("/picture.jpg"); }

private Q_SLOTS:
    void initTestCase()
    {
        testsupport::SandboxRoot();
        m_server = new LoopbackServer;
        // The header comes from the query, so one route serves every row.
        m_server->Route("/picture.jpg", [](const httplib::Request& req, httplib::Response& res) {
            // A row without a header sends no date parameter, so its answer carries no
            // Last-Modified at all.
            if (req.has_param("date"))
                res.set_header("Last-Modified", req.get_param_value("date"));
            res.set_content(kPicture.toStdString(), "image/jpeg");
        });
        m_server->Start();
        m_folder = testsupport::FreshFolder(QStringLiteral("facts"));
    }

    void cleanupTestCase() { delete m_server; }

    void init()
    {
        // Removing and recreating the folder lets the file-list comparison see only what the
        // current row wrote.
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
    }

    void modificationTimeFollowsLastModified_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QDateTime>("expected"); // invalid: the time of saving

        // All three date formats parse to this same instant, and the test compares it in UTC.
        const QDateTime date(QDate(2004, 3, 7), QTime(18, 22, 5), Qt::UTC);
        QTest::newRow("imf date") << "Sun, 07 Mar 2004 18:22:05 GMT" << true << date;
        QTest::newRow("rfc 850 date") << "Sunday, 07-Mar-04 18:22:05 GMT" << true << date;
        QTest::newRow("asctime date") << "Sun Mar  7 18:22:05 2004" << true << date;
        QTest::newRow("setting off") << "Sun, 07 Mar 2004 18:22:05 GMT" << false << QDateTime();
        // These three rows fall back to the time of saving: a missing header, an unparsable one,
        // and one far in the future.
        QTest::newRow("no header") << QString() << true << QDateTime();
        QTest::newRow("not a date") << "yesterday, more or less" << true << QDateTime();
        QTest::newRow("far ahead") << "Tue, 01 Jan 2126 00:00:00 GMT" << true << QDateTime();
    }

    void modificationTimeFollowsLastModified()
    {
        QFETCH(QString, header);
        QFETCH(bool, keep);
        QFETCH(QDateTime, expected);
        QUrlQuery query;
        // isNull rather than isEmpty separates the default QString of the "no header" row from a
        // real value.
        if (!header.isNull())
            query.addQueryItem(QStringLiteral("date"), header);
        TMSNWinInet client;
        QUrl url(m_server->Url(QStringLiteral("/picture.jpg")));
        url.setQuery(query);
        // FullyEncoded escapes the blanks and commas of the date for the query, and the server's
        // parameter parsing decodes them back before set_header.
        client.SetURL(url.toString(QUrl::FullyEncoded));
        client.KeepRemoteTime = keep;
        // The window widens by two seconds on each side, so a save-time stamp still passes on file
        // systems that store times coarsely.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-2);
        QVERIFY(client.GetToFile(Target()));
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(2);
        // Converting to UTC makes the comparison independent of the local zone the file time is
        // reported in.
        const QDateTime modified = QFileInfo(Target()).lastModified().toUTC();
        if (expected.isValid()) {
            QCOMPARE(modified, expected);
        } else {
            QVERIFY2(modified >= before && modified <= after,
                     qPrintable(modified.toString(Qt::ISODate)));
        }
        // No temporary file stays behind with either date.
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("picture.jpg")});
    }

    void hashIsOfTheBytesWritten()
    {
        TMSNWinInet client;
        client.SetURL(m_server->Url(QStringLiteral("/picture.jpg")));
        QVERIFY(client.GetToFile(Target()));
        // kPicture.size() is 5006, so the whole body must have been written, not just part of it.
        QCOMPARE(client.SavedSize(), kPicture.size());
        QCOMPARE(client.SavedSha256(),
                 QCryptographicHash::hash(kPicture, QCryptographicHash::Sha256));
    }
};

QTEST_GUILESS_MAIN(TestSavedFileFacts)
#include "tst_savedfilefacts.moc"
