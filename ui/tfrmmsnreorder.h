#pragma once

#include <QDialog>

class TReorderList;

// The reorder dialog: the chosen groups in one list, reordered by dragging
// lines; OK hands back the new order. Main thread.
class TfrmMSNReorder : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMSNReorder(const QStringList& groups, QWidget* owner = nullptr);

    // The lines from top to bottom.
    QStringList Groups() const;
    TReorderList* List() const { return m_elTreeNormal; }

    // Runs the dialog over the list; on OK the list takes the new order. With
    // one name or none there is nothing to order and the list stays.
    static bool Reorder(QStringList& groups, QWidget* owner);

private:
    TReorderList* m_elTreeNormal = nullptr;
};
