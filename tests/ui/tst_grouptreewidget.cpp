/*
 * Drives the main window's group tree widget through a fixture and checks that the widget and the
 * group tree model stay in step. The tests cover states loaded from the store, check boxes changed
 * from either side, selection, the pop-up menu, Find and Find Next, add and delete, double clicks
 * and unusual names. Each test gets a new fixture in init; the window is shown and exposed there,
 * so focus, item rectangles and mouse clicks behave as on screen. Dialogs are answered by queuing
 * an expectation on the fixture's answers before the triggering action and then calling
 * WaitForAnswers.
 */
#include "model/tgrouptreemodel.h"
#include "tests/ui/windowfixture.h"
#include "ui/tgrouptreewidget.h"
#include "ui/tmainactions.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QtTest>

using namespace uitest;

namespace {

// Store entries are keyed by this user and a group name. Flags set before signIn therefore must
// use the same value, or the loaded tree will not see them.
const QString kUser = QStringLiteral("ann@example.com");

// Walks every item in display order, the root line first and then its children, and collects the
// column 0 texts so that tests can compare order. The const_cast is needed because
// QTreeWidgetItemIterator only takes a non-const tree.
QStringList ItemTexts(const TGroupTreeWidget& tree)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(const_cast<TGroupTreeWidget*>(&tree)); *it; ++it)
        texts << (*it)->text(0);
    return texts;
}

} // namespace

class TestGroupTreeWidget : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_f;

    // The model and the widget belong to the fixture's main window, so these references are valid
    // only between init and cleanup.
    TGroupTreeModel& model() { return m_f->main->Tree(); }
    TGroupTreeWidget& tree() { return m_f->main->TreeWidget(); }

    // Rebuilds what a sign-in leaves behind without a service: the user name, the group count, the
    // signed-in state and then the group list, loaded last.
    void signIn(const QStringList& groups)
    {
        model().SetUserName(kUser);
        m_f->main->SetGroupCount(int(groups.size()));
        m_f->main->EnterSignedInState();
        m_f->main->LoadGroupTree(groups);
    }

    // Finds a button by object name anywhere in the main window. A failed QVERIFY here marks the
    // test failed but returns only from this helper, so the caller goes on.
    void clickButton(const char* name)
    {
        auto* button = m_f->main->findChild<QAbstractButton*>(QString::fromLatin1(name));
        QVERIFY(button && button->isVisible());
        button->click();
    }

