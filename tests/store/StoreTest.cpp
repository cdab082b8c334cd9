/*
 * Checks a store that turns events into successive immutable states and shows them to subscribers.
 * An event passed to fire goes through CountingState::reduce, which yields the next state;
 * Recorder::refresh later receives states from a queue on the main thread, so tests poll with
 * waitUntil before looking at what was seen. Commands given to perform are different: their
 * results are read straight after the call. CountingState keeps the whole history of values, which
 * lets a skipped, repeated or reordered reduction show up as a wrong vector.
 */
#include "store/Store.h"

#include <QCoreApplication>
#include <QThread>

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace quorvel;

namespace {

struct Added {
    int value;
};
struct Reset {};

} // namespace

// Specialized at global scope because the unnamed namespace does not enclose quorvel; that is why
// the namespace is closed here and reopened below.
template <>
inline constexpr bool quorvel::isStoreEvent<Added> = true;
template <>
inline constexpr bool quorvel::isStoreEvent<Reset> = true;

namespace {

/// A state that remembers every value added, in reduction order.
struct CountingState final : StoreState {
    std::vector<int> values;

    std::shared_ptr<const StoreState> reduce(const StoreEvent& event) const override
    {
        // Works on a copy, since states already handed out must keep their values. For an unknown
        // event the copy is dropped and the same object is returned, so callers can detect "no
        // change" by pointer.
        auto next = std::make_shared<CountingState>(*this);
        if (const auto* added = eventAs<Added>(event))
            next->values.push_back(added->value);
        else if (eventAs<Reset>(event))
            next->values.clear();
        else
            return shared_from_this();
        return next;
    }
};

struct Recorder final : StoreSubscriber {
    std::vector<std::vector<int>> seen;
    std::vector<bool> onMainThread;
    std::function<void(const CountingState&)> also;

    void refresh(const StoreState& state) override
    {
        const auto& s = stateAs<CountingState>(state);
        seen.push_back(s.values);
        onMainThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
        // Runs after the state is recorded, so the callback already finds it in `seen`.
        if (also)
            also(s);
    }
};

std::shared_ptr<Store> makeStore() { return Store::create(std::make_shared<CountingState>()); }

using test::waitUntil;

// The reference points into the state object, so it is good only while that state lives; read it
// once no more events are being fired.
const std::vector<int>& valuesOf(const std::shared_ptr<Store>& store)
{
    return stateAs<CountingState>(*store->state()).values;
}

} // namespace

TEST(Store, SubscribeShowsTheCurrentStateLaterOnTheMainThread)
{
    auto store = makeStore();
    store->fire(Added{1});
    auto recorder = std::make_shared<Recorder>();
    store->subscribe(recorder);
    EXPECT_TRUE(recorder->seen.empty()) << "delivery is queued, never synchronous";
    ASSERT_TRUE(waitUntil([&] { return recorder->seen.size() == 1; }));
    EXPECT_EQ(recorder->seen[0], std::vector<int>{1});
    EXPECT_TRUE(recorder->onMainThread[0]);
}

TEST(Store, EveryStateInReductionOrderThenSubscriptionOrder)
{
    auto store = makeStore();
    std::vector<char> order;
    auto a = std::make_shared<Recorder>();
    auto b = std::make_shared<Recorder>();
    a->also = [&](const CountingState&) { order.push_back('a'); };
    b->also = [&](const CountingState&) { order.push_back('b'); };
    store->subscribe(a);
    store->subscribe(b);
    for (int i = 1; i <= 3; ++i)
        store->fire(Added{i});
    // Four deliveries: the empty state at subscription plus one for each event. Waiting for b is
    // enough, because a subscribed earlier and is served first.
    ASSERT_TRUE(waitUntil([&] { return b->seen.size() == 4; }));
    EXPECT_EQ(a->seen, (std::vector<std::vector<int>>{{}, {1}, {1, 2}, {1, 2, 3}}));
    EXPECT_EQ(b->seen, a->seen);
    EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b'}));
}

