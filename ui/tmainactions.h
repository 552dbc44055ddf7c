#pragma once

#include "ui/ticons.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class TfrmMSNMain;

// When a command is available.
enum TCommandState
{
    csAlways,    // whatever the sign-in state
    csSignedOut, // only while signed out
    csSignedIn,  // only while signed in
};

// One menu entry or tool button of the main window. An entry without a
// name is a separator.
struct TMainCommand
{
    const char* name = nullptr;
    const char* caption = nullptr;
    const char* hint = nullptr;
    const char* shortcut = nullptr;
    std::optional<TIcon> icon;
    TCommandState state = csAlways;
    std::function<void(TfrmMSNMain&)> handler;
    // Also in the tree's pop-up menu, under "p" + name.
    bool inPopup = false;
    const char* popupShortcut = nullptr;
};

struct TMainMenu
{
    const char* name;
    const char* caption;
    QList<TMainCommand> entries;
};

// The main window's commands in one table: the main menu, the tree's pop-up
// menu, the tool bar and the group tool bar are all built from it.
const QList<TMainMenu>& MainMenuTable();
const QList<TMainCommand>& MainToolBarTable();
const QList<TMainCommand>& GroupToolBarTable();

// Builds the main window's menus and tool bars from the tables and switches
// the commands' enabled state with the sign-in state. Every action carries
// the table's name as object name; so does the button a tool bar makes of
// it, with the caption or hint as accessible name. Main thread.
class TMainActions : public QObject
{
    Q_OBJECT
public:
    explicit TMainActions(TfrmMSNMain& window);

    void BuildMenuBar(QMenuBar* bar);
    void FillToolBar(QToolBar* bar, const QList<TMainCommand>& commands);
    QMenu* BuildPopupMenu(QWidget* parent);

    void EnterState(bool signedIn);
    // The action of a menu entry, pop-up entry or tool button by its name.
    QAction* Action(const QString& name) const;
    QList<QAction*> Actions() const { return m_actions.values(); }

private:
    QAction* MakeAction(const TMainCommand& command, const QString& name, const char* shortcut,
                        QObject* parent);

    TfrmMSNMain& m_window;
    QHash<QString, QAction*> m_actions;
    QHash<QAction*, TCommandState> m_states;
};
