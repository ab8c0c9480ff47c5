#pragma once
// A Qt item model over a core TreeList. The list stays the only copy of the items: the model
// keeps nothing but the shape of the tree, derived from the flat list and its indent levels,
// so that every question a view asks (the n-th child of an item, the parent of an item, an
// item's row) is answered in constant time however long the list is.
//
// Shape cache, rebuilt in one pass after every structural change of the list:
// - for every item its parent and its row among its siblings;
// - the children of every item (and of the invisible top) as ranges of one flat array;
// - a stable id per item, used as the model index's internal id. Flat positions shift when
//   items are inserted above; the ids do not, so persistent indexes (a view's current item, its
//   expanded folders) keep pointing at the same items across inserts, removals and sorts.
//
// The list reports a structural change after it happened; the model still answers from the
// old shape until it has announced the change to its views, which is the order Qt requires.
//
// The TreeList must outlive the model, or be detached first with setList(nullptr).

#include "trees/TreeList.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <functional>
#include <limits>
#include <vector>

namespace norvo {

class TreeListModel : public QAbstractItemModel, private TreeListObserver
{
    Q_OBJECT

public:
    // The icon for a picture-table entry. `hasChildren` tells a filled folder from a note where
    // both show the same entry.
    using PictureProvider = std::function<QIcon(int picture, bool hasChildren)>;

    enum Role
    {
        ExpandedRole = Qt::UserRole + 1, // bool: the item's expanded flag in the list
        DataStringRole,                  // QByteArray: the item data string, bytes as stored
        ItemIndexRole,                   // int: the item's index in the list
        LevelRole                        // int: the indent level
    };

    explicit TreeListModel(QObject* parent = nullptr);
    explicit TreeListModel(TreeList* list, QObject* parent = nullptr);
    ~TreeListModel() override;

    // Shows another list (nullptr shows none).
    void setList(TreeList* list);
    TreeList* list() const { return m_list; }

    // The default provider draws the built-in folder and note pictures from the icon theme.
    void setPictureProvider(PictureProvider provider);
    static QIcon defaultPicture(int picture, bool hasChildren);

    // Items the predicate names are drawn greyed (a cut item waiting for its Paste).
    void setDimmed(std::function<bool(int item)> dimmed) { m_dimmed = std::move(dimmed); }
    // Rebuilds everything from the list; for a list that changed without telling its
    // observers, or after it was attached late.
    void reset();

    // List index <-> model index; an invalid index or -1 where there is none.
    QModelIndex indexOf(int item) const;
    int itemIndex(const QModelIndex& index) const;
    // Whether the item has children, from the shape cache.
    bool itemHasChildren(int item) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The list's current index changed (by anyone); -1 when no item is current.
    void currentItemChanged(int item);

private:
    // TreeListObserver
    void itemsInserted(int first, int count) override;
    void itemsAboutToBeRemoved(int first, int count) override;
    void itemsRemoved(int first, int count) override;
    void itemsAboutToBeRearranged(int first, int count) override;
    void itemsRearranged(int first, const std::vector<int>& newIndex) override;
    void aboutToReset() override;
    void resetDone() override;
    void itemsChanged(int first, int count) override;
    void currentIndexChanged(int index) override;

    int itemCount() const { return static_cast<int>(m_ids.size()); }
    // Children of `item` (-1: the top level) as [begin, end) into m_children.
    int childBegin(int item) const { return m_childStart[static_cast<std::size_t>(item + 1)]; }
    int childEnd(int item) const { return m_childStart[static_cast<std::size_t>(item + 2)]; }
    QModelIndex makeIndex(int item, int column = 0) const;
    // The number of whole subtrees in [first, first + count) of the list as it is now.
    int topBlocks(int first, int count) const;
    void renumber();
    void rebuildShape();
    void updatePersistentIndexes();

    TreeList* m_list = nullptr;
    PictureProvider m_pictures;
    std::function<bool(int)> m_dimmed;
    mutable QHash<quint64, QIcon> m_iconCache;

    // While an insertion is being announced: cache indexes from m_shiftFrom on are that many
    // places further down in the list.
    int m_shiftFrom = std::numeric_limits<int>::max();
    int m_shiftBy = 0;

    std::vector<quintptr> m_ids;   // list index -> stable id
    std::vector<int> m_itemOfId;   // stable id -> list index, -1 when gone
    std::vector<int> m_parent;     // list index -> parent's list index, -1 at the top
    std::vector<int> m_row;        // list index -> row under its parent
    std::vector<int> m_childStart; // CSR offsets: slot 0 the top, slot i + 1 item i
    std::vector<int> m_children;   // list indexes, grouped by parent, in list order
};

} // namespace norvo
