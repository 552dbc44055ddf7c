/*
 * Builds a two-picture archive in the catalogue and the history before each test slot, then
 * removes, truncates or spoils files and opens the check window to compare its findings, progress,
 * buttons, labels and copy action with what was done to the files. Every slot shares the one
 * history member and the save folder that init sets, and every slot waits for CheckEnded before
 * its window goes out of scope.
 */
#include "archive/taccountarchive.h"
#include "archive/tcatalogue.h"
#include "archive/tdownloadhistory.h"
#include "core/safename.h"
#include "tests/support/sandbox.h"
#include "ui/tfrmcheckarchive.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The account, group and album of every picture; both the catalogue records and PicturePath are
// built from them.
const QString kUser = QStringLiteral("archivist@example.com");
const QString kGroup = QStringLiteral("Garden Club");
const QString kAlbum = QStringLiteral("Roses");

} // namespace

// "Check Archive..." offscreen: the check runs off the main thread, its
// findings are listed by kind, and "Fetch Again on Next Run" forgets the
// missing and damaged pictures and keeps the damaged bytes aside.
class TestCheckArchive : public QObject
{
    Q_OBJECT

private:
    QString m_saveDir;
    // The default history root, as the program's one history has it.
    TDownloadHistory m_history;

    QString PicturePath(const QString& name) const
    {
        return LocalPicturePath(m_saveDir, kGroup, kAlbum, name);
    }

    // Texts of one column of the top-level rows in list order, so a comparison checks both the
    // findings and their order.
    static QStringList Column(const QTreeWidget* list, int column)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }

