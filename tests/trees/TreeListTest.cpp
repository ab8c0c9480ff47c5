#include "trees/TreeList.h"

#include "trees/NameOrder.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace norvo;

namespace {

using Place = TreeList::Place;
using Match = TreeList::Match;

// Builds a list from (level, text) pairs; each item's data string is its text, so finds and
// checks can name items.
void build(TreeList& list, std::vector<std::pair<int, std::string>> items)
{
    for (auto& [level, text] : items) {
        int index = list.insertItem(list.count(), text, level);
        ASSERT_GE(index, 0) << text;
        list.setData(index, text);
    }
}

// The list as "text" with one leading dot per level, comma separated: "R,.A,..A1,.B".
std::string shape(const TreeList& list)
{
    std::string out;
    for (const TreeItem& item : list.items()) {
        if (!out.empty())
            out += ',';
        out += std::string(static_cast<std::size_t>(item.level), '.') + item.text;
    }
    return out;
}

// R
//   A
//     A1
//     A2
//   B
//     B1
//       B1a
//   C
void buildSample(TreeList& list)
{
    build(list,
          {{0, "R"}, {1, "A"}, {2, "A1"}, {2, "A2"}, {1, "B"}, {2, "B1"}, {3, "B1a"}, {1, "C"}});
}

TEST(TreeList, AddingPlacesItemsAtTheRightLevel)
{
    TreeList list;
    EXPECT_EQ(list.addItem("R"), 0);
    EXPECT_EQ(list.addChild(0, "A"), 1);
    EXPECT_EQ(list.addChild(0, "B"), 2);
    list.setCurrentIndex(2);
    EXPECT_EQ(list.addChild(1, "A1"), 2);                   // last child of A, before B
    EXPECT_EQ(list.insert(TreeItem{}, Place::After, 1), 3); // after A's subtree, A's level
    list.setText(3, "A+");
    EXPECT_EQ(list.addItem("Top"), 5);
    EXPECT_EQ(list.lastAdded(), 5);
    EXPECT_EQ(shape(list), "R,.A,..A1,.A+,.B,Top");
    EXPECT_EQ(list.item(list.currentIndex()).text, "B"); // the current item moved along

    EXPECT_EQ(list.addChild(99, "x"), -1);
    EXPECT_EQ(list.insert(TreeItem{}, Place::After, -1), -1);
    EXPECT_EQ(list.count(), 6);
}

TEST(TreeList, InsertAtIndexRefusesLevelsThatBreakTheTree)
{
    struct Case
    {
        int index;
        int level;
        int expected; // index, or -1 when refused
        const char* shape;
    };
    const Case cases[] = {
        {2, -1, 2, "R,.A,..x,..A1,..A2,.B,..B1,...B1a,.C"}, // default: level of the item there
        {4, 1, 4, "R,.A,..A1,..A2,.x,.B,..B1,...B1a,.C"},
        {4, 3, 4, "R,.A,..A1,..A2,...x,.B,..B1,...B1a,.C"}, // last child of A2
        {4, 4, -1, nullptr},                                // skips a level
        {2, 1, -1, nullptr},                                // would adopt A1 and A2
        {0, 0, 0, "x,R,.A,..A1,..A2,.B,..B1,...B1a,.C"},    // a new first item
        {8, 0, 8, "R,.A,..A1,..A2,.B,..B1,...B1a,.C,x"},    // appended at the top level
        {8, -1, 8, "R,.A,..A1,..A2,.B,..B1,...B1a,.C,.x"},  // appended at the last item's level
        {9, 0, -1, nullptr},
    };
    for (const Case& c : cases) {
        TreeList list;
        buildSample(list);
        const std::string before = shape(list);
        EXPECT_EQ(list.insertItem(c.index, "x", c.level), c.expected) << c.index << "/" << c.level;
        EXPECT_EQ(shape(list), c.shape ? c.shape : before) << c.index << "/" << c.level;
    }
}

TEST(TreeList, ShapeQueries)
{
    TreeList list;
    buildSample(list);
    EXPECT_EQ(list.parent(0), -1);
    EXPECT_EQ(list.parent(3), 1);
    EXPECT_EQ(list.parent(6), 5);
    EXPECT_EQ(list.parent(7), 0);
    EXPECT_EQ(list.descendantCount(0), 7);
    EXPECT_EQ(list.descendantCount(4), 2);
    EXPECT_EQ(list.descendantCount(7), 0);
    EXPECT_EQ(list.descendantCount(42), 0);
    EXPECT_TRUE(list.hasChildren(5));
    EXPECT_FALSE(list.hasChildren(3));
    EXPECT_FALSE(list.hasChildren(7));
    EXPECT_EQ(list.subtreeEnd(1), 4);
    EXPECT_EQ(list.item(42).text, "");
}

TEST(TreeList, RemoveTakesDescendantsAndKeepsCountsAndCurrent)
{
    TreeList list;
    buildSample(list);
    list.setSelected(6, true); // B1a, inside B
    list.setSelected(7, true); // C
    list.setCurrentIndex(7);

    EXPECT_TRUE(list.removeItem(4)); // B with B1 and B1a
    EXPECT_EQ(shape(list), "R,.A,..A1,..A2,.C");
    EXPECT_EQ(list.selectedCount(), 1);
    EXPECT_EQ(list.selectedIndex(0), 4);
    EXPECT_EQ(list.currentIndex(), 4); // still C

    EXPECT_TRUE(list.removeItem(4));
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(list.selectedCount(), 0);
    EXPECT_FALSE(list.removeItem(4));

    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.findData("A"), -1);
}

