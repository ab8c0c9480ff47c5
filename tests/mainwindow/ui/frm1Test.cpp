/*
 * Tests the main window frm1 as a whole. Its menus and toolbars are built from the MainBands
 * layout, and each tool's actions share their enabled, visible and checked state through ToolSet.
 * A parameterised test applies combinations of loaded, writable and speller state after first
 * dirtying the window, then checks which commands, panes and captions result. Other tests cover
 * switching views, toggling bars, closing through a handler, the file selector popup, tree
 * activation, the status strip, and splitter and window placement measured in twips.
 */
#include "mainwindow/ui/frm1.h"

#include "mainwindow/ui/FileSelector.h"
#include "mainwindow/ui/MainBands.h"
#include "mainwindow/ui/NrvStatBar.h"
#include "mainwindow/ui/ToolSet.h"
#include "trees/TreeList.h"
#include "widgets/ui/TreeListView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <cstdlib>
#include <gtest/gtest.h>

namespace norvo {
namespace {

// Returns null for a null band; findChild searches all descendants by object name.
QAction* toolIn(QWidget* band, const char* tool)
{
    return band ? band->findChild<QAction*>(QLatin1String(tool)) : nullptr;
}

TEST(frm1, BuildsEveryBandWithItsToolsNamedAndCaptioned)
{
    frm1 window;
    EXPECT_EQ(window.objectName(), "frm1");
    EXPECT_EQ(window.windowTitle(), "Norvo!");

    QStringList titles;
    for (QAction* a : window.menuBar()->actions())
        titles << a->text();
    // The top-level menu titles in order, each with its Qt mnemonic marker.
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "Note&s", "&Styles", "&Tools", "&ZIZ",
                                   "&Options", "&View", "&Help"}));

    // Every band of the layout exists under its name and holds an action for each of its
    // tools, named after the tool.
    for (const QString& band : MainBands::bandNames()) {
        // The menu bar band is covered by the title check above rather than looked up here.
        if (band == "mnuBar")
            continue;
        auto* widget = window.findChild<QWidget*>(band);
        ASSERT_TRUE(widget) << band.toStdString();
        // Every other band is either a drop-down menu or a toolbar.
        EXPECT_TRUE(qobject_cast<QMenu*>(widget) || qobject_cast<QToolBar*>(widget));
        for (const QString& tool : MainBands::toolsOf(band))
            EXPECT_TRUE(widget->findChild<QAction*>(tool))
                << band.toStdString() << " lacks " << tool.toStdString();
    }

    // Band-specific captions of one tool; the tool's tooltip and description.
    EXPECT_EQ(toolIn(window.bands().menus.value("mNotes"), "btnNewNote")->text(), "&New Note");
    // The same tool name carries a different caption in each menu that holds it.
    EXPECT_EQ(toolIn(window.bands().menus.value("mStyles"), "btnNewNote")->text(), "&New Style");
    QAction* largeNew = toolIn(window.bands().toolBars.value("lrgTBar"), "btnNewFldr");
    EXPECT_EQ(largeNew->text(), "New");
    EXPECT_EQ(largeNew->toolTip(), "Create a new Folder");
    EXPECT_EQ(largeNew->statusTip(), "Create a New Folder");
    EXPECT_FALSE(largeNew->icon().isNull());
    // In Qt action text a doubled ampersand shows as a literal one; the single one marks the
    // mnemonic.
    EXPECT_EQ(toolIn(window.bands().menus.value("mTools"), "btnSrchRep")->text(),
              "Search && &Replace");
    // The large bar's Add and Find drop down their bands.
    EXPECT_TRUE(window.bands().toolBars.value("lrgTBar")->findChild<QMenu*>("mBarSection"));
    EXPECT_TRUE(window.bands().toolBars.value("lrgTBar")->findChild<QMenu*>("mBarSearch"));

    // The built-in layout: large and power bars shown, small and extras bars hidden, with the
    // View menu's check marks following.
    EXPECT_TRUE(window.isToolBarShown("lrgTBar"));
    EXPECT_TRUE(window.isToolBarShown("barPower"));
    EXPECT_FALSE(window.isToolBarShown("smlTBar"));
    EXPECT_FALSE(window.isToolBarShown("xtraToolBar"));
    EXPECT_TRUE(window.tools().isChecked("shwLargeBar"));
    EXPECT_FALSE(window.tools().isChecked("shwSmallBar"));
}

