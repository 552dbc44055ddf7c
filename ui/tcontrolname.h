#pragma once

#include <QString>

class QWidget;

// Gives a control the name the program's documents use for it (its object
// name) and a readable name for screen readers and accessibility-based test
// tools (its caption or hint).
void SetControlNames(QWidget* control, const char* objectName, const QString& accessibleName);

// The same, returning the control, for use right where it is created.
template <typename Control>
Control* NameControl(Control* control, const char* objectName, const QString& accessibleName)
{
    SetControlNames(control, objectName, accessibleName);
    return control;
}
