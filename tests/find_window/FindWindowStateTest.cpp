/*
 * Runs event sequences through a bare Store that holds a FindWindowState, with no window and no
 * real search behind it, and checks what comes out. A table of cases turns short step helpers into
 * events; the test then compares the deliveries caught by a DeliveryRecorder, the search still
 * current in the state, and the stop sources of the searches. Deliveries may come from background
 * work, so the tests settle or wait before they read the recorder. The tests after the table send
 * limits and criteria straight to a store and map raw pop-up tags to actions.
 */
#include "find_window/FindWindowState.h"

#include "store/Store.h"

#include "find_window/FindWindowTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace quorvel {
namespace {

using test::DeliveryRecorder;

// One step of an event sequence: what a search, the progress sheet or the controls fire.
struct Step {
    enum Kind { start, batch, terminate, complete, maximum, action } kind;
    std::uint64_t id = 0; // the search the event is about
    int count = 0; // batch: how many paths; maximum: the limit (0: none)
    bool show = false; // terminate: showResults
    ResultAction to = ResultAction::newList;
};
Step start(std::uint64_t id)
{
    return { Step::start, id };
}
Step batch(std::uint64_t id, int count)
{
    return { Step::batch, id, count };
}
// Showing and cancelling are the same event, SearchTerminated, and differ in the showResults flag
// alone: show() hands over what was found so far, cancel() drops it.
Step show(std::uint64_t id)
{
    return { Step::terminate, id, 0, true };
}
Step cancel(std::uint64_t id)
{
    return { Step::terminate, id, 0, false };
}
Step complete(std::uint64_t id)
{
    return { Step::complete, id };
}
Step maximum(int n)
{
    return { Step::maximum, 0, n };
}
Step sendTo(ResultAction a)
{
    return { Step::action, 0, 0, false, a };
}

// An Expected with empty paths still demands a delivery, one that carries an empty list. To demand
// no delivery at all, a case leaves its `deliveries` empty.
struct Expected {
    ResultAction action;
    std::vector<int> paths; // the numbers of "/r/<n>", in order
};

// `deliveries` and `currentAfter` are exact: an empty currentAfter demands that no search is
// current at the end. `stopped` works one way: a search missing from it is not checked, unless it
// is the current one, which must still be running.
struct SequenceCase {
    const char* label;
    std::vector<Step> steps;
    std::vector<Expected> deliveries;
    std::optional<std::uint64_t> currentAfter;
    std::vector<std::uint64_t> stopped = {}; // the searches whose task must have been told to stop
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SequenceCase. A failing case is then printed by its label.
void PrintTo(const SequenceCase& c, std::ostream* os)
{
    *os << c.label;
}

std::vector<int> range(int first, int count)
{
    std::vector<int> v;
    for (int i = first; i < first + count; ++i)
        v.push_back(i);
    return v;
}

class SearchSequences : public ::testing::TestWithParam<SequenceCase> { };

TEST_P(SearchSequences, EndEachSearchWithOneDeliveryAtMost)
{
    const auto& c = GetParam();
    // The recorder comes before the store, so it is in place when the first event fires and is
    // destroyed after the store. Its destructor waits for background jobs before it puts the old
    // delivery back.
    DeliveryRecorder recorder;
    const auto store = Store::create(std::make_shared<const FindWindowState>());
    // The test holds on to each stop source itself, because a search that has ended is gone from
    // the state and could not be asked any more.
    std::map<std::uint64_t, std::shared_ptr<std::stop_source>> tasks;
    std::map<std::uint64_t, int> nextPath;
    // Numbers run on over all batches, also those of a stale or unknown search, so a path tells
    // which batch it came from. With batches of 2 and 5 for search 1, the next batch of 3 for
    // search 2 holds 7, 8 and 9, hence range(7, 3).
    int paths = 0;
    for (const auto& s : c.steps) {
        switch (s.kind) {
        case Step::start: {
            ActiveSearch search;
            search.id = s.id;
            search.task = tasks[s.id] = std::make_shared<std::stop_source>();
            store->fire(SearchStarted { search });
            break;
        }
        case Step::batch:
            store->fire(SearchResultsUpdated { s.id, test::chunkOf(paths, s.count), false });
            paths += s.count;
            break;
        case Step::terminate:
            store->fire(SearchTerminated { s.show, s.id });
            break;
        case Step::complete:
            store->fire(SearchCompleted { s.id, std::nullopt });
            break;
        case Step::maximum:
            store->fire(MaxResultsUpdated { s.count ? std::optional(s.count) : std::nullopt });
            break;
        case Step::action:
            store->fire(ResultActionUpdated { s.to });
            break;
        }
    }
    // Without this a late second delivery would go unseen, and the cases that expect none would
    // pass too early.
    DeliveryRecorder::settle();
    const auto got = recorder.deliveries();
    // Stops the test on a mismatch, since the loop below uses the index of `got` for c.deliveries
    // as well.
    ASSERT_EQ(got.size(), c.deliveries.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].action, c.deliveries[i].action) << "delivery " << i;
        std::vector<QString> want;
        for (int n : c.deliveries[i].paths)
            want.push_back("/r/" + QString::number(n));
        EXPECT_EQ(test::descriptions(got[i].results), want) << "delivery " << i;
    }
    const auto& state = stateAs<FindWindowState>(*store->state());
    ASSERT_EQ(state.currentSearch.has_value(), c.currentAfter.has_value());
    if (c.currentAfter) {
        EXPECT_EQ(state.currentSearch->id, *c.currentAfter);
    }
    for (const auto id : c.stopped)
        EXPECT_TRUE(tasks.at(id)->stop_requested()) << "search " << id;
    // The other half of the check above: events meant for an older search must not stop the one
    // that is current.
    if (c.currentAfter) {
        EXPECT_FALSE(tasks.at(*c.currentAfter)->stop_requested());
    }
}