TEST(frm1, ToolStateIsSharedAcrossBandsAndNeedsAnExistingCommand)
{
    frm1 window;
    window.setDataLoaded(true, true);
    // btnExit exists: the same state in the File menu and on both toolbars.
    window.setToolEnabled("BTNEXIT", false);
    for (QAction* a : window.tools().actions("btnExit"))
        EXPECT_FALSE(a->isEnabled());
    window.setToolEnabled("btnExit", true);
    // At least three actions: the File menu entry and one on each toolbar.
    EXPECT_GE(window.tools().actions("btnExit").size(), 3);
    for (QAction* a : window.tools().actions("btnExit")) // Qt disables hidden actions
        EXPECT_TRUE(a->isEnabled() || !a->isVisible()) << a->parent()->objectName().toStdString();

    // A tool whose command is not built yet stays disabled, and clicking it reports nothing.
    QSignalSpy commands(&window, &frm1::commandTriggered);
    // ToolSet keeps the requested enabled flag, but the window reports the tool disabled and keeps
    // its actions disabled. Triggering a disabled QAction does nothing, so no command is emitted.
    window.setToolEnabled("btnScan", true);
    EXPECT_TRUE(window.tools().isEnabled("btnScan"));
    EXPECT_FALSE(window.isToolEnabled("btnScan"));
    for (QAction* a : window.tools().actions("btnScan")) {
        EXPECT_FALSE(a->isEnabled());
        a->trigger();
    }
    EXPECT_EQ(commands.count(), 0);
}

// One combination of window state for the parameterised test below.
struct StateCase
{
    bool loaded;
    bool writable;
    bool speller;
};

class frm1State : public ::testing::TestWithParam<StateCase>
{
};

// The window is first loaded writable, switched to the styles view, given a file caption and shown
// save buttons. The case's state is applied only after that, so the checks show what setDataLoaded
// resets and what it leaves alone.
TEST_P(frm1State, LoadedAndEmptyStatesOfferTheRightCommands)
{
    const StateCase c = GetParam();
    // Writability counts only with data loaded; the {false, true, true} case expects no write
    // commands.
    const bool writable = c.loaded && c.writable;
    frm1 window;
    window.setAllowSpeller(c.speller);
    window.setDataLoaded(true, true);
    window.showView(frm1::kStylesView);
    window.showCaption("Norvo!    New File");
    window.setSaveButtons(true);
    window.setDataLoaded(c.loaded, c.writable);
    const ToolSet& tools = window.tools();

    EXPECT_EQ(tools.isEnabled("mnuNewFile"), writable);
    EXPECT_EQ(tools.isEnabled("mnuDeleteFile"), writable);
    EXPECT_TRUE(tools.isEnabled("mnuDataSet"));
    EXPECT_TRUE(tools.isVisible("mnuDataSet"));
    EXPECT_TRUE(tools.isEnabled("btnExit"));
    EXPECT_EQ(tools.isEnabled("btnNewNote"), writable); // a toolbar tool
    // Back, Save and Cancel end up disabled even though setSaveButtons(true) was called before the
    // case's state was applied.
    EXPECT_FALSE(tools.isEnabled("btnBack"));
    EXPECT_FALSE(tools.isEnabled("btnSave"));
    EXPECT_FALSE(tools.isEnabled("btnCancel"));
    EXPECT_FALSE(tools.isEnabled("btnFound")); // no search results yet
    for (const char* menu : {"mnuNotes", "mnuTools", "mnuHelp", "mnuZIZ", "mnuOptions", "mnuView"})
        EXPECT_EQ(tools.isEnabled(menu), c.loaded) << menu;
    // Spell check needs both loaded data and the speller allowed.
    EXPECT_EQ(tools.isEnabled("btnSpellCheck"), c.loaded && c.speller);

    // The file selector and the status strip are hidden whenever no data is loaded.
    EXPECT_EQ(window.fileSelector()->isHidden(), !c.loaded);
    EXPECT_EQ(window.statBar()->isHidden(), !c.loaded);
    EXPECT_EQ(window.noteTreeView()->isEnabled(), c.loaded);
    // picBx_4 is the note pane; it is disabled with the tree when empty.
    EXPECT_EQ(window.findChild<QWidget*>("picBx_4")->isEnabled(), c.loaded);
    // Emptying goes back to the notes view and the plain caption.
    EXPECT_EQ(window.view(), c.loaded ? frm1::kStylesView : frm1::kNotesView);
    // The desktop's way round, and a data set opened read-only says so.
    const QString loadedTitle = c.writable
                                    ? QString::fromUtf8("New File \u2014 Norvo!")
                                    : QString::fromUtf8("New File (read only) \u2014 Norvo!");
    // The caption "Norvo!    New File" is shown with the file name first, then the program name. A
    // read-only data set adds "(read only)"; with nothing loaded, only the program name remains.
    EXPECT_EQ(window.windowTitle(), c.loaded ? loadedTitle : QStringLiteral("Norvo!"));
}