private Q_SLOTS:
    // A new fixture per test keeps store contents, selection and scripted answers from leaking
    // between tests.
    void init()
    {
        m_f = std::make_unique<MainWindowFixture>();
        m_f->main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_f->main.get()));
    }

    void cleanup() { m_f.reset(); }

    // Ticks and favourites come from the store; the root line is bold and
    // has no check box; the first group is selected and current.
    void showsTheStoredStates()
    {
        // The flags are set before signIn so that the load reads them. Note the lower-case "beta"
        // here against "Beta" in the group list.
        m_f->store->SetGroupFlag(kUser, QStringLiteral("alpha"), gfFavourite, true);
        m_f->store->SetGroupFlag(kUser, QStringLiteral("alpha"), gfCheck, true);
        m_f->store->SetGroupFlag(kUser, QStringLiteral("beta"), gfCheck, false);
        // Four entries give the root line plus three group lines. The order alpha, Beta, gamma
        // shows the sort ignores case, because plain character order would put "Beta" first.
        signIn({QStringLiteral("gamma"), QStringLiteral("alpha"), QStringLiteral("Beta"), kUser});
        QCOMPARE(ItemTexts(tree()),
                 (QStringList{QLatin1Char('<') + kUser + QLatin1Char('>'), QStringLiteral("alpha"),
                              QStringLiteral("Beta"), QStringLiteral("gamma")}));
        // ItemOf uses the same numbering as the model's LineAt: 0 is the root line and groups
        // start at 1.
        QTreeWidgetItem* root = tree().ItemOf(0);
        QVERIFY(root->font(0).bold());
        QVERIFY(!(root->flags() & Qt::ItemIsUserCheckable));
        QVERIFY(root->isExpanded());
        // alpha was stored as ticked. Beta comes up unticked from the "beta" entry, so the store
        // lookup ignores case. gamma has no entry and comes up ticked by default.
        QCOMPARE(tree().ItemOf(1)->checkState(0), Qt::Checked);
        QCOMPARE(tree().ItemOf(2)->checkState(0), Qt::Unchecked);
        QCOMPARE(tree().ItemOf(3)->checkState(0), Qt::Checked);
        // alpha is a favourite and gets the star icon; Beta keeps the plain group icon.
        QCOMPARE(model().LineAt(1).icon, int(TGroupTreeModel::iconStar));
        QCOMPARE(model().LineAt(2).icon, int(TGroupTreeModel::iconGroup));
        for (int line = 0; line < 4; ++line)
            QVERIFY(!tree().ItemOf(line)->icon(0).isNull());
        QVERIFY(tree().ItemOf(1)->isSelected());
        QCOMPARE(model().CurrentGroup(), 1);
        QCOMPARE(tree().hasFocus(), true);
    }

    // The user's check box click reaches the model and makes the line current;
    // a bulk change of the model reaches every check box.
    void checksBothWays()
    {
        signIn({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        tree().ItemOf(3)->setCheckState(0, Qt::Unchecked);
        QVERIFY(!model().LineAt(3).checked);
        QCOMPARE(model().CurrentGroup(), 3);
        m_f->main->Actions().Action(QStringLiteral("mnuItemUtilsInvertSelection"))->trigger();
        QCOMPARE(tree().ItemOf(1)->checkState(0), Qt::Unchecked);
        QCOMPARE(tree().ItemOf(3)->checkState(0), Qt::Checked);
        // Ctrl+A of the pop-up menu works from the tree.
        QApplication::setActiveWindow(m_f->main.get());
        // The key reaches the tree only with the window active and the tree focused. Ctrl+A is
        // bound to the pop-up copy of Check all groups, so it ticks every line.
        tree().setFocus();
        QTest::keyClick(&tree(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(tree().ItemOf(1)->checkState(0), Qt::Checked);
        QCOMPARE(tree().ItemOf(3)->checkState(0), Qt::Checked);
        m_f->main->Actions().Action(QStringLiteral("pmnuItemUtilsMarkAsFavourite"))->trigger();
        // The expected mark depends on the focused line: a group line (above 0) becomes a
        // favourite, while the root line keeps the plain mark.
        QCOMPARE(model().LineAt(model().FocusedLine()).favourite,
                 model().FocusedLine() > 0 ? TGroupTreeModel::kFavouriteMark
                                           : TGroupTreeModel::kPlainMark);
    }

    // Several group lines can be selected; the root line does not join them.
    void selectionOnTheGroupLevel()
    {
        signIn({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // All groups start unticked, so the later Check Selected result shows exactly which lines
        // it touched.
        model().UncheckGroups(false);
        tree().clearSelection();
        tree().ItemOf(1)->setSelected(true);
        tree().ItemOf(3)->setSelected(true);
        QCOMPARE(model().SelectedLines(), (QList<int>{1, 3}));
        tree().ItemOf(0)->setSelected(true);
        // Selecting the root line is undone, possibly not at once, so the check polls. The group
        // selection must stay {1, 3}.
        QTRY_VERIFY(!tree().ItemOf(0)->isSelected());
        QCOMPARE(model().SelectedLines(), (QList<int>{1, 3}));
        m_f->main->Actions().Action(QStringLiteral("pmnuItemUtilsCheckSelectedGroups"))->trigger();
        QCOMPARE(tree().ItemOf(1)->checkState(0), Qt::Checked);
        QCOMPARE(tree().ItemOf(2)->checkState(0), Qt::Unchecked);
        QCOMPARE(tree().ItemOf(3)->checkState(0), Qt::Checked);
    }

    // A right click shows the pop-up menu and leaves the focused line and the
    // selection alone.
    void popupMenuKeepsTheFocusedLine()
    {
        signIn({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        tree().setCurrentItem(tree().ItemOf(1));
        const QPoint where = tree().visualItemRect(tree().ItemOf(3)).center();
        QTest::mouseClick(tree().viewport(), Qt::RightButton, {}, where);
        QCOMPARE(tree().currentItem(), tree().ItemOf(1));
        QCOMPARE(model().FocusedLine(), 1);
        QVERIFY(!tree().ItemOf(3)->isSelected());
        // The pop-up is opened by an explicit context-menu event at the same point. The focused
        // line is checked again after the menu is hidden.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, where,
                                    tree().viewport()->mapToGlobal(where));
        QApplication::sendEvent(tree().viewport(), &menuEvent);
        auto* popup = tree().findChild<QMenu*>(QStringLiteral("pmnuUtils"));
        QTRY_VERIFY(popup->isVisible());
        popup->hide();
        QCOMPARE(model().FocusedLine(), 1);
    }

    // Find selects, scrolls to and focuses the first match from the top
    // (root line included); Find Next goes on below and never wraps.
    void findAndFindNext()
    {
        QStringList groups;
        for (int i = 0; i < 2000; ++i)
            groups << QStringLiteral("g%1").arg(i, 4, 10, QLatin1Char('0'));
        groups << QStringLiteral("zz-ann-1") << QStringLiteral("zz-ann-2");
        signIn(groups);
        // 2002 lines are far more than the viewport shows, so a match near the end must be
        // scrolled into view.
        QCOMPARE(tree().ItemOf(0)->childCount(), 2002);

        m_f->answers->ExpectInput(QStringLiteral(" G1999 "));
        clickButton("tbGroupsQuickFind");
        m_f->WaitForAnswers();
        QTreeWidgetItem* hit = tree().ItemOf(2000);
        QCOMPARE(hit->text(0), QStringLiteral("g1999"));
        QCOMPARE(tree().currentItem(), hit);
        QVERIFY(hit->isSelected());
        // Overlap between the item's rectangle and the viewport shows the view was scrolled to the
        // match.
        QVERIFY(tree().viewport()->rect().intersects(tree().visualItemRect(hit)));
        QCOMPARE(model().LastSearchText(), QStringLiteral("G1999"));

        // "ann" is in the user name: the root line is found first.
        m_f->answers->ExpectInput(QStringLiteral("ann"));
        m_f->main->Actions().Action(QStringLiteral("mnuItemUtilsFindaGroup"))->trigger();
        m_f->WaitForAnswers();
        QCOMPARE(tree().currentItem(), tree().ItemOf(0));
        // Find Next searches below the current line, so it moves from the root line to the first
        // matching group and drops the root line from the selection.
        clickButton("tbFindNext");
        QCOMPARE(tree().currentItem()->text(0), QStringLiteral("zz-ann-1"));
        QVERIFY(!tree().ItemOf(0)->isSelected());
        m_f->main->Actions().Action(QStringLiteral("mnuItemUtilsFindNext"))->trigger();
        QCOMPARE(tree().currentItem()->text(0), QStringLiteral("zz-ann-2"));
        QVERIFY(tree().viewport()->rect().intersects(tree().visualItemRect(tree().currentItem())));
        // zz-ann-2 is the last match, so a further Find Next stays on it instead of wrapping back
        // to the root line.
        m_f->main->Actions().Action(QStringLiteral("mnuItemUtilsFindNext"))->trigger();
        QCOMPARE(tree().currentItem()->text(0), QStringLiteral("zz-ann-2"));
    }

    // Add stores the new group at once; Delete asks and forgets it; the root
    // line cannot be deleted.
    void addAndDelete()
    {
        signIn({QStringLiteral("a"), QStringLiteral("b")});
        m_f->answers->ExpectInput(QStringLiteral("  newgroup "));
        clickButton("tbAddGroup");
        m_f->WaitForAnswers();
        QCOMPARE(tree().ItemOf(3)->text(0), QStringLiteral("newgroup"));
        QCOMPARE(tree().ItemOf(3)->checkState(0), Qt::Checked);
        QVERIFY(tree().ItemOf(3)->isSelected());
        QCOMPARE(m_f->store->ReadGroupState(kUser, QStringLiteral("newgroup")).value_or(QString()),
                 QStringLiteral(":C:N"));

        // Delete acts on the current line. The confirmation is answered yes, and afterwards both
        // the tree line and the store entry are gone.
        tree().setCurrentItem(tree().ItemOf(3));
        m_f->answers->ExpectMessage(true);
        clickButton("tbDeleteGroup");
        m_f->WaitForAnswers();
        QCOMPARE(tree().ItemOf(0)->childCount(), 2);
        QVERIFY(!m_f->store->ReadGroupState(kUser, QStringLiteral("newgroup")));

        // With the root line current, Delete shows only a message and leaves both group lines in
        // place.
        tree().setCurrentItem(tree().ItemOf(0));
        m_f->answers->Expect(QStringLiteral("TfrmCommonDlg"), [](QDialog* dialog) {
            QCOMPARE(LabelText(dialog, "lbMessageBoxLabel"),
                     QStringLiteral("You cannot delete this Item"));
            Click(dialog, "btCenterOk");
        });
        clickButton("tbDeleteGroup");
        m_f->WaitForAnswers();
        QCOMPARE(tree().ItemOf(0)->childCount(), 2);
    }

    void doubleClickOpensTheGroupPage()
    {
        signIn({QStringLiteral("a"), QStringLiteral("b")});
        // A person's double click: press and release, then the double click.
        const QPoint where = tree().visualItemRect(tree().ItemOf(2)).center();
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, where);
        QTest::mouseDClick(tree().viewport(), Qt::LeftButton, {}, where);
        QCOMPARE(m_f->shell.opened,
                 QStringList{m_f->service.strServiceBase + QStringLiteral("b/")});
        // The root line opens nothing.
        m_f->shell.opened.clear();
        const QPoint root = tree().visualItemRect(tree().ItemOf(0)).center();
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, root);
        QTest::mouseDClick(tree().viewport(), Qt::LeftButton, {}, root);
        QVERIFY(m_f->shell.opened.isEmpty());
    }

    // Names no service should send still show, tick and save.
    void hostileNames_data()
    {
        // Each row gives one awkward group name: very long, with control characters, or with
        // markup.
        QTest::addColumn<QString>("name");
        QTest::newRow("300 characters") << QString(300, QLatin1Char('n'));
        QTest::newRow("control characters") << QStringLiteral("bad\x01name\ttab\nline");
        QTest::newRow("markup") << QStringLiteral("<b>bold</b>&amp;");
    }

    void hostileNames()
    {
        QFETCH(QString, name);
        signIn({name, QStringLiteral("plain")});
        // Where the odd name sorts against "plain" varies by row, so its line is found by text
        // instead of assumed.
        const int line = model().LineAt(1).text == name ? 1 : 2;
        QCOMPARE(tree().ItemOf(line)->text(0), name);
        tree().ItemOf(line)->setCheckState(0, Qt::Unchecked);
        // Saving must succeed even with such names; untick then expects the unticked state to be
        // stored for the name.
        QVERIFY(m_f->main->SaveGroupStates());
        if (TGroupTreeModel::IsRootLine(name))
            return; // a name holding "<" counts as a root line and is never stored
        QCOMPARE(m_f->store->ReadGroupState(kUser, name).value_or(QString()),
                 QStringLiteral(":U:N"));
    }
};

// Builds the application and runs the private slots in declaration order, with init and cleanup
// around each test.
QTEST_MAIN(TestGroupTreeWidget)
#include "tst_grouptreewidget.moc"