constexpr auto NEW = ResultAction::newList;
constexpr auto FRONT = ResultAction::addToFrontList;
constexpr auto INFO = ResultAction::infoWindow;

// With a maximum of 100, batches of 80 and 100 make 180: the second one ends the search and paths
// 0 to 99 are delivered, so the later batch, show and completion add nothing. Reaching the limit
// exactly, 3 of 3, ends it too. An empty result depends on how the search ends: show() delivers an
// empty list, a completion delivers nothing. The labels become test names, so they must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Reducer, SearchSequences,
    ::testing::Values(
        SequenceCase { "ShowSendsAllWithoutAMaximum", { start(1), batch(1, 3), batch(1, 2), show(1), complete(1) },
            { { NEW, range(0, 5) } }, std::nullopt, { 1 } },
        SequenceCase { "ShowBelowTheMaximumSendsAll", { maximum(100), start(1), batch(1, 40), show(1) },
            { { NEW, range(0, 40) } }, std::nullopt, { 1 } },
        SequenceCase { "TheBatchThatPassesTheMaximumEndsTheSearch",
            { maximum(100), start(1), batch(1, 80), batch(1, 100), batch(1, 5), show(1), complete(1) },
            { { NEW, range(0, 100) } }, std::nullopt, { 1 } },
        SequenceCase { "ReachingTheMaximumExactlyEndsTheSearch", { maximum(3), start(1), batch(1, 3), complete(1) },
            { { NEW, range(0, 3) } }, std::nullopt, { 1 } },
        SequenceCase { "CancelSendsNothingAndTheCompletionAfterItNeither",
            { start(1), batch(1, 4), cancel(1), complete(1) }, {}, std::nullopt, { 1 } },
        SequenceCase { "ShowWithNoResultsSendsAnEmptyList", { sendTo(INFO), start(1), show(1), complete(1) },
            { { INFO, {} } }, std::nullopt },
        SequenceCase { "ACompletedSearchGoesWhereTheActionSays", { sendTo(INFO), start(1), batch(1, 3), complete(1) },
            { { INFO, range(0, 3) } }, std::nullopt },
        SequenceCase { "ACompletedSearchKeepsTheMaximum",
            { maximum(2), sendTo(FRONT), start(1), batch(1, 1), complete(1) }, { { FRONT, range(0, 1) } },
            std::nullopt },
        SequenceCase { "ACompletedSearchWithNoResultsOpensNothing", { start(1), complete(1) }, {}, std::nullopt },
        SequenceCase { "ResultsWithoutACurrentSearchChangeNothing", { batch(1, 3), complete(1) }, {}, std::nullopt },
        SequenceCase { "ResultsWithoutAnIdBelongToNoSearch", { start(1), batch(0, 3), complete(1) }, {}, std::nullopt },
        SequenceCase { "ANewSearchSilencesTheOldOne",
            { start(1), batch(1, 2), start(2), batch(1, 5), complete(1), show(1), batch(2, 3), complete(2) },
            { { NEW, range(7, 3) } }, std::nullopt, { 1 } },
        SequenceCase { "AStaleCancelLeavesTheCurrentSearchRunning", { start(1), start(2), batch(2, 1), cancel(1) }, {},
            std::optional<std::uint64_t>(2), { 1 } },
        SequenceCase { "AnActionChosenDuringTheSearchApplies", { start(1), batch(1, 2), sendTo(FRONT), show(1) },
            { { FRONT, range(0, 2) } }, std::nullopt }),
    [](const auto& info) { return std::string(info.param.label); });

