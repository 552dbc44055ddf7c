/*
 * Keeps the group tree as Line records in m_lines, with the focused line, the current group and
 * the last search kept beside them. The widget's events arrive through ItemSelectedChange,
 * ItemChecked, SetFocusedLine and DblClick, and each change goes back out as a signal, from
 * LineChanged for one line up to LinesReset for all of them. LoadGroupTree builds the lines from
 * names and the store's saved states, and SaveGroupState and SaveGroupStates write the tick and
 * favourite flags back. Find and Find Next share m_lastSearch and m_focused.
 */
#include "model/tgrouptreemodel.h"

#include "core/iprompts.h"
#include "core/ishell.h"
#include "core/textutil.h"
#include "core/translate.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// State for a group the store knows nothing of: it holds C but no F, so ApplyState makes a new
// group ticked and plain.
const QString kFreshState = QStringLiteral("C:N");

// The root line is bold, has the person icon and no check box, and its text holds "<" so
// IsRootLine recognises it.
TGroupTreeModel::Line RootLine(const QString& text)
{
    TGroupTreeModel::Line line;
    line.text = text;
    line.icon = TGroupTreeModel::iconPerson;
    line.hasCheckBox = false;
    line.bold = true;
    return line;
}

} // namespace

TGroupTreeModel::TGroupTreeModel(IGroupStateStore& store, IPrompts& prompts, IShell& shell,
                                 const QString& serviceBase, QObject* parent)
    : QObject(parent), m_store(store), m_prompts(prompts), m_shell(shell),
      m_serviceBase(serviceBase)
{
    m_lines.append(RootLine(LoginHint()));
}

QString TGroupTreeModel::LoginHint()
{
    return Tr("<Click the \"Login Button\" to begin the Login Process>");
}

bool TGroupTreeModel::IsRootLine(const QString& text)
{
    // Any "<" in the text counts, not only a leading one.
    return text.contains(QLatin1Char('<'));
}

bool TGroupTreeModel::IsRootLine(int line) const
{
    return line >= 0 && line < LineCount() && IsRootLine(m_lines[line].text);
}

bool TGroupTreeModel::IsGroupLine(int line) const
{
    return line >= 0 && line < LineCount() && !IsRootLine(m_lines[line].text);
}

QList<int> TGroupTreeModel::SelectedLines() const
{
    QList<int> selected;
    for (int i = 0; i < LineCount(); ++i) {
        if (m_lines[i].selected)
            selected << i;
    }
    return selected;
}

QString TGroupTreeModel::CurrentGroupName() const
{
    // A current value of -1 gives an empty name.
    return m_current >= 0 ? m_lines[m_current].text : QString();
}

// Selecting from the program raises the same event as the user's selection.
void TGroupTreeModel::SetSelected(int line, bool selected)
{
    if (line < 0 || line >= LineCount())
        return;
    // The signal fires only on a real change, but ItemSelectedChange runs every time, so the
    // current group follows even a repeated selection.
    if (m_lines[line].selected != selected) {
        m_lines[line].selected = selected;
        Q_EMIT SelectionChanged(line, selected);
    }
    ItemSelectedChange(line, selected);
}

void TGroupTreeModel::SetCurrent(int line)
{
    if (m_current == line)
        return;
    m_current = line;
    Q_EMIT CurrentGroupChanged(line);
}

void TGroupTreeModel::ItemSelectedChange(int line, bool selected)
{
    if (line < 0 || line >= LineCount())
        return;
    m_lines[line].selected = selected;
    // A line whose selection was just removed becomes current as well.
    if (!IsRootLine(line))
        SetCurrent(line);
}

void TGroupTreeModel::ItemChecked(int line, bool checked)
{
    // Only group lines take a tick; the root line and out-of-range indices are ignored.
    if (!IsGroupLine(line))
        return;
    SetChecked(line, checked);
    SetCurrent(line);
}