// Four cases: writable with speller, read-only, writable without speller, and nothing loaded.
INSTANTIATE_TEST_SUITE_P(States, frm1State,
                         ::testing::Values(StateCase{true, true, true},
                                           StateCase{true, false, true},
                                           StateCase{true, true, false},
                                           StateCase{false, true, true}));

// Each view shows its own tree and its own menu, and hides the other view's pair.
TEST(frm1, ViewsSwapTreesAndMenus)
{
    frm1 window;
    window.showView(frm1::kStylesView);
    EXPECT_TRUE(window.noteTreeView()->isHidden());
    EXPECT_FALSE(window.styleTreeView()->isHidden());
    EXPECT_FALSE(window.tools().isVisible("mnuNotes"));
    EXPECT_TRUE(window.tools().isVisible("mnuStyles"));
    window.showView(frm1::kNotesView);
    EXPECT_FALSE(window.noteTreeView()->isHidden());
    EXPECT_TRUE(window.styleTreeView()->isHidden());
    EXPECT_TRUE(window.tools().isVisible("mnuNotes"));
    EXPECT_FALSE(window.tools().isVisible("mnuStyles"));
}

TEST(frm1, WindowCommandsToggleBarsAndCloseThroughTheHandler)
{
    frm1 window;
    window.setDataLoaded(true, true);
    QSignalSpy commands(&window, &frm1::commandTriggered);
    QSignalSpy bars(&window, &frm1::toolBarShownChanged);

    // A user command shows the small bar, checks every shwSmallBar action, and emits
    // toolBarShownChanged and commandTriggered once each.
    window.tools().actions("shwSmallBar").first()->trigger();
    EXPECT_TRUE(window.isToolBarShown("smlTBar"));
    for (QAction* a : window.tools().actions("shwSmallBar"))
        EXPECT_TRUE(a->isChecked());
    ASSERT_EQ(bars.count(), 1);
    EXPECT_EQ(bars[0][0].toString(), "smlTBar");
    EXPECT_TRUE(bars[0][1].toBool());
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands[0][0].toString(), "shwSmallBar");

    // The program restoring a bar from the options is not reported back.
    window.setToolBarShown("lrgTBar", false);
    EXPECT_FALSE(window.tools().isChecked("shwLargeBar"));
    EXPECT_EQ(bars.count(), 1);

    int asked = 0;
    bool allow = false;
    // The handler counts its calls; returning false keeps the window open.
    window.setCloseHandler([&] {
        ++asked;
        return allow;
    });
    window.show();
    // Exit consults the handler and, refused, leaves the window visible; close() consults it again
    // and, allowed, hides the window.
    window.tools().actions("btnExit").first()->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isVisible());
    allow = true;
    EXPECT_TRUE(window.close());
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(window.isVisible());
}

// The file list holds a root and two children whose data are file keys; fileChosen carries the
// key, not the shown name.
TEST(frm1, FileSelectorReportsTheChosenFileOnly)
{
    TreeList files;
    const int root = files.addItem("All Files");
    files.setData(files.addChild(root, " Styles"), "00000");
    files.setData(files.addChild(root, "Recipes"), "00001");
    frm1 window;
    window.setFileList(&files);
    window.setDataLoaded(true, true);
    window.setCurrentFileName("Recipes");
    window.show();
    FileSelector* selector = window.fileSelector();
    EXPECT_EQ(selector->box()->text(), "Recipes");
    QSignalSpy chosen(&window, &frm1::fileChosen);

    QTest::mouseClick(selector->box(), Qt::LeftButton);
    ASSERT_TRUE(selector->isPopupShown());
    TreeListView* list = selector->listView();
    auto click = [list](int item) {
        const QModelIndex index = list->treeListModel()->indexOf(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    };
    // The root is not a file: clicking it emits nothing and leaves the popup open.
    click(root); // "All Files" is no file
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_TRUE(selector->isPopupShown());
    // Item 2 is the Recipes entry, as its emitted key 00001 shows; choosing it closes the popup.
    click(2);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), "00001");
    EXPECT_FALSE(selector->isPopupShown());
}

TEST(frm1, TreeActivationsComeFromTheShownTreeAndTheUserOnly)
{
    TreeList notes;
    const int root = notes.addItem("New File");
    notes.addChild(root, "One");
    notes.addChild(root, "Two");
    notes.setExpanded(root, true);
    frm1 window;
    window.setNoteTree(&notes);
    QSignalSpy activated(&window, &frm1::treeItemActivated);
    // A programmatic selection moves the tree's current item but emits nothing; only a change made
    // through the view emits treeItemActivated.
    window.selectTreeItem(1);
    EXPECT_EQ(notes.currentIndex(), 1);
    EXPECT_EQ(activated.count(), 0);
    window.noteTreeView()->setCurrentIndex(window.noteTreeModel()->indexOf(2));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated[0][0].toLongLong(), 2);
}

