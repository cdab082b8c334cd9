/*
 * Reduces the Find Window's events to new states and sends finished results to a window.
 * SearchStarted installs the current search, SearchResultsUpdated adds batches, and the search
 * ends by reaching the maximum, by SearchTerminated or by SearchCompleted. Each ending resets
 * currentSearch, so whatever arrives later under that id is ignored and results are handed on at
 * most once. States are never changed in place: reduce() edits a copy, or returns the same object
 * when an event does not apply.
 */
#include "find_window/FindWindowState.h"

#include "app/AppDelegate.h"
#include "app/GlobalCommands.h"
#include "dispatch/Dispatch.h"
#include "list_window/ListWindow.h"
#include "log/AppLog.h"

namespace quorvel {

std::optional<ResultAction> resultActionFromRaw(int raw)
{
    // The values have a gap: 4 is infoWindow, while 2 and 3 match nothing and give no action.
    switch (raw) {
    case 0:
        return ResultAction::newList;
    case 1:
        return ResultAction::addToFrontList;
    case 4:
        return ResultAction::infoWindow;
    default:
        return std::nullopt;
    }
}

// Returns a longer list and leaves this one as it was, so older states keep their own results. The
// new node points back to the present last one; with 300 results and a chunk of 50 its total is
// 350, and no path is copied. Null and empty chunks add no node.
SearchResults SearchResults::appending(PathChunk chunk) const
{
    if (!chunk || chunk->empty())
        return *this;
    SearchResults next;
    auto node = std::make_shared<Node>();
    // The size must be read before the chunk is moved into the node on the next line.
    node->total = count() + chunk->size();
    node->chunk = std::move(chunk);
    node->previous = m_last;
    next.m_last = std::move(node);
    return next;
}

std::vector<PathPtr> SearchResults::flattened(std::optional<std::size_t> limit) const
{
    // The nodes link from newest to oldest, so they are collected first and then read backwards to
    // restore arrival order. m_last keeps the chain alive while these raw pointers are used.
    std::vector<const Node*> nodes;
    for (const Node* n = m_last.get(); n; n = n->previous.get())
        nodes.push_back(n);
    const std::size_t wanted = limit ? std::min(*limit, count()) : count();
    std::vector<PathPtr> paths;
    paths.reserve(wanted);
    // With three chunks of 400 and a limit of 1000, the first two are taken whole and the third
    // gives 200.
    for (auto it = nodes.rbegin(); it != nodes.rend() && paths.size() < wanted; ++it) {
        for (const auto& path : *(*it)->chunk) {
            if (paths.size() == wanted)
                break;
            paths.push_back(path);
        }
    }
    return paths;
}

// Returned by reference so that the function can be replaced.
FindWindowState::Deliver& FindWindowState::deliver()
{
    static Deliver d = &FindWindowState::deliverToWindows;
    return d;
}

void FindWindowState::deliverToWindows(ResultAction action, std::vector<PathPtr> results)
{
    // With no application there is nowhere to show the results, and they are dropped.
    auto* app = AppDelegate::shared();
    if (!app)
        return;
    if (action == ResultAction::addToFrontList) {
        if (auto front = AppDelegate::frontController<ListWindow>()) {
            front->core()->fire(ItemsAddedEvent::built(std::move(results)));
            // The last hold on a window that closed meanwhile goes on the GUI thread, with its widgets.
            onMainThread([front = std::move(front)] {});
            return;
        }
        action = ResultAction::newList; // no List Window is open any more
    }
    if (action == ResultAction::infoWindow)
        app->store()->perform(GlobalCommands::fileInfo(std::move(results)));
    else
        app->store()->perform(GlobalCommands::list(std::move(results)));
}

namespace {

// Hands the results on off the reducer's thread and lock: opening windows or firing into another
// window's store must never wait inside a reduction.
void handOn(ResultAction action, std::vector<PathPtr> results)
{
    // The delivery function is copied now, so replacing it later does not affect results already
    // on their way. The lambda is mutable because it moves the results out.
    inBackground([deliver = FindWindowState::deliver(), action, results = std::move(results)]() mutable {
        if (deliver)
            deliver(action, std::move(results));
    });
}

std::optional<std::size_t> limitOf(const std::optional<int>& maxResults)
{
    // Zero and negative values count as no limit; a limit of 0 would otherwise end a search at its
    // first batch.
    if (!maxResults || *maxResults <= 0)
        return std::nullopt;
    return std::size_t(*maxResults);
}

} // namespace

std::shared_ptr<const StoreState> FindWindowState::reduce(const StoreEvent& event) const
{
    // The copy shares the result chunks, so it stays cheap however much was found.
    auto next = [this] { return std::make_shared<FindWindowState>(*this); };
    // Id 0 matches whatever search is running, and nothing matches when none is. Events that must
    // name their search exclude 0 themselves.
    auto isCurrent = [this](std::uint64_t id) { return currentSearch && (id == 0 || id == currentSearch->id); };

    if (const auto* e = eventAs<SearchResultsUpdated>(event)) {
        // Results always name their search: a batch without one belongs to none.
        if (!currentSearch || e->searchId != currentSearch->id || !e->batch || e->batch->empty())
            return shared_from_this();
        auto s = next();
        s->currentSearch->results = currentSearch->results.appending(e->batch);
        // The maximum is kept here, not by the repaint, so that a search ends at it whatever
        // thread reduces its last batch.
        if (const auto limit = limitOf(maxResults); limit && s->currentSearch->results.count() >= *limit) {
            // Stop the walk before the reset below, which drops this state's hold on its stop
            // source. With a maximum of 1000, a batch that raises the count from 980 to 1040 hands
            // on exactly 1000.
            if (s->currentSearch->task)
                s->currentSearch->task->request_stop();
            handOn(resultAction, s->currentSearch->results.flattened(limit));
            s->currentSearch.reset();
        }
        return s;
    }
    if (const auto* e = eventAs<SearchTerminated>(event)) {
        if (!isCurrent(e->searchId))
            return shared_from_this();
        auto s = next();
        if (currentSearch->task)
            currentSearch->task->request_stop();
        // Uses the action and maximum set at this moment, not those from when the search started.
        if (e->showResults)
            handOn(resultAction, currentSearch->results.flattened(limitOf(maxResults)));
        s->currentSearch.reset();
        return s;
    }
    if (const auto* e = eventAs<SearchCompleted>(event)) {
        // isCurrent() would accept 0 for any search, but a completion has to name the one it ends.
        if (!isCurrent(e->searchId) || e->searchId == 0)
            return shared_from_this();
        auto s = next();
        // A reported problem also prevents the "nothing found" mark below, so a search that failed
        // without results is not shown as one that ran through.
        if (e->problem)
            s->searchProblem = SearchProblem { e->searchId, *e->problem };
        // A search that ran out of matches hands on like one the person ended with "show".
        if (!currentSearch->results.empty())
            handOn(resultAction, currentSearch->results.flattened(limitOf(maxResults)));
        else if (!e->problem)
            s->foundNothingIn = e->searchId;
        s->currentSearch.reset();
        return s;
    }
    if (const auto* e = eventAs<SearchStarted>(event)) {
        auto s = next();
        // Stops a different search that is still running; a start that repeats the current id must
        // not stop its own task.
        if (currentSearch && currentSearch->id != e->reference.id && currentSearch->task)
            currentSearch->task->request_stop();
        s->currentSearch = e->reference;
        s->searchProblem.reset();
        s->foundNothingIn = 0;
        return s;
    }
    if (const auto* e = eventAs<MaxResultsUpdated>(event)) {
        auto s = next();
        // A running search meets the new value at its next batch: with 1500 found and the maximum
        // lowered to 1000, that batch ends it.
        s->maxResults = e->value;
        return s;
    }
    if (const auto* e = eventAs<ResultActionUpdated>(event)) {
        auto s = next();
        s->resultAction = e->action;
        return s;
    }
    if (const auto* e = eventAs<SearchLocationUpdated>(event)) {
        auto s = next();
        s->location = e->location;
        return s;
    }
    if (const auto* e = eventAs<NameCriterionUpdated>(event)) {
        auto s = next();
        // An accepted value and an unticked box both arrive here, and either one allows searching
        // again.
        s->invalidPattern = false;
        if (e->enabled)
            s->criteria.name = SearchDescriptor::NameCriterion { e->caseSensitive, e->option, e->negated };
        else
            s->criteria.name.reset();
        return s;
    }
    if (eventAs<InvalidRegexPatternEntered>(event) || eventAs<NameValueRefused>(event)) {
        // The criteria are left as they were; only the flag that blocks Search changes.
        auto s = next();
        s->invalidPattern = true;
        return s;
    }
    if (const auto* e = eventAs<ExtensionCriterionUpdated>(event)) {
        auto s = next();
        if (e->enabled)
            s->criteria.extension = SearchDescriptor::ExtensionCriterion { e->value, e->negated };
        else
            s->criteria.extension.reset();
        return s;
    }
    if (const auto* e = eventAs<VisibiltyCriterionUpdated>(event)) {
        auto s = next();
        // An empty optional means the criterion is off, which is different from false, the choice
        // of visible items.
        s->criteria.invisible = e->enabled ? std::optional(e->invisible) : std::nullopt;
        return s;
    }
    if (const auto* e = eventAs<PackageCriterionUpdated>(event)) {
        auto s = next();
        s->criteria.includePackageContents = e->includePackages;
        return s;
    }
    if (const auto* e = eventAs<PackageRequirementCriterionUpdated>(event)) {
        auto s = next();
        s->criteria.isPackage = e->enabled ? std::optional(e->requirePackages) : std::nullopt;
        return s;
    }
    return shared_from_this();
}

} // namespace quorvel
