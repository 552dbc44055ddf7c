#include "tests/ui/modalanswers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QtTest>

namespace uitest {

namespace {

QString Describe(QDialog* dialog)
{
    QString text;
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
        text = box->text();
    else if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("lbMessageBoxLabel"));
             label && label->isVisibleTo(dialog))
        text = label->text();
    else if (auto* prompt = dialog->findChild<QLabel*>(QStringLiteral("lbInputBoxLabel"));
             prompt && prompt->isVisibleTo(dialog))
        text = prompt->text();
    return dialog->objectName() + QLatin1Char('|') + dialog->windowTitle() + QLatin1Char('|') +
           text;
}

} // namespace

ModalAnswers::ModalAnswers()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswers::Poll);
    m_timer.start();
}

void ModalAnswers::Expect(const QString& objectName, Action action)
{
    m_queue.append({objectName, std::move(action)});
}

void ModalAnswers::ExpectMessage(bool ok)
{
    Expect(QStringLiteral("TfrmCommonDlg"), [ok](QDialog* dialog) {
        if (!ok)
            Click(dialog, "btCancel");
        else if (IsShown(dialog, "btCenterOk"))
            Click(dialog, "btCenterOk");
        else
            Click(dialog, "btOk");
    });
}

void ModalAnswers::ExpectInput(const std::optional<QString>& answer)
{
    Expect(QStringLiteral("TfrmCommonDlg"), [answer](QDialog* dialog) {
        if (!answer) {
            Click(dialog, "btCancel");
            return;
        }
        Type(dialog, "txtInputEdit", *answer);
        Click(dialog, "btOk");
    });
}

void ModalAnswers::Clear()
{
    m_queue.clear();
    m_seen.clear();
    m_unexpected.clear();
}

// A dialog is answered each time it becomes the top modal window: when a
// dialog opened from it closes, it is answered again by the next answer.
// Answers run from a zero timer of their own, because one that opens another
// modal dialog only returns when that one closes, and the poll must go on
// meanwhile. A dialog counts as the top one only when two polls in a row find
// it there: between one dialog closing and the next opening (an error box
// after a refused answer) the window below is on top only until the closed
// dialog's event loop has ended, and a slow build polls within that gap.
void ModalAnswers::Poll()
{
    auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (top == m_top || (top && !top->isVisible()))
        return;
    if (top && top != m_candidate) {
        m_candidate = top;
        return;
    }
    m_candidate = nullptr;
    m_top = top;
    if (!top)
        return;
    m_seen << Describe(top);
    if (m_queue.isEmpty() || m_queue.first().objectName != top->objectName()) {
        m_unexpected << Describe(top);
        QTimer::singleShot(0, top, &QDialog::reject);
        return;
    }
    const Expected expected = m_queue.takeFirst();
    QPointer<QDialog> dialog = top;
    QTimer::singleShot(0, this, [dialog, expected] {
        if (dialog)
            expected.action(dialog);
    });
}

ModalAnswers::Action PlainLogin(const QString& user, const QString& password, bool ok)
{
    return [user, password, ok](QDialog* dialog) {
        QVERIFY(IsShown(dialog, "txtUserNamePlain"));
        QVERIFY(!IsShown(dialog, "txtUserName"));
        QVERIFY(!IsShown(dialog, "btProfiles"));
        QVERIFY(!IsShown(dialog, "cbUseCachedMyGroups"));
        Type(dialog, "txtUserNamePlain", user);
        Type(dialog, "txtPassword", password);
        Click(dialog, ok ? "btOk" : "btCancel");
    };
}

void Click(QWidget* window, const char* buttonName)
{
    auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(buttonName));
    QVERIFY2(button, buttonName);
    QVERIFY2(button->isVisibleTo(window) && button->isEnabled(), buttonName);
    button->click();
}

void Type(QWidget* window, const char* editName, const QString& text)
{
    const QString name = QString::fromLatin1(editName);
    if (auto* edit = window->findChild<QLineEdit*>(name)) {
        edit->setText(text);
        return;
    }
    auto* combo = window->findChild<QComboBox*>(name);
    QVERIFY2(combo, editName);
    combo->setEditText(text);
}

QString LabelText(QWidget* window, const char* labelName)
{
    auto* label = window->findChild<QLabel*>(QString::fromLatin1(labelName));
    return label ? label->text() : QString();
}

bool IsShown(QWidget* window, const char* controlName)
{
    auto* control = window->findChild<QWidget*>(QString::fromLatin1(controlName));
    return control && control->isVisibleTo(window);
}

} // namespace uitest

namespace uitest {

QStringList UnnamedControls(QWidget* window)
{
    QStringList unnamed;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) ||
                             qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                             qobject_cast<QAbstractItemView*>(widget);
        // Qt's own parts of a control (a combo box's edit and list) carry
        // names starting with "qt_" or belong to a named control.
        if (!control || widget->objectName().startsWith(QLatin1String("qt_")) ||
            qobject_cast<QComboBox*>(widget->parentWidget()) ||
            widget->inherits("QComboBoxPrivateContainer") ||
            (widget->parentWidget() &&
             widget->parentWidget()->inherits("QComboBoxPrivateContainer")))
            continue;
        if (widget->objectName().isEmpty() || widget->accessibleName().isEmpty())
            unnamed << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('/') +
                           widget->objectName();
    }
    return unnamed;
}

} // namespace uitest
