/*
 * Starts a fresh test Installation and checks the main controller end to end. It covers what a
 * first start shows, that every table command has a route, what shutdown writes to the system and
 * data set parameter files and how the next start reads it back, a minimised start, raising a
 * minimised window, a failed data set open, and files handed over by a second copy. Each test gets
 * its controller from start() and closes the window at the end. The tests that check stored
 * settings first close inside an inner scope, and only then read the files.
 */
#include "mainwindow/ui/MainController.h"

#include "mainwindow/ui/CommandRouter.h"
#include "mainwindow/ui/MainCommands.h"
#include "mainwindow/ui/NrvStatBar.h"
#include "mainwindow/ui/ToolSet.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "settings/DataSetParms.h"
#include "settings/PrivateIni.h"
#include "settings/SystemParmsFile.h"
#include "setup/FirstStart.h"
#include "support/MainInstallation.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"
#include "text/StoredText.h"

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

using namespace norvo;
using norvo::test::TempDir;

namespace fs = std::filesystem;

using norvo::test::Installation;

TEST(MainController, AFirstStartShowsMyNotes)
{
    Installation install;
    auto controller = install.start();
    frm1& w = controller->window();
    EXPECT_TRUE(install.port.shown().empty());
    EXPECT_TRUE(controller->session().dataLoaded());
    EXPECT_TRUE(w.dataLoaded());
    EXPECT_TRUE(w.isVisible());
    // The data set panel text ends with a blank after the name, so the expected string includes
    // it.
    EXPECT_EQ(w.statBar()->panelText(NrvStatBar::DataSetPanel), "DS: My Notes ");
    EXPECT_EQ(controller->session().currentFileKey(), "00001");
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("New File \u2014 Norvo!"));
    EXPECT_EQ(w.statBar()->panelText(NrvStatBar::StatusPanel), "0 Item(s) in File");
    // The standard styles are there and shown bold.
    const TreeList& styles = controller->session().styleTree();
    // ASSERT rather than EXPECT, so a short style tree stops the test before item() is given the
    // result of the lookup.
    ASSERT_GE(styles.count(), 7);
    EXPECT_TRUE(styles.item(styles.findValue(-104)).bold);
    controller->window().close();
}

TEST(MainController, EveryCommandOfTheTableIsRouted)
{
    Installation install;
    auto controller = install.start();
    for (const QString& tool : MainCommands::all()) {
        // Commands that the window or a widget handles themselves are exempt. Every other name
        // from MainCommands::all() must be routed, and the streamed name tells which one failed.
        if (!MainCommands::handledByWindow(tool) && !MainCommands::handledByWidget(tool)) {
            EXPECT_TRUE(controller->commands().routes(tool)) << tool.toStdString();
        }
    }
    controller->window().close();
}

TEST(MainController, ShutdownStoresTheBookmarkAndThePlacement)
{
    Installation install;
    {
        auto controller = install.start();
        DataSetSession& session = controller->session();
        TreeList& tree = session.noteTree();
        const int folder = tree.addChild(0, "Projects");
        // The folder's data is three fields joined with kDelim2. The same string is expected back
        // as the first bookmark field.
        tree.setData(folder, std::string("7") + kDelim2 + "X" + kDelim2 + "-104");
        // Marking the tree changed makes the close save it, and the second start depends on that
        // to find the folder again.
        tree.markChanged();
        ASSERT_EQ(session.ResetBMK("7", false), folder);
        // The placement is given in twips. After shutdown, only a positive width and height are
        // checked.
        controller->window().applyPlacementTwips(1500, 1200, 12000, 9000, false);
        ASSERT_TRUE(controller->window().close());
    }
    SystemParms stored;
    ASSERT_TRUE(stored.readFile(SystemParms::pathIn(install.appDir)).ok);
    EXPECT_GT(stored.windowWidth, 0);
    EXPECT_GT(stored.windowHeight, 0);
    DataSetParms parms;
    ASSERT_TRUE(parms.readFile(install.dataSetPath() + "/NrvParms.Dir").ok);
    EXPECT_EQ(GetField1(parms.fileBookmarks, 1),
              std::string("7") + kDelim2 + "X" + kDelim2 + "-104");

    // The changed tree was saved, and the next start reopens the same item.
    auto again = install.start();
    EXPECT_EQ(again->session().noteTree().currentIndex(), 1);
    EXPECT_EQ(again->window().windowTitle(), QString::fromUtf8("New File/Projects \u2014 Norvo!"));
    again->window().close();
}