TEST(TreeList, AnInstalledCollationOrdersSortedChildren)
{
    // A collation that reads "Ä" as "A" (as a locale's would): without it the UTF-8 bytes put
    // "Äpfel" after "Zitrone".
    struct Restore
    {
        ~Restore() { SetNameCollation({}); }
    } restore;
    TreeList list;
    build(list, {{0, "R"}, {1, "Zitrone"}, {1, "\xC3\x84pfel"}, {1, "Birne"}});
    list.setSorted(0, true);
    EXPECT_EQ(shape(list), "R,.Birne,.Zitrone,.\xC3\x84pfel");

    SetNameCollation([](std::string_view a, std::string_view b) {
        auto fold = [](std::string_view t) {
            std::string out(t);
            if (out.rfind("\xC3\x84", 0) == 0)
                out.replace(0, 2, "A");
            return out;
        };
        return fold(a).compare(fold(b));
    });
    list.setSorted(0, true);
    EXPECT_EQ(shape(list), "R,.\xC3\x84pfel,.Birne,.Zitrone");
    EXPECT_EQ(list.addChild(0, "Apfelsine"), 2);
}

TEST(TreeList, SortedFlagSortsChildrenWithTheirSubtreesAtOnce)
{
    TreeList list;
    build(list, {{0, "R"},
                 {1, "pear"},
                 {2, "z"},
                 {2, "a"},
                 {1, "Apple"},
                 {1, "fig"},
                 {2, "seed"},
                 {1, "apple"}});
    EXPECT_TRUE(list.setSorted(0, true));
    // Case does not count and equal texts keep their order; grandchildren are not sorted.
    EXPECT_EQ(shape(list), "R,.Apple,.apple,.fig,..seed,.pear,..z,..a");

    // A renamed child is put in place when the flag is set again.
    list.setText(1, "zebra");
    EXPECT_EQ(shape(list), "R,.zebra,.apple,.fig,..seed,.pear,..z,..a");
    list.setSorted(0, true);
    EXPECT_EQ(shape(list), "R,.apple,.fig,..seed,.pear,..z,..a,.zebra");

    // A new child of a sorted item goes straight to its place; of an unsorted one, last.
    EXPECT_EQ(list.addChild(0, "Grape"), 4);
    EXPECT_EQ(list.addChild(5, "b"), 8);
    EXPECT_EQ(shape(list), "R,.apple,.fig,..seed,.Grape,.pear,..z,..a,..b,.zebra");

    // Clearing the flag keeps the order; later children are appended.
    list.setSorted(0, false);
    EXPECT_EQ(list.addChild(0, "banana"), 10);
    EXPECT_FALSE(list.item(0).sorted);
}