void TGroupTreeModel::SetFocusedLine(int line)
{
    // -1 is accepted and means no focused line; an unchanged value raises no signal.
    if (line < -1 || line >= LineCount() || m_focused == line)
        return;
    m_focused = line;
    Q_EMIT FocusedLineChanged(line);
}

void TGroupTreeModel::SetChecked(int line, bool checked)
{
    // There is no range check here; callers pass a group line or the line just appended.
    if (m_lines[line].checked == checked)
        return;
    m_lines[line].checked = checked;
    Q_EMIT LineChanged(line);
}

void TGroupTreeModel::ApplyState(Line& line, const QString& state) const
{
    // Marks are read as letters anywhere in the state text, so "C:N" gives a ticked, plain group.
    line.checked = ContainsText(state, QStringLiteral("C"));
    line.favourite = ContainsText(state, QStringLiteral("F")) ? kFavouriteMark : kPlainMark;
}

void TGroupTreeModel::ApplyGroupState(int line, const QString& state)
{
    if (line < 0 || line >= LineCount())
        return;
    ApplyState(m_lines[line], state);
    Q_EMIT LineChanged(line);
}

void TGroupTreeModel::LoadGroupTree(const QStringList& names)
{
    // Focus and current are cleared before the new lines are added so no index points into the old
    // list; SetCurrent(-1) signals only if a group was current.
    m_lines.clear();
    m_focused = -1;
    SetCurrent(-1);
    m_lines.append(RootLine(QLatin1Char('<') + m_userName + QLatin1Char('>')));

    QStringList sorted = names;
    // Case-insensitive and stable, so names that differ only in case keep their given order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString& name : std::as_const(sorted)) {
        // The user's own name is already the root line.
        if (SameText(name, m_userName))
            continue;
        Line line;
        line.text = name;
        ApplyState(line, m_store.ReadGroupState(m_userName, name).value_or(kFreshState));
        // The icon follows the favourite mark read from the store.
        line.icon = line.favourite == kFavouriteMark ? iconStar : iconGroup;
        m_lines.append(line);
    }
    Q_EMIT LinesReset();
    if (names.size() > 1)
        SetSelected(1, true);
}

void TGroupTreeModel::SaveGroupState(int line)
{
    if (line < 0 || line >= LineCount())
        return;
    const Line& l = m_lines[line];
    // Empty and root lines have no store entry.
    if (l.text.isEmpty() || IsRootLine(l.text))
        return;
    m_store.SetGroupFlag(m_userName, l.text, gfCheck, l.checked);
    m_store.SetGroupFlag(m_userName, l.text, gfFavourite, l.favourite == kFavouriteMark);
}

bool TGroupTreeModel::SaveGroupStates()
{
    // Nothing is saved before sign-in; every path returns true.
    if (m_lines.isEmpty() || m_userName.isEmpty())
        return true;
    m_prompts.SetProgressStatus(Tr("Saving My Groups ..."));
    m_prompts.ShowProgress(Tr("Caching.."));
    // Pending events run between lines; the small progress window keeps the
    // user away from the tree meanwhile, yet the bound is read afresh.
    for (int i = 0; i < LineCount(); ++i) {
        QCoreApplication::processEvents();
        // Here only a leading "<" marks the root, whereas IsRootLine looks for "<" anywhere.
        if (i < LineCount() && !StartsText(m_lines[i].text, QStringLiteral("<")))
            SaveGroupState(i);
    }
    m_prompts.ResetProgressWindow();
    return true;
}

void TGroupTreeModel::ClearGroupTree()
{
    m_lines.clear();
    m_focused = -1;
    SetCurrent(-1);
    Q_EMIT LinesReset();
}

void TGroupTreeModel::SetAllChecks(bool checked, bool favouritesOnly)
{
    for (Line& line : m_lines) {
        // With favouritesOnly set, only favourite lines change; a single MarksChanged covers them
        // all.
        if (!IsRootLine(line.text) && (!favouritesOnly || line.favourite == kFavouriteMark))
            line.checked = checked;
    }
    Q_EMIT MarksChanged();
}