private Q_SLOTS:
    // Qt Test runs init before each slot. Since the history member outlives slots, the catalogue
    // and history file are removed first, so no earlier slot's records remain.
    void init()
    {
        m_saveDir = testsupport::FreshFolder(QStringLiteral("save"));
        TAccountArchive archive(m_history, kUser, m_saveDir);
        QFile::remove(archive.CataloguePath());
        QFile::remove(m_history.HistoryFilePath(kUser, kGroup));
        QList<TCataloguePicture> saved;
        for (const QString& name : {QStringLiteral("apple.jpg"), QStringLiteral("birch.jpg")}) {
            TCataloguePicture picture;
            picture.group = kGroup;
            picture.album = kAlbum;
            picture.path = PicturePath(name);
            picture.source = QStringLiteral("http://127.0.0.1/garden/") + name;
            picture.address = picture.source;
            // Starts with FF D8 and ends with FF D9 around the name repeated 500 times:
            // "apple.jpg" gives 9 × 500 + 4 = 4504 bytes, and the size and SHA-256 recorded below
            // are what the check compares against.
            const QByteArray bytes =
                QByteArray("\xFF\xD8", 2) + name.toUtf8().repeated(500) + QByteArray("\xFF\xD9", 2);
            testsupport::WriteFile(picture.path, bytes);
            picture.size = bytes.size();
            picture.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
            saved << picture;
        }
        archive.RecordBatch(kGroup, kAlbum, saved, {}, archive.BeginWalk(kGroup));
    }

    void findingsAreListedAndFetchedAgain()
    {
        // Removing apple.jpg makes it Missing; cutting birch.jpg to 100 bytes breaks its size and
        // hash, so it is Damaged, in that order.
        QVERIFY(QFile::remove(PicturePath(QStringLiteral("apple.jpg"))));
        QVERIFY(QFile::resize(PicturePath(QStringLiteral("birch.jpg")), 100));
        TfrmCheckArchive window(m_history, m_saveDir, kUser);
        window.show();
        // The check runs off the main thread, so this polls until it ends or Qt Test's default
        // timeout passes.
        QTRY_VERIFY(window.CheckEnded());
        auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lvFindings"));
        QCOMPARE(Column(list, 0),
                 (QStringList{QStringLiteral("Missing"), QStringLiteral("Damaged")}));
        // Each path from the archive's folder, the whole path as its tip.
        const QDir archive(m_saveDir);
        QCOMPARE(Column(list, 1),
                 (QStringList{archive.relativeFilePath(PicturePath(QStringLiteral("apple.jpg"))),
                              archive.relativeFilePath(PicturePath(QStringLiteral("birch.jpg")))}));
        // The second column shows the path relative to the save folder; its tooltip holds the
        // whole path.
        QCOMPARE(list->topLevelItem(0)->toolTip(1), PicturePath(QStringLiteral("apple.jpg")));
        auto* progress = window.findChild<QProgressBar*>(QStringLiteral("pbCheck"));
        QCOMPARE(progress->value(), progress->maximum());
        QVERIFY(!window.findChild<QAbstractButton*>(QStringLiteral("btCancel"))->isEnabled());

        auto* refetch = window.findChild<QAbstractButton*>(QStringLiteral("btRefetch"));
        QCOMPARE(refetch->text(), QStringLiteral("Fetch Again on Next Run"));
        QVERIFY(refetch->isEnabled());
        // After the click the button is disabled, the damaged bytes stay under a ".damaged" name,
        // and neither picture counts as downloaded, so the next run fetches both again.
        refetch->click();
        QVERIFY(!refetch->isEnabled());
        QVERIFY(QFileInfo::exists(PicturePath(QStringLiteral("birch.jpg.damaged"))));
        for (const QString& name : {QStringLiteral("apple.jpg"), QStringLiteral("birch.jpg")})
            QVERIFY(!m_history.IsAlreadyDownloaded(kUser, kGroup, kAlbum, PicturePath(name)));
    }

    // A file's whole name stays at hand however narrow its column, and a
    // catalogue that was damaged and moved aside is said in the window.
    void wholeNamesAndAMovedCatalogueAreShown()
    {
        {
            // 300 lines of text that are no catalogue; the block ends this archive object before
            // the window opens the same folder.
            const TAccountArchive archive(m_history, kUser, m_saveDir);
            testsupport::WriteFile(archive.CataloguePath(),
                                   QByteArray("not a catalogue at all\n").repeated(300));
        }
        const QString apple = PicturePath(QStringLiteral("apple.jpg"));
        QVERIFY(QFile::remove(apple));
        TfrmCheckArchive window(m_history, m_saveDir, kUser);
        window.show();
        QTRY_VERIFY(window.CheckEnded());
        auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lvFindings"));
        // Middle elision keeps both ends of a long path visible; the tooltip and the copy action
        // give the whole path.
        QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
        QTreeWidgetItem* missing = list->topLevelItem(0);
        QCOMPARE(missing->text(0), QStringLiteral("Missing"));
        QCOMPARE(missing->toolTip(1), apple);
        // The copy action works on the current row, so that row is selected first.
        list->setCurrentItem(missing);
        window.findChild<QAction*>(QStringLiteral("actCopyName"))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), apple);
        const QString said = window.findChild<QLabel*>(QStringLiteral("lblArchive"))->text();
        QVERIFY2(said.contains(QStringLiteral("was damaged")), qPrintable(said));
    }

    void aWholeArchiveOffersNothingToFetch()
    {
        // The window is never shown, yet the check still ends, so construction alone starts it.
        TfrmCheckArchive window(m_history, m_saveDir, kUser);
        QTRY_VERIFY(window.CheckEnded());
        QCOMPARE(window.findChild<QTreeWidget*>(QStringLiteral("lvFindings"))->topLevelItemCount(),
                 0);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblSummary"))->text(),
                 QStringLiteral("The archive is whole."));
        QVERIFY(!window.findChild<QAbstractButton*>(QStringLiteral("btRefetch"))->isEnabled());
    }

    // Cancel ends the check whether or not it had finished; closing a window
    // whose check still runs waits for nothing the user sees.
    void cancelEndsTheCheck()
    {
        TfrmCheckArchive window(m_history, m_saveDir, kUser);
        // Cancel is clicked straight after construction, when the check may still be running;
        // either way it must end and Cancel becomes disabled.
        window.findChild<QAbstractButton*>(QStringLiteral("btCancel"))->click();
        QTRY_VERIFY(window.CheckEnded());
        QVERIFY(!window.findChild<QAbstractButton*>(QStringLiteral("btCancel"))->isEnabled());
    }

    void everyControlIsNamed()
    {
        TfrmCheckArchive window(m_history, m_saveDir, kUser);
        // Children without an object name, and Qt's own "qt_" parts, are skipped; every other
        // named child needs an accessible name.
        for (QWidget* child : window.findChildren<QWidget*>()) {
            if (child->objectName().isEmpty() ||
                child->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QVERIFY2(!child->accessibleName().isEmpty(), qPrintable(child->objectName()));
        }
        // These controls must exist under these names, which the other slots look up directly.
        for (const char* name : {"lvFindings", "pbCheck", "lblSummary", "lblArchive", "btCancel",
                                 "btRefetch", "btClose"})
            QVERIFY2(window.findChild<QWidget*>(QLatin1String(name)), name);
        QTRY_VERIFY(window.CheckEnded());
    }
};

// QTEST_MAIN creates the application and runs the slots in order; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCheckArchive)
#include "tst_checkarchive.moc"
