#pragma once

#include "session/igroupstatestore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class IPrompts;
class IShell;

// The group tree of the main window without its widget: an ordered list of
// lines (line 0 the root, every other line a group under it) with check and
// favourite marks and icons, a set of selected lines, the focused line, the
// current group and the last search text, and every operation and command on
// them. A tree widget shows the lines, follows the signals and forwards the
// user's selection, check, focus and double-click events. Messages go through
// the prompts, ticks and favourite marks to the group state store. Main thread.
class TGroupTreeModel : public QObject
{
    Q_OBJECT
public:
    enum Icon
    {
        iconPerson = 0,
        iconGroup = 1,
        iconStar = 3,
    };
    static constexpr int kPlainMark = 0;
    static constexpr int kFavouriteMark = 2;

    struct Line
    {
        QString text;
        bool checked = false;
        int favourite = kPlainMark;
        int icon = iconGroup;
        bool hasCheckBox = true;
        bool bold = false;
        bool selected = false;
    };

    TGroupTreeModel(IGroupStateStore& store, IPrompts& prompts, IShell& shell,
                    const QString& serviceBase, QObject* parent = nullptr);

    // The one line shown before the first sign-in.
    static QString LoginHint();
    // A line whose text holds "<" is a root line: check, favourite and range
    // operations pass it by.
    static bool IsRootLine(const QString& text);
    bool IsRootLine(int line) const;

    // The signed-in profile: the root line's name and the store's profile.
    void SetUserName(const QString& userName) { m_userName = userName; }
    QString UserName() const { return m_userName; }

    const QList<Line>& Lines() const { return m_lines; }
    int LineCount() const { return int(m_lines.size()); }
    const Line& LineAt(int line) const { return m_lines.at(line); }
    QList<int> SelectedLines() const;
    int FocusedLine() const { return m_focused; }
    // The current group's line, or -1.
    int CurrentGroup() const { return m_current; }
    QString CurrentGroupName() const;
    QString LastSearchText() const { return m_lastSearch; }

    // Events of the widget.
    void ItemSelectedChange(int line, bool selected);
    void ItemChecked(int line, bool checked);
    void SetFocusedLine(int line);
    void DblClick();

    void LoadGroupTree(const QStringList& names);
    void ApplyGroupState(int line, const QString& state);
    void SaveGroupState(int line);
    bool SaveGroupStates();
    void ClearGroupTree();
    void CheckGroups(bool favouritesOnly);
    void UncheckGroups(bool favouritesOnly);
    void InvertChecks();
    void CheckSelectedGroups();
    void UncheckSelectedGroups();
    void MarkFavourite(int line);
    void UnmarkFavourite(int line);
    int CheckGroupsStartingWith(const QString& prefix);
    int UncheckGroupsStartingWith(const QString& prefix);

    // Commands of the menus and tool bars, with their questions and messages.
    void FindGroup();
    void FindNext();
    void AddGroup();
    void DeleteGroup();
    void OpenGroupInBrowser();
    void PromptCheckGroupsStartingWith();
    void PromptUncheckGroupsStartingWith();

Q_SIGNALS:
    // Every line may have changed: the widget rebuilds all of them.
    void LinesReset();
    // Marks of many lines may have changed: one refresh without repainting between.
    void MarksChanged();
    void LineInserted(int line);
    void LineRemoved(int line);
    void LineChanged(int line);
    void SelectionChanged(int line, bool selected);
    void FocusedLineChanged(int line);
    void CurrentGroupChanged(int line);
    void ScrollToLine(int line);
    // The tree should take the keyboard focus.
    void FocusRequested();

private:
    bool IsGroupLine(int line) const;
    void SetSelected(int line, bool selected);
    void SetCurrent(int line);
    void SetChecked(int line, bool checked);
    void ApplyState(Line& line, const QString& state) const;
    void SetAllChecks(bool checked, bool favouritesOnly);
    int SetChecksStartingWith(const QString& prefix, bool checked);
    void PromptStartingWith(bool checked);
    void RemoveLine(int line);
    void OpenGroupPage(int line);

    IGroupStateStore& m_store;
    IPrompts& m_prompts;
    IShell& m_shell;
    QString m_serviceBase;
    QString m_userName;
    QList<Line> m_lines;
    int m_focused = -1;
    int m_current = -1;
    QString m_lastSearch;
};
