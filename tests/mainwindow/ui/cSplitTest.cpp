/*
 * Tests a three-pane splitter that keeps its bar positions in twips and turns them into pixel
 * sizes once it has been laid out. Each test builds a SplitWindow, restores the stored widths
 * before showing it, and waits for the window to be exposed before it compares pane sizes. The
 * tests check four behaviours: widths rescale with the window, the list bar is capped at 2500
 * twips, the note pane keeps at least 200 twips, and moving or clicking a bar emits Moved with the
 * bar's index and its left edge in twips.
 */
#include "mainwindow/ui/cSplit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QSplitterHandle>
#include <QTest>
#include <gtest/gtest.h>

namespace norvo {
namespace {

// A window holding a splitter over three plain panes, the way the main window holds its own.
struct SplitWindow
{
    // Zero margins make the splitter fill the window, so its inner width follows the window width
    // directly.
    explicit SplitWindow(int width)
    {
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        split = new cSplit(&window);
        layout->addWidget(split);
        split->setPanes(new QWidget, new QWidget, new QWidget);
        window.resize(width, 300);
    }
    // QList::value returns 0 for an index out of range instead of failing.
    int pane(int n) const { return split->sizes().value(n); }
    // Uses the splitter's own conversion so tolerances match its rounding.
    long long twips(int pixels) const { return split->twipsFromPixels(pixels); }

    QWidget window;
    cSplit* split = nullptr;
};

TEST(cSplit, StoredWidthsRoundTripInTwipsAndRescaleWithTheWindow)
{
    SplitWindow w(800);
    w.split->restore(true, 1200, 2400);
    // Not laid out before it is shown: the stored widths stay as they were given.
    EXPECT_EQ(w.split->listBarWidthTwips(), 1200);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    EXPECT_EQ(w.split->listBarWidthTwips(), 1200);
    EXPECT_EQ(w.split->treeWidthTwips(), 2400);
    // Pane 0 is the list bar and pane 1 the tree; once shown, both are sized from the stored
    // twips.
    EXPECT_EQ(w.pane(0), w.split->pixelsFromTwips(1200));
    EXPECT_EQ(w.pane(1), w.split->pixelsFromTwips(2400));

    // A wider window keeps both bars at their fractions of the inner width.
    const long long inner = w.split->innerWidthTwips();
    w.window.resize(1400, 300);
    QApplication::processEvents();
    // For example, if the inner width grows by 1.5, the list bar is expected near 1800 twips and
    // the tree near 3600; the 2-twip tolerance absorbs rounding to whole pixels.
    const double scale = double(w.split->innerWidthTwips()) / double(inner);
    EXPECT_NEAR(w.split->listBarWidthTwips(), 1200 * scale, 2);
    EXPECT_NEAR(w.split->treeWidthTwips(), 2400 * scale, 2);
    EXPECT_NEAR(w.pane(1), w.split->pixelsFromTwips(w.split->treeWidthTwips()), 1);

    // Much wider, the list bar stops at 2500 twips; much narrower, the note pane keeps 200.
    w.window.resize(3000, 300);
    QApplication::processEvents();
    EXPECT_LE(w.split->listBarWidthTwips(), 2500);
    w.window.resize(300, 300);
    QApplication::processEvents();
    // One pixel's worth of twips is allowed below the 200-twip minimum, because pane widths are
    // whole pixels.
    EXPECT_GE(w.twips(w.pane(2)), 200 - w.twips(1));
}

TEST(cSplit, AMovedBarIsStoredAndReported)
{
    SplitWindow w(900);
    w.split->restore(true, 1500, 3000);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    // The spy is created after showing, so only the moveBar calls below are counted.
    QSignalSpy moved(w.split, &cSplit::Moved);

    w.split->moveBar(1, 2000);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].toInt(), 1);
    // The reported and stored positions may differ from the request by one pixel's worth of twips,
    // since the bar snaps to a pixel.
    EXPECT_NEAR(moved[0][1].toLongLong(), 2000, w.twips(1));
    EXPECT_NEAR(w.split->listBarWidthTwips(), 2000, w.twips(1));

    // Beyond the list bar's limit it stops at 2500.
    w.split->moveBar(1, 6000);
    // At the cap the stored value is exactly 2500, not a pixel-rounded figure.
    EXPECT_EQ(w.split->listBarWidthTwips(), 2500);
    EXPECT_EQ(w.pane(0), w.split->pixelsFromTwips(2500));

    const long long bar1 = w.split->listBarWidthTwips();
    const long long handle = w.twips(w.split->handleWidth());
    // The position given to moveBar is the bar's left edge measured from the splitter's start, so
    // list bar width plus one handle plus 4000 leaves the tree exactly 4000 twips wide.
    w.split->moveBar(2, bar1 + handle + 4000);
    EXPECT_NEAR(w.split->treeWidthTwips(), 4000, w.twips(1));
}

TEST(cSplit, ABarReleasedWherePressedReportsItsUnchangedLeft)
{
    SplitWindow w(900);
    w.split->restore(true, 1500, 3000);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    QSplitterHandle* bar = w.split->handle(2);
    // In QSplitter, handle(2) is the handle in front of pane 2, the one between the tree and the
    // note pane.
    ASSERT_EQ(bar->objectName(), "picBx_3");
    const int left = bar->x();
    QSignalSpy moved(w.split, &cSplit::Moved);

    // A press and release at the same point still emits Moved once, carrying the bar's current
    // left edge; the stored widths stay unchanged.
    QTest::mousePress(bar, Qt::LeftButton, {}, bar->rect().center());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->rect().center());
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].toInt(), 2);
    EXPECT_EQ(moved[0][1].toLongLong(), w.twips(left));
    EXPECT_EQ(w.split->listBarWidthTwips(), 1500);
    EXPECT_EQ(w.split->treeWidthTwips(), 3000);
}

TEST(cSplit, HidingTheListBarKeepsTheTreeWidth)
{
    SplitWindow w(900);
    w.split->restore(true, 1500, 3000);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    w.split->setListBarShown(false);
    EXPECT_TRUE(w.split->widget(0)->isHidden());
    // With pane 0 hidden, the tree keeps its own stored width instead of taking the list bar's
    // space, and showing the list bar again restores both widths.
    EXPECT_EQ(w.pane(1), w.split->pixelsFromTwips(3000));
    w.split->setListBarShown(true);
    EXPECT_EQ(w.pane(0), w.split->pixelsFromTwips(1500));
    EXPECT_EQ(w.pane(1), w.split->pixelsFromTwips(3000));
}

} // namespace
} // namespace norvo
