/*
 * Lets the user reorder a flat one-column list by dragging a line onto another. startDrag records
 * the dragged item and runs a move drag that carries its text under a private MIME type. Drag
 * enter accepts only that type while this list's drag runs, and drag move tracks the target and
 * which half of it the mouse is on. The drop takes the item out and reinserts it over or under the
 * target. paintEvent draws the marker from m_dragged, m_target and m_marker, which
 * elTreeAttachEndDrag clears once exec returns.
 */
#include "ui/treorderlist.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

namespace {

// dragEnterEvent checks this format together with m_dragged, so drags from other widgets or
// programs are refused.
const QString kLineMime = QStringLiteral("application/x-harvella-group-line");

} // namespace

TReorderList::TReorderList(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    // An item view receives drops on its viewport, so the viewport must accept them as well as the
    // widget.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

QStringList TReorderList::Lines() const
{
    QStringList lines;
    for (int i = 0; i < topLevelItemCount(); ++i)
        lines << topLevelItem(i)->text(0);
    return lines;
}

void TReorderList::SetLines(const QStringList& lines)
{
    clear();
    for (const QString& line : lines) {
        auto* item = new QTreeWidgetItem(this, QStringList{line});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
}

void TReorderList::elTreeAttachStartDrag()
{
    m_dragged = currentItem();
    m_target = nullptr;
    m_marker = mrRectangle;
}

bool TReorderList::elTreeAttachDragOver(const QPoint& position) const
{
    const QTreeWidgetItem* under = itemAt(position);
    return m_dragged && under && under != m_dragged;
}

void TReorderList::elTreeAttachDragTargetChange(QTreeWidgetItem* target, const QPoint& position)
{
    m_target = target;
    if (!target)
        return;
    const QRect rect = visualItemRect(target);
    // Example: a line from y 20 to 39 has middle 29; a mouse at y 30 gives mrUnder, at y 29
    // mrOver.
    const int middle = (rect.top() + rect.bottom()) / 2;
    m_marker = position.y() > middle ? mrUnder : mrOver;
    viewport()->update();
}

void TReorderList::elTreeAttachDragDrop(const QPoint& position)
{
    QTreeWidgetItem* target = itemAt(position);
    if (!m_dragged || !target || target == m_dragged)
        return;
    const Marker marker = m_marker;
    // The dragged item is taken out before the target's row is read, so that row already counts
    // the gap: dragging row 0 under row 2 reads target row 1 and inserts at 2, just below it.
    QTreeWidgetItem* moved = takeTopLevelItem(indexOfTopLevelItem(m_dragged));
    const int targetRow = indexOfTopLevelItem(target);
    int row = 0;
    if (marker == mrOver)
        row = targetRow;
    else if (marker == mrUnder)
        row = targetRow + 1;
    insertTopLevelItem(row, moved);
    setCurrentItem(moved);
}

void TReorderList::elTreeAttachEndDrag()
{
    m_marker = mrRectangle;
    m_dragged = nullptr;
    m_target = nullptr;
    viewport()->update();
}

void TReorderList::startDrag(Qt::DropActions)
{
    elTreeAttachStartDrag();
    if (!m_dragged)
        return;
    auto* data = new QMimeData;
    data->setData(kLineMime, m_dragged->text(0).toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // exec blocks until the drop or cancel while this widget handles the drag events; the state is
    // cleared after either outcome.
    drag->exec(Qt::MoveAction);
    elTreeAttachEndDrag();
}

void TReorderList::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_dragged && event->mimeData()->hasFormat(kLineMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TReorderList::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint position = event->position().toPoint();
    // Off any line, or over the dragged line itself, the target is cleared so paintEvent draws no
    // marker.
    if (!elTreeAttachDragOver(position)) {
        event->ignore();
        elTreeAttachDragTargetChange(nullptr, position);
        viewport()->update();
        return;
    }
    elTreeAttachDragTargetChange(itemAt(position), position);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TReorderList::dragLeaveEvent(QDragLeaveEvent* event)
{
    // Leaving the list keeps m_dragged, so the drag resumes if the mouse comes back; only the
    // marker goes.
    m_target = nullptr;
    viewport()->update();
    event->accept();
}

void TReorderList::dropEvent(QDropEvent* event)
{
    const QPoint position = event->position().toPoint();
    // The drop tests the line under the drop point itself rather than relying on m_target.
    if (!elTreeAttachDragOver(position)) {
        event->ignore();
        return;
    }
    elTreeAttachDragDrop(position);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TReorderList::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    // The marker shows only while this list's drag is over another line, and it is painted after
    // the items so it lies on top of them.
    if (!m_dragged || !m_target)
        return;
    QPainter painter(viewport());
    const QColor colour = palette().color(QPalette::Highlight);
    const QRect rect = visualItemRect(m_target);
    painter.setPen(QPen(colour, 2));
    switch (m_marker) {
    case mrRectangle:
        painter.drawRect(rect.adjusted(1, 1, -1, -1));
        break;
    case mrOver:
        painter.drawLine(rect.topLeft(), rect.topRight());
        break;
    case mrUnder:
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        break;
    }
}
