/*
 * Keeps a tree list as a flat vector of items whose order and levels make the tree, and edits it
 * so that the levels stay well formed. Changes go through a few paths: assign and setSelected for
 * one item's properties, insertItems and removeItem for growth and shrinking, and rearrange for
 * any reordering. rearrange moves a rebuilt stretch back into place and remaps the current and
 * last-added indexes. Each path informs the registered observers and bumps m_revision or
 * m_selectionRevision. noteFileState records these after a save or load, so differsFromFile can
 * tell whether the list still matches its file.
 */
#include "trees/TreeList.h"

#include "trees/NameOrder.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace norvo {

namespace {

// Sorted children are in the order of their texts that NameOrder gives. Equal texts keep the
// order they had.
bool textLess(std::string_view a, std::string_view b)
{
    return NameLess(a, b);
}

// Equal length and equal bytes once ASCII capitals are folded; every other byte, UTF-8 ones
// included, must match exactly.
bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldAsciiCase(x) == FoldAsciiCase(y);
           });
}

// The key is a leading run of whole subfields: a match must end where the data ends or at a
// level-2 delimiter, or the key "12" would find the item "123".
bool prefixMatches(std::string_view data, std::string_view key, bool ignoreCase)
{
    // With key "12": data "12" and "12\xFE5" match, "123" does not. A key that already ends in the
    // delimiter matches whatever follows. An empty key matches only empty data or data starting
    // with the delimiter.
    if (data.size() < key.size())
        return false;
    std::string_view head = data.substr(0, key.size());
    if (ignoreCase ? !equalIgnoringCase(head, key) : head != key)
        return false;
    constexpr char kDelimiter = '\xFE';
    return data.size() == key.size() || data[key.size()] == kDelimiter ||
           (!key.empty() && key.back() == kDelimiter);
}

TreeItem itemWithText(std::string text, int level = 0)
{
    TreeItem item;
    item.text = std::move(text);
    item.level = level;
    return item;
}

} // namespace

// ---- Observers ---------------------------------------------------------------------------

