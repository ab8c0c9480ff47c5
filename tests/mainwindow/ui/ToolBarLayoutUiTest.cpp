/*
 * Drives the running main window to check how tool bar layouts carry from one run to the next:
 * which tools each bar shows and in what order, which bars are shown, and where the bars stand.
 * Each test starts a RunningWindow and changes the layout through the ToolBarLayoutKeeper, a
 * command or the window itself. It then closes the window and either reads the ToolBar.tlb file in
 * the program directory or starts again on the same install. The file is written only at close and
 * only when the keeper reports a change. Expected layouts are built, serialised and read against
 * the keeper's catalogue.
 */
#include "RunningWindow.h"
#include "mainwindow/ToolBarLayout.h"
#include "mainwindow/ui/MainBands.h"
#include "mainwindow/ui/ToolBarLayoutKeeper.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/frmToolBarTools.h"
#include "settings/OptionList.h"
#include "settings/SystemParms.h"
#include "support/ModalDriver.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace norvo;
namespace fs = std::filesystem;

namespace {

// Takes the first ToolBarLayoutKeeper among the controller's children and dereferences it without
// a null check, so it is only used while a window is running.
ToolBarLayoutKeeper& keeper(test::RunningWindow& run)
{
    return *run.controller->findChild<ToolBarLayoutKeeper*>();
}

// The file sits in the install's program directory, so a second start() on the same RunningWindow
// reads what the first close wrote.
std::string layoutFile(const test::RunningWindow& run)
{
    return run.install.appDir + "/ToolBar.tlb";
}

// Binary mode keeps the bytes exact for comparison; a missing file yields an empty string.
std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QToolBar* bar(test::RunningWindow& run, const char* band)
{
    return run.w().bands().toolBars.value(QLatin1String(band));
}

} // namespace

TEST(ToolBarLayoutUi, AnUnchangedRunWritesNothing)
{
    test::RunningWindow run;
    run.start();
    ASSERT_TRUE(run.w().close());
    EXPECT_FALSE(fs::exists(layoutFile(run)));

    // A file the program did not write (a comment it would drop) is read and left alone.
    ToolBarLayout layout = BuiltInToolBarLayout(ToolBarLayoutKeeper::catalogue());
    layout.bands[2].shown = true; // the extras bar
    // The trailing comment line is one a rewrite would drop, so identical bytes after close show
    // the file was not rewritten.
    const std::string written = SerialiseToolBarLayout(layout) + "# kept as written\n";
    test::TempDir::writeTo(layoutFile(run), written);
    // Taken before the run, so a rewrite that produced the same bytes would still show up as a
    // newer time.
    const auto stamp = fs::last_write_time(layoutFile(run));
    run.start();
    // Shows the file was really read, not just skipped.
    EXPECT_TRUE(run.w().isToolBarShown("xtraToolBar"));
    ASSERT_TRUE(run.w().close());
    EXPECT_EQ(contents(layoutFile(run)), written);
    EXPECT_EQ(fs::last_write_time(layoutFile(run)), stamp);
}

TEST(ToolBarLayoutUi, ChangesAreWrittenAtShutdownAndComeBack)
{
    test::RunningWindow run;
    run.start();
    ToolBarLayoutKeeper& k = keeper(run);
    // A fresh start with no layout file reports no change.
    EXPECT_FALSE(k.changed());
    // Three tools in a chosen order; the read-back below compares the order exactly.
    k.setShownTools("lrgTBar", {"btnExit", "btnLabel", "btnSave"});
    run.command("shwExtrasBar");
    ASSERT_TRUE(run.w().close());

    const LayoutFileRead read =
        ReadToolBarLayoutFile(layoutFile(run), ToolBarLayoutKeeper::catalogue());
    ASSERT_EQ(read.status, LayoutFileStatus::Read) << read.message;
    EXPECT_EQ(read.layout->band("lrgTBar")->tools,
              (std::vector<std::string>{"btnExit", "btnLabel", "btnSave"}));
    EXPECT_TRUE(read.layout->band("xtraToolBar")->shown);
    // The window state is saved even though no bar was moved.
    EXPECT_FALSE(read.layout->windowState.empty());

    // Starting again on the same install reads the file just written.
    run.start();
    EXPECT_EQ(keeper(run).shownTools("lrgTBar"), QStringList({"btnExit", "btnLabel", "btnSave"}));
    EXPECT_TRUE(run.w().isToolBarShown("xtraToolBar"));
    EXPECT_TRUE(run.w().tools().isVisible("btnExit"));
    // Put in another order, the section button still drops down its sections.
    QToolBar* large = bar(run, "lrgTBar");
    // The button is reached through its action; a reordering must keep its drop-down menu
    // attached.
    auto* label =
        qobject_cast<QToolButton*>(large->widgetForAction(large->findChild<QAction*>("btnLabel")));
    ASSERT_TRUE(label);
    ASSERT_TRUE(label->menu());
    EXPECT_EQ(label->menu()->objectName(), "mBarSection");
    EXPECT_EQ(label->popupMode(), QToolButton::MenuButtonPopup);
    // Hidden tools stay hidden in this bar only.
    EXPECT_FALSE(large->findChild<QAction*>("btnBack")->isVisible());
    // btnBack is left out of the large bar's list but stays visible in barPower, so hiding applies
    // per bar.
    EXPECT_TRUE(bar(run, "barPower")->findChild<QAction*>("btnBack")->isVisible());
}

