/*
 * Keeps, beside the list, a compressed-sparse-row picture of the tree that rebuildShape()
 * recomputes from the indent levels in one linear pass. The list's observer callbacks wrap each
 * structural change in Qt's begin and end calls. Between them they update the stable ids: new ones
 * are appended, removed ones are marked -1, and sorted ones move with their items. The shape is
 * then rebuilt. index(), parent() and rowCount() read only these arrays, while data() reads the
 * list itself and caches icons per picture entry and children flag.
 */
#include "widgets/ui/TreeListModel.h"

#include "widgets/ui/ShippedIcons.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QStyle>
#include <algorithm>
#include <limits>
#include <map>

namespace norvo {

namespace {

// When neither the desktop theme nor the shipped theme has the name, the style's standard pixmap
// is used, so the built-in pictures still get a picture.
QIcon themed(const char* name, QStyle::StandardPixmap fallback)
{
    QIcon icon = ShippedIcons::themed(QString::fromLatin1(name));
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(fallback);
    return icon;
}

} // namespace

TreeListModel::TreeListModel(QObject* parent) : TreeListModel(nullptr, parent) {}

TreeListModel::TreeListModel(TreeList* list, QObject* parent)
    : QAbstractItemModel(parent), m_pictures(&TreeListModel::defaultPicture)
{
    setList(list);
}

// Stops the list from calling back into a destroyed model.
TreeListModel::~TreeListModel()
{
    if (m_list)
        m_list->removeObserver(this);
}

void TreeListModel::setList(TreeList* list)
{
    // Setting the same non-null list again does nothing; setting nullptr again still resets the
    // model to zero rows.
    if (list == m_list && list)
        return;
    beginResetModel();
    if (m_list)
        m_list->removeObserver(this);
    m_list = list;
    if (m_list)
        m_list->addObserver(this);
    // renumber() must run first: rebuildShape() sizes its arrays from m_ids and ends by writing
    // into m_itemOfId, which renumber() allocates.
    renumber();
    rebuildShape();
    endResetModel();
}

void TreeListModel::setPictureProvider(PictureProvider provider)
{
    // Calling an empty std::function throws, so a null provider restores the default instead of
    // being stored.
    m_pictures = provider ? std::move(provider) : PictureProvider(&TreeListModel::defaultPicture);
    // Icons from the old provider would otherwise keep being shown; every item is then reported
    // changed so that views ask again.
    m_iconCache.clear();
    itemsChanged(0, itemCount());
}

// Entries 0 to 3 of the picture table are the built-in pictures: 0 a note or a sorted folder
// with children, 1 an empty sorted folder, 2 an unsorted folder, 3 an open unsorted folder.
// Entries from 10 are the icon set's; until a provider knows them they fall back to the rule.
QIcon TreeListModel::defaultPicture(int picture, bool hasChildren)
{
    switch (picture) {
    case 1:
    case 2:
        return themed("folder", QStyle::SP_DirIcon);
    case 3:
        return themed("folder-open", QStyle::SP_DirOpenIcon);
    default:
        return hasChildren ? themed("folder", QStyle::SP_DirIcon)
                           : themed("text-x-generic", QStyle::SP_FileIcon);
    }
}

void TreeListModel::reset()
{
    beginResetModel();
    renumber();
    rebuildShape();
    endResetModel();
}

// ---- Shape cache -------------------------------------------------------------------------

void TreeListModel::renumber()
{
    // Ids start at 1 and slot 0 of m_itemOfId stays -1, so id 0 never maps to an item; with 3
    // items m_ids is {1,2,3} and m_itemOfId is {-1,0,1,2}.
    const int n = m_list ? m_list->count() : 0;
    m_ids.resize(static_cast<std::size_t>(n));
    m_itemOfId.assign(static_cast<std::size_t>(n) + 1, -1);
    for (int i = 0; i < n; ++i) {
        m_ids[static_cast<std::size_t>(i)] = static_cast<quintptr>(i) + 1;
        m_itemOfId[static_cast<std::size_t>(i) + 1] = i;
    }
}

void TreeListModel::rebuildShape()
{
    const int n = itemCount();
    const auto size = static_cast<std::size_t>(n);
    m_parent.assign(size, -1);
    m_row.assign(size, 0);
    // The n + 2 slots work as follows: the counting pass adds the children of parent p to slot p +
    // 2, and after the prefix sum slot p + 1 is where p's children begin and slot p + 2 where they
    // end, with p = -1 the top.
    m_childStart.assign(size + 2, 0);
    m_children.resize(size);

    // The parent of an item is the last item seen one level up; the list guarantees that the
    // levels describe a tree, a damaged level is treated as the deepest one possible.
    std::vector<int> lastAtLevel;
    for (int i = 0; i < n; ++i) {
        int level = std::max(0, m_list->level(i));
        // A level more than one deeper than the item before is clamped to one below it, and a
        // negative level becomes 0; levels 0, 3 become 0, 1, so the second item's parent is the
        // first.
        level = std::min(level, static_cast<int>(lastAtLevel.size()));
        m_parent[static_cast<std::size_t>(i)] =
            level == 0 ? -1 : lastAtLevel[static_cast<std::size_t>(level - 1)];
        // Dropping the remembered items of deeper levels keeps a later item from attaching to a
        // subtree that has already closed.
        lastAtLevel.resize(static_cast<std::size_t>(level));
        lastAtLevel.push_back(i);
        ++m_childStart[static_cast<std::size_t>(m_parent[static_cast<std::size_t>(i)] + 2)];
    }
    // Example: levels 0, 1, 1, 0 count [0,2,2,0,0,0]; the prefix sum gives [0,2,4,4,4,4], so the
    // top's children sit in [0,2) and item 0's in [2,4).
    for (std::size_t slot = 1; slot < m_childStart.size(); ++slot)
        m_childStart[slot] += m_childStart[slot - 1];
    // fill[p + 1] is the next free place among p's children. Items are visited in list order, so
    // siblings land in list order and each item's row is its offset from childBegin(p).
    std::vector<int> fill(m_childStart.begin(), m_childStart.end() - 1);
    for (int i = 0; i < n; ++i) {
        const int p = m_parent[static_cast<std::size_t>(i)];
        int& at = fill[static_cast<std::size_t>(p + 1)];
        m_row[static_cast<std::size_t>(i)] = at - childBegin(p);
        m_children[static_cast<std::size_t>(at++)] = i;
    }
    // Ids of removed items were set to -1 before this pass and stay so.
    for (int i = 0; i < n; ++i)
        m_itemOfId[m_ids[static_cast<std::size_t>(i)]] = i;
}

int TreeListModel::topBlocks(int first, int count) const
{
    // Each item at the first item's level starts a new subtree; levels 2, 3, 3, 2 give 2 blocks,
    // which are 2 rows under the shared parent.
    const int level = m_list->level(first);
    int blocks = 0;
    for (int i = first; i < first + count; ++i)
        if (m_list->level(i) == level)
            ++blocks;
    return blocks;
}

QModelIndex TreeListModel::makeIndex(int item, int column) const
{
    // Item -1 (the top) and any out-of-range item give the invalid index, which Qt takes as the
    // root.
    if (item < 0 || item >= itemCount())
        return {};
    // The internal id is the stable id, not the list index, so the index stays tied to its item
    // when positions shift.
    return createIndex(m_row[static_cast<std::size_t>(item)], column,
                       m_ids[static_cast<std::size_t>(item)]);
}

void TreeListModel::updatePersistentIndexes()
{
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from) {
        const quintptr id = old.internalId();
        // An id outside the table or of a removed item gives -1, so makeIndex returns an invalid
        // index and that persistent index is dropped.
        const int item = id < m_itemOfId.size() ? m_itemOfId[id] : -1;
        to.append(makeIndex(item, old.column()));
    }
    changePersistentIndexList(from, to);
}

