#include "dispatch/Dispatch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace quorvel {
namespace {

// Runs the event loop until `done` holds; false if it still does not after a generous deadline.
using test::waitUntil;

QThread* mainThread()
{
    return QCoreApplication::instance()->thread();
}

TEST(DispatchTest, OnMainThreadRunsLaterOnTheMainThread)
{
    ASSERT_TRUE(isMainThread());
    bool ran = false;
    QThread* ranOn = nullptr;
    onMainThread([&] {
        ran = true;
        ranOn = QThread::currentThread();
    });
    EXPECT_FALSE(ran); // posted, not called
    ASSERT_TRUE(waitUntil([&] { return ran; }));
    EXPECT_EQ(ranOn, mainThread());
}

TEST(DispatchTest, InBackgroundRunsOffTheMainThreadAndCanHopBack)
{
    std::atomic<QThread*> backgroundThread = nullptr;
    std::atomic<bool> wasMain = true;
    QThread* hopThread = nullptr;
    bool hopped = false;
    inBackground([&] {
        backgroundThread = QThread::currentThread();
        wasMain = isMainThread();
        onMainThread([&] {
            hopThread = QThread::currentThread();
            hopped = true;
        });
    });
    ASSERT_TRUE(waitUntil([&] { return hopped; }));
    EXPECT_NE(backgroundThread.load(), mainThread());
    EXPECT_FALSE(wasMain);
    EXPECT_EQ(hopThread, mainThread());
}

TEST(DispatchTest, SyncHopOnTheMainThreadRunsAtOnce)
{
    std::vector<int> order;
    onMainThreadSync([&] { order.push_back(1); });
    order.push_back(2);
    EXPECT_EQ(order, (std::vector<int> { 1, 2 }));

    // Also from inside a queued function: the main thread never waits for itself.
    bool nestedRan = false;
    bool done = false;
    onMainThread([&] {
        onMainThreadSync([&] { nestedRan = true; });
        done = nestedRan;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

TEST(DispatchTest, SyncHopFromABackgroundThreadBlocksUntilItRanOnTheMainThread)
{
    QThread* ranOn = nullptr;
    std::atomic<bool> seenAfterReturn = false;
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        bool ran = false;
        onMainThreadSync([&] {
            ranOn = QThread::currentThread();
            ran = true;
        });
        seenAfterReturn = ran; // written on the main thread, visible once the hop returned
        finished = true;
    });
    ASSERT_TRUE(waitUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_TRUE(seenAfterReturn);
    EXPECT_EQ(ranOn, mainThread());
}

TEST(DispatchTest, HopsFromManyThreadsKeepEachThreadsOrder)
{
    constexpr int threads = 8;
    constexpr int perThread = 300;
    std::vector<std::vector<int>> seen(threads); // touched on the main thread only
    std::atomic<int> finished = 0;
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t)
        posters.emplace_back([&, t] {
            for (int n = 0; n < perThread; ++n) {
                auto record = [&seen, t, n] { seen[t].push_back(n); };
                // Every tenth hop waits: it must still come after this thread's earlier posts.
                if (n % 10 == 9)
                    onMainThreadSync(record);
                else
                    onMainThread(record);
            }
            ++finished;
        });
    const bool allRan = waitUntil([&] {
        if (finished < threads)
            return false;
        for (const auto& one : seen)
            if (one.size() != perThread)
                return false;
        return true;
    });
    waitUntil([&] { return finished == threads; }); // a poster may still wait in a sync hop
    for (auto& poster : posters)
        poster.join();
    ASSERT_TRUE(allRan);
    std::vector<int> expected(perThread);
    for (int n = 0; n < perThread; ++n)
        expected[n] = n;
    for (int t = 0; t < threads; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(seen[t], expected);
    }
}

} // namespace
} // namespace quorvel
