/*
 * Turns the command tables into actions for the menu bar, the tree's pop-up menu and the tool
 * bars. Every action is made by MakeAction, which records it by name and with its sign-in state.
 * EnterState later walks those records to enable or disable every action, including the pop-up and
 * tool bar copies of one command. The object is a child of the main window and lives as long as
 * it.
 */
#include "ui/tmainactions.h"

#include "core/translate.h"
#include "ui/tfrmmsnmain.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

TMainActions::TMainActions(TfrmMSNMain& window) : QObject(&window), m_window(window) {}

QAction* TMainActions::MakeAction(const TMainCommand& command, const QString& name,
                                  const char* shortcut, QObject* parent)
{
    // Texts are translated here. The hint falls back to the caption and the shown text to the
    // hint, so a tool button without a caption shows its hint, e.g. "Find a Group".
    const QString caption = command.caption ? Tr(command.caption) : QString();
    const QString hint = command.hint ? Tr(command.hint) : caption;
    auto* action = new QAction(caption.isEmpty() ? hint : caption, parent);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    if (command.icon)
        action->setIcon(HarvellaIcon(*command.icon));
    if (shortcut) {
        // The table's keys are written in English: read as the user's
        // language ("Strg+F" in German) they would come out empty.
        action->setShortcut(
            QKeySequence::fromString(QString::fromLatin1(shortcut), QKeySequence::PortableText));
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // The handler is copied into the connection, and the window is its context, so the connection
    // ends with the window.
    auto handler = command.handler;
    connect(action, &QAction::triggered, &m_window, [this, handler] { handler(m_window); });
    // A name used twice replaces the earlier action in the name lookup; the state record keeps
    // both actions.
    m_actions.insert(name, action);
    m_states.insert(action, command.state);
    return action;
}

void TMainActions::BuildMenuBar(QMenuBar* bar)
{
    bar->setObjectName(QStringLiteral("mnuApp"));
    bar->setAccessibleName(Tr("Main menu"));
    for (const TMainMenu& table : MainMenuTable()) {
        QMenu* menu = bar->addMenu(Tr(table.caption));
        menu->setObjectName(QString::fromLatin1(table.name));
        menu->setAccessibleName(Tr(table.caption));
        for (const TMainCommand& command : table.entries) {
            // A command without a name becomes a separator; each action's parent is its menu.
            if (!command.name)
                menu->addSeparator();
            else
                menu->addAction(
                    MakeAction(command, QString::fromLatin1(command.name), command.shortcut, menu));
        }
    }
}

QMenu* TMainActions::BuildPopupMenu(QWidget* parent)
{
    auto* popup = new QMenu(parent);
    popup->setObjectName(QStringLiteral("pmnuUtils"));
    popup->setAccessibleName(Tr("Utils"));
    // Table separators only set a pending flag, and only when the pop-up already has entries; the
    // separator is added just before the next pop-up entry. So the pop-up never starts or ends
    // with a separator, and a run of entries not in the pop-up leaves no double line. Example: the
    // Export/Import and Check Archive sections at the end of Utils set the flag but add nothing.
    bool pendingSeparator = false;
    for (const TMainMenu& table : MainMenuTable()) {
        for (const TMainCommand& command : table.entries) {
            if (!command.name) {
                pendingSeparator = !popup->isEmpty();
                continue;
            }
            if (!command.inPopup)
                continue;
            if (pendingSeparator)
                popup->addSeparator();
            pendingSeparator = false;
            // The "p" prefix, e.g. "pmnuItemUtilsFindaGroup", keeps pop-up names apart from the
            // main menu's in the lookup.
            const QString name = QLatin1Char('p') + QString::fromLatin1(command.name);
            QAction* action = MakeAction(command, name, command.popupShortcut, popup);
            popup->addAction(action);
            // A shortcut of the pop-up alone works while the tree has the
            // focus; one the main menu has too stays the main menu's, since
            // two actions on one key would leave both silent.
            if (command.popupShortcut &&
                (!command.shortcut || qstrcmp(command.popupShortcut, command.shortcut) != 0)) {
                // Example: "Check all groups" has no main key but a pop-up Ctrl+A, so Ctrl+A is
                // scoped to parent; "Find a Group" has Ctrl+F in both and stays as it is. Parent
                // must not be null whenever such a key exists.
                action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                parent->addAction(action);
            }
        }
    }
    return popup;
}

void TMainActions::FillToolBar(QToolBar* bar, const QList<TMainCommand>& commands)
{
    for (const TMainCommand& command : commands) {
        if (!command.name) {
            bar->addSeparator();
            continue;
        }
        const QString name = QString::fromLatin1(command.name);
        QAction* action = MakeAction(command, name, command.shortcut, bar);
        bar->addAction(action);
        // The button the tool bar made for the action, if it made one, gets the same name and
        // accessibility texts.
        if (QWidget* button = bar->widgetForAction(action)) {
            button->setObjectName(name);
            button->setAccessibleName(action->text());
            button->setAccessibleDescription(action->toolTip());
        }
    }
}

void TMainActions::EnterState(bool signedIn)
{
    // Example: when signed in, Login, Login Profiles and tbLogin are disabled, and Logout, Start
    // Download and every Utils entry are enabled; csAlways actions keep whatever state they have.
    for (auto it = m_states.cbegin(); it != m_states.cend(); ++it) {
        switch (it.value()) {
        case csAlways:
            break;
        case csSignedOut:
            it.key()->setEnabled(!signedIn);
            break;
        case csSignedIn:
            it.key()->setEnabled(signedIn);
            break;
        }
    }
}

QAction* TMainActions::Action(const QString& name) const
{
    // An unknown name gives a null pointer.
    return m_actions.value(name);
}