TEST(ToolBarLayoutUi, WhereTheBarsStandComesBack)
{
    test::RunningWindow run;
    run.start();
    // The keeper is marked changed by hand so that close writes the new position.
    run.w().addToolBar(Qt::LeftToolBarArea, bar(run, "barPower"));
    keeper(run).markChanged(); // as a drag of the bar would
    ASSERT_TRUE(run.w().close());
    run.start();
    EXPECT_EQ(run.w().toolBarArea(bar(run, "barPower")), Qt::LeftToolBarArea);
    // The bar that was not moved keeps its default top area.
    EXPECT_EQ(run.w().toolBarArea(bar(run, "lrgTBar")), Qt::TopToolBarArea);
}

TEST(ToolBarLayoutUi, DraggingABarToAnotherPlaceIsAChange)
{
    test::RunningWindow run;
    run.start();
    QToolBar* power = bar(run, "barPower");
    // Three pixels in from the left and halfway down: the same spot is pressed and released in
    // both steps.
    const QPoint handle(3, power->height() / 2);
    // A press and release that moves nothing is no change.
    QTest::mousePress(power, Qt::LeftButton, {}, handle);
    QTest::mouseRelease(power, Qt::LeftButton, {}, handle);
    EXPECT_FALSE(keeper(run).changed());
    QTest::mousePress(power, Qt::LeftButton, {}, handle);
    // The bar moves between press and release, so the release finds it somewhere other than where
    // the press did.
    run.w().addToolBar(Qt::RightToolBarArea, power); // where the drag puts it
    QTest::mouseRelease(power, Qt::LeftButton, {}, handle);
    EXPECT_TRUE(keeper(run).changed());
}

TEST(ToolBarLayoutUi, TheOptionsDecideTheLargeSmallAndPowerBars)
{
    test::RunningWindow run;
    run.start();
    // These toggles are stored as options in the system parameters, which are read back after
    // close.
    run.command("shwLargeBar");
    run.command("shwSmallBar");
    ASSERT_TRUE(run.w().close());
    SystemParms stored;
    ASSERT_TRUE(stored.readFile(SystemParms::pathIn(run.install.appDir)).ok);
    const OptionList options(stored.options);
    EXPECT_FALSE(options.largeToolbar());
    EXPECT_TRUE(options.smallToolbar());

    // The layout file agrees; where it does not, the options win for these three bars.
    ToolBarLayout layout =
        *ReadToolBarLayoutFile(layoutFile(run), ToolBarLayoutKeeper::catalogue()).layout;
    EXPECT_FALSE(layout.band("lrgTBar")->shown);
    // bands[0] is the large bar, as the check above shows; showing it makes the file disagree with
    // the stored option.
    layout.bands[0].shown = true;
    ASSERT_TRUE(WriteToolBarLayoutFile(layoutFile(run), layout));
    run.start();
    // Stays hidden: the option, which is off, wins over the file.
    EXPECT_FALSE(run.w().isToolBarShown("lrgTBar"));
    EXPECT_TRUE(run.w().isToolBarShown("smlTBar"));
    EXPECT_TRUE(run.w().tools().isChecked("shwSmallBar"));
}

TEST(ToolBarLayoutUi, ADamagedFileIsIgnoredAndLeftAsItIs)
{
    test::RunningWindow run;
    // The reader rejects this content, so the built-in tool list for lrgTBar stays in force.
    test::TempDir::writeTo(run.install.appDir + "/ToolBar.tlb",
                           "NorvoToolBarLayout 1\nband lrgTBar btnExit\n");
    run.start();
    EXPECT_EQ(keeper(run).shownTools("lrgTBar"), MainBands::toolsOf("lrgTBar"));
    ASSERT_TRUE(run.w().close());
    // Close leaves a file it could not read byte for byte as it was.
    EXPECT_EQ(contents(layoutFile(run)), "NorvoToolBarLayout 1\nband lrgTBar btnExit\n");
}

