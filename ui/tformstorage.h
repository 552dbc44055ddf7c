#pragma once

#include <QList>
#include <QSize>
#include <QString>

class QWidget;
class TRegistryStore;

// Form-state storage of one dialog: the chosen properties of its controls are
// kept as values of one key of the profile store, named after the control's
// object name and property ("cbReOrder.Checked"), and read back the next
// time the dialog is created. Check boxes and radio buttons keep their check
// state, edits their text, page books their page, windows their size. A
// value that is missing or of another type leaves the control as it is.
// Main thread.
class TFormStorage
{
public:
    TFormStorage(TRegistryStore& store, const QString& key, const QList<QWidget*>& controls);

    void RestoreFormPlacement();
    void SaveFormPlacement();

private:
    static void RestoreSize(QWidget& window, QSize size);

    TRegistryStore& m_store;
    QString m_key;
    QList<QWidget*> m_controls;
};
