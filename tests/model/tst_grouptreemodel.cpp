#include "core/ishell.h"
#include "model/tgrouptreemodel.h"
#include "session/tprofilestore.h"
#include "session/tregistrystore.h"
#include "tests/support/sandbox.h"
#include "tests/support/scriptedprompts.h"

#include "tests/support/recordingshell.h"
#include <QSignalSpy>

#include <QtTest>

namespace {

using testsupport::RecordingShell;

const QString kUser = QStringLiteral("me@x.test");
// Base of the group page addresses; openGroupPage expects a group's page at this base plus the
// name and a slash.
const QString kBase = QStringLiteral("http://groups.example.test/");

// A tree over a fresh store, signed in as kUser.
struct Tree
{
    // Each Tree gets a fresh folder, so no stored state leaks between tests. Members are built in
    // declaration order, registry first, because each later member is constructed from an earlier
    // one.
    TRegistryStore registry{testsupport::FreshFolder(QStringLiteral("tree")) +
                            QStringLiteral("/profiles.sqlite")};
    TProfileStore store{registry};
    testsupport::ScriptedPrompts prompts;
    RecordingShell shell;
    TGroupTreeModel model{store, prompts, shell, kBase};

    // Signs in first, so loaded names and stored states belong to kUser.
    explicit Tree(const QStringList& groups = {})
    {
        model.SetUserName(kUser);
        if (!groups.isEmpty())
            model.LoadGroupTree(groups);
    }

    QStringList texts() const
    {
        QStringList result;
        for (const auto& line : model.Lines())
            result << line.text;
        return result;
    }

    QList<bool> checks() const
    {
        QList<bool> result;
        for (const auto& line : model.Lines())
            result << line.checked;
        return result;
    }

    // Writes a raw state string under the user's profile key, bypassing the model, as an earlier
    // session might have saved it.
    void setStored(const QString& group, const QString& state)
    {
        registry.WriteValue(TProfileStore::ProfilesKey() + QLatin1Char('\\') + kUser, group,
                            TRegValue::String(state));
    }
};

} // namespace

class TestGroupTreeModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithLoginHint()
    {
        Tree tree;
        // Before any load, the tree holds only the hint, at index 0 and counted as the root, and
        // no group is current.
        QCOMPARE(tree.texts(), QStringList{QStringLiteral(
                                   "<Click the \"Login Button\" to begin the Login Process>")});
        QVERIFY(tree.model.IsRootLine(0));
        QCOMPARE(tree.model.CurrentGroup(), -1);
    }

    void loadGroupTree()
    {
        Tree tree;
        // beta is stored as unticked (U) and favourite (F) before loading.
        tree.setStored(QStringLiteral("beta"), QStringLiteral(":U:F"));
        // Unsorted, mixed in case, and including the user's own name in capitals.
        tree.model.LoadGroupTree({QStringLiteral("gamma"), QStringLiteral("beta"),
                                  QStringLiteral("ME@X.TEST"), QStringLiteral("Alpha")});
        // Sorted without regard to case; the user's name is dropped from the groups and shown as
        // the root line in angle brackets.
        QCOMPARE(tree.texts(),
                 (QStringList{QLatin1Char('<') + kUser + QLatin1Char('>'), QStringLiteral("Alpha"),
                              QStringLiteral("beta"), QStringLiteral("gamma")}));
        const auto& root = tree.model.LineAt(0);
        QVERIFY(root.bold && !root.hasCheckBox);
        QCOMPARE(root.icon, int(TGroupTreeModel::iconPerson));
        // The root has no tick; Alpha and gamma have nothing stored and load ticked, while beta
        // loads unticked from its stored state.
        QCOMPARE(tree.checks(), (QList<bool>{false, true, false, true}));
        QCOMPARE(tree.model.LineAt(2).favourite, TGroupTreeModel::kFavouriteMark);
        QCOMPARE(tree.model.LineAt(2).icon, int(TGroupTreeModel::iconStar));
        QCOMPARE(tree.model.LineAt(1).icon, int(TGroupTreeModel::iconGroup));
        // More than one name: the first group line is selected and current.
        QCOMPARE(tree.model.SelectedLines(), QList<int>{1});
        QCOMPARE(tree.model.CurrentGroupName(), QStringLiteral("Alpha"));

        // With a single name, nothing is selected and no group is current.
        tree.model.LoadGroupTree({QStringLiteral("solo")});
        QVERIFY(tree.model.SelectedLines().isEmpty());
        QCOMPARE(tree.model.CurrentGroup(), -1);
    }

    void stateTexts_data()
    {
        QTest::addColumn<QString>("state"); // "-": nothing stored
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("favourite");
        // As these rows show, u:n and f load unticked and nothing stored loads ticked, while an F
        // of either case marks a favourite.
        QTest::newRow("lower-case u:n") << "u:n" << false << false;
        QTest::newRow("only f") << "f" << false << true;
        QTest::newRow("absent") << "-" << true << false;
        QTest::newRow("written by flags") << ":C:F" << true << true;
    }

    void stateTexts()
    {
        QFETCH(QString, state);
        QFETCH(bool, checked);
        QFETCH(bool, favourite);
        Tree tree;
        // "-" stands for no stored state, so nothing is written.
        if (state != QLatin1String("-"))
            tree.setStored(QStringLiteral("g"), state);
        tree.model.LoadGroupTree({QStringLiteral("g")});
        QCOMPARE(tree.model.LineAt(1).checked, checked);
        QCOMPARE(tree.model.LineAt(1).favourite == TGroupTreeModel::kFavouriteMark, favourite);
    }

    void findAndFindNext()
    {
        Tree tree({QStringLiteral("xeno"), QStringLiteral("alpha"), QStringLiteral("box")});
        // The answer is trimmed to X, and the match ignores case.
        tree.prompts.QueueInputAnswer(QStringLiteral("  X "));
        tree.model.FindGroup();
        // The user name holds an "x": the root line is the first hit.
        QCOMPARE(tree.model.FocusedLine(), 0);
        QCOMPARE(tree.model.LastSearchText(), QStringLiteral("X"));
        QCOMPARE(tree.model.SelectedLines(), (QList<int>{0, 1}));
        QCOMPARE(tree.model.CurrentGroup(), 1);

        tree.model.FindNext();
        // The search goes on from the focus to box, which holds an x, and the root drops out of
        // the selection as the focus leaves it.
        QCOMPARE(tree.model.FocusedLine(), 2); // box
        QCOMPARE(tree.model.SelectedLines(), (QList<int>{1, 2}));
        tree.model.FindNext();
        QCOMPARE(tree.model.FocusedLine(), 3); // xeno
        tree.model.FindNext();
        // After the last hit, FindNext keeps the focus and does not start again at the top.
        QCOMPARE(tree.model.FocusedLine(), 3); // no wrap back to the root
        QCOMPARE(tree.model.SelectedLines(), (QList<int>{1, 3}));

        // An empty answer leaves the last search text; a cancel changes nothing.
        tree.prompts.QueueInputAnswer(QStringLiteral("   "));
        // Blank after trimming, so it counts as no answer, like the cancel below.
        tree.model.FindGroup();
        tree.prompts.QueueInputAnswer(std::nullopt);
        tree.model.FindGroup();
        QCOMPARE(tree.model.LastSearchText(), QStringLiteral("X"));
        // The next prompt proposes the last search text.
        QCOMPARE(tree.prompts.Inputs().last().proposal, QStringLiteral("X"));
        QVERIFY(tree.prompts.Messages().isEmpty());
        QVERIFY(tree.prompts.Unexpected().isEmpty());
    }

    void findNextWithoutSearchTextAsks()
    {
        Tree tree({QStringLiteral("alpha"), QStringLiteral("beta")});
        QSignalSpy focus(&tree.model, &TGroupTreeModel::FocusRequested);
        tree.prompts.QueueInputAnswer(QStringLiteral("bet"));
        tree.model.FindNext();
        QCOMPARE(tree.prompts.Inputs().size(), 1);
        QCOMPARE(tree.prompts.Inputs()[0].caption, QStringLiteral("Find a Group name"));
        QCOMPARE(tree.model.FocusedLine(), 2);
        // FocusRequested asks the view to move to the hit.
        QVERIFY(focus.count() >= 1);
    }

    void checkByPrefix()
    {
        Tree tree({QStringLiteral("Abc"), QStringLiteral("abx"), QStringLiteral("xab"),
                   QStringLiteral("zz")});
        tree.model.ItemChecked(1, false); // Abc not ticked, abx ticked already
        // A prefix match, trimmed and ignoring case: Abc and abx match and xab does not; the count
        // includes abx even though it was already ticked.
        tree.prompts.QueueInputAnswer(QStringLiteral(" ab "));
        tree.model.PromptCheckGroupsStartingWith();
        QCOMPARE(tree.checks(), (QList<bool>{false, true, true, true, true}));
        tree.prompts.QueueInputAnswer(QStringLiteral("AB"));
        // Unticks the same two lines and reports both.
        tree.model.PromptUncheckGroupsStartingWith();
        QCOMPARE(tree.checks(), (QList<bool>{false, false, false, true, true}));
        // An answer with no match gives an error message, and a blank answer gives none, hence
        // three messages.
        tree.prompts.QueueInputAnswer(QStringLiteral("nothing"));
        tree.model.PromptCheckGroupsStartingWith();
        tree.prompts.QueueInputAnswer(QStringLiteral("  "));
        tree.model.PromptCheckGroupsStartingWith();

        const auto& messages = tree.prompts.Messages();
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[0].text, QStringLiteral("2 groups are selected"));
        QCOMPARE(messages[0].kind, IPrompts::mkInformation);
        QCOMPARE(messages[1].text, QStringLiteral("2 groups are unselected."));
        QCOMPARE(messages[2].text, QStringLiteral("No Groups available"));
        QCOMPARE(messages[2].kind, IPrompts::mkError);
        QCOMPARE(tree.prompts.Inputs()[0].caption, QStringLiteral("Partial Group Name"));
        QCOMPARE(tree.prompts.Inputs()[0].prompt, QStringLiteral("Enter the Start Text"));
    }

    void bulkChecksPassTheRoot()
    {
        Tree tree({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        tree.model.MarkFavourite(2);
        // With true, only favourites are unticked: b loses its tick, and a and c keep theirs.
        tree.model.UncheckGroups(true);
        QCOMPARE(tree.checks(), (QList<bool>{false, true, false, true}));
        // Inverting flips the group lines only; the root stays unticked.
        tree.model.InvertChecks();
        QCOMPARE(tree.checks(), (QList<bool>{false, false, true, false}));
        // With false, every group is ticked.
        tree.model.CheckGroups(false);
        QCOMPARE(tree.checks(), (QList<bool>{false, true, true, true}));
        tree.model.ItemSelectedChange(0, true);
        // Selects the root and c; together with a, selected since loading, three lines are
        // selected.
        tree.model.ItemSelectedChange(3, true);
        tree.model.UncheckSelectedGroups(); // line 1 is selected since loading
        // Unticks a and c; the selected root has no tick to change.
        QCOMPARE(tree.checks(), (QList<bool>{false, false, true, false}));
        tree.model.CheckSelectedGroups();
        QCOMPARE(tree.checks(), (QList<bool>{false, true, true, true}));
        // Ticking and unticking leave the selection as it was.
        QCOMPARE(tree.model.SelectedLines(), (QList<int>{0, 1, 3}));
    }

    void favouritesChangeOnlyWhenThereIsSomethingToChange()
    {
        Tree tree({QStringLiteral("a"), QStringLiteral("b")});
        tree.model.MarkFavourite(1);
        QSignalSpy changed(&tree.model, &TGroupTreeModel::LineChanged);
        tree.model.MarkFavourite(0);
        tree.model.MarkFavourite(1);
        tree.model.UnmarkFavourite(2);
        tree.model.UnmarkFavourite(0);
        tree.model.MarkFavourite(7);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(tree.model.LineAt(1).icon, int(TGroupTreeModel::iconStar));
        // Unmarking restores the plain mark and the group icon.
        tree.model.UnmarkFavourite(1);
        QCOMPARE(tree.model.LineAt(1).favourite, TGroupTreeModel::kPlainMark);
        QCOMPARE(tree.model.LineAt(1).icon, int(TGroupTreeModel::iconGroup));
    }

    void rootOnlyTree()
    {
        Tree tree;
        // An empty list leaves only the root line.
        tree.model.LoadGroupTree({});
        tree.model.CheckGroups(false);
        tree.model.InvertChecks();
        tree.model.MarkFavourite(0);
        QCOMPARE(tree.model.LineAt(0).checked, false);
        QCOMPARE(tree.model.LineAt(0).favourite, TGroupTreeModel::kPlainMark);

        // Nothing is focused yet, so the prompt asks for a selection first.
        tree.model.DeleteGroup();
        tree.model.SetFocusedLine(0);
        // The root cannot be deleted, and both attempts leave the single line.
        tree.model.DeleteGroup();
        const auto& messages = tree.prompts.Messages();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].text,
                 QStringLiteral("Please select an item before trying to delete it."));
        QCOMPARE(messages[1].text, QStringLiteral("You cannot delete this Item"));
        QCOMPARE(tree.model.LineCount(), 1);
    }

    void addedDuplicateIsSavedUnderOneName()
    {
        Tree tree({QStringLiteral("tea"), QStringLiteral("cake")});
        // The trimmed answer equals an existing name, yet AddGroup adds a second line.
        tree.prompts.QueueInputAnswer(QStringLiteral(" tea "));
        tree.model.AddGroup();
        QCOMPARE(tree.texts().mid(1), (QStringList{QStringLiteral("cake"), QStringLiteral("tea"),
                                                   QStringLiteral("tea")}));
        // The new line is ticked, selected and current, and its state is written at once.
        QVERIFY(tree.model.LineAt(3).checked && tree.model.LineAt(3).selected);
        QCOMPARE(tree.model.CurrentGroup(), 3);
        QCOMPARE(tree.store.ReadGroupState(kUser, QStringLiteral("tea")), QStringLiteral(":C:N"));

        // Saving caches each name once, even though two lines carry tea.
        tree.model.MarkFavourite(2);
        QVERIFY(tree.model.SaveGroupStates());
        QCOMPARE(tree.store.ReadCachedGroupNames(kUser),
                 (QStringList{QStringLiteral("cake"), QStringLiteral("tea")}));
        // Saving reports its progress through the prompts in this order.
        QCOMPARE(tree.prompts.ProgressLog(),
                 (QStringList{QStringLiteral("status:Saving My Groups ..."),
                              QStringLiteral("show:Caching.."), QStringLiteral("reset")}));
    }

    void saveGroupStatesStoresTicksAndMarks()
    {
        Tree tree({QStringLiteral("a"), QStringLiteral("b")});
        // Unticks a; b stays ticked and becomes a favourite.
        tree.model.ItemChecked(1, false);
        tree.model.MarkFavourite(2);
        tree.model.SaveGroupStates();
        // A state is written as :C or :U for the tick, then :F or :N for the mark.
        QCOMPARE(tree.store.ReadGroupState(kUser, QStringLiteral("a")), QStringLiteral(":U:N"));
        QCOMPARE(tree.store.ReadGroupState(kUser, QStringLiteral("b")), QStringLiteral(":C:F"));

        // Nothing to save: no lines, or nobody signed in.
        tree.prompts.Clear();
        tree.model.ClearGroupTree();
        QVERIFY(tree.model.SaveGroupStates());
        QVERIFY(tree.prompts.ProgressLog().isEmpty());
    }

    void deleteGroup()
    {
        Tree tree({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // Saving first gives b a stored state, so the test can see that deleting removes it.
        tree.model.SaveGroupStates();
        tree.model.SetFocusedLine(2);
        tree.model.ItemSelectedChange(2, true);
        // Refusing the confirmation keeps all four lines.
        tree.prompts.QueueMessageAnswer(false);
        tree.model.DeleteGroup();
        QCOMPARE(tree.model.LineCount(), 4);

        tree.prompts.QueueMessageAnswer(true);
        tree.model.DeleteGroup();
        QCOMPARE(tree.texts().mid(1), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        QCOMPARE(tree.prompts.Messages().last().text,
                 QStringLiteral("Do you want to delete the selected item ?"));
        QCOMPARE(tree.prompts.Messages().last().kind, IPrompts::mkConfirmation);
        // The stored state of b is removed with its line, and both focus and current group are
        // reset.
        QVERIFY(!tree.store.ReadGroupState(kUser, QStringLiteral("b")));
        QCOMPARE(tree.model.CurrentGroup(), -1);
        QCOMPARE(tree.model.FocusedLine(), -1);
    }

    void currentGroupFollowsTheUser()
    {
        Tree tree({QStringLiteral("a"), QStringLiteral("b")});
        // A tick set by the user makes that line current.
        tree.model.ItemChecked(2, false);
        QCOMPARE(tree.model.CurrentGroup(), 2);
        tree.model.ItemSelectedChange(1, false); // losing the selection makes current too
        QCOMPARE(tree.model.CurrentGroup(), 1);
        // Selecting the root does not make it current.
        tree.model.ItemSelectedChange(0, true);
        QCOMPARE(tree.model.CurrentGroup(), 1);
        // Ticks set by the program leave the current group alone.
        tree.model.CheckGroupsStartingWith(QStringLiteral("b"));
        QCOMPARE(tree.model.CurrentGroup(), 1);
        // Clearing removes the root line too.
        tree.model.ClearGroupTree();
        QCOMPARE(tree.model.CurrentGroup(), -1);
        QCOMPARE(tree.model.LineCount(), 0);
    }

    void openGroupPage()
    {
        Tree tree({QStringLiteral("a"), QStringLiteral("b")});
        tree.model.SetFocusedLine(0);
        // On the root line, neither way opens anything.
        tree.model.OpenGroupInBrowser();
        tree.model.DblClick();
        QVERIFY(tree.shell.opened.isEmpty());
        tree.model.SetFocusedLine(2);
        tree.model.DblClick();
        tree.model.OpenGroupInBrowser();
        QCOMPARE(tree.shell.opened,
                 (QStringList{kBase + QStringLiteral("b/"), kBase + QStringLiteral("b/")}));
    }
};

// A GUI-less test main, since the model needs no widgets.
QTEST_GUILESS_MAIN(TestGroupTreeModel)
#include "tst_grouptreemodel.moc"
