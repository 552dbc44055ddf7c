/*
 * Tests the preview window TfrmIEEPreview against a scripted IViewerDesktop that answers questions
 * and choices and records messages and openings in memory. Each test builds its own window with an
 * argument list and feeds it files. AddPreviewFile takes hand-offs, renamed to fit their content;
 * AddChosenFiles takes the person's own files, never renamed; AddOpenedFiles takes a later start's
 * files. The test then checks the list, the viewer panel, the status bar and the window's state.
 * Timer slots such as tmrSlideShowTimer and Timer1Timer are called directly instead of waiting.
 * The last tests run a real THandoffReceiver and check message boxes opened one inside another and
 * the sockets they let go.
 */
#include "core/handoffblock.h"
#include "tests/support/sandbox.h"
#include "tests/viewer/viewerfixtures.h"
#include "viewer/iviewerdesktop.h"
#include "viewer/tfrmieepreview.h"
#include "viewer/thandoffreceiver.h"
#include "viewer/tviewer.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLocalSocket>
#include <QQueue>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

using namespace viewerfixtures;

namespace {

// The desktop for tests: questions are answered from a queue, everything
// else is recorded; nothing opens a dialog or starts a program. A test that
// sets whileOpen gets a note that stays open as a message box does: an
// event loop of its own, running whileOpen, then closing.
class ScriptedDesktop : public IViewerDesktop
{
public:
    // Answers for Confirm, used front first.
    QQueue<bool> answers;
    // Every text passed to Confirm, in order.
    QStringList questions;
    // Every text passed to Inform, in order; only init clears it, so it gathers across windows
    // within one test.
    QStringList notes;
    QStringList opened;
    // What ChooseFiles returns, whatever filter or caption it is given.
    QStringList chosen;
    // When set, Inform runs it inside a nested event loop, as code under a real message box would
    // run.
    std::function<void()> whileOpen;

    bool Confirm(const QString& text) override
    {
        questions << text;
        // An empty queue answers no, so any question a test did not script is declined.
        return answers.isEmpty() ? false : answers.dequeue();
    }
    void Inform(const QString& text) override
    {
        notes << text;
        if (!whileOpen)
            return;
        QEventLoop box;
        // The single-shot fires only once box.exec() is running, so whileOpen runs inside the
        // nested loop.
        QTimer::singleShot(0, &box, [&] {
            whileOpen();
            // quit is posted as an event after whileOpen has returned, so the loop ends on its
            // next turn and Inform returns.
            QMetaObject::invokeMethod(&box, &QEventLoop::quit, Qt::QueuedConnection);
        });
        box.exec();
    }
    QStringList ChooseFiles(const QString&, const QString&) override { return chosen; }
    bool OpenFile(const QString& path) override
    {
        opened << path;
        return true;
    }
};

// Counts the connections the viewer's end of the hand-off has let go.
class ConnectionsGone : public QObject
{
public:
    int count = 0;

    // Installed on the application object, so it sees events for every object in the process.
    ConnectionsGone() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A DeferredDelete event for a QLocalSocket means deleteLater was called on that socket.
        if (event->type() == QEvent::DeferredDelete && qobject_cast<QLocalSocket*>(watched))
            ++count;
        // Returning false lets the deletion go ahead.
        return false;
    }
};

// Connects, writes one frame and waits until all of it has left the socket. It returns false on a
// 5-second timeout at either step and does not wait for the answer.
bool Send(QLocalSocket& socket, const QString& path, const QString& text)
{
    socket.connectToServer(path);
    if (!socket.waitForConnected(5000))
        return false;
    socket.write(handoff::FrameBlock(handoff::EncodeBlock(text)));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(5000))
            return false;
    return true;
}

TfrmIEEPreview::TrayCheck Tray(bool present)
{
    // Unary plus turns each capture-less lambda into a plain function pointer, so both branches of
    // ?: have one type.
    return present ? +[] { return true; } : +[] { return false; };
}

// A close request as the window manager's title-bar button sends it.
void CloseFromTitleBar(QWidget& window)
{
    // QWidget::close sends the window a QCloseEvent first, so its own close handling runs.
    window.close();
}

} // namespace

// The viewer window: intake, list, slide show, tray and close handling.
class TestTfrmIEEPreview : public QObject
{
    Q_OBJECT

private:
    QString m_dir;
    ScriptedDesktop m_desktop;

