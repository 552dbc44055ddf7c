#include "ui/tgrouptreewidget.h"

#include "core/translate.h"
#include "model/tgrouptreemodel.h"
#include "ui/ticons.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>

namespace {

// Icon values not named here fall back to the group icon.
QIcon LineIcon(int icon)
{
    switch (icon) {
    case TGroupTreeModel::iconPerson:
        return HarvellaIcon(icPerson);
    case TGroupTreeModel::iconStar:
        return HarvellaIcon(icFavourite);
    case 2:
        return HarvellaIcon(icPersons);
    default:
        return HarvellaIcon(icGroup);
    }
}

// Runs body with the flag set, restoring it afterwards.
template <typename Body> void Following(bool& flag, Body body)
{
    // Restoring the old value instead of false lets calls nest: Rebuild runs NewItem, whose
    // Refresh wraps its own body, and the flag stays set until the outer body ends.
    const bool was = flag;
    flag = true;
    body();
    flag = was;
}

} // namespace

TGroupTreeWidget::TGroupTreeWidget(TGroupTreeModel& model, QWidget* parent)
    : QTreeWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("elTreeMainList"));
    setAccessibleName(Tr("My Groups"));
    setColumnCount(1);
    header()->hide();
    // Long names scroll sideways instead of being cut.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));

    connect(&model, &TGroupTreeModel::LinesReset, this, &TGroupTreeWidget::Rebuild);
    connect(&model, &TGroupTreeModel::MarksChanged, this, &TGroupTreeWidget::RefreshAll);
    connect(&model, &TGroupTreeModel::LineInserted, this, &TGroupTreeWidget::InsertLine);
    connect(&model, &TGroupTreeModel::LineRemoved, this, &TGroupTreeWidget::RemoveLine);
    connect(&model, &TGroupTreeModel::LineChanged, this,
            [this](int line) { Refresh(ItemOf(line), line); });
    connect(&model, &TGroupTreeModel::SelectionChanged, this, &TGroupTreeWidget::SelectLine);
    connect(&model, &TGroupTreeModel::FocusedLineChanged, this, &TGroupTreeWidget::FocusLine);
    connect(&model, &TGroupTreeModel::ScrollToLine, this,
            [this](int line) { scrollToItem(ItemOf(line)); });
    connect(&model, &TGroupTreeModel::FocusRequested, this, [this] { setFocus(); });

    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        const int line = LineOf(item);
        const bool checked = item->checkState(0) == Qt::Checked;
        // The root line is never forwarded, and neither is a change that leaves the check state
        // equal to the model's.
        if (!m_following && line > 0 && checked != m_model.LineAt(line).checked)
            m_model.ItemChecked(line, checked);
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!m_following)
            m_model.SetFocusedLine(LineOf(item));
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { m_model.DblClick(); });
    Rebuild();
}

int TGroupTreeWidget::LineOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    if (!item->parent())
        return indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) == 0 ? 0 : -1;
    return item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item)) + 1;
}

QTreeWidgetItem* TGroupTreeWidget::ItemOf(int line) const
{
    QTreeWidgetItem* root = topLevelItem(0);
    if (!root || line < 0)
        return nullptr;
    // A line past the last child gives null, as QTreeWidgetItem::child does out of range.
    return line == 0 ? root : root->child(line - 1);
}

QTreeWidgetItem* TGroupTreeWidget::NewItem(int line)
{
    auto* item = new QTreeWidgetItem;
    const TGroupTreeModel::Line& l = m_model.LineAt(line);
    // Bold and the check box are fixed when the item is made; Refresh later updates only the text,
    // icon and check state.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (l.hasCheckBox)
        flags |= Qt::ItemIsUserCheckable;
    item->setFlags(flags);
    QFont font = item->font(0);
    font.setBold(l.bold);
    item->setFont(0, font);
    Refresh(item, line);
    return item;
}

void TGroupTreeWidget::Refresh(QTreeWidgetItem* item, int line)
{
    // Missing items and lines outside the model are ignored, so signals for lines the tree has not
    // built do nothing.
    if (!item || line < 0 || line >= m_model.LineCount())
        return;
    const TGroupTreeModel::Line& l = m_model.LineAt(line);
    Following(m_following, [&] {
        item->setText(0, l.text);
        item->setIcon(0, LineIcon(l.icon));
        if (l.hasCheckBox)
            item->setCheckState(0, l.checked ? Qt::Checked : Qt::Unchecked);
    });
}

void TGroupTreeWidget::Rebuild()
{
    Following(m_following, [&] {
        setUpdatesEnabled(false);
        clear();
        // Children are built into one list and added in a single call with painting off; the
        // model's selection is then put back onto the new items, so every selected line must have
        // an item.
        if (m_model.LineCount() > 0) {
            QTreeWidgetItem* root = NewItem(0);
            QList<QTreeWidgetItem*> children;
            children.reserve(m_model.LineCount() - 1);
            for (int line = 1; line < m_model.LineCount(); ++line)
                children << NewItem(line);
            root->addChildren(children);
            addTopLevelItem(root);
            expandAll();
            for (int line : m_model.SelectedLines())
                ItemOf(line)->setSelected(true);
        }
        setUpdatesEnabled(true);
    });
    FitColumn();
}

