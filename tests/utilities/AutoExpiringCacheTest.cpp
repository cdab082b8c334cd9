// AutoExpiringCache with an injected clock (no test sleeps) and an injected runner, so each test
// decides when a purge runs. Every test name starts with AutoExpiringCache: CI runs them under
// ThreadSanitizer with --gtest_filter='AutoExpiringCache*'.
#include "utilities/AutoExpiringCache.h"

#include "utilities/Path.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorvel {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

// A clock the test moves by hand. `onNextRead`, when set, runs once inside the next reading: the
// way a test steps in between a purge's snapshot and its check of an entry.
class TestClock {
public:
    Date now()
    {
        if (auto hook = std::exchange(m_onNextRead, nullptr))
            hook();
        return Date::fromNanoseconds(m_ns.load());
    }
    void advance(std::int64_t ns) { m_ns += ns; }
    void onNextRead(std::function<void()> hook) { m_onNextRead = std::move(hook); }
    std::function<Date()> function()
    {
        return [this] { return now(); };
    }

private:
    std::atomic<std::int64_t> m_ns { 1'700'000'000 * kSecond };
    std::function<void()> m_onNextRead; // single-threaded tests only
};

// Keeps the purges it is handed until the test runs them.
class HeldRunner {
public:
    std::function<void(std::function<void()>)> function()
    {
        return [this](std::function<void()> work) { held.push_back(std::move(work)); };
    }
    void runAll()
    {
        auto work = std::exchange(held, {});
        for (auto& w : work)
            w();
    }
    std::vector<std::function<void()>> held;
};

using StringCache = AutoExpiringCache<std::string, int>;

class AutoExpiringCacheTest : public testing::Test {
protected:
    TestClock clock;
    HeldRunner runner;
    StringCache makeCache(double ttl = 120, std::size_t max = 100)
    {
        return StringCache(ttl, max, clock.function(), runner.function());
    }
    static void fill(StringCache& cache, int from, int to)
    {
        for (int i = from; i < to; ++i)
            cache.setValue("k" + std::to_string(i), i);
    }
};

TEST_F(AutoExpiringCacheTest, ReadGivesTheValueOnlyWhileItsEntryIsGood)
{
    struct Case {
        const char* label;
        std::int64_t readAfterNs;
        bool present;
    };
    const Case cases[] = {
        { "at once", 0, true },
        { "10 s", 10 * kSecond, true },
        { "just before expiry", 120 * kSecond - 1, true },
        { "at expiry", 120 * kSecond, false }, // good only while the expiry lies after now
        { "121 s", 121 * kSecond, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto cache = makeCache();
        cache.setValue("a", 7);
        clock.advance(c.readAfterNs);
        EXPECT_EQ(cache.value("a"), c.present ? std::optional(7) : std::nullopt);
        EXPECT_EQ(cache.count(), c.present ? 1u : 0u) << "an expired entry is dropped when read";
    }
}

TEST_F(AutoExpiringCacheTest, WritingNoneRemovesTheEntry)
{
    auto cache = makeCache();
    cache.setValue("a", 1);
    cache.setValue("b", 2);
    cache.setValue("a", std::nullopt);
    EXPECT_EQ(cache.value("a"), std::nullopt);
    EXPECT_EQ(cache.value("b"), 2);
    EXPECT_EQ(cache.count(), 1u);
    cache.removeValue("never stored"); // harmless
    EXPECT_EQ(cache.count(), 1u);
}

TEST_F(AutoExpiringCacheTest, RewritingReplacesTheValueAndRenewsItsLife)
{
    auto cache = makeCache();
    cache.setValue("a", 1);
    clock.advance(100 * kSecond);
    cache.setValue("a", 2);
    clock.advance(100 * kSecond); // 200 s after the first write, 100 s after the second
    EXPECT_EQ(cache.value("a"), 2);
}

TEST_F(AutoExpiringCacheTest, PurgeStartsAboveMaxSizeOneAtATime)
{
    auto cache = makeCache(120, 100);
    fill(cache, 0, 100);
    EXPECT_EQ(runner.held.size(), 0u) << "100 entries are not above the maximum";

    cache.setValue("k100", 100);
    EXPECT_EQ(runner.held.size(), 1u) << "the 101st key starts a purge";
    cache.setValue("k101", 101);
    EXPECT_EQ(runner.held.size(), 1u) << "no second purge while one is under way";

    runner.runAll();
    EXPECT_EQ(cache.count(), 102u) << "a purge over fresh entries removes none";
    cache.setValue("k102", 102);
    EXPECT_EQ(runner.held.size(), 1u) << "after the purge has finished, the next write starts another";
}

TEST_F(AutoExpiringCacheTest, PurgeRemovesExactlyTheExpiredEntries)
{
    auto cache = makeCache(120, 100);
    fill(cache, 0, 50);
    clock.advance(121 * kSecond);
    fill(cache, 50, 101);
    ASSERT_EQ(runner.held.size(), 1u);
    runner.runAll();

    EXPECT_EQ(cache.count(), 51u);
    for (int i = 50; i < 101; ++i)
        EXPECT_EQ(cache.value("k" + std::to_string(i)), i);
}

// The purge looks at a snapshot and then at each entry again. An entry stored afresh in between is
// a different entry, even under a key whose old entry had expired: it must stay.
TEST_F(AutoExpiringCacheTest, PurgeNeverRemovesAnEntryStoredAfterItLooked)
{
    auto cache = makeCache(10, 1);
    cache.setValue("a", 1);
    clock.advance(20 * kSecond); // "a" has expired
    cache.setValue("b", 2); // two entries, above the maximum of one: a purge is held
    ASSERT_EQ(runner.held.size(), 1u);

    // The purge reads the clock before it checks each entry; by then "a" is stored again.
    clock.onNextRead([&] { cache.setValue("a", 3); });
    runner.runAll();

    clock.advance(5 * kSecond);
    EXPECT_EQ(cache.value("a"), 3);
    EXPECT_EQ(cache.value("b"), 2);
}

TEST_F(AutoExpiringCacheTest, PurgeOfADestroyedCacheDoesNothing)
{
    {
        auto cache = makeCache(10, 1);
        cache.setValue("a", 1);
        cache.setValue("b", 2);
    }
    ASSERT_EQ(runner.held.size(), 1u);
    runner.runAll(); // holds the table weakly: nothing to purge, nothing touched
}

TEST_F(AutoExpiringCacheTest, APurgeTheRunnerDropsFreesTheWayForTheNext)
{
    int handedOver = 0;
    StringCache cache(10, 1, clock.function(), [&](std::function<void()>) { ++handedOver; });
    cache.setValue("a", 1);
    cache.setValue("b", 2);
    cache.setValue("c", 3);
    EXPECT_EQ(handedOver, 2);
}

TEST_F(AutoExpiringCacheTest, KeysArePathsComparedByValue)
{
    AutoExpiringCache<PathPtr, std::int64_t, PathPtrHash, PathPtrEqual> sizes(
        120, 100, clock.function(), runner.function());
    sizes.setValue(Path::fromLocalPath("/home/a/Folder"), 4096);
    EXPECT_EQ(sizes.value(Path::fromLocalPath("/home/a/Folder")), 4096) << "another object, the same URL";
    EXPECT_EQ(sizes.value(Path::fromLocalPath("/home/a/Other")), std::nullopt);
}

// The default runner: the purge really runs on another thread.
TEST_F(AutoExpiringCacheTest, DefaultRunnerPurgesInTheBackground)
{
    // The purge may outlive this test by a few entries: its clock owns its time.
    auto ns = std::make_shared<std::atomic<std::int64_t>>(0);
    StringCache cache(10, 10, [ns] { return Date::fromNanoseconds(ns->load()); });
    fill(cache, 0, 10);
    *ns += 11 * kSecond;
    cache.setValue("fresh", 1); // 11 entries: the purge starts on its own thread
    for (int spins = 0; cache.count() > 1 && spins < 10'000'000; ++spins)
        std::this_thread::yield();
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.value("fresh"), 1);
}

// Readers, writers and purges at once, bounded by a number of operations. Under ThreadSanitizer
// any unguarded access shows; here, each value read must be one written under that key.
TEST(AutoExpiringCacheStress, ConcurrentReadsWritesAndPurges)
{
    constexpr int kThreads = 4;
    constexpr int kOperations = 4000;
    constexpr int kKeys = 200;

    std::atomic<std::int64_t> ns { 0 };
    std::mutex purgesMutex;
    std::vector<std::thread> purges;
    std::atomic<int> purgeCount { 0 };
    {
        AutoExpiringCache<int, std::int64_t> cache(
            0.5, 50, [&] { return Date::fromNanoseconds(ns.load()); },
            [&](std::function<void()> work) {
                ++purgeCount;
                std::lock_guard lock(purgesMutex);
                purges.emplace_back(std::move(work));
            });

        std::atomic<int> wrongValues { 0 };
        std::vector<std::thread> workers;
        for (int t = 0; t < kThreads; ++t) {
            workers.emplace_back([&, t] {
                for (int i = 0; i < kOperations; ++i) {
                    const int key = (i * 7 + t * 13) % kKeys;
                    switch (i % 4) {
                    case 0:
                    case 1:
                        if (auto v = cache.value(key); v && *v / 1'000'000 != key)
                            ++wrongValues;
                        break;
                    case 2:
                        ns += 1'000'000; // 1 ms per write: entries expire during the run
                        cache.setValue(key, std::int64_t(key) * 1'000'000 + i);
                        break;
                    default:
                        if (i % 40 == 3)
                            cache.removeValue(key);
                        else
                            (void)cache.count();
                    }
                }
            });
        }
        for (auto& w : workers)
            w.join();
        EXPECT_EQ(wrongValues.load(), 0);
        EXPECT_LE(cache.count(), std::size_t(kKeys));
    } // the cache goes while purges may still run: they hold the table, not the cache
    std::lock_guard lock(purgesMutex);
    for (auto& p : purges)
        p.join();
    EXPECT_GT(purgeCount.load(), 0) << "the run never went above the maximum: it tested no purge";
}

} // namespace
} // namespace quorvel