TEST(ToolBarLayoutUi, ReloadStandardPutsTheShippedToolsBack)
{
    // The shipped standard layout is the built-in one.
    const LayoutFileRead shipped = ReadToolBarLayoutFile(
        std::string(NORVO_DATA_DIR) + "/StandardToolBar.tlb", ToolBarLayoutKeeper::catalogue());
    ASSERT_EQ(shipped.status, LayoutFileStatus::Read) << shipped.message;
    // The shipped file must match the built-in layout as a whole.
    EXPECT_EQ(*shipped.layout, BuiltInToolBarLayout(ToolBarLayoutKeeper::catalogue()));

    test::RunningWindow run;
    run.start();
    ToolBarLayoutKeeper& k = keeper(run);
    k.setShownTools("lrgTBar", {"btnExit"});
    k.setShownTools("smlTBar", {"btnSave", "btnBack"});
    // Moving the large bar gives the reload a position to put back as well.
    run.w().addToolBar(Qt::BottomToolBarArea, bar(run, "lrgTBar"));
    ASSERT_TRUE(run.w().isToolEnabled("shwStdTools"));
    // The reload resets tools, positions and shown flags together, and counts as a change.
    run.command("shwStdTools");
    EXPECT_EQ(k.shownTools("lrgTBar"), MainBands::toolsOf("lrgTBar"));
    EXPECT_EQ(k.shownTools("smlTBar"), MainBands::toolsOf("smlTBar"));
    EXPECT_EQ(run.w().toolBarArea(bar(run, "lrgTBar")), Qt::TopToolBarArea);
    EXPECT_TRUE(run.w().isToolBarShown("lrgTBar"));
    EXPECT_FALSE(run.w().isToolBarShown("smlTBar"));
    EXPECT_TRUE(k.changed());
    ASSERT_TRUE(run.w().close());
    // Because the reload was a change, close writes the file.
    EXPECT_TRUE(fs::exists(layoutFile(run)));
}

TEST(ToolBarLayoutUi, TheProgramDirectorysOwnStandardLayoutComesFirst)
{
    test::RunningWindow run;
    ToolBarLayout standard = BuiltInToolBarLayout(ToolBarLayoutKeeper::catalogue());
    standard.bands[0].tools = {"btnSave", "btnExit"};
    // A StandardToolBar.tlb in the program directory replaces the shipped one as what the reload
    // restores.
    test::TempDir::writeTo(run.install.appDir + "/StandardToolBar.tlb",
                           SerialiseToolBarLayout(standard));
    run.start();
    run.command("shwStdTools");
    EXPECT_EQ(keeper(run).shownTools("lrgTBar"), QStringList({"btnSave", "btnExit"}));
}

TEST(ToolBarLayoutUi, AFailedWriteIsReported)
{
    test::RunningWindow run;
    // A link in the file's place is refused rather than followed.
    const std::string elsewhere = run.install.dir.write("elsewhere.tlb", "untouched");
    // The layout file's path is a symbolic link to a file elsewhere in the install.
    fs::create_symlink(elsewhere, layoutFile(run));
    run.start();
    // A change, so close tries to write.
    run.command("shwExtrasBar");
    ASSERT_TRUE(run.w().close());
    bool reported = false;
    // Any one message containing the phrase is enough; the number and order of messages are not
    // checked.
    for (const std::string& message : run.install.port.messages())
        reported =
            reported || message.find("tool bar layout could not be saved") != std::string::npos;
    EXPECT_TRUE(reported);
    // The link's target is unchanged, so nothing was written through the link.
    EXPECT_EQ(contents(elsewhere), "untouched");
}

TEST(ToolBarLayoutUi, TheCustomizeDialogChoosesAndOrdersTools)
{
    test::RunningWindow run;
    run.start();
    // The built-in order of the large bar, so the expected result needs no tool names.
    const QStringList large = MainBands::toolsOf("lrgTBar");
    // The callback is given the modal dialog that customize() opens.
    test::ModalDriver driver([](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>("lstTools");
        auto* ok = modal->findChild<QPushButton*>("cmdOK");
        // A failed ASSERT here returns from the callback only, not from the test.
        ASSERT_TRUE(list && ok);
        // Nothing ticked: the choice cannot be taken.
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(ok->isEnabled());
        // "Forward" first, then "Back".
        list->item(0)->setCheckState(Qt::Checked);
        list->item(1)->setCheckState(Qt::Checked);
        list->setCurrentRow(1);
        // Moving row 1 up swaps the two ticked tools: with the built-in tools A then B, the result
        // is B, A.
        modal->findChild<QPushButton*>("cmdUp")->click();
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
    });
    keeper(run).customize("lrgTBar");
    EXPECT_TRUE(driver.acted());
    EXPECT_EQ(keeper(run).shownTools("lrgTBar"), QStringList({large[1], large[0]}));
    // The small bar is untouched: the dialog edits only the bar it was opened for.
    EXPECT_EQ(keeper(run).shownTools("smlTBar"), MainBands::toolsOf("smlTBar"));
    EXPECT_TRUE(keeper(run).changed());
}

TEST(ToolBarLayoutUi, CancellingTheCustomizeDialogChangesNothing)
{
    test::RunningWindow run;
    run.start();
    test::ModalDriver driver([](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>("lstTools");
        // Unticking a tool is a change that Cancel must throw away.
        list->item(0)->setCheckState(Qt::Unchecked);
        modal->findChild<QPushButton*>("cmdCancel")->click();
    });
    // Reached from the View menu too, where the keyboard gets to it.
    QAction* viewItem = run.w().bands().menus.value("mView")->findChild<QAction*>(
        "mnuCustomizeBar", Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(viewItem && viewItem->isEnabled());
    viewItem->trigger();
    EXPECT_TRUE(driver.acted());
    EXPECT_EQ(keeper(run).shownTools("lrgTBar"), MainBands::toolsOf("lrgTBar"));
    EXPECT_FALSE(keeper(run).changed());
}
