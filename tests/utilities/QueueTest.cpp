// Queue: order, the empty cases, and when the array compacts (dead front slots above a quarter of
// more than 50 slots).
#include "utilities/Queue.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

TEST(QueueTest, GivesElementsInTheOrderTheyCame)
{
    Queue<std::string> queue;
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(queue.dequeue(), std::nullopt);
    EXPECT_EQ(queue.front(), std::nullopt);

    queue.enqueue("a");
    queue.enqueue("b");
    EXPECT_EQ(queue.count(), 2u);
    EXPECT_EQ(queue.front(), "a");
    EXPECT_EQ(queue.dequeue(), "a");
    EXPECT_EQ(queue.front(), "b");
    EXPECT_EQ(queue.dequeue(), "b");
    EXPECT_TRUE(queue.isEmpty());
    // A queue that has been emptied must answer like one that was never filled.
    EXPECT_EQ(queue.dequeue(), std::nullopt);
    EXPECT_EQ(queue.count(), 0u);
}

TEST(QueueTest, CompactsOnceTheDeadFrontPassesAQuarterOfALongArray)
{
    Queue<int> queue;
    for (int i = 1; i <= 60; ++i)
        queue.enqueue(i);
    // Taking an element leaves its slot in place, so after 15 dequeues the array still has 60
    // slots.
    for (int i = 1; i <= 15; ++i)
        ASSERT_EQ(queue.dequeue(), i);
    EXPECT_EQ(queue.slotCount(), 60u) << "15 / 60 is not above a quarter";

    EXPECT_EQ(queue.dequeue(), 16);
    // 16 / 60 is about 0.27, so the 16 dead slots are dropped and 60 - 16 = 44 remain.
    EXPECT_EQ(queue.slotCount(), 44u) << "16 / 60 is above a quarter: compacted";
    EXPECT_EQ(queue.count(), 44u);
    // The front position has to move with the compaction, or the next element read would not be
    // 17.
    EXPECT_EQ(queue.front(), 17);
    EXPECT_EQ(queue.dequeue(), 17);
}

TEST(QueueTest, ShortArrayNeverCompacts)
{
    Queue<int> queue;
    for (int i = 0; i < 50; ++i)
        queue.enqueue(i);
    // 49 of 50 slots are dead, far above a quarter, but 50 is not more than 50.
    for (int i = 0; i < 49; ++i)
        queue.dequeue();
    EXPECT_EQ(queue.slotCount(), 50u);
    EXPECT_EQ(queue.dequeue(), 49);
}

} // namespace
} // namespace quorvel
