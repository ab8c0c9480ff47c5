#include "testdata/HandOffQueue.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using norvo::testdata::HandOffQueue;

namespace {

TEST(HandOffQueue, EveryItemArrivesInOrderThroughASmallQueue)
{
    HandOffQueue<int> queue(3);
    std::thread maker([&] {
        for (int i = 0; i < 1000; ++i) {
            if (!queue.push(int(i))) {
                ADD_FAILURE() << "refused item " << i;
                break;
            }
        }
        queue.finish();
    });
    std::vector<int> taken;
    while (std::optional<int> item = queue.pop())
        taken.push_back(*item);
    maker.join();
    ASSERT_EQ(taken.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(taken[static_cast<std::size_t>(i)], i);
}

// The user failing part-way must not leave the maker waiting on a full queue for ever.
TEST(HandOffQueue, AStopEndsTheMakerAndTheUsersWait)
{
    HandOffQueue<int> queue(2);
    int pushed = 0;
    std::thread maker([&] {
        for (int i = 0; i < 1000 && queue.push(int(i)); ++i)
            ++pushed;
        queue.finish();
    });
    ASSERT_EQ(queue.pop(), 0);
    queue.stop();
    EXPECT_EQ(queue.pop(), std::nullopt); // returns once the maker has finished
    maker.join();
    EXPECT_LT(pushed, 1000);
}

} // namespace