void TGroupTreeModel::CheckGroups(bool favouritesOnly)
{
    SetAllChecks(true, favouritesOnly);
}

void TGroupTreeModel::UncheckGroups(bool favouritesOnly)
{
    SetAllChecks(false, favouritesOnly);
}

void TGroupTreeModel::InvertChecks()
{
    for (Line& line : m_lines) {
        if (!IsRootLine(line.text))
            line.checked = !line.checked;
    }
    Q_EMIT MarksChanged();
}

void TGroupTreeModel::CheckSelectedGroups()
{
    for (Line& line : m_lines) {
        if (line.selected && !IsRootLine(line.text))
            line.checked = true;
    }
    Q_EMIT MarksChanged();
}

void TGroupTreeModel::UncheckSelectedGroups()
{
    for (Line& line : m_lines) {
        if (line.selected && !IsRootLine(line.text))
            line.checked = false;
    }
    Q_EMIT MarksChanged();
}

void TGroupTreeModel::MarkFavourite(int line)
{
    // A line that is not a group or is already a favourite changes nothing and raises no signal.
    if (!IsGroupLine(line) || m_lines[line].favourite == kFavouriteMark)
        return;
    m_lines[line].favourite = kFavouriteMark;
    m_lines[line].icon = iconStar;
    Q_EMIT LineChanged(line);
}

void TGroupTreeModel::UnmarkFavourite(int line)
{
    if (!IsGroupLine(line) || m_lines[line].favourite == kPlainMark)
        return;
    m_lines[line].favourite = kPlainMark;
    m_lines[line].icon = iconGroup;
    Q_EMIT LineChanged(line);
}

int TGroupTreeModel::SetChecksStartingWith(const QString& prefix, bool checked)
{
    // Both the prefix and each line's text lose control characters before the comparison; the
    // count includes lines whose tick was already set.
    const QString start = TrimControl(prefix);
    int count = 0;
    for (Line& line : m_lines) {
        if (!IsRootLine(line.text) && StartsText(TrimControl(line.text), start)) {
            line.checked = checked;
            ++count;
        }
    }
    // The signal fires even when nothing matched.
    Q_EMIT MarksChanged();
    return count;
}

int TGroupTreeModel::CheckGroupsStartingWith(const QString& prefix)
{
    return SetChecksStartingWith(prefix, true);
}

int TGroupTreeModel::UncheckGroupsStartingWith(const QString& prefix)
{
    return SetChecksStartingWith(prefix, false);
}

void TGroupTreeModel::PromptStartingWith(bool checked)
{
    QString answer;
    if (!m_prompts.ShowInputBox(Tr("Partial Group Name"), Tr("Enter the Start Text"), answer))
        return;
    answer = TrimControl(answer);
    if (answer.isEmpty())
        return;
    const int count = SetChecksStartingWith(answer, checked);
    if (count <= 0) {
        m_prompts.ShowMessageBox(Tr("No Groups available"), IPrompts::mkError, false);
        return;
    }
    // For example, 5 ticked lines give "5 groups are selected".
    const QString tail = checked ? Tr(" groups are selected") : Tr(" groups are unselected.");
    m_prompts.ShowMessageBox(QString::number(count) + tail, IPrompts::mkInformation, false);
}

void TGroupTreeModel::PromptCheckGroupsStartingWith()
{
    PromptStartingWith(true);
}

void TGroupTreeModel::PromptUncheckGroupsStartingWith()
{
    PromptStartingWith(false);
}

void TGroupTreeModel::FindGroup()
{
    // The input box opens with the last search as its starting text.
    QString answer = m_lastSearch;
    if (!m_prompts.ShowInputBox(Tr("Find a Group name"), Tr("Enter a Group name (partial)"),
                                answer))
        return;
    answer = TrimControl(answer);
    if (answer.isEmpty())
        return;
    // The search text is kept only when it is not empty, so Find Next can reuse it.
    m_lastSearch = answer;
    // The scan starts at the root line, so the user name finds it.
    for (int i = 0; i < LineCount(); ++i) {
        if (ContainsText(m_lines[i].text, m_lastSearch)) {
            // The first match wins; Find Next continues from the focused line.
            SetSelected(i, true);
            Q_EMIT ScrollToLine(i);
            Q_EMIT FocusRequested();
            SetFocusedLine(i);
            return;
        }
    }
}

