#pragma once
// The tree list: the list-with-levels control that holds every tree of the program (the notes
// tree, the styles tree, the file list, the work list, the search results). Items sit in one
// flat vector addressed by 0-based index; each has an indent level, and the tree shape follows
// from the order and the levels alone: an item's descendants are the items after it with a
// deeper level, up to the next item at its level or above. The list keeps that shape valid at
// all times (the first item is at level 0 and no item is more than one level deeper than the
// one before it), so every operation below either keeps it or refuses.
//
// Errors are ignored the way callers rely on: an operation on an index that does not exist
// does nothing and says so (false or -1), it never throws or crashes.
//
// Observers. A Qt item model adapts the list for display, so the list tells its observers about
// every change in the terms such a model needs. Each structural change touches whole subtrees
// that are consecutive siblings under one parent, which maps onto one row insertion or removal:
// - items inserted or removed: [first, first + count) are complete subtrees, siblings under one
//   parent (announced before and reported after);
// - items rearranged (sorting, moving, a changed level): the count stays; the items of
//   [first, first + count) moved inside that range, and newIndex[k] is the new index of the
//   item that was at first + k, which is what a model needs to keep its persistent indexes;
// - reset (clear, load): anything may have changed;
// - items changed: properties of [first, first + count) changed, the shape did not;
// - current index changed.

#include "platform/AtomicFile.h"
#include "trees/TreeFile.h"
#include "trees/TreeListBuffer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

class TreeListObserver
{
public:
    virtual ~TreeListObserver() = default;

    virtual void itemsAboutToBeInserted(int /*first*/, int /*count*/) {}
    virtual void itemsInserted(int /*first*/, int /*count*/) {}
    virtual void itemsAboutToBeRemoved(int /*first*/, int /*count*/) {}
    virtual void itemsRemoved(int /*first*/, int /*count*/) {}
    virtual void itemsAboutToBeRearranged(int /*first*/, int /*count*/) {}
    virtual void itemsRearranged(int /*first*/, const std::vector<int>& /*newIndex*/) {}
    virtual void aboutToReset() {}
    virtual void resetDone() {}
    virtual void itemsChanged(int /*first*/, int /*count*/) {}
    virtual void currentIndexChanged(int /*index*/) {}
};

class TreeList
{
public:
    // Where an item or a buffer goes, relative to a target item:
    // AsChild: as the target's last children, or in order of text when the target is sorted;
    // After:   right after the target and its descendants, at the target's level;
    // AtTop:   at the end of the list, at level 0 (the target is not used).
    enum class Place
    {
        AsChild,
        After,
        AtTop
    };
    // How findData compares: the whole data string, or the key as a leading run of subfields
    // (the data equals the key or continues with byte 254 right after it, so "12" finds
    // "12" and "12\xFEX" but never "123"), optionally without regard to ASCII case.
    enum class Match
    {
        Exact,
        Prefix,
        PrefixIgnoreCase
    };

    // The changed mark: "X" changed and not yet saved, "\" saved.
    static constexpr std::string_view kChangedTag = "X";
    static constexpr std::string_view kSavedTag = "\\";

    TreeList() = default;
    TreeList(const TreeList&) = delete;
    TreeList& operator=(const TreeList&) = delete;

    void addObserver(TreeListObserver* observer);
    void removeObserver(TreeListObserver* observer);

    // ---- Items and their properties --------------------------------------------------------
    int count() const { return static_cast<int>(m_items.size()); }
    bool isValidIndex(int index) const { return index >= 0 && index < count(); }
    // The item at `index`; an empty item for an index that does not exist.
    const TreeItem& item(int index) const;
    const std::vector<TreeItem>& items() const { return m_items; }

    // Setters return whether the value really changed; observers hear only of real changes.
    bool setText(int index, std::string text);
    bool setData(int index, std::string data);
    bool setValue(int index, std::int64_t value);
    bool setPictureNumber(int index, std::int32_t number);
    bool setPicture(int index, std::int32_t picture);
    bool setColour(int index, std::uint32_t colour);
    bool setBold(int index, bool bold);
    bool setExpanded(int index, bool expanded);
    bool setSelected(int index, bool selected);
    bool setChecked(int index, bool checked);
    // Setting the flag sorts the item's children at once, also when it was set already: that
    // is how a caller re-sorts a folder after renaming one of its items. Clearing it keeps the
    // present order. True when the flag was applied.
    bool setSorted(int index, bool sorted);
    // Moves the item with its descendants to another level where it stays; refused (false)
    // when the result would not be a tree.
    bool setLevel(int index, int level);

    // ---- Shape -----------------------------------------------------------------------------
    int level(int index) const { return item(index).level; }
    // The nearest item above with a smaller level; -1 for a top-level item or a bad index.
    int parent(int index) const;
    bool hasChildren(int index) const;
    // The number of items below `index` at any depth.
    int descendantCount(int index) const;
    // The index just past the item's last descendant.
    int subtreeEnd(int index) const;