    // Finds the list by object name, so renaming the list breaks every test here.
    QTreeWidget* List(TfrmIEEPreview& w)
    {
        return w.findChild<QTreeWidget*>(QStringLiteral("lvPreviewItems"));
    }
    // Column 0 is the caption shown; column 1 holds the full path, as contentDecidesTheName
    // checks.
    QStringList Captions(TfrmIEEPreview& w)
    {
        QStringList captions;
        for (int i = 0; i < List(w)->topLevelItemCount(); ++i)
            captions << List(w)->topLevelItem(i)->text(0);
        return captions;
    }
    // The caption of the first selected row, or empty when nothing is selected.
    QString Selected(TfrmIEEPreview& w)
    {
        const QList<QTreeWidgetItem*> items = List(w)->selectedItems();
        return items.isEmpty() ? QString() : items.constFirst()->text(0);
    }
    // Writes a JPEG of the given size into this test's folder and returns its path.
    QString Picture(const QString& name, QSize size = QSize(40, 30))
    {
        return Put(m_dir, name, Jpeg(size));
    }
    // Setting the current item selects the row; the tests rely on that to change what the viewer
    // shows.
    void Select(TfrmIEEPreview& w, int row) { List(w)->setCurrentItem(List(w)->topLevelItem(row)); }
    QString Status(TfrmIEEPreview& w)
    {
        return w.findChild<QLabel*>(QStringLiteral("lbStatusFile"))->text();
    }

private Q_SLOTS:
    // Runs before each test: a fresh folder, and a desktop with no answers, records or whileOpen
    // left from the previous test.
    void init()
    {
        m_dir = testsupport::FreshFolder(QStringLiteral("window"));
        m_desktop = ScriptedDesktop();
    }

