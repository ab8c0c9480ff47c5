// The two deferred-action queues: when and in which order codes run, that a closed window runs
// none, and that every code of the table reaches an action in the running window.

#include "mainwindow/ui/PostQueue.h"

#include "RunningWindow.h"
#include "mainwindow/CommandTable.h"
#include "session/NotesTree.h"
#include "session/PostedCodes.h"
#include "session/TreeItems.h"
#include "text/StoredText.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace norvo;

namespace {

std::string nameOf(PostedCode code)
{
    return (code.queue == CodeQueue::Subclass ? "msgPost " : "dHook2 ") + std::to_string(code.code);
}

TEST(PostQueue, CodesRunAfterThePostingHandlerInPostingOrderAcrossBothQueues)
{
    PostQueue queue;
    std::vector<std::string> ran;
    queue.on(MsgPost::kSave, [&] { ran.push_back("save"); });
    queue.on(KeyHook::kRefreshStats, [&] { ran.push_back("stats"); });
    queue.on(MsgPost::kFocusTree, [&] {
        ran.push_back("focus");
        // Posted from inside a code: it runs after this one and after what was already queued.
        queue.post(MsgPost::kSave);
        ran.push_back("focus done");
    });
    queue.post(MsgPost::kFocusTree);
    queue.post(KeyHook::kRefreshStats);
    queue.post(MsgPost::kSave);
    EXPECT_TRUE(ran.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<std::string>{"focus", "focus done", "stats", "save"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<std::string>{"focus", "focus done", "stats", "save", "save"}));
}

TEST(PostQueue, CodesStillWaitingWhenTheWindowClosesAreDropped)
{
    PostQueue queue;
    int ran = 0;
    queue.on(MsgPost::kSave, [&] { ++ran; });
    queue.post(MsgPost::kSave);
    queue.close();
    queue.post(MsgPost::kSave);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0);
}

TEST(PostQueue, ACommandCodeAsksTheTableAndBeepsOnlyWhereTheUserAskedForIt)
{
    struct Case
    {
        PostedCode code;
        bool commandRuns;
        std::string command; // what the runner is asked ("" none)
        int beeps;
    };
    const std::vector<Case> cases = {
        {MsgPost::kNextFound, true, "btnNextFnd", 0},
        {MsgPost::kNextFound, false, "btnNextFnd", 1}, // no results: a beep
        {MsgPost::kSave, false, "btnSave", 0},         // nothing to save: silence
        {MsgPost::kWordExpansion, true, "", 1},        // not built: the key beeps
        {KeyHook::kOpenLink, true, "", 0},             // not built, nothing to refuse
        {{CodeQueue::Subclass, 12}, true, "", 0},      // a number no queue knows
    };
    for (const Case& c : cases) {
        PostQueue queue;
        std::string asked;
        int beeps = 0;
        queue.setCommandRunner([&](const QString& command) {
            asked = command.toStdString();
            return c.commandRuns;
        });
        queue.setBeep([&] { ++beeps; });
        queue.run(c.code);
        EXPECT_EQ(asked, c.command) << nameOf(c.code);
        EXPECT_EQ(beeps, c.beeps) << nameOf(c.code);
    }
}

TEST(PostedCodes, EveryCodeOfBothQueuesIsListedOnceWithAnActionTheWindowHas)
{
    // The numbers the two queues use; 12, 16 and 17 (and 1, 4 of the hook) are unused.
    std::set<PostedCode> expected;
    for (int code = 0; code <= 48; ++code)
        if (code != 12 && code != 16 && code != 17)
            expected.insert({CodeQueue::Subclass, code});
    for (int code : {0, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
        expected.insert({CodeQueue::KeyHook, code});
    std::set<PostedCode> listed;
    for (const PostedCodeInfo& info : PostedCodes())
        EXPECT_TRUE(listed.insert(info.code).second) << nameOf(info.code) << " twice";
    EXPECT_EQ(listed, expected);

    test::RunningWindow run;
    run.start();
    PostQueue& posts = run.controller->posts();
    for (const PostedCodeInfo& info : PostedCodes()) {
        const std::string name = nameOf(info.code);
        if (!info.command.empty()) {
            // A command the table knows, built or listed with the reason it is off.
            EXPECT_NE(FindCommand(info.command), nullptr) << name;
            EXPECT_FALSE(posts.handles(info.code))
                << name << ": both a handler and " << info.command;
        } else if (info.missing.empty()) {
            EXPECT_TRUE(posts.handles(info.code)) << name << " (" << info.action << ")";
        }
    }
}

TEST(PostedCodes, CodesPostedInTheRunningWindowReachTheirActions)
{
    test::RunningWindow run;
    run.start();
    PostQueue& posts = run.controller->posts();
    QSignalSpy commands(run.controller.get(), &MainController::commandRan);
    NotesTree& notes = run.controller->notesTree();
    const int items = run.tree().count();

    // Each step posts its code from a handler's point of view: nothing happens until the event
    // loop turns.
    posts.post(MsgPost::kNewFolder);
    EXPECT_FALSE(notes.creationPending());
    QCoreApplication::processEvents();
    ASSERT_TRUE(notes.creationPending());
    EXPECT_EQ(commands.takeFirst().at(0).toString(), "keyNewFolder");
    EXPECT_EQ(run.tree().count(), items + 1);

    posts.post(MsgPost::kCancelEdit);
    QCoreApplication::processEvents();
    EXPECT_FALSE(notes.creationPending());
    EXPECT_EQ(run.tree().count(), items);

    posts.post(MsgPost::kNewFolderAskStyle);
    posts.post(MsgPost::kCloseWindow);
    // Posted before the window closes, due after it: dropped.
    posts.post(MsgPost::kNewFolder);
    QCoreApplication::processEvents();
    EXPECT_FALSE(run.w().isVisible());
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands.takeFirst().at(0).toString(), "keyNewFolderAskStyle");
    QCoreApplication::processEvents();
    EXPECT_TRUE(commands.isEmpty());
}

} // namespace