// ---- List notifications ------------------------------------------------------------------

void TreeListModel::itemsInserted(int first, int count)
{
    if (count <= 0)
        return;
    // The items are in the list already, but the cache still has the old shape; the parent
    // sits before `first`, so its index is the same in both.
    const int parentItem = m_list->parent(first);
    const auto begin = m_children.begin() + childBegin(parentItem);
    const auto end = m_children.begin() + childEnd(parentItem);
    // The parent's old children are stored in ascending list order, so the number of them before
    // `first` is the row where the new block begins.
    const int row = static_cast<int>(std::lower_bound(begin, end, first) - begin);
    const int rows = topBlocks(first, count);

    // Views may read the rows while the insertion is announced; the old shape's items are
    // found `count` places further down in the list by then.
    m_shiftFrom = first;
    m_shiftBy = count;
    beginInsertRows(makeIndex(parentItem), row, row + rows - 1);
    // Cleared as soon as the announcement returns, because the ids and shape below are brought up
    // to date before endInsertRows.
    m_shiftFrom = std::numeric_limits<int>::max();
    m_shiftBy = 0;
    std::vector<quintptr> fresh(static_cast<std::size_t>(count));
    // New items get ids past the end of m_itemOfId, never an id already handed out, so an index to
    // a removed item cannot resolve to a new one.
    for (quintptr& id : fresh) {
        id = m_itemOfId.size();
        m_itemOfId.push_back(-1);
    }
    // The ids of later items shift along with their items; rebuildShape() then maps each id to its
    // new list index.
    m_ids.insert(m_ids.begin() + first, fresh.begin(), fresh.end());
    rebuildShape();
    endInsertRows();
}