void TGroupTreeModel::FindNext()
{
    Q_EMIT FocusRequested();
    // With no search text yet, Find Next behaves like Find.
    if (TrimControl(m_lastSearch).isEmpty()) {
        FindGroup();
        return;
    }
    if (m_focused < 0)
        return;
    // No wrap to the top: the search ends at the last line.
    for (int i = m_focused + 1; i < LineCount(); ++i) {
        if (ContainsText(m_lines[i].text, m_lastSearch)) {
            // The previous focus is deselected before the match is selected, so only the found
            // line stays selected.
            SetSelected(m_focused, false);
            Q_EMIT ScrollToLine(i);
            SetSelected(i, true);
            SetFocusedLine(i);
            Q_EMIT FocusRequested();
            return;
        }
    }
}

void TGroupTreeModel::AddGroup()
{
    QString answer = m_lastSearch;
    if (!m_prompts.ShowInputBox(Tr("Add Group"), Tr("Enter a already registered group name"),
                                answer))
        return;
    answer = TrimControl(answer);
    // Nothing is added to an empty list, as after ClearGroupTree.
    if (answer.isEmpty() || m_lines.isEmpty())
        return;
    Line line;
    line.text = answer;
    // The new line goes at the end, not in its sorted place, and is selected, ticked and stored at
    // once.
    m_lines.append(line);
    const int added = LineCount() - 1;
    Q_EMIT LineInserted(added);
    Q_EMIT ScrollToLine(added);
    SetSelected(added, true);
    SetChecked(added, true);
    SaveGroupState(added);
}

void TGroupTreeModel::DeleteGroup()
{
    if (m_focused < 0) {
        m_prompts.ShowMessageBox(Tr("Please select an item before trying to delete it."),
                                 IPrompts::mkError, false);
        return;
    }
    if (m_focused == 0) {
        m_prompts.ShowMessageBox(Tr("You cannot delete this Item"), IPrompts::mkError, false);
        return;
    }
    if (!m_prompts.ShowMessageBox(Tr("Do you want to delete the selected item ?"),
                                  IPrompts::mkConfirmation, true))
        return;
    // The store entry is removed first, while the line's text is still available.
    m_store.DeleteGroupState(m_userName, m_lines[m_focused].text);
    RemoveLine(m_focused);
}

void TGroupTreeModel::RemoveLine(int line)
{
    // Later indices shift down: with focus on 5, removing 3 leaves focus on 4, and removing 5
    // clears it to -1; current follows the same rule, but a decrement raises no signal.
    m_lines.removeAt(line);
    Q_EMIT LineRemoved(line);
    if (m_current == line)
        SetCurrent(-1);
    else if (m_current > line)
        --m_current;
    if (m_focused >= line) {
        m_focused = m_focused == line ? -1 : m_focused - 1;
        Q_EMIT FocusedLineChanged(m_focused);
    }
}

void TGroupTreeModel::OpenGroupPage(int line)
{
    // The address is the service base, then the group's text, then "/"; callers check the range.
    OpenOrSay(m_shell, m_prompts, m_serviceBase + m_lines[line].text + QLatin1Char('/'));
}

void TGroupTreeModel::OpenGroupInBrowser()
{
    if (IsGroupLine(m_focused))
        OpenGroupPage(m_focused);
}

void TGroupTreeModel::DblClick()
{
    // A line with a leading "<" is the root and opens nothing.
    if (m_focused >= 0 && m_focused < LineCount() &&
        !StartsText(m_lines[m_focused].text, QStringLiteral("<")))
        OpenGroupPage(m_focused);
}