TEST(FindWindowReducer, TheMaximumAppliesToTheResultsInArrivalOrderAcrossChunks)
{
    DeliveryRecorder recorder;
    const auto store = Store::create(std::make_shared<const FindWindowState>());
    store->fire(MaxResultsUpdated { 5 });
    ActiveSearch search;
    search.id = 9;
    store->fire(SearchStarted { search });
    // Three chunks of two bring 0-1, 2-3 and 4-5. The third takes the total to 6, one over the
    // limit of 5, so it is cut inside the chunk and "/r/5" is dropped.
    for (int first : { 0, 2, 4 })
        store->fire(SearchResultsUpdated { 9, test::chunkOf(first, 2), false });
    ASSERT_TRUE(recorder.waitForDeliveries(1));
    EXPECT_EQ(test::descriptions(recorder.deliveries()[0].results),
        (std::vector<QString> { "/r/0", "/r/1", "/r/2", "/r/3", "/r/4" }));
}

TEST(FindWindowReducer, CriteriaEventsSetAndClearTheirCriterion)
{
    const auto store = Store::create(std::make_shared<const FindWindowState>());
    // Returns a copy of the state, because a plain lambda drops the reference. Each call therefore
    // sees the state after the latest event, and an earlier result does not change.
    auto state = [&] { return stateAs<FindWindowState>(*store->state()); };
    const auto option = NameSearchOption::contains({ "a", "b" }, BooleanOperator::or_);

    // The first field is the tick of the row; the criterion is made of the other three.
    store->fire(NameCriterionUpdated { true, option, true, true });
    ASSERT_TRUE(state().criteria.name);
    EXPECT_EQ(*state().criteria.name, (SearchDescriptor::NameCriterion { true, option, true }));
    store->fire(InvalidRegexPatternEntered {});
    EXPECT_TRUE(state().invalidPattern);
    EXPECT_EQ(state().criteria.name->options, option) << "a bad expression leaves the criterion in force";
    store->fire(NameCriterionUpdated { false, option, true, true });
    EXPECT_FALSE(state().criteria.name) << "unticked clears it whatever the other fields hold";
    EXPECT_FALSE(state().invalidPattern);

    store->fire(ExtensionCriterionUpdated { true, ".txt", true });
    EXPECT_EQ(state().criteria.extension, (SearchDescriptor::ExtensionCriterion { ".txt", true }));
    store->fire(ExtensionCriterionUpdated { false, ".txt", true });
    EXPECT_FALSE(state().criteria.extension);

    store->fire(VisibiltyCriterionUpdated { true, false });
    // The value is an optional bool, so this checks two things: that a criterion is set, and that
    // it asks for false. An empty optional would not compare equal to false.
    EXPECT_EQ(state().criteria.invisible, false);
    store->fire(VisibiltyCriterionUpdated { false, true });
    EXPECT_FALSE(state().criteria.invisible);

    store->fire(PackageRequirementCriterionUpdated { true, true });
    EXPECT_EQ(state().criteria.isPackage, true);
    store->fire(PackageRequirementCriterionUpdated { false, true });
    EXPECT_FALSE(state().criteria.isPackage);

    store->fire(PackageCriterionUpdated { true });
    EXPECT_TRUE(state().criteria.includePackageContents);

    store->fire(SearchLocationUpdated { SearchLocation::home() });
    EXPECT_TRUE(state().location.isHome());
    store->fire(MaxResultsUpdated { 1000 });
    EXPECT_EQ(state().maxResults, 1000);
    store->fire(MaxResultsUpdated { std::nullopt });
    EXPECT_FALSE(state().maxResults);
}

TEST(FindWindowReducer, ResultActionsComeFromThePopUpTags)
{
    // The tag is not the position in the pop-up: raw 4 means infoWindow, which the window's own
    // test picks at index 2, while raw 2 means no action.
    const std::pair<int, std::optional<ResultAction>> cases[]
        = { { 0, ResultAction::newList }, { 1, ResultAction::addToFrontList }, { 4, ResultAction::infoWindow },
              { 2, std::nullopt }, { 3, std::nullopt }, { -1, std::nullopt } };
    for (const auto& [raw, action] : cases)
        EXPECT_EQ(resultActionFromRaw(raw), action) << raw;
}

} // namespace
} // namespace quorvel
