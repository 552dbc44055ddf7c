/*
 * Tests the download options dialog and the reorder dialog on their own, without running a
 * download. Dialog() builds a fresh options dialog on shared options, a tree, scripted prompts, a
 * fixed folder chooser and a registry store. The tree and store are created once in initTestCase,
 * so dialog state stored by one test is read by the next, while init resets the options and
 * prompts. LoadTree fills the tree from "name=state" strings, and the modes rows treat C as ticked
 * and F as favourite, as their expected results show. The reorder tests drive TReorderList with
 * synthetic drag events and check the order of names it ends with.
 */
#include "core/ishell.h"
#include "core/tmsndownloadoptions.h"
#include "model/tgrouptreemodel.h"
#include "session/tregistrystore.h"
#include "tests/support/recordingshell.h"
#include "tests/support/sandbox.h"
#include "tests/support/scriptedprompts.h"
#include "tests/ui/control.h"
#include "tests/ui/memorygroupstore.h"
#include "tests/ui/stepper.h"
#include "ui/ifilechooser.h"
#include "ui/tfrmmsnchooseoptions.h"
#include "ui/tfrmmsnreorder.h"
#include "ui/treorderlist.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QtTest>

namespace {

class FixedChooser : public IFileChooser
{
public:
    // What both choose calls return; an empty answer stands for a cancelled choice, which leaves
    // the dialog's folder alone.
    QString answer;
    // Each directory request as caption|start folder, for theFolderChooser to compare.
    QStringList asked;
    QString ChooseDirectory(QWidget*, const QString& caption, const QString& start) override
    {
        asked << caption + QLatin1Char('|') + start;
        return answer;
    }
    QString ChooseOpenFile(QWidget*, const QString&, const QString&) override { return answer; }
};

// The information message the dialog shows when the chosen mode takes no groups.
const QString kEmptySelection =
    QStringLiteral("Your selection doesnt have any groups to Downloads");

} // namespace

class TestDownloadOptionsDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<TRegistryStore> m_store;
    testsupport::ScriptedPrompts m_prompts;
    testsupport::RecordingShell m_shell;
    FixedChooser m_chooser;
    MemoryGroupStore m_groups;
    TMSNDownloadOptions m_options;
    std::unique_ptr<TGroupTreeModel> m_tree;

    // Each call makes a new dialog on the same options, tree, prompts, chooser and store, so a
    // second dialog sees what the first stored.
    std::unique_ptr<TfrmMSNChooseOptions> Dialog()
    {
        return std::make_unique<TfrmMSNChooseOptions>(m_options, *m_tree, m_prompts, m_chooser,
                                                      *m_store);
    }
    // Group names with their state texts, "name=C:F".
    void LoadTree(const QStringList& groups)
    {
        // Example: "a=C:F" puts a in the tree with state "C:F"; the tree has a root line at index
        // 0 and one line per group after it.
        m_groups.states.clear();
        QStringList names;
        for (const QString& group : groups) {
            names << group.section(QLatin1Char('='), 0, 0);
            m_groups.states[names.last()] = group.section(QLatin1Char('='), 1);
        }
        m_tree->LoadGroupTree(names);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_store = std::make_unique<TRegistryStore>(
            testsupport::FreshFolder(QStringLiteral("store")) + QStringLiteral("/profiles.sqlite"));
        // Built once; each test refills it through LoadTree.
        m_tree = std::make_unique<TGroupTreeModel>(m_groups, m_prompts, m_shell,
                                                   QStringLiteral("http://127.0.0.2/"));
        m_tree->SetUserName(QStringLiteral("someone@example.com"));
    }

    void init()
    {
        m_prompts.Clear();
        m_options = TMSNDownloadOptions();
        // A new empty save folder, ending in a slash as the dialog stores folders.
        m_options.strSaveDir = testsupport::FreshFolder(QStringLiteral("save")) + QLatin1Char('/');
    }

    void firstUseAndEveryControl()
    {
        // With the stored form state deleted, the dialog opens with first-use defaults:
        // checked-groups mode with reordering on.
        m_store->DeleteKey(TfrmMSNChooseOptions::FormStorageKey());
        const auto dialog = Dialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Download Options"));
        QCOMPARE(dialog->Mode(), dmAllCheckedGroups);
        QVERIFY(dialog->ReOrder());
        QVERIFY(testsupport::Control<QLineEdit>(*dialog, "txtDir")->isReadOnly());
        QCOMPARE(testsupport::Control<QRadioButton>(*dialog, "cbDownloadAllCheckedFavouriteGroups")
                     ->text(),
                 QStringLiteral("Download all checked  favourite groups"));
        QCOMPARE(testsupport::Control<QCheckBox>(*dialog, "cbDebug")->toolTip(),
                 QStringLiteral("Enable you to trace the downloader problems"));
        // Every named control must carry an accessible name; the name is the failure message, so a
        // missing one is identified.
        for (const char* name :
             {"Label5", "txtDir", "btbrowse", "cbDLCurrentGroup", "cbDLAllCheckedGroups",
              "cbDLAllGroups", "cbDLGroupsStartingFromCurrentGroup",
              "cbDownloadAllCheckedFavouriteGroups", "cbDLAllFavoriteGroups",
              "cbIgnorePreviousDownload", "cbDebug", "cbReOrder", "btHelp", "btOptions", "btStart",
              "btCancel"})
            QVERIFY2(!testsupport::Control<QWidget>(*dialog, name)->accessibleName().isEmpty(),
                     name);
    }

    void storedValuesComeBack()
    {
        {
            const auto dialog = Dialog();
            dialog->SetMode(dmAllFavouriteGroups);
            testsupport::Control<QCheckBox>(*dialog, "cbReOrder")->setChecked(false);
            dialog->SetFolder(QStringLiteral("/somewhere/"));
            dialog->SetIgnorePreviousDownload(false);
            // The dialog is cancelled, yet its choices are stored and the next dialog opens with
            // them.
            dialog->reject();
        }
        const auto dialog = Dialog();
        QCOMPARE(dialog->Mode(), dmAllFavouriteGroups);
        QVERIFY(!dialog->ReOrder());
        QCOMPARE(dialog->Folder(), QStringLiteral("/somewhere/"));
        QVERIFY(!dialog->IgnorePreviousDownload());
        // Mode and reorder box are set back to their first-use defaults before this dialog goes
        // away.
        dialog->SetMode(dmAllCheckedGroups);
        testsupport::Control<QCheckBox>(*dialog, "cbReOrder")->setChecked(true);
    }

    void modes_data()
    {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<int>("current"); // -1: the one the tree chose
        // Rows are named by this number, passed as TDownloadMode: 1 current group, 2 checked, 3
        // all, 4 from the current group on, 5 checked favourites, 6 favourites ticked or not.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("taken");
        const QStringList four{QStringLiteral("a=C:F"), QStringLiteral("b=U:F"),
                               QStringLiteral("c=C:N"), QStringLiteral("d=U:N")};
        const QStringList plain{QStringLiteral("a=C:N"), QStringLiteral("b=U:N")};
        const QStringList single{QStringLiteral("solo=C:F")};
        QTest::newRow("1, current group") << four << 2 << 1 << QStringList{QStringLiteral("b")};
        // With no selection the tree gives single no current group, so nothing is taken.
        QTest::newRow("1, no current group") << single << -1 << 1 << QStringList{};
        QTest::newRow("2, checked")
            << four << -1 << 2 << QStringList{QStringLiteral("a"), QStringLiteral("c")};
        QTest::newRow("3, all") << four << -1 << 3
                                << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                               QStringLiteral("c"), QStringLiteral("d")};
        QTest::newRow("4, from the last") << four << 4 << 4 << QStringList{QStringLiteral("d")};
        QTest::newRow("4, from the first") << four << 1 << 4
                                           << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                                          QStringLiteral("c"), QStringLiteral("d")};
        QTest::newRow("4, no current group") << single << -1 << 4 << QStringList{};
        QTest::newRow("5, checked favourites")
            << four << -1 << 5 << QStringList{QStringLiteral("a")};
        QTest::newRow("6, favourites ticked or not")
            << four << -1 << 6 << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        // plain has no favourites, so both favourite modes take nothing and Start is refused.
        QTest::newRow("5, no favourite") << plain << -1 << 5 << QStringList{};
        QTest::newRow("6, no favourite") << plain << -1 << 6 << QStringList{};
        QTest::newRow("2, nothing ticked")
            << QStringList{QStringLiteral("a=U:F"), QStringLiteral("b=U:N")} << -1 << 2
            << QStringList{};
    }

    void modes()
    {
        QFETCH(QStringList, groups);
        QFETCH(int, current);
        QFETCH(int, mode);
        QFETCH(QStringList, taken);
        LoadTree(groups);
        // -1 leaves the selection to the tree; any other value selects that line.
        if (current >= 0)
            m_tree->ItemSelectedChange(current, true);
        const auto dialog = Dialog();
        dialog->SetFolder(m_options.strSaveDir);
        dialog->SetMode(TDownloadMode(mode));
        // An empty selection rejects the dialog with one information message that asks nothing; a
        // non-empty one accepts it with no message.
        dialog->btStartClick();
        QCOMPARE(dialog->SelectDownloadGroups(), taken);
        if (taken.isEmpty()) {
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
            QCOMPARE(m_prompts.Messages().size(), 1);
            QCOMPARE(m_prompts.Messages().first().text, kEmptySelection);
            QCOMPARE(m_prompts.Messages().first().kind, IPrompts::mkInformation);
            QVERIFY(!m_prompts.Messages().first().ask);
        } else {
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            QVERIFY(m_prompts.Messages().isEmpty());
        }
    }

    void theRootLineIsNeverTaken()
    {
        LoadTree({QStringLiteral("a=C:F"), QStringLiteral("b=C:F")});
        m_tree->ItemSelectedChange(0, true);
        QCOMPARE(SelectDownloadGroups(*m_tree, dmCurrentGroup), QStringList{QStringLiteral("a")});
        // With the tree cleared, all-groups mode yields nothing.
        m_tree->ClearGroupTree();
        QVERIFY(SelectDownloadGroups(*m_tree, dmAllGroups).isEmpty());
    }

    void theSaveFolder_data()
    {
        // %1 is replaced by a fresh base folder that holds a file named file.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        const QString cannotCreate = QStringLiteral("Unable to Create the Destination directory.");
        // Deep folders are created level by level, and the blanks round the typed text are
        // trimmed.
        QTest::newRow("several levels deep, with blanks")
            << QStringLiteral("  %1/x/y/z  ") << QString();
        QTest::newRow("already there") << QStringLiteral("%1") << QString();
        // base/file is a file, so no folder can be made below it.
        QTest::newRow("under a file") << QStringLiteral("%1/file/below") << cannotCreate;
        // Even root cannot put a file there.
        QTest::newRow("a folder that takes no files") << QStringLiteral("/proc/self")
                                                      << QStringLiteral("Unable to write into the "
                                                                        "Destination directory.");
    }

    void theSaveFolder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        const QString base = testsupport::FreshFolder(QStringLiteral("folders"));
        // This file is what makes the under-a-file row fail.
        testsupport::WriteFile(base + QStringLiteral("/file"), "x");
        LoadTree({QStringLiteral("a=C:N"), QStringLiteral("b=C:N")});
        const QString before = m_options.strSaveDir;
        const auto dialog = Dialog();
        dialog->SetMode(dmAllCheckedGroups);
        dialog->SetFolder(typed.arg(base));
        // Shown so that focus can move back to the folder box after a refusal.
        dialog->show();
        dialog->btStartClick();
        // Typed text with %1 filled, trimmed, with a slash added: "  B/x/y/z  " becomes
        // "B/x/y/z/".
        const QString folder = typed.arg(base).trimmed() + QLatin1Char('/');
        if (refusal.isEmpty()) {
            QVERIFY(QDir(folder).exists());
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            QCOMPARE(m_options.strSaveDir, folder);
            // The write check leaves no file whose name contains .harvella-probe.
            QVERIFY(testsupport::FilesUnder(folder)
                        .filter(QStringLiteral(".harvella-probe"))
                        .isEmpty());
            return;
        }
        // On refusal the options keep the old folder, the text gains a line asking for a new
        // directory and is shown as an error, and focus returns to txtDir.
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(m_options.strSaveDir, before);
        QCOMPARE(m_prompts.Messages().size(), 1);
        QCOMPARE(m_prompts.Messages().first().text,
                 refusal + QStringLiteral("\n\nPlease select a new directory"));
        QCOMPARE(m_prompts.Messages().first().kind, IPrompts::mkError);
        QCOMPARE(dialog->focusWidget(), testsupport::Control<QWidget>(*dialog, "txtDir"));
    }

    void aRejectedStartHasAlreadySetTheFolder()
    {
        // Both unticked, so Start is refused; the folder it was given is already in the options by
        // then.
        LoadTree({QStringLiteral("a=U:N"), QStringLiteral("b=U:N")});
        const QString folder =
            testsupport::FreshFolder(QStringLiteral("chosen")) + QLatin1Char('/');
        const auto dialog = Dialog();
        dialog->SetMode(dmAllCheckedGroups);
        dialog->SetFolder(folder);
        dialog->btStartClick();
        QCOMPARE(m_prompts.Messages().first().text, kEmptySelection);
        QCOMPARE(m_options.strSaveDir, folder);
    }

    void theFolderChooser()
    {
        const auto dialog = Dialog();
        dialog->SetFolder(QStringLiteral("/start/"));
        // An empty answer is a cancelled choice and leaves /start/ in place.
        m_chooser.answer.clear();
        dialog->btbrowseClick();
        QCOMPARE(dialog->Folder(), QStringLiteral("/start/"));
        m_chooser.answer = QStringLiteral("/chosen");
        dialog->btbrowseClick();
        // The chosen folder is taken as returned, with no slash added.
        QCOMPARE(dialog->Folder(), QStringLiteral("/chosen"));
        // The chooser is asked with the dialog's current folder as its start.
        QCOMPARE(m_chooser.asked.first(),
                 QStringLiteral("Choose the Directory where you want to save the Groups|/start/"));
    }

    void helpAndOptionsAreTheMainWindowsCommands()
    {
        const auto dialog = Dialog();
        // Help and Options are not handled by the dialog; each click emits one signal for the main
        // window to act on.
        QSignalSpy help(dialog.get(), &TfrmMSNChooseOptions::HelpRequested);
        QSignalSpy options(dialog.get(), &TfrmMSNChooseOptions::OptionsRequested);
        QTest::mouseClick(testsupport::Control<QWidget>(*dialog, "btHelp"), Qt::LeftButton);
        QTest::mouseClick(testsupport::Control<QWidget>(*dialog, "btOptions"), Qt::LeftButton);
        QCOMPARE(help.size(), 1);
        QCOMPARE(options.size(), 1);
    }

    void dragging_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("lowerHalf");
        QTest::addColumn<QStringList>("order");
        // The dragged line is always row 0 and target is the row it lands on; the lower half puts
        // it after the target, the upper half before, so the lower half of row 2 gives second,
        // third, first, fourth.
        QTest::newRow("first onto the lower half of the third")
            << 2 << true
            << QStringList{QStringLiteral("second"), QStringLiteral("third"),
                           QStringLiteral("first"), QStringLiteral("fourth")};
        QTest::newRow("first onto the upper half of the third")
            << 2 << false
            << QStringList{QStringLiteral("second"), QStringLiteral("first"),
                           QStringLiteral("third"), QStringLiteral("fourth")};
        QTest::newRow("first onto the lower half of the last")
            << 3 << true
            << QStringList{QStringLiteral("second"), QStringLiteral("third"),
                           QStringLiteral("fourth"), QStringLiteral("first")};
        // Dropping a line on itself is refused and leaves the order as it was.
        QTest::newRow("first onto itself")
            << 0 << true
            << QStringList{QStringLiteral("first"), QStringLiteral("second"),
                           QStringLiteral("third"), QStringLiteral("fourth")};
    }

    void dragging()
    {
        QFETCH(int, target);
        QFETCH(bool, lowerHalf);
        QFETCH(QStringList, order);
        TfrmMSNReorder dialog({QStringLiteral("first"), QStringLiteral("second"),
                               QStringLiteral("third"), QStringLiteral("fourth")});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Reorder Groups"));
        dialog.show();
        // The drop points come from visualItemRect, which needs the list laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        TReorderList* list = dialog.List();
        QCOMPARE(list->objectName(), QStringLiteral("elTreeNormal"));
        list->setCurrentItem(list->topLevelItem(0));
        // With row 0 current, starting the drag records it as the dragged line.
        list->elTreeAttachStartDrag();
        QCOMPARE(list->DraggedLine(), list->topLevelItem(0));

        const QRect rect = list->visualItemRect(list->topLevelItem(target));
        // One pixel inside the target's bottom or top edge picks its lower or upper half.
        const QPoint at(rect.center().x(), lowerHalf ? rect.bottom() - 1 : rect.top() + 1);
        QMimeData data;
        // The payload uses the list's own MIME type; the events go to the viewport, where item
        // views take drops.
        data.setData(QStringLiteral("application/x-harvella-group-line"), "first");
        QWidget* viewport = list->viewport();
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        // A move onto the dragged line itself is not accepted; elsewhere the marker shows under or
        // over.
        QCOMPARE(move.isAccepted(), target != 0);
        if (target != 0)
            QCOMPARE(list->DropMarker(), lowerHalf ? TReorderList::mrUnder : TReorderList::mrOver);
        QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        // After the drop and end of drag no line is being dragged and the marker is back to
        // mrRectangle.
        list->elTreeAttachEndDrag();
        QCOMPARE(dialog.Groups(), order);
        QVERIFY(!list->DraggedLine());
        QCOMPARE(list->DropMarker(), TReorderList::mrRectangle);
    }

    void aDropWithoutADraggedLineChangesNothing()
    {
        TfrmMSNReorder dialog({QStringLiteral("a"), QStringLiteral("b")});
        dialog.show();
        TReorderList* list = dialog.List();
        const QPoint at = list->visualItemRect(list->topLevelItem(1)).center();
        // With no drag started, drag-over refuses and the drop leaves both names where they were.
        QVERIFY(!list->elTreeAttachDragOver(at));
        list->elTreeAttachDragDrop(at);
        QCOMPARE(dialog.Groups(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    void aListOfOneNameNeedsNoReorderDialog()
    {
        QStringList groups{QStringLiteral("only")};
        bool shown = false;
        QTimer watch;
        // Polls the top-level windows every 1 ms; Reorder on one name must return true at once
        // without ever showing its dialog.
        connect(&watch, &QTimer::timeout, this, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                shown |= qobject_cast<TfrmMSNReorder*>(window) && window->isVisible();
        });
        watch.start(1);
        QVERIFY(TfrmMSNReorder::Reorder(groups, nullptr));
        QCOMPARE(groups, QStringList{QStringLiteral("only")});
        QVERIFY(!shown);
    }

    void aListOf500Names()
    {
        QStringList groups;
        for (int i = 0; i < 500; ++i)
            groups << QStringLiteral("group%1").arg(i, 3, 10, QLatin1Char('0'));
        QStringList kept = groups;
        // The dialog lists all 500 names in the given order before it is cancelled.
        testsupport::WhenShown<TfrmMSNReorder>([&](TfrmMSNReorder* dialog) {
            QCOMPARE(dialog->Groups(), groups);
            dialog->reject();
        });
        // Cancel keeps the order it was given.
        QVERIFY(!TfrmMSNReorder::Reorder(kept, nullptr));
        QCOMPARE(kept, groups);
    }
};

QTEST_MAIN(TestDownloadOptionsDialog)
#include "tst_downloadoptionsdialog.moc"