void TGroupTreeWidget::FitColumn()
{
    // Group names scroll sideways; the signed-out hint, alone in the tree,
    // wraps instead, so that it is read whole at the window's default width.
    const bool hintOnly = m_model.LineCount() == 1 && m_model.IsRootLine(0);
    setWordWrap(hintOnly);
    // Only the hint's row needs its own height, so uniform heights are switched off just then;
    // Stretch makes the column as wide as the view, so the text wraps at the view's width.
    setUniformRowHeights(!hintOnly);
    header()->setSectionResizeMode(hintOnly ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    FitHintHeight();
}

void TGroupTreeWidget::FitHintHeight()
{
    QTreeWidgetItem* root = topLevelItem(0);
    if (!root)
        return;
    if (!wordWrap()) {
        // An invalid size drops the height set for the hint, so a root among groups gets the
        // default row height again.
        root->setSizeHint(0, QSize());
        return;
    }
    // The tree gives every row one line's height whatever it wraps, so the
    // hint's row is given the height its wrapped text needs.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // For example, a 200-pixel viewport with indentation 20, 16-pixel icons and margin 3 leaves
    // 200-20-16-12 = 152 pixels; text 40 high then gets a row of 40+6 = 46.
    const int width = viewport()->width() - (rootIsDecorated() ? indentation() : 0) -
                      iconSize().width() - 4 * margin;
    // The 10000 height only bounds the measurement; a viewport narrower than the deductions is
    // still measured at width 1.
    const QRect text =
        QFontMetrics(root->font(0))
            .boundingRect(QRect(0, 0, qMax(width, 1), 10000), Qt::TextWordWrap, root->text(0));
    root->setSizeHint(0,
                      QSize(text.width(), qMax(text.height(), iconSize().height()) + 2 * margin));
    scheduleDelayedItemsLayout();
}

void TGroupTreeWidget::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    // A wrapped line's height follows the width it wraps in.
    FitHintHeight();
}

void TGroupTreeWidget::RefreshAll()
{
    setUpdatesEnabled(false);
    // Each line is refreshed in place, so items and the selection stay.
    for (int line = 0; line < m_model.LineCount(); ++line)
        Refresh(ItemOf(line), line);
    setUpdatesEnabled(true);
}

void TGroupTreeWidget::InsertLine(int line)
{
    if (line == 0 || !topLevelItem(0)) {
        Rebuild();
        return;
    }
    Following(m_following, [&] { topLevelItem(0)->insertChild(line - 1, NewItem(line)); });
    FitColumn();
}

void TGroupTreeWidget::RemoveLine(int line)
{
    Following(m_following, [&] {
        QTreeWidgetItem* item = ItemOf(line);
        // Removing the root takes all its children with it, so the whole tree is cleared; deleting
        // any other item takes it out of the tree.
        if (line == 0)
            clear();
        else
            delete item;
    });
    FitColumn();
}

void TGroupTreeWidget::SelectLine(int line, bool selected)
{
    if (QTreeWidgetItem* item = ItemOf(line))
        Following(m_following, [&] { item->setSelected(selected); });
}

void TGroupTreeWidget::FocusLine(int line)
{
    Following(m_following, [&] {
        // NoUpdate moves the current item without touching the selection; a negative line clears
        // the current item.
        selectionModel()->setCurrentIndex(line < 0 ? QModelIndex() : indexFromItem(ItemOf(line)),
                                          QItemSelectionModel::NoUpdate);
    });
}

void TGroupTreeWidget::mousePressEvent(QMouseEvent* event)
{
    // The pop-up menu acts on the focused line and the selection as they are.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void TGroupTreeWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The release is swallowed like the press, so the right button never reaches the tree's own
    // handling.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void TGroupTreeWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_popup)
        m_popup->popup(event->globalPos());
    event->accept();
}

void TGroupTreeWidget::selectionChanged(const QItemSelection& selected,
                                        const QItemSelection& deselected)
{
    QTreeWidget::selectionChanged(selected, deselected);
    // Selection changes made by the model through SelectLine are not sent back to it.
    if (m_following)
        return;
    ForwardSelection(deselected, false);
    ForwardSelection(selected, true);
    // After the change has settled: the item that is being selected only
    // records its state once this returns.
    QMetaObject::invokeMethod(this, &TGroupTreeWidget::KeepSelectionOnGroupLevel,
                              Qt::QueuedConnection);
}

void TGroupTreeWidget::ForwardSelection(const QItemSelection& range, bool selected)
{
    for (const QModelIndex& index : range.indexes())
        m_model.ItemSelectedChange(LineOf(itemFromIndex(index)), selected);
}

// Several lines may be selected only among the groups: the root line leaves
// a selection of more than one line.
void TGroupTreeWidget::KeepSelectionOnGroupLevel()
{
    QTreeWidgetItem* root = topLevelItem(0);
    if (root && root->isSelected() && selectedItems().size() > 1) {
        root->setSelected(false);
    }
}