TEST(TreeList, SortedFollowsTheCurrentItem)
{
    TreeList list;
    build(list, {{0, "R"}, {1, "b"}, {2, "b1"}, {1, "a"}});
    list.setCurrentIndex(2); // b1
    list.setSorted(0, true);
    EXPECT_EQ(shape(list), "R,.a,.b,..b1");
    EXPECT_EQ(list.currentIndex(), 3);
}

TEST(TreeList, FindSearchesBackwardsByDataOrValue)
{
    TreeList list;
    build(list, {{0, "0\xFEZ2"},
                 {1, "123"},
                 {1, "12"},
                 {1, "12\xFEX\xFE"
                     "7"},
                 {1, "5\xFE"
                     "X"},
                 {1, "ab\xFE"
                     "c"},
                 {1, "123"}});
    struct Case
    {
        std::string key;
        Match match;
        int end;
        int expected;
    };
    const Case cases[] = {
        {"123", Match::Exact, -1, 6},
        {"123", Match::Exact, 5, 1}, // searching back from 5
        {"12", Match::Exact, -1, 2},
        {"12", Match::Prefix, -1, 3}, // "12\xFEX..." is a prefix match; "123" never is
        {"12", Match::Prefix, 2, 2},
        {"12", Match::Prefix, 1, -1},
        {"12\xFE", Match::Prefix, -1, 3}, // a key ending in the delimiter
        {"1", Match::Prefix, -1, -1},
        {"5", Match::Prefix, -1, 4},
        {"5\xFEx", Match::Prefix, -1, -1},
        {"AB", Match::Prefix, -1, -1},
        {"AB", Match::PrefixIgnoreCase, -1, 5},
        {"0", Match::Prefix, -1, 0},
        {"9", Match::Exact, -1, -1},
        {"123", Match::Exact, 99, 6}, // an end past the list means the last item
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.findData(c.key, c.match, c.end), c.expected)
            << c.key << " match " << static_cast<int>(c.match) << " from " << c.end;

    list.setValue(1, -1);
    list.setValue(4, -1);
    EXPECT_EQ(list.findValue(-1), 4);
    EXPECT_EQ(list.findValue(-1, 3), 1);
    EXPECT_EQ(list.findValue(-1, 0), -1);
}

TEST(TreeList, SelectionCountsAndOrders)
{
    TreeList list;
    buildSample(list);
    EXPECT_TRUE(list.setSelected(5, true));
    EXPECT_TRUE(list.setSelected(2, true));
    EXPECT_FALSE(list.setSelected(2, true)); // no change, counted once
    EXPECT_FALSE(list.setSelected(99, true));
    EXPECT_EQ(list.selectedCount(), 2);
    EXPECT_EQ(list.selectedIndex(0), 2);
    EXPECT_EQ(list.selectedIndex(1), 5);
    EXPECT_EQ(list.selectedIndex(2), -1);
    EXPECT_EQ(list.selectedIndexes(), (std::vector<int>{2, 5}));
    list.clearSelection();
    EXPECT_EQ(list.selectedCount(), 0);
    EXPECT_TRUE(list.selectedIndexes().empty());
}

TEST(TreeList, ExpandAndCollapseBelowAnItem)
{
    TreeList list;
    buildSample(list);
    list.expandAll(4);
    EXPECT_EQ(list.item(4).expanded && list.item(5).expanded && list.item(6).expanded, true);
    EXPECT_FALSE(list.item(1).expanded);

    list.expandAll();
    list.collapseAll(0);
    EXPECT_TRUE(list.item(0).expanded); // the root keeps showing its children
    for (int i = 1; i < list.count(); ++i)
        EXPECT_FALSE(list.item(i).expanded) << i;
    list.collapseAll();
    EXPECT_FALSE(list.item(0).expanded);
}