void TreeListModel::itemsAboutToBeRemoved(int first, int count)
{
    // The same check guards itemsRemoved, and the item count does not change in between, so
    // beginRemoveRows and endRemoveRows come in pairs.
    if (count <= 0 || first < 0 || first + count > itemCount())
        return;
    // The cache still describes the list before the removal, which is the shape the announced rows
    // must refer to.
    const int parentItem = m_parent[static_cast<std::size_t>(first)];
    const int row = m_row[static_cast<std::size_t>(first)];
    beginRemoveRows(makeIndex(parentItem), row, row + topBlocks(first, count) - 1);
}

void TreeListModel::itemsRemoved(int first, int count)
{
    if (count <= 0 || first < 0 || first + count > itemCount())
        return;
    // Marking the ids before erasing them makes any remaining index to a removed item resolve to
    // -1.
    for (int i = first; i < first + count; ++i)
        m_itemOfId[m_ids[static_cast<std::size_t>(i)]] = -1;
    m_ids.erase(m_ids.begin() + first, m_ids.begin() + first + count);
    rebuildShape();
    endRemoveRows();
}

void TreeListModel::itemsAboutToBeRearranged(int, int)
{
    emit layoutAboutToBeChanged();
}

void TreeListModel::itemsRearranged(int first, const std::vector<int>& newIndex)
{
    // newIndex[k] is the new list position of the item that was at first + k, and its id moves
    // there; with first 2 and newIndex {3, 2}, the ids at 2 and 3 swap.
    const std::vector<quintptr> old(m_ids.begin() + first,
                                    m_ids.begin() + first + static_cast<long>(newIndex.size()));
    for (std::size_t k = 0; k < newIndex.size(); ++k)
        m_ids[static_cast<std::size_t>(newIndex[k])] = old[k];
    rebuildShape();
    // Persistent indexes are rebuilt from their ids between the two layout signals, so expanded
    // folders and the current item follow a sort.
    updatePersistentIndexes();
    emit layoutChanged();
}

void TreeListModel::aboutToReset()
{
    beginResetModel();
}

void TreeListModel::resetDone()
{
    // Ids are handed out afresh, since a model reset discards every persistent index.
    renumber();
    rebuildShape();
    endResetModel();
}

void TreeListModel::itemsChanged(int first, int count)
{
    // dataChanged takes a rectangle under one parent; a range of the flat list crosses
    // parents, so it is reported as one span of rows per parent.
    std::map<int, std::pair<int, int>> spans;
    // The range is clipped to the items in the cache; a negative start begins at 0.
    const int last = std::min(first + count, itemCount());
    for (int i = std::max(first, 0); i < last; ++i) {
        const int row = m_row[static_cast<std::size_t>(i)];
        // Each parent maps to its lowest and highest changed row; unchanged rows between them are
        // reported too, giving one dataChanged per parent.
        auto [it, added] = spans.try_emplace(m_parent[static_cast<std::size_t>(i)], row, row);
        if (!added) {
            it->second.first = std::min(it->second.first, row);
            it->second.second = std::max(it->second.second, row);
        }
    }
    for (const auto& [parentItem, rows] : spans) {
        const int begin = childBegin(parentItem);
        emit dataChanged(makeIndex(m_children[static_cast<std::size_t>(begin + rows.first)]),
                         makeIndex(m_children[static_cast<std::size_t>(begin + rows.second)]));
    }
}