TEST(Store, ReductionsFromManyThreadsFormOneOrderThatSubscribersSee)
{
    auto store = makeStore();
    auto recorder = std::make_shared<Recorder>();
    store->subscribe(recorder);
    constexpr int threads = 8, perThread = 200;
    {
        // Leaving this block joins the threads, so all 1600 calls to fire have returned before the
        // wait begins. Thread t fires t * 200 to t * 200 + 199, which makes each value unique.
        std::vector<std::jthread> firing;
        for (int t = 0; t < threads; ++t)
            firing.emplace_back([&, t] {
                for (int i = 0; i < perThread; ++i)
                    store->fire(Added{t * perThread + i});
            });
    }
    ASSERT_TRUE(waitUntil([&] { return recorder->seen.size() == threads * perThread + 1; }));
    const auto& final = valuesOf(store);
    ASSERT_EQ(final.size(), size_t(threads * perThread));
    // Each delivered state extends the one before by one value: none skipped, none reordered.
    for (size_t i = 1; i < recorder->seen.size(); ++i) {
        // Checked before std::equal, which takes no end for the second range and would read past a
        // shorter vector.
        ASSERT_EQ(recorder->seen[i].size(), i);
        ASSERT_TRUE(std::equal(recorder->seen[i - 1].begin(), recorder->seen[i - 1].end(), recorder->seen[i].begin()));
    }
    // Within one thread, values keep their firing order.
    std::vector<int> last(threads, -1);
    // Dividing by perThread gives back the firing thread: 450 / 200 is thread 2. Starting `last`
    // at -1 lets value 0 pass.
    for (int v : final) {
        EXPECT_GT(v, last[v / perThread]);
        last[v / perThread] = v;
    }
}

namespace {

struct RecordState {
    std::vector<int>* into;
    void run(const StoreState& state, const std::shared_ptr<Store>&) const
    {
        *into = stateAs<CountingState>(state).values;
    }
};

// Starting from 3 it fires 3, then performs itself with 2, and so on; 0 is still fired but ends
// the chain, giving 3, 2, 1, 0.
struct FireAndPerformAgain {
    int remaining;
    void run(const StoreState&, const std::shared_ptr<Store>& store) const
    {
        store->fire(Added{remaining});
        if (remaining > 0)
            store->perform(FireAndPerformAgain{remaining - 1});
    }
};

} // namespace

TEST(Store, ACommandSeesTheStateOfTheEventBeforeIt)
{
    auto store = makeStore();
    std::vector<int> seen;
    store->fire(Added{7});
    store->perform(RecordState{&seen});
    EXPECT_EQ(seen, std::vector<int>{7});
}

TEST(Store, CommandsAndSubscribersFireAndPerformOnTheirOwnStore)
{
    auto store = makeStore();
    store->perform(FireAndPerformAgain{3});
    EXPECT_EQ(valuesOf(store), (std::vector<int>{3, 2, 1, 0}));

    auto recorder = std::make_shared<Recorder>();
    bool fired = false;
    std::vector<int> seenByCommand;
    recorder->also = [&](const CountingState& s) {
        // The first refresh carries the four values from the commands. Firing 99 causes a second
        // refresh with five, and `fired` keeps this branch from running again.
        if (!fired && s.values.size() == 4) {
            fired = true;
            store->fire(Added{99}); // from inside a refresh
            store->perform(RecordState{&seenByCommand});
        }
    };
    store->subscribe(recorder);
    ASSERT_TRUE(waitUntil([&] { return recorder->seen.size() == 2; }));
    EXPECT_EQ(recorder->seen.back().back(), 99);
    EXPECT_EQ(seenByCommand, (std::vector<int>{3, 2, 1, 0, 99}));
}

TEST(Store, AClosedWindowIsNeverRefreshed)
{
    auto store = makeStore();
    auto recorder = std::make_shared<Recorder>();
    std::weak_ptr<Recorder> watch = recorder;
    store->subscribe(recorder);
    store->fire(Added{1});
    // Drops the last strong reference; the expired check that follows proves the store holds no
    // owning pointer to its subscribers.
    recorder.reset(); // the window closed before the queued deliveries ran
    EXPECT_TRUE(watch.expired());
    auto other = std::make_shared<Recorder>();
    store->subscribe(other);
    ASSERT_TRUE(waitUntil([&] { return other->seen.size() == 1; }));
}

TEST(Store, UnknownEventsLeaveTheStateAlone)
{
    struct Unknown {};
    auto store = makeStore();
    store->fire(Added{1});
    const auto before = store->state();
    store->fireBoxed(std::make_shared<const BoxedEvent<Unknown>>(Unknown{}));
    // Compares the state pointers, not the values: reduce must hand back the very same object.
    // Holding `before` keeps the old state alive, so its address cannot be reused.
    EXPECT_EQ(store->state(), before);
}