TEST(TreeList, BuffersKeepRelativeLevelsAtEachPlace)
{
    TreeList source;
    buildSample(source);
    source.setSelected(5, true);
    TreeListBuffer buffer = source.copyItem(4); // B, B1, B1a
    ASSERT_TRUE(TListIsValidBuffer(buffer));
    ASSERT_EQ(buffer.size(), 3u);
    EXPECT_EQ(buffer.items()[0].level, 0);
    EXPECT_EQ(buffer.items()[2].level, 2);
    EXPECT_FALSE(buffer.items()[1].selected); // pasted items come in unselected

    struct Case
    {
        Place place;
        int target;
        int expected;
        const char* shape;
    };
    const Case cases[] = {
        {Place::AsChild, 2, 3, "R,.A,..A1,...B,....B1,.....B1a,..A2"},
        {Place::After, 1, 3, "R,.A,..A1,.B,..B1,...B1a"},
        {Place::AtTop, -1, 3, "R,.A,..A1,B,.B1,..B1a"},
        {Place::AsChild, 9, -1, "R,.A,..A1"},
    };
    for (const Case& c : cases) {
        TreeList target;
        build(target, {{0, "R"}, {1, "A"}, {2, "A1"}});
        if (c.target == 2)
            target.insertItem(3, "A2", 2);
        EXPECT_EQ(target.insertBuffer(buffer, c.place, c.target), c.expected);
        EXPECT_EQ(shape(target), c.shape);
        EXPECT_EQ(target.selectedCount(), 0);
    }
    EXPECT_EQ(buffer.size(), 3u); // the caller still owns it

    TListFreeBuffer(buffer);
    EXPECT_FALSE(TListIsValidBuffer(buffer));
    TreeList target;
    target.addItem("R");
    EXPECT_EQ(target.insertBuffer(buffer, Place::AsChild, 0), -1);
    EXPECT_EQ(target.count(), 1);
}

TEST(TreeList, BufferIntoASortedItemLandsInOrder)
{
    TreeList target;
    build(target, {{0, "R"}, {1, "a"}, {1, "k"}, {1, "z"}});
    target.setSorted(0, true);

    // m (with m1) and b, two blocks of a buffer.
    std::vector<TreeItem> blocks(3);
    blocks[0].text = "m";
    blocks[1].text = "m1";
    blocks[1].level = 1;
    blocks[2].text = "b";
    EXPECT_EQ(target.insertBuffer(TreeListBuffer(blocks), Place::AsChild, 0), 4);
    EXPECT_EQ(shape(target), "R,.a,.b,.k,.m,..m1,.z");
    EXPECT_EQ(target.lastAdded(), 4); // the buffer's first item, m, where it ended up
}

TEST(TreeList, CopySelectedTakesEachSelectedSubtreeOnce)
{
    TreeList list;
    buildSample(list);
    list.setSelected(1, true); // A
    list.setSelected(2, true); // A1, inside A: comes along with A only
    list.setSelected(5, true); // B1 with B1a
    TreeListBuffer buffer = list.copySelected();

    TreeList work;
    EXPECT_EQ(work.insertBuffer(buffer, Place::AtTop), 0);
    EXPECT_EQ(shape(work), "A,.A1,.A2,B1,.B1a");
}

TEST(TreeList, BufferOfBadLevelsIsEmpty)
{
    std::vector<TreeItem> items(2);
    items[1].level = 2;
    EXPECT_FALSE(TListIsValidBuffer(TreeListBuffer(items)));
    items[0].level = 1;
    items[1].level = 1;
    EXPECT_FALSE(TListIsValidBuffer(TreeListBuffer(items)));
}

