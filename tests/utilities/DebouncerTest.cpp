// Debouncer on a real event loop: the test main's QCoreApplication. Waits poll the loop until a
// condition holds; checks that something does NOT happen spin the loop well past the interval.
#include "utilities/Debouncer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace quorvel {
namespace {

constexpr double kInterval = 0.2; // seconds
constexpr int kIntervalMs = 200;

// Runs the event loop for `ms` milliseconds.
void spinFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds; false if it still does not after a generous deadline.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10'000)
{
    QTimer tick; // wakes the blocking wait below so the condition is checked often
    tick.start(5);
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

TEST(DebouncerTest, BurstRunsOnlyTheLastHandlerOnceAFullIntervalAfterTheLastRequest)
{
    Debouncer debouncer(kInterval);
    std::vector<int> ran;
    QElapsedTimer sinceLast;
    for (int request = 1; request <= 3; ++request) {
        debouncer.setHandler([&ran, request] { ran.push_back(request); });
        sinceLast.start(); // before the renewal, so the measured wait is never longer than the real one
        debouncer.renewInterval();
        if (request < 3)
            spinFor(kIntervalMs * 3 / 10); // 0.3 of the interval, as a person typing
    }
    EXPECT_TRUE(ran.empty()) << "fired during the burst";

    ASSERT_TRUE(waitUntil([&] { return !ran.empty(); }));
    EXPECT_GE(sinceLast.elapsed(), kIntervalMs);
    EXPECT_EQ(ran, std::vector<int> { 3 });
}

TEST(DebouncerTest, OneRequestRunsOnceAndNeverAgain)
{
    Debouncer debouncer(kInterval);
    int runs = 0;
    debouncer.setHandler([&] { ++runs; });
    debouncer.renewInterval();
    EXPECT_TRUE(debouncer.isPending());

    ASSERT_TRUE(waitUntil([&] { return runs > 0; }));
    spinFor(kIntervalMs * 2);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(debouncer.handler()) << "the handler is cleared once it has run";
    EXPECT_FALSE(debouncer.isPending());

    debouncer.renewInterval(); // renewing with no handler set runs nothing
    spinFor(kIntervalMs * 2);
    EXPECT_EQ(runs, 1);
}

TEST(DebouncerTest, SettingAHandlerAloneRunsNothing)
{
    Debouncer debouncer(kInterval);
    int runs = 0;
    debouncer.setHandler([&] { ++runs; });
    spinFor(kIntervalMs * 2);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(debouncer.isPending());
}

TEST(DebouncerTest, DestroyedBeforeTheWaitEndsRunsNothing)
{
    auto debouncer = std::make_unique<Debouncer>(kInterval);
    int runs = 0;
    debouncer->setHandler([&] { ++runs; });
    debouncer->renewInterval();
    debouncer.reset();
    spinFor(kIntervalMs * 2);
    EXPECT_EQ(runs, 0);
}

TEST(DebouncerTest, HandlerMayRenewWithANewHandler)
{
    Debouncer debouncer(kInterval);
    std::vector<int> ran;
    debouncer.setHandler([&] {
        ran.push_back(1);
        debouncer.setHandler([&] { ran.push_back(2); });
        debouncer.renewInterval();
    });
    debouncer.renewInterval();
    ASSERT_TRUE(waitUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<int> { 1, 2 }));
}

// An owner closed by its own debounced work (a window's last edit closing it) takes the debouncer
// with it while the handler still runs; under the sanitizers this shows any use after free.
TEST(DebouncerTest, HandlerMayDestroyItsOwner)
{
    struct Owner {
        Debouncer debouncer { kInterval };
    };
    auto owner = std::make_unique<Owner>();
    bool ran = false;
    owner->debouncer.setHandler([&] {
        owner.reset();
        ran = true;
    });
    owner->debouncer.renewInterval();
    ASSERT_TRUE(waitUntil([&] { return ran; }));
    EXPECT_EQ(owner, nullptr);
}

TEST(DebouncerTest, FlushRunsThePendingHandlerNowAndOnlyOnce)
{
    Debouncer debouncer(kInterval);
    int runs = 0;
    debouncer.flush(); // nothing pending: nothing runs
    debouncer.setHandler([&] { ++runs; });
    debouncer.flush();
    EXPECT_EQ(runs, 0) << "a handler without a wait is not pending";
    debouncer.renewInterval();
    debouncer.flush();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(debouncer.isPending());
    spinFor(kIntervalMs * 2);
    EXPECT_EQ(runs, 1) << "the timer does not run it again";
}

} // namespace
} // namespace quorvel