void TreeListModel::currentIndexChanged(int index)
{
    emit currentItemChanged(index);
}

// ---- Lookups -----------------------------------------------------------------------------

QModelIndex TreeListModel::indexOf(int item) const
{
    return makeIndex(item);
}

int TreeListModel::itemIndex(const QModelIndex& index) const
{
    // Indexes from another model are rejected, since their internal ids mean nothing here.
    if (!index.isValid() || index.model() != this)
        return -1;
    const quintptr id = index.internalId();
    return id < m_itemOfId.size() ? m_itemOfId[id] : -1;
}

bool TreeListModel::itemHasChildren(int item) const
{
    return item >= 0 && item < itemCount() && childEnd(item) > childBegin(item);
}

QModelIndex TreeListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const int parentItem = parent.isValid() ? itemIndex(parent) : -1;
    // A valid parent whose item is gone yields no child, not a top-level row.
    if (parent.isValid() && parentItem < 0)
        return {};
    const int begin = childBegin(parentItem);
    if (row >= childEnd(parentItem) - begin)
        return {};
    return makeIndex(m_children[static_cast<std::size_t>(begin + row)], column);
}

QModelIndex TreeListModel::parent(const QModelIndex& child) const
{
    const int item = itemIndex(child);
    if (item < 0)
        return {};
    return makeIndex(m_parent[static_cast<std::size_t>(item)]);
}

int TreeListModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const int parentItem = parent.isValid() ? itemIndex(parent) : -1;
    if (parent.isValid() && parentItem < 0)
        return 0;
    return childEnd(parentItem) - childBegin(parentItem);
}

int TreeListModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool TreeListModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant TreeListModel::data(const QModelIndex& index, int role) const
{
    const int i = itemIndex(index);
    // During an insertion's announcement, a cache item at or past m_shiftFrom now sits m_shiftBy
    // places further down; with first 5 and count 2, cache item 7 is read from list index 9.
    const int listIndex = i >= m_shiftFrom ? i + m_shiftBy : i;
    if (i < 0 || !m_list || !m_list->isValidIndex(listIndex))
        return {};
    const TreeItem& it = m_list->item(listIndex);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromUtf8(it.text);
    case Qt::FontRole:
        if (it.bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::ForegroundRole:
        // The predicate is asked with the list index, so it uses the list's own numbering.
        if (m_dimmed && m_dimmed(listIndex))
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        if (it.colour == TreeItem::kDefaultColour)
            return {};
        // The colour carries red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7;
        // kDefaultColour leaves the view's own colour.
        return QColor(static_cast<int>((it.colour >> 16) & 0xFF),
                      static_cast<int>((it.colour >> 8) & 0xFF),
                      static_cast<int>(it.colour & 0xFF));
    case Qt::DecorationRole: {
        const bool children = itemHasChildren(i);
        // The picture entry and the children flag share one key: picture 2 gives 5 with children
        // and 4 without. The quint32 cast keeps a negative entry from filling the high bits.
        const quint64 key =
            (static_cast<quint64>(static_cast<quint32>(it.picture)) << 1) | (children ? 1u : 0u);
        auto cached = m_iconCache.constFind(key);
        if (cached == m_iconCache.constEnd())
            cached = m_iconCache.insert(key, m_pictures(it.picture, children));
        return *cached;
    }
    case ExpandedRole:
        return it.expanded;
    case DataStringRole:
        return QByteArray(it.data.data(), static_cast<qsizetype>(it.data.size()));
    case ItemIndexRole:
        return listIndex;
    case LevelRole:
        return it.level;
    default:
        return {};
    }
}

Qt::ItemFlags TreeListModel::flags(const QModelIndex& index) const
{
    if (itemIndex(index) < 0)
        return Qt::NoItemFlags;
    // No ItemIsEditable flag, so views cannot start editing an item through this model.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace norvo