TEST(TreeList, MoveCarriesTheSubtree)
{
    struct Case
    {
        int from;
        Place place;
        int target;
        int expected;
        const char* shape;
    };
    const Case cases[] = {
        {4, Place::AsChild, 3, 4, "R,.A,..A1,..A2,...B,....B1,.....B1a,.C"},
        {1, Place::After, 4, 4, "R,.B,..B1,...B1a,.A,..A1,..A2,.C"},
        {7, Place::After, 2, 3, "R,.A,..A1,..C,..A2,.B,..B1,...B1a"},
        {5, Place::AtTop, -1, 6, "R,.A,..A1,..A2,.B,.C,B1,.B1a"},
        {1, Place::After, 1, 1, "R,.A,..A1,..A2,.B,..B1,...B1a,.C"}, // stays
        {4, Place::AsChild, 6, -1, nullptr},                         // into itself
        {4, Place::After, 5, -1, nullptr},
        {0, Place::AsChild, 7, -1, nullptr},
    };
    for (const Case& c : cases) {
        TreeList list;
        buildSample(list);
        const std::string before = shape(list);
        list.setCurrentIndex(c.from);
        list.setSelected(7, true);
        EXPECT_EQ(list.moveItem(c.from, c.place, c.target), c.expected) << c.from;
        EXPECT_EQ(shape(list), c.shape ? c.shape : before) << c.from;
        EXPECT_EQ(list.currentIndex(), c.expected >= 0 ? c.expected : c.from) << c.from;
        EXPECT_EQ(list.selectedCount(), 1);
        EXPECT_EQ(list.item(list.selectedIndex(0)).text, "C");
    }
}

TEST(TreeList, MoveIntoASortedItemLandsInOrder)
{
    TreeList list;
    build(list, {{0, "R"}, {1, "F"}, {2, "a"}, {2, "c"}, {1, "b"}, {2, "b1"}});
    list.setSorted(1, true);
    EXPECT_EQ(list.moveItem(4, Place::AsChild, 1), 3);
    EXPECT_EQ(shape(list), "R,.F,..a,..b,...b1,..c");
}

TEST(TreeList, SetLevelMovesTheSubtreeOnlyWhereItStaysATree)
{
    TreeList list;
    build(list, {{0, "R"}, {0, "x"}});
    EXPECT_TRUE(list.setLevel(1, 1)); // added at the end, then made a child of the root
    EXPECT_EQ(shape(list), "R,.x");
    EXPECT_FALSE(list.setLevel(1, 3));
    EXPECT_FALSE(list.setLevel(0, 1));

    TreeList other;
    buildSample(other);
    EXPECT_TRUE(other.setLevel(4, 2)); // B under A, with its children
    EXPECT_EQ(shape(other), "R,.A,..A1,..A2,..B,...B1,....B1a,.C");
    EXPECT_FALSE(other.setLevel(2, 1)); // A1 at level 1 would adopt A2
}

TEST(TreeList, SettersReportOnlyRealChangesAndIgnoreBadIndexes)
{
    TreeList list;
    list.addItem("R");
    EXPECT_TRUE(list.setData(0, std::string("a\0b", 3)));
    EXPECT_FALSE(list.setData(0, std::string("a\0b", 3)));
    EXPECT_EQ(list.item(0).data.size(), 3u);
    EXPECT_TRUE(list.setColour(0, 0xFF0000));
    EXPECT_FALSE(list.setBold(5, true));
    EXPECT_FALSE(list.setCurrentIndex(5));
    EXPECT_TRUE(list.setCurrentIndex(-1));
}

TEST(TreeList, ChangedMark)
{
    TreeList list;
    EXPECT_FALSE(list.changed());
    list.markChanged();
    EXPECT_TRUE(list.changed());
    EXPECT_EQ(list.tag(), "X");
    list.markSaved();
    EXPECT_FALSE(list.changed());
    EXPECT_EQ(list.tag(), "\\");
    list.setTag("X");
    EXPECT_TRUE(list.changed());
}