void TreeList::addObserver(TreeListObserver* observer)
{
    // Null and already registered observers are ignored, so each observer hears each change once.
    if (observer &&
        std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void TreeList::removeObserver(TreeListObserver* observer)
{
    std::erase(m_observers, observer);
}

// Every content change bumps m_revision; differsFromFile compares it with the value noted at the
// last save or load.
void TreeList::notifyChanged(int first, int count)
{
    ++m_revision;
    for (TreeListObserver* o : m_observers)
        o->itemsChanged(first, count);
}

// Selection changes count on their own revision, yet observers hear them as ordinary item changes.
void TreeList::notifySelectionChanged(int first, int count)
{
    ++m_selectionRevision;
    for (TreeListObserver* o : m_observers)
        o->itemsChanged(first, count);
}

bool TreeList::differsFromFile() const
{
    // Any content change counts. A selection change counts only when the selected indexes now
    // differ from those noted, so selecting an item and deselecting it again leaves the list
    // matching its file.
    return m_revision != m_fileRevision ||
           (m_selectionRevision != m_fileSelectionRevision && selectedIndexes() != m_fileSelection);
}

void TreeList::noteFileState()
{
    m_fileRevision = m_revision;
    m_fileSelectionRevision = m_selectionRevision;
    m_fileSelection = selectedIndexes();
}

// ---- Items and their properties ----------------------------------------------------------

const TreeItem& TreeList::item(int index) const
{
    // An invalid index reads a default item: empty texts, level 0, the default colour.
    static const TreeItem kNoItem;
    return isValidIndex(index) ? m_items[static_cast<std::size_t>(index)] : kNoItem;
}

TreeItem* TreeList::mutableItem(int index)
{
    return isValidIndex(index) ? &m_items[static_cast<std::size_t>(index)] : nullptr;
}

// The common setter: false for an invalid index or an unchanged value, and a notification only for
// a real change.
template <typename T> bool TreeList::assign(int index, T TreeItem::*member, T value)
{
    TreeItem* it = mutableItem(index);
    if (!it || it->*member == value)
        return false;
    it->*member = std::move(value);
    notifyChanged(index, 1);
    return true;
}

bool TreeList::setText(int index, std::string text)
{
    return assign(index, &TreeItem::text, std::move(text));
}

bool TreeList::setData(int index, std::string data)
{
    return assign(index, &TreeItem::data, std::move(data));
}

bool TreeList::setValue(int index, std::int64_t value)
{
    return assign(index, &TreeItem::value, value);
}

bool TreeList::setPictureNumber(int index, std::int32_t number)
{
    return assign(index, &TreeItem::pictureNumber, number);
}

bool TreeList::setPicture(int index, std::int32_t picture)
{
    return assign(index, &TreeItem::picture, picture);
}

bool TreeList::setColour(int index, std::uint32_t colour)
{
    return assign(index, &TreeItem::colour, colour);
}

bool TreeList::setBold(int index, bool bold)
{
    return assign(index, &TreeItem::bold, bold);
}

bool TreeList::setExpanded(int index, bool expanded)
{
    return assign(index, &TreeItem::expanded, expanded);
}

bool TreeList::setChecked(int index, bool checked)
{
    return assign(index, &TreeItem::checked, checked);
}

// Kept apart from assign so that m_selectedCount stays in step and the selection revision, not the
// content revision, is bumped.
bool TreeList::setSelected(int index, bool selected)
{
    TreeItem* it = mutableItem(index);
    if (!it || it->selected == selected)
        return false;
    it->selected = selected;
    m_selectedCount += selected ? 1 : -1;
    notifySelectionChanged(index, 1);
    return true;
}

// True for any valid index, even when nothing changed. Turning sorting on sorts the children at
// once; turning it off leaves their order as it is.
bool TreeList::setSorted(int index, bool sorted)
{
    if (!isValidIndex(index))
        return false;
    assign(index, &TreeItem::sorted, sorted);
    if (sorted)
        sortChildren(index);
    return true;
}

bool TreeList::setLevel(int index, int level)
{
    if (!isValidIndex(index) || level < 0 || level == m_items[index].level)
        return false;
    // The first item must stay at level 0, and an item may be at most one level deeper than the
    // item before it.
    if (index == 0 || level > m_items[index - 1].level + 1)
        return false;
    // The whole subtree shifts with the item: an item at level 1 whose two children are at level 2
    // becomes level 2 with children at level 3.
    const int end = subtreeEnd(index);
    // The items after the subtree must not become its children: that would be a move of
    // items nobody asked to move.
    if (end < count() && m_items[end].level > level)
        return false;

    const int delta = level - m_items[index].level;
    // The subtree keeps its place, so newIndex maps each item to itself; going through rearrange
    // still informs the observers and bumps the revision.
    std::vector<TreeItem> arranged(std::make_move_iterator(m_items.begin() + index),
                                   std::make_move_iterator(m_items.begin() + end));
    std::vector<int> newIndex(arranged.size());
    for (std::size_t k = 0; k < arranged.size(); ++k) {
        arranged[k].level += delta;
        newIndex[k] = index + static_cast<int>(k);
    }
    rearrange(index, std::move(arranged), newIndex);
    return true;
}

// ---- Shape -------------------------------------------------------------------------------

int TreeList::parent(int index) const
{
    if (!isValidIndex(index))
        return -1;
    // The parent is the nearest earlier item with a smaller level; a level-0 item has none and
    // gets -1.
    const int own = m_items[index].level;
    for (int i = index - 1; i >= 0; --i)
        if (m_items[i].level < own)
            return i;
    return -1;
}

bool TreeList::hasChildren(int index) const
{
    return isValidIndex(index) && index + 1 < count() &&
           m_items[index + 1].level > m_items[index].level;
}

// One past the last descendant: the first later item whose level is not deeper than the item's
// own, or count().
int TreeList::subtreeEnd(int index) const
{
    if (!isValidIndex(index))
        return -1;
    const int own = m_items[index].level;
    int end = index + 1;
    while (end < count() && m_items[end].level > own)
        ++end;
    return end;
}

int TreeList::descendantCount(int index) const
{
    return isValidIndex(index) ? subtreeEnd(index) - index - 1 : 0;
}

// ---- Adding, removing, moving ------------------------------------------------------------

int TreeList::placePosition(Place place, int target, int& baseLevel) const
{
    // Returns the insertion index and sets baseLevel. AtTop appends at level 0. Any other place
    // lands after the target's whole subtree, at the target's level, or one deeper for AsChild, so
    // a new block never splits a subtree.
    if (place == Place::AtTop) {
        baseLevel = 0;
        return count();
    }
    if (!isValidIndex(target))
        return -1;
    baseLevel = m_items[target].level + (place == Place::AsChild ? 1 : 0);
    return subtreeEnd(target);
}

// Steps only over direct children, jumping from each to the end of its subtree, and returns the
// first child whose text sorts after the new one; a new item therefore goes after children with an
// equal text.
int TreeList::sortedChildPosition(int parent, std::string_view text) const
{
    const int end = subtreeEnd(parent);
    for (int child = parent + 1; child < end; child = subtreeEnd(child))
        if (textLess(text, m_items[child].text))
            return child;
    return end;
}

// The one path by which items are added. Observers hear of the insertion before and after it, the
// selected count takes in the new items' own flags, and the current and last-added indexes at or
// after the position move on by n.
int TreeList::insertItems(int position, std::vector<TreeItem> items)
{
    const int n = static_cast<int>(items.size());
    for (TreeListObserver* o : m_observers)
        o->itemsAboutToBeInserted(position, n);
    m_selectedCount += static_cast<int>(
        std::count_if(items.begin(), items.end(), [](const TreeItem& it) { return it.selected; }));
    m_items.insert(m_items.begin() + position, std::make_move_iterator(items.begin()),
                   std::make_move_iterator(items.end()));
    if (m_current >= position)
        m_current += n;
    if (m_lastAdded >= position)
        m_lastAdded += n;
    ++m_revision;
    for (TreeListObserver* o : m_observers)
        o->itemsInserted(position, n);
    return position;
}

int TreeList::addItem(std::string text)
{
    return insert(itemWithText(std::move(text)), Place::AtTop);
}

int TreeList::addChild(int parent, std::string text)
{
    return insert(itemWithText(std::move(text)), Place::AsChild, parent);
}

int TreeList::insert(TreeItem item, Place place, int target)
{
    int baseLevel = 0;
    int position = placePosition(place, target, baseLevel);
    if (position < 0)
        return -1;
    // Under a sorted parent the child goes to its place among its siblings rather than to the end.
    if (place == Place::AsChild && m_items[target].sorted)
        position = sortedChildPosition(target, item.text);
    item.level = baseLevel;
    std::vector<TreeItem> one;
    one.push_back(std::move(item));
    m_lastAdded = insertItems(position, std::move(one));
    return m_lastAdded;
}

int TreeList::insertItem(int index, std::string text, int level)
{
    if (index < 0 || index > count())
        return -1;
    // A negative level takes the level of the item now at index, or of the last item when
    // appending, or 0 in an empty list.
    if (level < 0)
        level = index < count() ? m_items[index].level : (index > 0 ? m_items[index - 1].level : 0);
    // The new item may not skip a level past its predecessor, nor be shallower than the item it
    // pushes down, which would then become its child: inserting level 0 just before a level-1 item
    // is refused.
    const bool skipsLevel = index == 0 ? level != 0 : level > m_items[index - 1].level + 1;
    const bool adopts = index < count() && m_items[index].level > level;
    if (skipsLevel || adopts)
        return -1;
    std::vector<TreeItem> one;
    one.push_back(itemWithText(std::move(text), level));
    m_lastAdded = insertItems(index, std::move(one));
    return m_lastAdded;
}

bool TreeList::removeItem(int index)
{
    if (!isValidIndex(index))
        return false;
    // The item goes together with all its descendants, n items in all.
    const int end = subtreeEnd(index);
    const int n = end - index;
    for (TreeListObserver* o : m_observers)
        o->itemsAboutToBeRemoved(index, n);
    m_selectedCount -=
        static_cast<int>(std::count_if(m_items.begin() + index, m_items.begin() + end,
                                       [](const TreeItem& it) { return it.selected; }));
    m_items.erase(m_items.begin() + index, m_items.begin() + end);
    // When the current item was among the removed ones it becomes -1, and observers hear a
    // separate currentIndexChanged(-1) after itemsRemoved.
    const bool lostCurrent = m_current >= index && m_current < end;
    if (lostCurrent)
        m_current = -1;
    else if (m_current >= end)
        m_current -= n;
    if (m_lastAdded >= index && m_lastAdded < end)
        m_lastAdded = -1;
    else if (m_lastAdded >= end)
        m_lastAdded -= n;
    ++m_revision;
    for (TreeListObserver* o : m_observers)
        o->itemsRemoved(index, n);
    if (lostCurrent)
        for (TreeListObserver* o : m_observers)
            o->currentIndexChanged(-1);
    return true;
}

// A reset rather than a removal: observers get aboutToReset and resetDone instead of per-range
// calls.
void TreeList::clear()
{
    for (TreeListObserver* o : m_observers)
        o->aboutToReset();
    m_items.clear();
    m_selectedCount = 0;
    m_current = -1;
    m_lastAdded = -1;
    ++m_revision;
    for (TreeListObserver* o : m_observers)
        o->resetDone();
}

// An index inside the stretch [first, first + newIndex.size()) is mapped through newIndex; any
// other index, -1 included, is returned as it is.
int TreeList::remap(int index, int first, const std::vector<int>& newIndex) const
{
    if (index >= first && index < first + static_cast<int>(newIndex.size()))
        return newIndex[static_cast<std::size_t>(index - first)];
    return index;
}

// newIndex[k] is where the item that was at first + k now sits; arranged already holds the items
// in their new order and fills the stretch exactly.
void TreeList::rearrange(int first, std::vector<TreeItem> arranged,
                         const std::vector<int>& newIndex)
{
    for (TreeListObserver* o : m_observers)
        o->itemsAboutToBeRearranged(first, static_cast<int>(arranged.size()));
    std::move(arranged.begin(), arranged.end(), m_items.begin() + first);
    m_current = remap(m_current, first, newIndex);
    m_lastAdded = remap(m_lastAdded, first, newIndex);
    ++m_revision;
    for (TreeListObserver* o : m_observers)
        o->itemsRearranged(first, newIndex);
}

int TreeList::moveItem(int from, Place place, int target)
{
    if (!isValidIndex(from))
        return -1;
    const int fromEnd = subtreeEnd(from);
    const int size = fromEnd - from;
    // A subtree cannot be moved into itself; placing an item After itself is accepted and returns
    // its own index, with nothing moved.
    if (place != Place::AtTop && target >= from && target < fromEnd)
        return (place == Place::After && target == from) ? from : -1;

    int baseLevel = 0;
    int position = placePosition(place, target, baseLevel);
    if (position < 0)
        return -1;
    if (place == Place::AsChild && m_items[target].sorted)
        position = sortedChildPosition(target, m_items[from].text);
    const int delta = baseLevel - m_items[from].level;
    // Nothing moves when the level stays and the block would land right before or right after
    // itself, which is where it already is.
    if (delta == 0 && (position == from || position == fromEnd))
        return from;

    // Only the stretch between the old and the new place changes; it is rebuilt in one go.
    const int first = std::min(position, from);
    const int last = std::max(position, fromEnd);
    std::vector<TreeItem> arranged;
    arranged.reserve(static_cast<std::size_t>(last - first));
    std::vector<int> newIndex(static_cast<std::size_t>(last - first));
    // Both helpers move items out of m_items into arranged in their new order and record in
    // newIndex where each old index ends up.
    auto takeMoved = [&] {
        for (int k = from; k < fromEnd; ++k) {
            newIndex[static_cast<std::size_t>(k - first)] =
                first + static_cast<int>(arranged.size());
            arranged.push_back(std::move(m_items[k]));
            arranged.back().level += delta;
        }
    };
    auto takeRange = [&](int begin, int end) {
        for (int k = begin; k < end; ++k) {
            newIndex[static_cast<std::size_t>(k - first)] =
                first + static_cast<int>(arranged.size());
            arranged.push_back(std::move(m_items[k]));
        }
    };
    // Moving a 2-item block at 5 to position 2 rebuilds the stretch 2..6: the block at 2 and 3,
    // old items 2..4 at 4..6. Moving it to position 9 rebuilds 5..8: old items 7 and 8 at 5 and 6,
    // the block at 7 and 8, and returns 9 - 2 = 7.
    int movedTo = 0;
    if (position <= from) {
        movedTo = position;
        takeMoved();
        takeRange(position, from);
    } else {
        movedTo = position - size;
        takeRange(fromEnd, position);
        takeMoved();
    }
    rearrange(first, std::move(arranged), newIndex);
    return movedTo;
}

// ---- Sorting -----------------------------------------------------------------------------

int TreeList::sortChildren(int parent, int follow)
{
    // Children are sorted as blocks, each child with its subtree, so the shape is kept, and
    // stable_sort keeps equal texts in their order. `follow` is an index the caller wants tracked
    // through the sort; it is returned remapped.
    const int begin = parent + 1;
    const int end = subtreeEnd(parent);
    struct Block
    {
        int first;
        int end;
    };
    std::vector<Block> blocks;
    for (int child = begin; child < end;) {
        const int childEnd = subtreeEnd(child);
        blocks.push_back({child, childEnd});
        child = childEnd;
    }
    auto byText = [this](const Block& a, const Block& b) {
        return textLess(m_items[a.first].text, m_items[b.first].text);
    };
    // Children already in order return before anything moves: no revision bump and no
    // notification.
    if (std::is_sorted(blocks.begin(), blocks.end(), byText))
        return follow;
    std::stable_sort(blocks.begin(), blocks.end(), byText);

    std::vector<TreeItem> arranged;
    arranged.reserve(static_cast<std::size_t>(end - begin));
    std::vector<int> newIndex(static_cast<std::size_t>(end - begin));
    for (const Block& block : blocks)
        for (int k = block.first; k < block.end; ++k) {
            newIndex[static_cast<std::size_t>(k - begin)] =
                begin + static_cast<int>(arranged.size());
            arranged.push_back(std::move(m_items[k]));
        }
    rearrange(begin, std::move(arranged), newIndex);
    return remap(follow, begin, newIndex);
}

// ---- Finding -----------------------------------------------------------------------------

int TreeList::findData(std::string_view key, Match match, int endIndex) const
{
    // Searches backwards from endIndex, or from the last item when endIndex is invalid, and
    // returns the first hit, the nearest item at or before the start.
    const int start = isValidIndex(endIndex) ? endIndex : count() - 1;
    for (int i = start; i >= 0; --i) {
        const std::string& data = m_items[i].data;
        const bool found = match == Match::Exact
                               ? data == key
                               : prefixMatches(data, key, match == Match::PrefixIgnoreCase);
        if (found)
            return i;
    }
    return -1;
}

int TreeList::findValue(std::int64_t value, int endIndex) const
{
    const int start = isValidIndex(endIndex) ? endIndex : count() - 1;
    for (int i = start; i >= 0; --i)
        if (m_items[i].value == value)
            return i;
    return -1;
}

// ---- Current item and selection ----------------------------------------------------------

bool TreeList::setCurrentIndex(int index)
{
    // -1 clears the current item; any other invalid index is refused. Observers hear only of a
    // real change.
    if (index != -1 && !isValidIndex(index))
        return false;
    if (index != m_current) {
        m_current = index;
        for (TreeListObserver* o : m_observers)
            o->currentIndexChanged(index);
    }
    return true;
}

int TreeList::selectedIndex(int k) const
{
    // A k at or beyond the selected count returns at once; otherwise the scan counts down through
    // selected items: with items 2 and 5 selected, k = 1 gives 5.
    if (k < 0 || k >= m_selectedCount)
        return -1;
    for (int i = 0; i < count(); ++i)
        if (m_items[i].selected && k-- == 0)
            return i;
    return -1;
}

std::vector<int> TreeList::selectedIndexes() const
{
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(m_selectedCount));
    // The scan stops once m_selectedCount indexes have been found.
    for (int i = 0; i < count() && static_cast<int>(out.size()) < m_selectedCount; ++i)
        if (m_items[i].selected)
            out.push_back(i);
    return out;
}

// A single notification covers the span from the first to the last item that was selected; the
// loop stops once the count reaches zero.
void TreeList::clearSelection()
{
    int first = -1;
    int last = -1;
    for (int i = 0; i < count() && m_selectedCount > 0; ++i) {
        if (!m_items[i].selected)
            continue;
        m_items[i].selected = false;
        --m_selectedCount;
        if (first < 0)
            first = i;
        last = i;
    }
    if (first >= 0)
        notifySelectionChanged(first, last - first + 1);
}

// -1 expands the whole list; otherwise the item itself and its descendants, unlike collapseAll,
// which leaves the item itself expanded.
void TreeList::expandAll(int index)
{
    if (index != -1 && !isValidIndex(index))
        return;
    const int begin = index == -1 ? 0 : index;
    const int end = index == -1 ? count() : subtreeEnd(index);
    int first = -1;
    int last = -1;
    for (int i = begin; i < end; ++i) {
        if (m_items[i].expanded)
            continue;
        m_items[i].expanded = true;
        if (first < 0)
            first = i;
        last = i;
    }
    if (first >= 0)
        notifyChanged(first, last - first + 1);
}

void TreeList::collapseAll(int index)
{
    if (index != -1 && !isValidIndex(index))
        return;
    const int begin = index == -1 ? 0 : index + 1;
    const int end = index == -1 ? count() : subtreeEnd(index);
    int first = -1;
    int last = -1;
    for (int i = begin; i < end; ++i) {
        if (!m_items[i].expanded)
            continue;
        m_items[i].expanded = false;
        if (first < 0)
            first = i;
        last = i;
    }
    if (first >= 0)
        notifyChanged(first, last - first + 1);
}

// ---- List buffers ------------------------------------------------------------------------

void TreeList::appendBlock(std::vector<TreeItem>& out, int index) const
{
    // Copies the item and its subtree with levels shifted so that the item is at level 0, and
    // clears their selection so a pasted block arrives unselected.
    const int end = subtreeEnd(index);
    const int base = m_items[index].level;
    for (int k = index; k < end; ++k) {
        out.push_back(m_items[k]);
        out.back().level -= base;
        out.back().selected = false;
    }
}

TreeListBuffer TreeList::copyItem(int index) const
{
    if (!isValidIndex(index))
        return {};
    std::vector<TreeItem> out;
    out.reserve(static_cast<std::size_t>(descendantCount(index) + 1));
    appendBlock(out, index);
    return TreeListBuffer(std::move(out));
}

TreeListBuffer TreeList::copyAll() const
{
    std::vector<TreeItem> out = m_items;
    for (TreeItem& it : out)
        it.selected = false;
    return TreeListBuffer(std::move(out));
}

// Each selected item brings its whole subtree; selected items inside a subtree already taken are
// not taken again, as the scan jumps to its end.
TreeListBuffer TreeList::copySelected() const
{
    std::vector<TreeItem> out;
    for (int i = 0; i < count();) {
        if (m_items[i].selected) {
            appendBlock(out, i);
            i = subtreeEnd(i);
        } else {
            ++i;
        }
    }
    return TreeListBuffer(std::move(out));
}

int TreeList::insertBuffer(const TreeListBuffer& buffer, Place place, int target)
{
    // Nothing is placed unless TListIsValidBuffer accepts the buffer.
    if (!TListIsValidBuffer(buffer))
        return -1;
    int baseLevel = 0;
    const int position = placePosition(place, target, baseLevel);
    if (position < 0)
        return -1;
    // The buffer's levels are raised by baseLevel, so its top items land at the level chosen by
    // placePosition.
    std::vector<TreeItem> items = buffer.items();
    for (TreeItem& it : items)
        it.level += baseLevel;
    int first = insertItems(position, std::move(items));
    // Under a sorted parent the block is first inserted after the subtree and then sorted into
    // place; sortChildren returns where the block's first item ended up.
    if (place == Place::AsChild && m_items[target].sorted)
        first = sortChildren(target, first);
    m_lastAdded = first;
    return first;
}

// ---- Tree files --------------------------------------------------------------------------

AtomicFile::Result TreeList::save(const std::string& path, AtomicFile::WriteFunction writer)
{
    // The file state is noted only after a successful write, so a failed save leaves
    // differsFromFile as it was.
    AtomicFile::Result result = writeTreeFile(path, m_items, std::move(writer));
    if (result) {
        markSaved();
        noteFileState();
    }
    return result;
}

TreeFileResult TreeList::load(const std::string& path)
{
    std::vector<TreeItem> loaded;
    // The file is read into a local vector first, so a failed load leaves the list and its
    // observers untouched.
    TreeFileResult result = readTreeFile(path, loaded);
    if (!result)
        return result;
    for (TreeListObserver* o : m_observers)
        o->aboutToReset();
    m_items = std::move(loaded);
    // The selected count is recounted from the loaded flags, which the file may carry.
    m_selectedCount = static_cast<int>(std::count_if(
        m_items.begin(), m_items.end(), [](const TreeItem& it) { return it.selected; }));
    m_current = -1;
    m_lastAdded = -1;
    markSaved();
    ++m_revision;
    noteFileState();
    for (TreeListObserver* o : m_observers)
        o->resetDone();
    return result;
}

} // namespace norvo
