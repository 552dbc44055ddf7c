/*
 * Sets a control's object name from a Latin-1 string and its accessible name.
 */
#include "ui/tcontrolname.h"

#include <QWidget>

void SetControlNames(QWidget* control, const char* objectName, const QString& accessibleName)
{
    control->setObjectName(QString::fromLatin1(objectName));
    control->setAccessibleName(accessibleName);
}