    // ---- Adding, removing, moving ----------------------------------------------------------
    // Each returns the index the new item got (also kept as lastAdded()), or -1 when refused.
    int addItem(std::string text);              // at the end, top level
    int addChild(int parent, std::string text); // Place::AsChild
    // The item's own level is ignored: the place decides it.
    int insert(TreeItem item, Place place, int target = -1);
    // At exactly `index` (0 to count). The level defaults to that of the item now at `index`
    // (at the end: that of the last item). A level is refused when it would make the items
    // that follow children of the new one, or skip a level.
    int insertItem(int index, std::string text, int level = -1);
    int lastAdded() const { return m_lastAdded; }

    // Removes the item with all its descendants.
    bool removeItem(int index);
    void clear();
    // Moves the item with its descendants; refused into its own subtree. Returns its new index.
    int moveItem(int from, Place place, int target = -1);

    // ---- Finding ---------------------------------------------------------------------------
    // Searches from `endIndex` backwards to item 0; an `endIndex` outside the list means the
    // last item. -1 when none matches.
    int findData(std::string_view key, Match match = Match::Exact, int endIndex = -1) const;
    int findValue(std::int64_t value, int endIndex = -1) const;

    // ---- Current item and selection --------------------------------------------------------
    // The current index follows its item through inserts, moves and sorts; it becomes -1 when
    // its item is removed.
    int currentIndex() const { return m_current; }
    // -1 or an existing index; false for any other. Observers hear of it only when it changes:
    // raising the click of a view on every set is the view's business.
    bool setCurrentIndex(int index);

    int selectedCount() const { return m_selectedCount; }
    // The k-th (0-based) selected item in list order, or -1.
    int selectedIndex(int k) const;
    std::vector<int> selectedIndexes() const;
    bool isSelected(int index) const { return item(index).selected; }
    void clearSelection();

    // Expands `index` and every item below it; collapses every item below `index`, leaving
    // `index` itself as it is, so its children stay in view. -1 means the whole list.
    void expandAll(int index = -1);
    void collapseAll(int index = -1);

    // ---- List buffers ----------------------------------------------------------------------
    // Copies carry every property except the selection: pasted items come in unselected.
    TreeListBuffer copyItem(int index) const; // with its descendants
    TreeListBuffer copyAll() const;
    // Each selected item with its descendants, in list order; a selected item inside an
    // already copied one comes along once, with its ancestor.
    TreeListBuffer copySelected() const;
    // Inserts the buffer's items (which the caller keeps) at the place; children of a sorted
    // target end up in order. Returns the index of the buffer's first item, or -1.
    int insertBuffer(const TreeListBuffer& buffer, Place place, int target = -1);

    // ---- Changed mark ----------------------------------------------------------------------
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool changed() const { return m_tag == kChangedTag; }
    // Built, then moved in: assigning the view directly trips a false -Wrestrict in GCC 12.
    void markChanged() { m_tag = std::string(kChangedTag); }
    void markSaved() { m_tag = std::string(kSavedTag); }
    // Whether anything a tree file keeps (items, their order, expanded and selected states) has
    // changed since the list was last loaded from or saved to its file. Unlike the changed mark,
    // which only edits set, this also sees folders opened and items selected, so a tree is
    // written when and only when its file would come out different. A selection cleared and
    // made again on the same items (every start shows the bookmarked item so) is no change.
    bool differsFromFile() const;

    // ---- Tree files ------------------------------------------------------------------------
    // Writes every item to the tree file atomically. Only a save that reached the disk marks
    // the list saved; after a failure the changed mark stays as it was, so the changes are
    // still seen as unsaved.
    AtomicFile::Result save(const std::string& path, AtomicFile::WriteFunction writer = {});
    // Replaces the items with those of the tree file and marks the list saved. A missing,
    // cut-short or damaged file changes nothing at all.
    TreeFileResult load(const std::string& path);

private:
    TreeItem* mutableItem(int index);
    template <typename T> bool assign(int index, T TreeItem::*member, T value);
    void notifyChanged(int first, int count);
    int placePosition(Place place, int target, int& baseLevel) const;
    int sortedChildPosition(int parent, std::string_view text) const;
    int insertItems(int position, std::vector<TreeItem> items);
    // Sorts the children of `parent`; returns the new index of the item that was at `follow`.
    int sortChildren(int parent, int follow = -1);
    // Puts `arranged` in place of [first, first + arranged.size()), where newIndex maps each
    // old index of the range to its new one.
    void rearrange(int first, std::vector<TreeItem> arranged, const std::vector<int>& newIndex);
    int remap(int index, int first, const std::vector<int>& newIndex) const;
    void appendBlock(std::vector<TreeItem>& out, int index) const;

    std::vector<TreeItem> m_items;
    std::vector<TreeListObserver*> m_observers;
    int m_selectedCount = 0;
    int m_current = -1;
    int m_lastAdded = -1;
    std::string m_tag;
    // Counts the changes observers hear of, but the current index, which no tree file keeps.
    // Changes other than the selection, and of the selection alone, since the list began; the
    // file's are those at its last load or save, with the items it had selected.
    std::uint64_t m_revision = 0;
    std::uint64_t m_fileRevision = 0;
    std::uint64_t m_selectionRevision = 0;
    std::uint64_t m_fileSelectionRevision = 0;
    std::vector<int> m_fileSelection;
    void notifySelectionChanged(int first, int count);
    void noteFileState();
};

} // namespace norvo