// Keeps its own copy of the list from nothing but the notifications, the way an item model
// would; any gap in what the list reports shows up as a difference.
class MirrorObserver : public TreeListObserver
{
public:
    explicit MirrorObserver(const TreeList& list) : m_list(list) {}

    void itemsAboutToBeInserted(int first, int count) override
    {
        EXPECT_EQ(m_mirror, m_list.items());
        m_pending = {first, count};
    }
    void itemsInserted(int first, int count) override
    {
        EXPECT_EQ(m_pending, std::make_pair(first, count));
        const auto& items = m_list.items();
        // Complete subtrees, consecutive siblings under one parent.
        const int level = items[first].level;
        for (int i = first; i < first + count; ++i)
            EXPECT_GE(items[i].level, level);
        if (first + count < static_cast<int>(items.size())) {
            EXPECT_LE(items[first + count].level, level);
        }
        m_mirror.insert(m_mirror.begin() + first, items.begin() + first,
                        items.begin() + first + count);
        ++m_events;
    }
    void itemsAboutToBeRemoved(int first, int count) override
    {
        EXPECT_EQ(m_mirror, m_list.items());
        m_pending = {first, count};
    }
    void itemsRemoved(int first, int count) override
    {
        EXPECT_EQ(m_pending, std::make_pair(first, count));
        m_mirror.erase(m_mirror.begin() + first, m_mirror.begin() + first + count);
        ++m_events;
    }
    void itemsAboutToBeRearranged(int first, int count) override { m_pending = {first, count}; }
    void itemsRearranged(int first, const std::vector<int>& newIndex) override
    {
        EXPECT_EQ(m_pending.second, static_cast<int>(newIndex.size()));
        std::vector<TreeItem> moved(m_mirror.begin() + first,
                                    m_mirror.begin() + first + m_pending.second);
        for (std::size_t k = 0; k < newIndex.size(); ++k) {
            TreeItem item = moved[k];
            item.level = m_list.items()[newIndex[k]].level; // levels may change in a move
            m_mirror[newIndex[k]] = item;
        }
        ++m_events;
    }
    void resetDone() override
    {
        m_mirror = m_list.items();
        ++m_events;
    }
    void itemsChanged(int first, int count) override
    {
        std::copy(m_list.items().begin() + first, m_list.items().begin() + first + count,
                  m_mirror.begin() + first);
        ++m_events;
    }

    const std::vector<TreeItem>& mirror() const { return m_mirror; }
    int events() const { return m_events; }

private:
    const TreeList& m_list;
    std::vector<TreeItem> m_mirror;
    std::pair<int, int> m_pending{-1, -1};
    int m_events = 0;
};

TEST(TreeList, ObserversCanFollowEveryChange)
{
    TreeList list;
    MirrorObserver mirror(list);
    list.addObserver(&mirror);

    buildSample(list);
    list.setSorted(0, true);
    list.setText(1, "zz");
    list.setSorted(0, true);
    list.moveItem(2, Place::AsChild, 6);
    list.moveItem(5, Place::After, 0);
    list.setLevel(list.count() - 1, 1);
    list.setSelected(3, true);
    list.insertBuffer(list.copySelected(), Place::AsChild, 0);
    list.insertBuffer(list.copyAll(), Place::AtTop);
    list.removeItem(1);
    list.expandAll();
    list.collapseAll(0);
    list.clearSelection();
    EXPECT_EQ(mirror.mirror(), list.items());

    const int events = mirror.events();
    list.setText(0, list.item(0).text); // no change, no event
    list.setSorted(0, true);            // already in order, no event
    EXPECT_EQ(mirror.events(), events);

    list.clear();
    EXPECT_TRUE(mirror.mirror().empty());
    list.removeObserver(&mirror);
    list.addItem("after");
    EXPECT_TRUE(mirror.mirror().empty());
}

} // namespace
