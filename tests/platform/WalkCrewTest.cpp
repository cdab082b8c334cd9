/*
 * Crews of several sizes run with callbacks that note each event in a shared Record. The tests
 * look at the Record only after the crew's scope has closed, because its destructor joins the
 * threads and the sets are then read without the lock. Sent, dismissed or simply dropped, a crew
 * must report its end exactly once.
 */
#include "platform/WalkCrew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace quorvel {
namespace {

struct Record {
    std::mutex lock;
    std::set<std::thread::id> threads;
    std::set<unsigned> started, prepared, walked;
    std::atomic<int> bodiesRunning{0};
    std::atomic<int> doneCalls{0};
    bool bodyRanAfterDone = false;
};

walk::Crew crewFor(Record& r, unsigned count)
{
    // The callbacks hold a reference, so the Record must be declared before the crew and outlive
    // it.
    return walk::Crew(
        count, [&r](unsigned n) { const std::lock_guard g(r.lock); r.started.insert(n); },
        [&r](unsigned i) {
            const std::lock_guard g(r.lock);
            r.prepared.insert(i);
            r.threads.insert(std::this_thread::get_id());
        },
        [&r](unsigned i) {
            ++r.bodiesRunning;
            // Bodies 0, 1 and 2 sleep 0, 1 and 2 ms, then the pattern repeats.
            std::this_thread::sleep_for(std::chrono::milliseconds(i % 3)); // end in no fixed order
            const std::lock_guard g(r.lock);
            r.walked.insert(i);
            r.bodyRanAfterDone |= r.doneCalls.load() > 0;
            --r.bodiesRunning;
        },
        [&r] {
            EXPECT_EQ(r.bodiesRunning.load(), 0) << "done while a body still runs";
            ++r.doneCalls;
        });
}

TEST(WalkCrewTest, ASentCrewWalksOnceOnEveryThreadAndEndsOnce)
{
    for (const unsigned count : {1u, 2u, 15u}) {
        Record r;
        {
            auto crew = crewFor(r, count);
            ASSERT_TRUE(crew.hasThreads());
            crew.send();
        } // joins
        // The start callback receives the number of threads, not an index: a crew of 15 leaves
        // {15}.
        EXPECT_EQ(r.started, std::set<unsigned>{count}) << count;
        EXPECT_EQ(r.prepared.size(), count);
        EXPECT_EQ(r.walked.size(), count);
        EXPECT_EQ(r.threads.size(), count) << "each on a thread of its own";
        EXPECT_FALSE(r.threads.contains(std::this_thread::get_id()));
        EXPECT_EQ(r.doneCalls.load(), 1);
        EXPECT_FALSE(r.bodyRanAfterDone);
    }
}

TEST(WalkCrewTest, ADismissedOrUnsentCrewWalksNowhere)
{
    for (const bool dismiss : {true, false}) {
        Record r;
        {
            auto crew = crewFor(r, 8);
            if (dismiss)
                crew.dismiss();
            crew.send(); // too late once dismissed
            if (!dismiss)
                crew.dismiss(); // too late once sent: changes nothing
        }
        // Whichever of send and dismiss comes first decides.
        EXPECT_EQ(r.walked.size(), dismiss ? 0u : 8u);
        EXPECT_EQ(r.doneCalls.load(), 1);
    }
    Record r;
    { auto crew = crewFor(r, 8); } // neither: the crew goes without walking
    EXPECT_TRUE(r.walked.empty());
    EXPECT_EQ(r.doneCalls.load(), 1);
}

} // namespace
} // namespace quorvel