// The strip has six panels, with the lock panel hidden at start. setDataSetPanel writes its text
// into panel 4 after a "DS: " prefix, and a text for panel 7 is dropped. A click inside panel 3's
// rectangle reports index 3.
TEST(frm1, StatusStripHasSixPanelsAndTheDataSetPanel)
{
    frm1 window;
    NrvStatBar* bar = window.statBar();
    EXPECT_EQ(bar->objectName(), "picBx_1");
    EXPECT_EQ(bar->panelCount(), 6);
    EXPECT_FALSE(bar->isPanelVisible(NrvStatBar::LockPanel));
    EXPECT_TRUE(bar->isPanelVisible(NrvStatBar::MessagePanel));
    window.setDataSetPanel("My Notes");
    EXPECT_EQ(bar->panelText(4), "DS: My Notes");
    window.setPanelText(7, "ignored"); // no such panel
    QSignalSpy clicked(&window, &frm1::statusPanelClicked);
    window.setDataLoaded(true, true);
    window.show();
    // The strip is visible only because data was marked loaded before showing.
    EXPECT_TRUE(bar->isVisible());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->panelRect(3).center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 3);
}

// Splitter widths set through the window behave as they do on cSplit. Before layout the stored
// value is returned as given; after layout it is within one pixel. The list bar is capped at 2500
// twips, and the tree width survives hiding the list bar.
TEST(frm1, SplitterWidthsInTwipsRoundTripWithinTheirLimits)
{
    frm1 window;
    window.setDataLoaded(true, true);
    window.resize(1000, 700);
    window.setTreeWidthTwips(3600);
    EXPECT_EQ(window.treeWidthTwips(), 3600); // kept until laid out
    window.show();
    // Twips per pixel, used as the tolerance for pixel-rounded positions.
    const long long pixel = window.twipsFromPixels(1);
    EXPECT_NEAR(window.treeWidthTwips(), 3600, pixel);

    window.setListBarShown(true);
    window.setListBarWidthTwips(9000); // beyond the list bar's limit
    EXPECT_NEAR(window.listBarWidthTwips(), 2500, pixel);
    EXPECT_NEAR(window.treeWidthTwips(), 3600, pixel);
    EXPECT_TRUE(window.tools().isChecked("shwShortcuts"));

    window.tools().actions("shwShortcuts").first()->trigger();
    EXPECT_FALSE(window.isListBarShown());
    EXPECT_FALSE(window.tools().isChecked("shwShortcuts"));
    EXPECT_TRUE(window.listBarPane()->isHidden());
    EXPECT_NEAR(window.treeWidthTwips(), 3600, pixel);
    window.tools().actions("shwShortcuts").first()->trigger();
    EXPECT_TRUE(window.isListBarShown());

    // A tree width far beyond the window is cut so the note pane keeps at least 200 twips.
    window.setTreeWidthTwips(1000000); // the note pane keeps its minimum
    const auto* notePane = window.findChild<QWidget*>("picBx_4");
    EXPECT_GE(notePane->width(), window.pixelsFromTwips(200));
}

TEST(frm1, PlacementRoundTripsInTwips)
{
    frm1 window;
    window.show();
    const long long pixel = window.twipsFromPixels(1);
    // The arguments are left, top, width and height in twips, plus the maximised flag; each reads
    // back within one pixel.
    window.applyPlacementTwips(1500, 1200, 10500, 7800, false);
    frm1::Placement place = window.placementTwips();
    EXPECT_NEAR(place.left, 1500, pixel);
    EXPECT_NEAR(place.top, 1200, pixel);
    EXPECT_NEAR(place.width, 10500, pixel);
    EXPECT_NEAR(place.height, 7800, pixel);
    EXPECT_FALSE(place.maximised);

    // No stored width: the window stays as it is.
    window.applyPlacementTwips(0, 0, 0, 0, false);
    place = window.placementTwips();
    EXPECT_NEAR(place.width, 10500, pixel);

    // Maximised keeps the normal place's size for when it is restored.
    window.applyPlacementTwips(1500, 1200, 9000, 6000, true);
    // While maximised, placementTwips still reports the normal size given, so it can be restored
    // later.
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    place = window.placementTwips();
    EXPECT_TRUE(place.maximised);
    EXPECT_NEAR(place.width, 9000, pixel);
    EXPECT_NEAR(place.height, 6000, pixel);
}

} // namespace
} // namespace norvo
