#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace uitest {

// Answers the modal dialogs a window opens while a test drives it, the way a
// person would: each queued answer waits for the next modal dialog, checks
// its object name and acts on its controls. A dialog nobody expected is
// recorded and cancelled, so a test never hangs on it. Main thread.
class ModalAnswers : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void(QDialog* dialog)>;

    ModalAnswers();

    // The next modal dialog must carry this object name; the action answers it.
    void Expect(const QString& objectName, Action action);
    // The common dialog's message box: checks nothing, presses its OK or Cancel.
    void ExpectMessage(bool ok = true);
    // The common dialog's input box: types the answer and presses Ok, or
    // presses Cancel when there is none.
    void ExpectInput(const std::optional<QString>& answer);

    bool Done() const { return m_queue.isEmpty(); }
    // "<object name>|<caption>|<main text>" of every dialog seen, in order.
    const QStringList& Seen() const { return m_seen; }
    const QStringList& Unexpected() const { return m_unexpected; }
    void Clear();

private:
    void Poll();

    struct Expected
    {
        QString objectName;
        Action action;
    };
    QTimer m_timer;
    QPointer<QDialog> m_top;
    QPointer<QDialog> m_candidate; // on top at the last poll, not yet answered
    QList<Expected> m_queue;
    QStringList m_seen;
    QStringList m_unexpected;
};

// Answers the login box in plain mode, as the profile editor opens it.
ModalAnswers::Action PlainLogin(const QString& user, const QString& password, bool ok = true);

// Helpers for acting on a dialog's controls by their object names.
void Click(QWidget* window, const char* buttonName);
void Type(QWidget* window, const char* editName, const QString& text);
QString LabelText(QWidget* window, const char* labelName);
bool IsShown(QWidget* window, const char* controlName);
// The controls of a window (buttons, edits, combo and list boxes, trees) that
// lack an object name or an accessible name, as "class name/object name".
QStringList UnnamedControls(QWidget* window);

} // namespace uitest
