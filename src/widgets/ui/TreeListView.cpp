#include "widgets/ui/TreeListView.h"

#include "widgets/ui/TreeListModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

namespace norvo {

namespace {

// Sets a flag for the length of a scope and restores what it was.
class Guard
{
public:
    explicit Guard(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Guard() { m_flag = m_was; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

// Every row is as high as a row with a picture, whether this one has one or not: the view takes
// the height of all rows from the first (uniform heights), and a root without a picture would
// otherwise squeeze every row below it and clip their pictures.
class RowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionViewItem withPicture = option;
        initStyleOption(&withPicture, index);
        if ((withPicture.features & QStyleOptionViewItem::HasDecoration) &&
            !withPicture.icon.isNull())
            return size;
        withPicture.features |= QStyleOptionViewItem::HasDecoration;
        withPicture.decorationSize = option.decorationSize;
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        size.setHeight(
            std::max(size.height(),
                     style->sizeFromContents(QStyle::CT_ItemViewItem, &withPicture, QSize(), widget)
                         .height()));
        return size;
    }
};

} // namespace

TreeListView::TreeListView(QWidget* parent) : QTreeView(parent)
{
    setItemDelegate(new RowDelegate(this));
    setHeaderHidden(true);
    setUniformRowHeights(true); // keeps scrolling through 100,000 items cheap
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    header()->setStretchLastSection(true);
    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex& i) { storeExpanded(i, true); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex& i) { storeExpanded(i, false); });
}

QString TreeListView::elidedTextAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect rect = visualRect(index);
    option.rect = rect;
    const int needed = itemDelegateForIndex(index)->sizeHint(option, index).width();
    const int shown = std::min(rect.right(), viewport()->width() - 1) - rect.left() + 1;
    return needed > shown ? index.data(Qt::DisplayRole).toString() : QString();
}

bool TreeListView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeView::viewportEvent(event);
    // Names cut short by a narrow pane are shown whole; names that fit need no tooltip.
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = elidedTextAt(help->pos());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(indexAt(help->pos())));
    return true;
}

void TreeListView::setTreeListModel(TreeListModel* model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    setModel(model);
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelReset, this, &TreeListView::applyAllExpanded);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TreeListView::applyAllExpanded);
    // Inserted subtrees bring their own expanded folders along; a change of properties
    // concerns the changed rows alone.
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                applyExpanded(parent, first, last, true);
            });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                applyExpanded(topLeft.parent(), topLeft.row(), bottomRight.row(), false);
            });
    connect(model, &TreeListModel::currentItemChanged, this, &TreeListView::followCurrent);
    applyAllExpanded();
}

void TreeListView::selectItem(int item)
{
    if (m_model && m_model->list() && m_model->list()->currentIndex() != item)
        m_model->list()->setCurrentIndex(item); // answered through followCurrent
    else
        followCurrent(item);
}

int TreeListView::currentItem() const
{
    return m_model ? m_model->itemIndex(currentIndex()) : -1;
}

void TreeListView::followCurrent(int item)
{
    if (!m_model)
        return;
    const Guard guard(m_syncing);
    const QModelIndex index = m_model->indexOf(item);
    if (!index.isValid()) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void TreeListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (!m_model || m_syncing)
        return;
    const int item = m_model->itemIndex(current);
    if (TreeList* list = m_model->list()) {
        const Guard guard(m_syncing);
        list->setCurrentIndex(item);
    }
    if (item >= 0)
        emit itemActivated(item);
}

void TreeListView::applyExpanded(const QModelIndex& parent, int first, int last, bool deep)
{
    if (!m_model)
        return;
    const Guard guard(m_syncing);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        const bool expanded = m_model->data(index, TreeListModel::ExpandedRole).toBool();
        if (isExpanded(index) != expanded)
            setExpanded(index, expanded);
        const int children = deep ? m_model->rowCount(index) : 0;
        if (children > 0)
            applyExpanded(index, 0, children - 1, true);
    }
}

void TreeListView::applyAllExpanded()
{
    if (!m_model || !m_model->list())
        return;
    const Guard guard(m_syncing);
    const TreeList& list = *m_model->list();
    for (int i = 0; i < list.count(); ++i) {
        // Only a folder with children can be expanded: the notes, most of a large file, are
        // passed over without asking the view.
        if (!m_model->itemHasChildren(i))
            continue;
        const QModelIndex index = m_model->indexOf(i);
        if (isExpanded(index) != list.item(i).expanded)
            setExpanded(index, list.item(i).expanded);
    }
    followCurrent(list.currentIndex());
}

void TreeListView::storeExpanded(const QModelIndex& index, bool expanded)
{
    if (m_syncing || !m_model || !m_model->list())
        return;
    const Guard guard(m_syncing);
    m_model->list()->setExpanded(m_model->itemIndex(index), expanded);
}

} // namespace norvo
