#pragma once

#include <QString>
#include <QWidget>

// Gives a control its object name (the name the program's code and tests use)
// and its accessible name (its caption or hint, what assistive technology reads).
template <typename Control>
Control* Named(Control* control, const QString& objectName, const QString& accessibleName)
{
    control->setObjectName(objectName);
    control->setAccessibleName(accessibleName);
    return control;
}
