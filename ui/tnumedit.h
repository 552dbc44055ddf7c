#pragma once

#include <QAbstractSpinBox>

// A number field with an up-down control. It takes only digits and a minus
// sign as keys; when it loses the focus its text becomes its value brought
// into its range (an empty text counts as 0). Value() gives 0 for an empty
// text, for "-" alone and for a text that is no number. The arrows step
// within the range. Main thread.
class TNumEdit : public QAbstractSpinBox
{
    Q_OBJECT
public:
    TNumEdit(int minimum, int maximum, QWidget* parent = nullptr);

    int Value() const;
    void SetValue(int value);
    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int Clamped(int value) const;

    int m_minimum;
    int m_maximum;
};
