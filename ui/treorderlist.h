#pragma once

#include <QTreeWidget>

// The list of the reorder dialog: lines are dragged onto another line and
// land directly over or under it, as the marker shows. While the mouse is on
// the upper half of the target line the marker is a line over it, on the
// lower half a line under it; before that it frames the target line. Only
// the list's own lines can be dropped. Main thread.
class TReorderList : public QTreeWidget
{
    Q_OBJECT
public:
    enum Marker
    {
        mrRectangle,
        mrOver,
        mrUnder,
    };

    explicit TReorderList(QWidget* parent = nullptr);

    QStringList Lines() const;
    void SetLines(const QStringList& lines);

    // The drag's steps, in the order the events bring them.
    void elTreeAttachStartDrag();
    bool elTreeAttachDragOver(const QPoint& position) const;
    void elTreeAttachDragTargetChange(QTreeWidgetItem* target, const QPoint& position);
    void elTreeAttachDragDrop(const QPoint& position);
    void elTreeAttachEndDrag();

    QTreeWidgetItem* DraggedLine() const { return m_dragged; }
    Marker DropMarker() const { return m_marker; }

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTreeWidgetItem* m_dragged = nullptr;
    QTreeWidgetItem* m_target = nullptr;
    Marker m_marker = mrRectangle;
};