    // Rows check intake only. The listed files need not exist: an accepted extension is enough to
    // add a row, and an empty text adds nothing.
    void intakeTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("listed");
        QTest::newRow("no extension") << QStringLiteral("/a/b") << 0;
        QTest::newRow("zip") << QStringLiteral("/a/b.zip") << 0;
        QTest::newRow("jpeg") << QStringLiteral("/a/b.jpeg") << 1;
        QTest::newRow("mpa") << QStringLiteral("/a/b.mpa") << 1;
        QTest::newRow("empty text") << QString() << 0;
    }

    void intakeTable()
    {
        QFETCH(QString, text);
        QFETCH(int, listed);
        TfrmIEEPreview window(m_desktop, {});
        window.AddPreviewFile(text);
        QCOMPARE(List(window)->topLevelItemCount(), listed);
    }

    // After 202 additions the first caption is missing2 and the last is missing202. So the list
    // holds 201 rows, the oldest go first, and the count check holds only if kMaxItems is 201.
    void the202ndFileEvictsTheFirst()
    {
        TfrmIEEPreview window(m_desktop, {});
        for (int i = 1; i <= 202; ++i)
            window.AddPreviewFile(m_dir + QStringLiteral("/missing%1.jpg").arg(i));
        QCOMPARE(List(window)->topLevelItemCount(), TfrmIEEPreview::kMaxItems);
        QCOMPARE(Captions(window).constFirst(), QStringLiteral("missing2.jpg"));
        QCOMPARE(Captions(window).constLast(), QStringLiteral("missing202.jpg"));
    }

    // The first file into an empty list is selected and shown; the second is only listed, so the
    // viewer, title and status still name the first.
    void onlyTheFirstFileOfAnEmptyListIsShown()
    {
        TfrmIEEPreview window(m_desktop, {});
        const QString first = Picture(QStringLiteral("a.jpg"));
        window.AddPreviewFile(first);
        window.AddPreviewFile(Picture(QStringLiteral("b.jpg")));
        QCOMPARE(window.Viewer()->FileName(), first);
        QCOMPARE(Selected(window), QStringLiteral("a.jpg"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Previewing - a.jpg"));
        // The status label shows the full path, the title only the file name.
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lbStatusFile"))->text(), first);
    }

    // listedAs is both the caption and the file name on disk after intake. A mismatched extension
    // is replaced and the file renamed, while a fitting one is kept in its own case. Control
    // characters in the name pass through.
    void contentDecidesTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("listedAs");
        QTest::newRow("JPEG as x.JPEG keeps its name")
            << QStringLiteral("x.JPEG") << Jpeg(QSize(8, 8)) << QStringLiteral("x.JPEG");
        QTest::newRow("JPEG as tree.jpeg keeps its name")
            << QStringLiteral("tree.jpeg") << Jpeg(QSize(8, 8)) << QStringLiteral("tree.jpeg");
        QTest::newRow("JPEG as x.bmp")
            << QStringLiteral("x.bmp") << Jpeg(QSize(8, 8)) << QStringLiteral("x.jpg");
        QTest::newRow("PNG as x.gif")
            << QStringLiteral("x.gif") << Png(QSize(8, 8)) << QStringLiteral("x.png");
        QTest::newRow("camera's IMG_1.JPG keeps its name")
            << QStringLiteral("IMG_1.JPG") << Jpeg(QSize(8, 8)) << QStringLiteral("IMG_1.JPG");
        QTest::newRow("PNG as x.PNG keeps its name")
            << QStringLiteral("x.PNG") << Png(QSize(8, 8)) << QStringLiteral("x.PNG");
        QTest::newRow("GIF stays")
            << QStringLiteral("x.gif") << Gif(QSize(8, 8)) << QStringLiteral("x.gif");
        QTest::newRow("control characters") << QStringLiteral("x\x01y\nz.bmp") << Jpeg(QSize(8, 8))
                                            << QStringLiteral("x\x01y\nz.jpg");
    }

    void contentDecidesTheName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, listedAs);
        TfrmIEEPreview window(m_desktop, {});
        const QString path = Put(m_dir, name, content);
        window.AddPreviewFile(path);
        QCOMPARE(Captions(window), QStringList{listedAs});
        QCOMPARE(List(window)->topLevelItem(0)->text(1), m_dir + u'/' + listedAs);
        QVERIFY(QFile::exists(m_dir + u'/' + listedAs));
        // The old path survives only when the name did not change; otherwise the file was moved,
        // not copied.
        QCOMPARE(QFile::exists(path), path == m_dir + u'/' + listedAs);
    }

    // Harvella saves PNG pictures as they come; they are listed and shown
    // like the others, also after the probe found one under ".gif".
    void pngPicturesAreListedAndShown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("as x.png") << QStringLiteral("x.png");
        QTest::newRow("as x.gif") << QStringLiteral("x.gif");
    }

    // Whether saved as x.png or found under x.gif, the file ends up as x.png, second in the list
    // after a.jpg.
    void pngPicturesAreListedAndShown()
    {
        QFETCH(QString, name);
        TfrmIEEPreview window(m_desktop, {});
        window.AddPreviewFile(Picture(QStringLiteral("a.jpg")));
        window.AddPreviewFile(Put(m_dir, name, Png(QSize(30, 20))));
        QCOMPARE(Captions(window), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("x.png")}));
        Select(window, 1);
        // Selecting row 1 moves the viewer to the PNG; NaturalSize is the picture's own size, 30 ×
        // 20.
        QCOMPARE(window.Viewer()->FileName(), m_dir + QStringLiteral("/x.png"));
        QCOMPARE(window.Viewer()->NaturalSize(), QSize(30, 20));
        QVERIFY(window.Viewer()->Showing());
        QCOMPARE(Status(window), m_dir + QStringLiteral("/x.png"));
    }

    // A listed file the panel cannot show (no decoder for its kind, or a
    // broken picture) empties the panel and says so in the status bar; the
    // picture before does not stay on view under its caption.
    void fileThePanelCannotShowIsSaidSo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("TIFF") << QStringLiteral("x.tif") << QByteArray("II*\0\x08\0\0\0", 8);
        QTest::newRow("metafile") << QStringLiteral("x.wmf") << QByteArray("\xD7\xCD\xC6\x9A", 4);
        QTest::newRow("broken JPEG")
            << QStringLiteral("x.jpg") << QByteArray("\xFF\xD8\xFF\xE0garbage", 11);
    }

    // a.jpg is shown first, so the checks prove the viewer let go of it rather than keeping it
    // under the new caption.
    void fileThePanelCannotShowIsSaidSo()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        TfrmIEEPreview window(m_desktop, {});
        const QString shown = Picture(QStringLiteral("a.jpg"));
        window.AddPreviewFile(shown);
        const QString path = Put(m_dir, name, content);
        window.AddPreviewFile(path);
        Select(window, 1);
        QVERIFY(!window.Viewer()->Showing());
        QVERIFY(window.Viewer()->findChild<QLabel*>(QStringLiteral("imgPicture"))->isHidden());
        // The status text starts with a blank before Cannot Show, followed by the full path.
        QCOMPARE(Status(window), QStringLiteral(" Cannot Show - ") + path);
        // The picture before comes back when it is chosen again.
        Select(window, 0);
        QVERIFY(window.Viewer()->Showing());
        QCOMPARE(Status(window), shown);
    }

    // A file the person opened is theirs: whatever its extension says, it is
    // shown as the format it is and keeps its name.
    void chosenFilesKeepTheirNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QSize>("size");
        QTest::newRow("JPEG as .bmp")
            << QStringLiteral("j.bmp") << Jpeg(QSize(12, 8)) << QSize(12, 8);
        QTest::newRow("PNG as .gif")
            << QStringLiteral("p.gif") << Png(QSize(30, 20)) << QSize(30, 20);
        QTest::newRow("JPEG as .jpeg")
            << QStringLiteral("t.jpeg") << Jpeg(QSize(9, 7)) << QSize(9, 7);
    }

    // FilesUnder lists exactly the original file, so choosing renamed nothing and made no copy.
    // NaturalSize matching the row's size shows the content was read as its real format.
    void chosenFilesKeepTheirNames()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        TfrmIEEPreview window(m_desktop, {});
        const QString path = Put(m_dir, name, content);
        window.AddChosenFiles({path});
        QCOMPARE(Captions(window), QStringList{name});
        QCOMPARE(testsupport::FilesUnder(m_dir), QStringList{path});
        QCOMPARE(window.Viewer()->FileName(), path);
        QVERIFY(window.Viewer()->Showing());
        QTEST(window.Viewer()->NaturalSize(), "size");
    }

    // Files a person chooses are shown, or named in a message.
    void chosenFilesAreShownOrNamed()
    {
        TfrmIEEPreview window(m_desktop, {});
        const QString png = Put(m_dir, QStringLiteral("p.png"), Png(QSize(30, 20)));
        const QString tiff = Put(m_dir, QStringLiteral("t.tif"), QByteArray("II*\0\x08\0\0\0", 8));
        const QString metafile = Put(m_dir, QStringLiteral("m.emf"), QByteArray(" EMF"));
        const QString other = Put(m_dir, QStringLiteral("o.xyz"), QByteArray("words"));
        // Of four chosen files only the PNG can be shown. The other three are named in a single
        // message, in the order chosen, leaving out the one shown.
        m_desktop.chosen = {tiff, png, metafile, other};
        // The button takes its files from the desktop's ChooseFiles, that is, from chosen.
        window.findChild<QAbstractButton*>(QStringLiteral("tbOpenFiles"))->click();
        QCOMPARE(Captions(window), QStringList{QStringLiteral("p.png")});
        QCOMPARE(window.Viewer()->FileName(), png);
        QCOMPARE(m_desktop.notes,
                 QStringList{QStringLiteral("Vistelle cannot show these files:\n") + tiff + u'\n' +
                             metafile + u'\n' + other});
    }

    // Every kind of picture the "Add Files" dialog offers is one the viewer
    // shows.
    void everyKindTheDialogOffersIsShown()
    {
        // One sample per extension the filter may offer; an offered pattern with no sample fails
        // the test.
        const QMap<QString, QByteArray> samples = {
            {QStringLiteral("jpg"), Jpeg(QSize(8, 8))},
            {QStringLiteral("jpeg"), Jpeg(QSize(8, 8))},
            {QStringLiteral("jpe"), Jpeg(QSize(8, 8))},
            {QStringLiteral("png"), Png(QSize(8, 8))},
            {QStringLiteral("gif"), Gif(QSize(8, 8))},
            {QStringLiteral("bmp"), Bmp(QSize(8, 8))},
            {QStringLiteral("ico"), Ico(QSize(16, 16))},
            {QStringLiteral("ani"), Ani({Qt::red}, 1, 1)},
        };
        // PictureFilter is static, so the filter is read before any window exists.
        const QString filter = TfrmIEEPreview::PictureFilter();
        // The first ;; section is the all-pictures entry, for example All pictures (*.jpg *.png).
        // The part inside the parentheses splits on blanks into patterns, and mid(2) drops the
        // leading *. to give the extension.
        const QString all = filter.section(QStringLiteral(";;"), 0, 0);
        QVERIFY(all.startsWith(QStringLiteral("All pictures (")));
        const QStringList patterns = all.section(u'(', 1).chopped(1).split(u' ');
        QVERIFY(patterns.contains(QStringLiteral("*.png")));
        for (const QString& pattern : patterns) {
            const QString extension = pattern.mid(2);
            QVERIFY2(samples.contains(extension),
                     qPrintable(pattern + QStringLiteral(" is offered but not shown")));
            // A window per pattern; notes is not reset between them, so it must stay empty through
            // the whole loop.
            TfrmIEEPreview window(m_desktop, {});
            // One name per kind: "k.jpeg" would become a "k.jpg" taken already.
            const QString name = extension + u'.' + extension;
            window.AddChosenFiles({Put(m_dir, name, samples[extension])});
            QVERIFY2(m_desktop.notes.isEmpty(), qPrintable(pattern));
            QVERIFY2(window.Viewer()->Showing(), qPrintable(pattern));
        }
    }

    // The new name is taken: the file keeps its name and the list points at it.
    void existingFileIsNeverOverwritten()
    {
        TfrmIEEPreview window(m_desktop, {});
        const QByteArray earlier("an earlier file");
        // x.png is taken by unrelated bytes, so a PNG arriving as x.gif cannot be renamed to it.
        Put(m_dir, QStringLiteral("x.png"), earlier);
        const QString gif = Put(m_dir, QStringLiteral("x.gif"), Png(QSize(8, 8)));
        window.AddPreviewFile(gif);
        QCOMPARE(testsupport::ReadFile(m_dir + QStringLiteral("/x.png")), earlier);
        QVERIFY(QFile::exists(gif));
        QCOMPARE(List(window)->topLevelItem(0)->text(1), gif);
    }

    // Started with nothing selected, each tick moves one file on; the first
    // tick passes over the first file; at the end the show stays put.
    void slideShowOverThreeFiles()
    {
        TfrmIEEPreview window(m_desktop, {});
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            window.AddPreviewFile(Picture(QLatin1String(name)));
        // Selection is cleared after the three additions, so the show starts from no selection.
        List(window)->clearSelection();
        QStringList selections;
        // Only non-empty selections are recorded, so moments with nothing selected between rows do
        // not show up.
        connect(List(window), &QTreeWidget::itemSelectionChanged, this, [&] {
            if (!Selected(window).isEmpty())
                selections << Selected(window);
        });
        window.findChild<QAbstractButton*>(QStringLiteral("tbSlideShow"))->click();
        QVERIFY(window.SlideShowRunning());
        // The slot is called directly rather than waiting for the interval. One tick selects a.jpg
        // and then b.jpg, so the viewer ends on b.
        window.tmrSlideShowTimer();
        QCOMPARE(selections, (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
        QCOMPARE(window.Viewer()->FileName(), m_dir + QStringLiteral("/b.jpg"));
        window.tmrSlideShowTimer();
        window.tmrSlideShowTimer();
        // Two more ticks add only c.jpg: the tick at the last file selects nothing new, and the
        // show keeps running.
        QCOMPARE(selections.mid(2), QStringList{QStringLiteral("c.jpg")});
        QCOMPARE(Selected(window), QStringLiteral("c.jpg"));
        QVERIFY(window.SlideShowRunning());
    }

    // The spin box holds seconds and the interval is in milliseconds: 5 gives 5000 and 3 gives
    // 3000. A change takes effect while the show runs, and stepping by 500 stops at 100. The 3
    // left at the end is what a new window reads, while the show itself does not restart.
    void intervalTakesEffectAndSurvivesARestart()
    {
        {
            TfrmIEEPreview window(m_desktop, {});
            QCOMPARE(window.findChild<QSpinBox*>(QStringLiteral("txtNavigationDelay"))->value(), 5);
            window.mnuSlideShowClick();
            QCOMPARE(window.SlideShowIntervalMs(), 5000);
            auto* delay = window.findChild<QSpinBox*>(QStringLiteral("txtNavigationDelay"));
            delay->stepBy(-2);
            QVERIFY(window.SlideShowRunning());
            QCOMPARE(window.SlideShowIntervalMs(), 3000);
            delay->stepBy(500);
            QCOMPARE(delay->value(), 100);
            delay->stepBy(-97);
        }
        TfrmIEEPreview again(m_desktop, {});
        QCOMPARE(again.findChild<QSpinBox*>(QStringLiteral("txtNavigationDelay"))->value(), 3);
        QVERIFY(!again.SlideShowRunning());
    }

    // Every way to the tray: with a notification area the window hides
    // behind its icon; without one it stays on the task bar, minimised,
    // where the person can find it. "wakeup" (Harvella's Preview) brings it
    // back either way, and adds nothing to the list.
    void toTheTrayAndBack_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("tray");
        // Each way runs with and without a notification area, eight rows in all.
        for (const char* way : {"-minimize", "Minimize1", "ToolButton7", "Exit1"}) {
            QTest::addRow("%s, notification area", way) << QString::fromLatin1(way) << true;
            QTest::addRow("%s, none", way) << QString::fromLatin1(way) << false;
        }
    }

    void toTheTrayAndBack()
    {
        QFETCH(QString, way);
        QFETCH(bool, tray);
        const bool minimize = way == QLatin1String("-minimize");
        // In the -minimize rows the switch is the program's argument; the other rows start with a
        // file argument, and the way is triggered below.
        TfrmIEEPreview window(
            m_desktop, {QStringLiteral("vistelle"), minimize ? way : QStringLiteral("/p/a.jpg")});
        window.SetTrayCheck(Tray(tray));
        QSignalSpy closed(&window, &TfrmIEEPreview::Closed);
        window.show();
        // The switch takes effect after show, so the test polls. The condition accepts both the
        // tray and the task-bar outcome; the checks below tell them apart.
        if (minimize)
            QTRY_VERIFY(!window.isVisible() || window.isMinimized());
        else if (auto* action = window.findChild<QAction*>(way))
            action->trigger();
        else
            window.findChild<QAbstractButton*>(way)->click();
        // With a tray the window is hidden and not minimised; without one it stays visible and
        // minimised. No way asks a question or emits Closed.
        QCOMPARE(window.isVisible(), !tray);
        QCOMPARE(window.isMinimized(), !tray);
        QVERIFY(closed.isEmpty());
        QVERIFY(m_desktop.questions.isEmpty());

        // Surrounding blanks and case are ignored; the text brings the window back and adds no
        // row.
        window.AddPreviewFile(QStringLiteral("  WakeUp \t"));
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
        QCOMPARE(List(window)->topLevelItemCount(), 0);
    }

    // tray says whether a notification area exists; minimise is the answer given to the close
    // question.
    void titleBarClose_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("minimise");
        QTest::newRow("Yes: to the tray") << true << true;
        QTest::newRow("No: the program ends") << true << false;
        // Nothing to offer: minimising is the title bar's own button.
        QTest::newRow("no notification area: ends unasked") << false << false;
    }

    void titleBarClose()
    {
        QFETCH(bool, tray);
        QFETCH(bool, minimise);
        TfrmIEEPreview window(m_desktop, {});
        window.SetTrayCheck(Tray(tray));
        QSignalSpy closed(&window, &TfrmIEEPreview::Closed);
        window.show();
        // The answer is queued before the close, since Confirm is called during it; in the row
        // with no area it stays unused.
        m_desktop.answers.enqueue(minimise);
        CloseFromTitleBar(window);
        QCOMPARE(m_desktop.questions,
                 tray ? QStringList{QStringLiteral(
                            "Closing the Application will remove all the images from the "
                            "List.\n\rDo you want to Minimize the Application instead ?")}
                      : QStringList());
        // Closed is emitted only when the program ends; in every row the window is hidden
        // afterwards.
        QCOMPARE(closed.size(), minimise ? 0 : 1);
        QVERIFY(!window.isVisible());
        // Once declined, every later close goes through without a question.
        if (!minimise) {
            window.show();
            // Exit1Click, which otherwise sends the window away as toTheTrayAndBack shows, now
            // ends the program and emits Closed a second time.
            window.Exit1Click();
            QCOMPARE(closed.size(), 2);
        }
    }

    // The switch is a whole argument; a file whose name contains it is a file.
    void minimizeSwitch_data()
    {
        // The switch matches only as a whole argument, in any case; a longer switch or a path
        // containing it leaves the window shown.
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("-minimize") << QStringLiteral("-minimize") << true;
        QTest::newRow("other case") << QStringLiteral("-Minimize") << true;
        QTest::newRow("a file a-minimize.jpg") << QStringLiteral("/p/a-minimize.jpg") << false;
        QTest::newRow("--minimized") << QStringLiteral("--minimized") << false;
    }

    void minimizeSwitch()
    {
        QFETCH(QString, argument);
        QFETCH(bool, hidden);
        TfrmIEEPreview window(m_desktop, {QStringLiteral("vistelle"), argument});
        window.SetTrayCheck(Tray(true));
        window.show();
        // Calling Timer1Timer directly applies the start-up switch without waiting for the timer,
        // as the check right after it needs.
        window.Timer1Timer();
        QCOMPARE(window.isVisible(), !hidden);
    }

    // A later start's file: the window comes forward from wherever it was
    // sent, with that file selected and shown, not just added to the list.
    void aLaterStartsFileComesForward_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::newRow("from the tray") << true;
        QTest::newRow("from the task bar") << false;
    }

    void aLaterStartsFileComesForward()
    {
        QFETCH(bool, tray);
        TfrmIEEPreview window(m_desktop, {});
        window.SetTrayCheck(Tray(tray));
        window.show();
        window.AddPreviewFile(Picture(QStringLiteral("a.jpg")));
        // The window is sent away first: to the tray, or without one, minimised to the task bar.
        window.MinimiseToTray();
        const QString opened = Picture(QStringLiteral("b.jpg"));
        window.AddOpenedFiles({opened});
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
        // Activation goes through the window system and may arrive later, so it is polled.
        QTRY_VERIFY(window.isActiveWindow());
        QCOMPARE(Selected(window), QStringLiteral("b.jpg"));
        QCOMPARE(window.Viewer()->FileName(), opened);
        QVERIFY(window.Viewer()->Showing());
    }

    // The first click is declined and leaves the row. The second is confirmed and empties the
    // list, yet the viewer keeps the file it shows and the file stays on disk.
    void clearAsksAndKeepsTheViewer()
    {
        TfrmIEEPreview window(m_desktop, {});
        const QString shown = Picture(QStringLiteral("a.jpg"));
        window.AddPreviewFile(shown);
        auto* clear = window.findChild<QAbstractButton*>(QStringLiteral("tbClearFiles"));
        m_desktop.answers.enqueue(false);
        clear->click();
        QCOMPARE(List(window)->topLevelItemCount(), 1);
        m_desktop.answers.enqueue(true);
        clear->click();
        QCOMPARE(List(window)->topLevelItemCount(), 0);
        QCOMPARE(m_desktop.questions.size(), 2);
        QCOMPARE(window.Viewer()->FileName(), shown);
        QVERIFY(QFile::exists(shown));
        clear->click(); // an empty list asks nothing
        QCOMPARE(m_desktop.questions.size(), 2);
    }

    void addFilesAndOpenWithTheDesktop()
    {
        TfrmIEEPreview window(m_desktop, {});
        m_desktop.chosen = {Picture(QStringLiteral("a.jpg")), Picture(QStringLiteral("b.jpg"))};
        window.findChild<QAbstractButton*>(QStringLiteral("tbOpenFiles"))->click();
        QCOMPARE(Captions(window), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
        // Double-click opens the selected row, the first file added, through the desktop's
        // OpenFile.
        window.lvPreviewItemsDblClick();
        QCOMPARE(m_desktop.opened, QStringList{m_dir + QStringLiteral("/a.jpg")});
        QVERIFY(TfrmIEEPreview::PictureFilter().contains(QStringLiteral("*.jpg")));
    }

    void fileListToggles()
    {
        TfrmIEEPreview window(m_desktop, {});
        // The window is shown so that isVisible reflects the list's own state; a widget in a
        // hidden window is never visible.
        window.show();
        window.mnuShowFilesClick();
        QVERIFY(!List(window)->isVisible());
        window.findChild<QAbstractButton*>(QStringLiteral("tbShowFiles"))->click();
        QVERIFY(List(window)->isVisible());
    }

    void nextAndPreviousStopAtTheEnds()
    {
        TfrmIEEPreview window(m_desktop, {});
        window.AddPreviewFile(Picture(QStringLiteral("a.jpg")));
        window.AddPreviewFile(Picture(QStringLiteral("b.jpg")));
        // Back at the first row stays there; two Next clicks from the first of two rows stop at
        // the last.
        window.tbbackClick();
        QCOMPARE(Selected(window), QStringLiteral("a.jpg"));
        window.tbNextClick();
        window.tbNextClick();
        QCOMPARE(Selected(window), QStringLiteral("b.jpg"));
        QCOMPARE(window.Viewer()->FileName(), m_dir + QStringLiteral("/b.jpg"));
    }

    // A file that disappears between listing and showing previews nothing.
    void vanishedFileShowsNothing()
    {
        TfrmIEEPreview window(m_desktop, {});
        const QString a = Picture(QStringLiteral("a.jpg"));
        const QString b = Picture(QStringLiteral("b.jpg"));
        window.AddPreviewFile(a);
        window.AddPreviewFile(b);
        // b.jpg is removed after listing, so Next finds nothing to show, and the viewer and title
        // keep a.jpg.
        QFile::remove(b);
        window.tbNextClick();
        QCOMPARE(window.Viewer()->FileName(), a);
        QCOMPARE(window.windowTitle(), QStringLiteral("Previewing - a.jpg"));
    }

    // A load asked for while one is under way (a hand-off or a tick arriving
    // during a media load) is refused, not nested.
    void secondLoadDuringALoadIsRefused()
    {
        TfrmIEEPreview window(m_desktop, {});
        const QString other = Picture(QStringLiteral("b.jpg"));
        QList<bool> nested;
        // OnLoad is emitted while a load is under way; the nested call made from this handler is
        // the one refused.
        connect(window.Viewer(), &TViewer::OnLoad, this,
                [&] { nested << window.ShowInViewer(other); });
        QVERIFY(window.ShowInViewer(Picture(QStringLiteral("a.jpg"))));
        QCOMPARE(nested, QList<bool>{false});
        QCOMPARE(window.Viewer()->FileName(), m_dir + QStringLiteral("/a.jpg"));
        // Once the first load has finished, the same file loads normally.
        QVERIFY(window.ShowInViewer(other));
    }

    // "vistelle notes.txt", then "vistelle random.bin" while the box naming
    // the first is open: the second waits its turn, and the connections that
    // end meanwhile (one start got its answer, the other stopped waiting) take
    // nothing down with them when the boxes close.
    void refusalsHandedOverOneInsideTheOther()
    {
        TfrmIEEPreview window(m_desktop, {});
        // Each received text goes to AddOpenedFiles on the test thread; neither file is of a kind
        // shown, so each becomes a message box.
        THandoffReceiver receiver([&](const QString& text) { window.AddOpenedFiles({text}); });
        const QString path =
            testsupport::FreshFolder(QStringLiteral("runtime")) + QStringLiteral("/vistelle");
        QVERIFY(receiver.Listen(path));
        ConnectionsGone gone;
        const QString notes = Put(m_dir, QStringLiteral("notes.txt"), "words");
        const QString random = Put(m_dir, QStringLiteral("random.bin"), "bytes");
        QLocalSocket first;
        QLocalSocket second;
        // whileOpen runs inside each box. In the first, for notes.txt, the second start sends
        // random.bin and gives up, and the test waits until one connection has been let go. In the
        // second box the first start has its answer, gives up too, and a second connection goes.
        m_desktop.whileOpen = [&] {
            if (m_desktop.notes.size() == 1) {
                QVERIFY(Send(second, path, random));
                second.abort();
                QTRY_COMPARE(gone.count, 1);
            } else {
                QTRY_VERIFY(first.bytesAvailable() > 0);
                first.abort();
                QTRY_COMPARE(gone.count, 2);
            }
        };
        // Only the first text is sent from here; the second is sent from inside the first box.
        QVERIFY(Send(first, path, notes));
        QTRY_COMPARE(m_desktop.notes.size(), 2);
        const QString refused = QStringLiteral("Vistelle cannot show these files:\n");
        // The messages come one after the other in send order, and nothing was listed.
        QCOMPARE(m_desktop.notes, (QStringList{refused + notes, refused + random}));
        QVERIFY(Captions(window).isEmpty());
    }

    // Every named control must exist. Then every button, spin box and item view needs both an
    // object name and an accessible name, leaving out parts Qt makes itself.
    void everyControlIsNamed()
    {
        TfrmIEEPreview window(m_desktop, {});
        for (const char* name : {"lvPreviewItems", "pnlViewer", "sbPreviewStatus", "tbShowFiles",
                                 "tbSlideShow", "tbNext", "tbback", "tbClearFiles", "tbOpenFiles",
                                 "ToolButton7", "txtNavigationDelay"})
            QVERIFY2(window.findChild<QWidget*>(QLatin1String(name)), name);
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QAbstractSpinBox*>(w) &&
                !qobject_cast<QAbstractItemView*>(w))
                continue;
            if (w->parentWidget() && qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                continue; // the spin box's own parts
            if (w->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<QHeaderView*>(w))
                continue; // Qt's inner parts (tool bar handle, scroll bars, list header)
            QVERIFY2(!w->objectName().isEmpty(), w->metaObject()->className());
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
    }
};

QTEST_MAIN(TestTfrmIEEPreview)
#include "tst_tfrmieepreview.moc"