TEST(MainController, TheListBarAndPaneWidthsAreRestoredAndStoredInTwips)
{
    Installation install;
    {
        // Writes the list bar and tree settings, in twips, before any start, so the controller
        // reads them as it starts.
        SystemParmsFile file(install.appDir);
        ASSERT_TRUE(file.ReadSystemParms(install.port));
        // 0 is stored here for hidden. After the toggle below, the shown state is stored as -1.
        file.parms().listBarShown = 0;
        file.parms().listBarWidth = 1800;
        file.parms().treeWidth = 3300;
        ASSERT_TRUE(file.WriteSystemParms(install.port));
    }
    {
        auto controller = install.start();
        frm1& w = controller->window();
        EXPECT_FALSE(w.isListBarShown());
        EXPECT_TRUE(w.listBarPane()->isHidden());
        EXPECT_EQ(w.treeWidthTwips(), 3300);
        // Triggering shwShortcuts shows the list bar at its stored width.
        w.tools().actions("shwShortcuts").first()->trigger();
        EXPECT_TRUE(w.isListBarShown());
        EXPECT_EQ(w.listBarWidthTwips(), 1800);
        // Only the tree width changes, so the list bar width of 1800 has to survive the round trip
        // untouched.
        w.setTreeWidthTwips(2700);
        ASSERT_TRUE(w.close());
    }
    SystemParms stored;
    ASSERT_TRUE(stored.readFile(SystemParms::pathIn(install.appDir)).ok);
    EXPECT_EQ(stored.listBarShown, -1);
    EXPECT_EQ(stored.listBarWidth, 1800);
    EXPECT_EQ(stored.treeWidth, 2700);

    auto again = install.start();
    EXPECT_TRUE(again->window().isListBarShown());
    EXPECT_EQ(again->window().listBarWidthTwips(), 1800);
    EXPECT_EQ(again->window().treeWidthTwips(), 2700);
    again->window().close();
}

TEST(MainController, StartingMinimisedStillOpensTheDataSet)
{
    // The blanks around the switch are part of the argument string, and the start still counts as
    // minimised.
    Installation install(" \\MIN ");
    auto controller = install.start();
    EXPECT_TRUE(controller->startedMinimised());
    EXPECT_TRUE(controller->session().dataLoaded());
    // The window may be hidden or minimised, but not shown normally.
    EXPECT_FALSE(controller->window().isVisible() && !controller->window().isMinimized());
    EXPECT_TRUE(controller->pendingFiles().empty());
    controller->window().close();
}

TEST(MainController, ASecondCopyBringsTheWindowBackAsItWas)
{
    Installation install;
    auto controller = install.start();
    frm1& w = controller->window();
    // Maximised and then minimised, so raiseWindow has to bring back the maximised state, not a
    // normal one.
    w.showMaximized();
    w.setWindowState(w.windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(w.isMinimized());
    controller->raiseWindow();
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(w.isMaximized());
    w.close();
}

TEST(MainController, AFailedOpenLeavesTheWindowEmpty)
{
    Installation install;
    // With this file removed from the data set folder, the load fails with exactly one message
    // naming the data set path.
    fs::remove(install.dataSetPath() + "/Nrv00000");
    auto controller = install.start();
    EXPECT_EQ(install.port.messages(),
              std::vector<std::string>{"Unable to load DataSet - " + install.dataSetPath()});
    EXPECT_FALSE(controller->session().dataLoaded());
    EXPECT_FALSE(controller->window().dataLoaded());
    EXPECT_EQ(controller->window().windowTitle(), "Norvo!");
    // Nothing was loaded, so nothing is stored on the way out.
    ASSERT_TRUE(controller->window().close());
    SystemParms stored;
    ASSERT_TRUE(stored.readFile(SystemParms::pathIn(install.appDir)).ok);
    EXPECT_EQ(stored.windowWidth, 0);
}

TEST(MainController, HandedOverFilesAreQueuedInOrder)
{
    Installation install;
    auto controller = install.start();
    std::vector<std::string> opened;
    // The opener records each path in place of a real open and reports success.
    controller->setFileOpener([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    // One path is quoted because it holds a blank, and the other is bare. The split gives two
    // paths in the order given.
    controller->handOffReceived(QStringLiteral("\"/tmp/a b.nvx\" /tmp/c.csv"));
    // The files are opened later from the event loop, so the test waits up to 2000 ms for both.
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), std::size_t(2), 2000);
    EXPECT_EQ(opened, (std::vector<std::string>{"/tmp/a b.nvx", "/tmp/c.csv"}));
    controller->window().close();
}
