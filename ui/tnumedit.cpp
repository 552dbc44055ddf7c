/*
 * A spin box for whole numbers between a minimum and a maximum, kept as plain text. It accepts
 * digits and minus signs while typing, clamps the text after steps and when focus is lost, and
 * reads text that is not a number as zero.
 */
#include "ui/tnumedit.h"

#include <QLineEdit>

TNumEdit::TNumEdit(int minimum, int maximum, QWidget* parent)
    : QAbstractSpinBox(parent), m_minimum(minimum), m_maximum(maximum)
{
    // At most five characters, e.g. "-9999".
    lineEdit()->setMaxLength(5);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int TNumEdit::Value() const
{
    bool ok = false;
    const int value = text().toInt(&ok);
    // Example: empty text or a lone "-" reads as 0.
    return ok ? value : 0;
}

void TNumEdit::SetValue(int value)
{
    lineEdit()->setText(QString::number(value));
}

QValidator::State TNumEdit::validate(QString& input, int&) const
{
    for (const QChar c : input)
        if (!c.isDigit() && c != QLatin1Char('-'))
            return QValidator::Invalid;
    return QValidator::Acceptable;
}

void TNumEdit::fixup(QString& input) const
{
    // Text that is not a number becomes 0 before clamping: with the range 1..100, "" becomes "1"
    // and "250" becomes "100".
    input = QString::number(Clamped(input.toInt()));
}

void TNumEdit::stepBy(int steps)
{
    // Example: with the range 0..10, 9 stepped by 5 gives 10.
    SetValue(Clamped(Value() + steps));
    selectAll();
}

QAbstractSpinBox::StepEnabled TNumEdit::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    // Each arrow is disabled once the value reaches its bound.
    if (Value() < m_maximum)
        enabled |= StepUpEnabled;
    if (Value() > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    QString input = text();
    // Clamped before the base handler runs, so leaving the field always shows a value in range.
    fixup(input);
    lineEdit()->setText(input);
    QAbstractSpinBox::focusOutEvent(event);
}

int TNumEdit::Clamped(int value) const
{
    return qBound(m_minimum, value, m_maximum);
}
