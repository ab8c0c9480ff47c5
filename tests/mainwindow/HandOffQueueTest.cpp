#include "mainwindow/HandOffQueue.h"

#include <gtest/gtest.h>

using namespace norvo;

namespace {

struct QueueHarness
{
    int scheduled = 0;
    std::vector<std::string> opened;
    HandOffQueue queue{[this] { ++scheduled; }};
};

} // namespace

TEST(HandOffQueue, HandedOverFilesWaitUntilAnOpenerTakesThemOneAtATime)
{
    QueueHarness h;
    h.queue.received("\"/tmp/a b.nvx\" /tmp/c.csv");
    EXPECT_EQ(h.scheduled, 1);
    // Without an opener the files wait.
    h.queue.openNext();
    ASSERT_EQ(h.queue.pending().size(), 2u);

    h.queue.setOpener([&](const std::string& path) {
        h.opened.push_back(path);
        return true;
    });
    h.queue.openNext();
    EXPECT_EQ(h.opened, (std::vector<std::string>{"/tmp/a b.nvx"}));
    // The next one waits for its own deferred event.
    EXPECT_EQ(h.scheduled, 2);
    h.queue.openNext();
    EXPECT_EQ(h.opened.size(), 2u);
    EXPECT_TRUE(h.queue.pending().empty());
    EXPECT_EQ(h.scheduled, 2);
}

TEST(HandOffQueue, DroppedFilesOpenTheFirstAtOnce)
{
    QueueHarness h;
    h.queue.setOpener([&](const std::string& path) {
        h.opened.push_back(path);
        return false; // a file that did not open does not stop the others
    });
    h.queue.dropped({"/x/one.nvx", "/x/two.nvx"});
    EXPECT_EQ(h.opened, (std::vector<std::string>{"/x/one.nvx"}));
    EXPECT_EQ(h.scheduled, 1);
    h.queue.openNext();
    EXPECT_EQ(h.opened.back(), "/x/two.nvx");
}
