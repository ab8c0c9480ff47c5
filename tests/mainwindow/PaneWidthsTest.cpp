#include "mainwindow/PaneWidths.h"

#include <gtest/gtest.h>

namespace norvo {
namespace {

constexpr long long kMin = 120; // 8 pixels at 96 dots per inch

using Layout = PaneWidths::Layout;

struct FirstLayoutCase
{
    const char* what;
    bool shown;
    long long listBar, tree, inner;
    Layout want;
};

class PaneWidthsFirst : public testing::TestWithParam<FirstLayoutCase>
{
};

TEST_P(PaneWidthsFirst, TakesTheStoredWidthsWithinTheLimits)
{
    const FirstLayoutCase& c = GetParam();
    PaneWidths widths(kMin);
    widths.restore(c.shown, c.listBar, c.tree);
    EXPECT_EQ(widths.layout(c.inner), c.want) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaneWidthsFirst,
    testing::Values(
        FirstLayoutCase{"stored", true, 1450, 2800, 12000, {1450, 2800}},
        FirstLayoutCase{"list bar above 2500", true, 9000, 3600, 15000, {2500, 3600}},
        FirstLayoutCase{"list bar below the minimum", true, 10, 2800, 12000, {kMin, 2800}},
        FirstLayoutCase{"tree below the minimum", true, 1450, 0, 12000, {1450, kMin}},
        FirstLayoutCase{"note pane keeps 200", true, 1450, 100000, 12000, {1450, 10350}},
        FirstLayoutCase{"window too narrow for the list bar", true, 2500, 2800, 1000, {680, kMin}},
        FirstLayoutCase{"hidden list bar", false, 1450, 2800, 12000, {0, 2800}},
        FirstLayoutCase{"hidden, tree wider than the window", false, 1450, 9000, 5000, {0, 4800}},
        FirstLayoutCase{"hidden, unset tree", false, 1450, 59, 12000, {0, kMin}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(PaneWidths, LaterLayoutsKeepTheBarsAtTheirFractionsOfTheWidth)
{
    PaneWidths widths(kMin);
    widths.restore(true, 2000, 2000);
    widths.layout(10000);
    // Half the width: both panes halve; the stored widths follow.
    EXPECT_EQ(widths.layout(5000), (Layout{1000, 1000}));
    EXPECT_EQ(widths.listBarWidth(), 1000);
    EXPECT_EQ(widths.treeWidth(), 1000);
    EXPECT_EQ(widths.layout(10000), (Layout{2000, 2000}));
    // Twice the width: the list bar stops at 2500 and the tree's bar stays at its fraction.
    EXPECT_EQ(widths.layout(20000), (Layout{2500, 5500}));
    // No width yet (minimised, not shown): nothing changes.
    EXPECT_EQ(widths.layout(0), (Layout{2500, 5500}));
    EXPECT_EQ(widths.treeWidth(), 5500);
}

TEST(PaneWidths, WithoutTheListBarTheTreeGrowsAndShrinksWithTheWindow)
{
    PaneWidths widths(kMin);
    widths.restore(false, 1450, 2800);
    EXPECT_EQ(widths.layout(12000), (Layout{0, 2800}));
    // Maximised: the tree keeps its share of the width instead of staying a strip.
    EXPECT_EQ(widths.layout(24000), (Layout{0, 5600}));
    EXPECT_EQ(widths.treeWidth(), 5600);
    EXPECT_EQ(widths.layout(6000), (Layout{0, 1400}));
    EXPECT_EQ(widths.layout(12000), (Layout{0, 2800}));
    // Narrower than the tree and the note pane's reserve: the note pane keeps 200.
    widths.restore(false, 1450, 2800);
    EXPECT_EQ(widths.layout(2000), (Layout{0, 1800}));
    EXPECT_EQ(widths.listBarWidth(), 1450);
}

TEST(PaneWidths, ShowingTheListBarMovesTheTreeBarByItsWidth)
{
    PaneWidths widths(kMin);
    widths.restore(false, 1450, 2800);
    widths.layout(12000);
    widths.setListBarShown(true);
    EXPECT_EQ(widths.layout(12000), (Layout{1450, 2800}));
    EXPECT_EQ(widths.layout(24000), (Layout{2500, 6000}));
    widths.setListBarShown(false);
    EXPECT_EQ(widths.layout(24000), (Layout{0, 6000}));
}

TEST(PaneWidths, AMovedBarGivesTheNewStoredWidthsWithinTheLimits)
{
    PaneWidths widths(kMin);
    widths.restore(true, 1450, 2800);
    widths.layout(12000);
    EXPECT_EQ(widths.moved(2000, 2250, 12000), (Layout{2000, 2250}));
    // The list bar stops at 2500; the tree keeps its width beside it.
    EXPECT_EQ(widths.moved(3000, 1250, 12000), (Layout{2500, 1250}));
    // The next resize scales from the moved place.
    EXPECT_EQ(widths.layout(6000), (Layout{1250, 625}));

    widths.setListBarShown(false);
    EXPECT_EQ(widths.moved(999, 4000, 12000), (Layout{0, 4000}));
    EXPECT_EQ(widths.listBarWidth(), 1250); // the hidden bar's width is kept
}

} // namespace
} // namespace norvo
