/*
 * Tests CommandRouter, which maps tool names, matched without regard to case, to actions that may
 * be tied to one view. The view comes from the function passed in and is asked afresh on each run.
 * A route must be listed in the command table and added only once, and breaking either rule stops
 * the program.
 */
#include "mainwindow/ui/CommandRouter.h"

#include "mainwindow/ui/MainCommands.h"
#include "session/WindowIds.h"

#include <gtest/gtest.h>

using namespace norvo;

TEST(CommandRouter, TheShownViewsRouteComesBeforeTheRouteForEitherView)
{
    int view = kNotesView;
    CommandRouter router([&] { return view; });
    std::vector<std::string> ran;
    router.add(
        QStringLiteral("btnNewNote"), [&] { ran.push_back("note"); }, kNotesView);
    router.add(
        QStringLiteral("btnNewNote"), [&] { ran.push_back("style"); }, kStylesView);
    router.add(QStringLiteral("btnSave"), [&] { ran.push_back("save"); });
    router.add(
        QStringLiteral("btnBack"), [&] { ran.push_back("back"); }, kNotesView);

    // With two routes for btnNewNote, the one for the current view runs; btnSave has no view and
    // runs in both.
    EXPECT_TRUE(router.run(QStringLiteral("btnNewNote")));
    EXPECT_TRUE(router.run(QStringLiteral("BTNSAVE")));
    view = kStylesView;
    EXPECT_TRUE(router.run(QStringLiteral("btnNewNote")));
    EXPECT_TRUE(router.run(QStringLiteral("btnSave")));
    // A notes-only command does nothing over the styles, and unknown tools nothing anywhere.
    EXPECT_FALSE(router.run(QStringLiteral("btnBack")));
    EXPECT_FALSE(router.run(QStringLiteral("btnReminder")));
    EXPECT_EQ(ran, (std::vector<std::string>{"note", "save", "style", "save"}));
    // routes() reports a registered command even where the current view keeps it from running.
    EXPECT_TRUE(router.routes(QStringLiteral("btnBack")));
    EXPECT_FALSE(router.routes(QStringLiteral("btnReminder")));
}

TEST(CommandRouterDeathTest, ARouteTheCommandTableDoesNotListStopsTheProgramInEveryBuild)
{
    // The threadsafe style re-executes the test binary for each death statement instead of forking
    // the running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CommandRouter router([] { return kNotesView; });
    EXPECT_DEATH(router.add(QStringLiteral("btnNoSuchCommand"), [] {}), "not listed");
    EXPECT_DEATH(router.add(QStringLiteral("btnExit"), [] {}), "not listed");
    router.add(QStringLiteral("btnSave"), [] {});
    // Adding the same command a second time dies with a message containing "twice".
    EXPECT_DEATH(router.add(QStringLiteral("btnSave"), [] {}), "twice");
}
