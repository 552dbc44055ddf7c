#pragma once

#include <QTreeWidget>

class QMenu;
class TGroupTreeModel;

// Shows the group tree model: the root line in bold with its picture and no
// check box, one line per group with a check box and a plain or favourite
// picture. Several group lines can be selected; the focused line is the
// current item. A right click opens the pop-up menu without moving the
// focused line or the selection. The user's selection, check, focus and
// double-click events go to the model; the model's changes come back here.
// Main thread.
class TGroupTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    TGroupTreeWidget(TGroupTreeModel& model, QWidget* parent = nullptr);

    void SetPopupMenu(QMenu* menu) { m_popup = menu; }
    // The line an item shows, -1 for none; and the item of a line.
    int LineOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* ItemOf(int line) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    void Rebuild();
    void FitColumn();
    void FitHintHeight();
    void RefreshAll();
    void Refresh(QTreeWidgetItem* item, int line);
    QTreeWidgetItem* NewItem(int line);
    void InsertLine(int line);
    void RemoveLine(int line);
    void SelectLine(int line, bool selected);
    void FocusLine(int line);
    void KeepSelectionOnGroupLevel();
    void ForwardSelection(const QItemSelection& range, bool selected);

    TGroupTreeModel& m_model;
    QMenu* m_popup = nullptr;
    // Set while this widget follows the model, so its own signals are not
    // sent back as user events.
    bool m_following = false;
};
