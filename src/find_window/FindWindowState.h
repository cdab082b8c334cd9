// FindWindowState: a Find Window's settings and the search that runs. Where to search, the criteria,
// where results go and how many; the current search with its results as shared immutable chunks (a
// copy of the state never copies the results). Each search has an id and its events carry it, so a
// cancelled search's late batches and completion never touch the next one. When a search ends with
// results to show, the reducer hands them on asynchronously (never a synchronous hop to the main
// thread from a reducer). Any thread.
#pragma once

#include "find_window/search/SearchDescriptor.h"
#include "store/StoreEvent.h"
#include "store/StoreState.h"
#include "utilities/Path.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <variant>
#include <vector>

namespace quorvel {

struct SearchLocation {
    struct Other {
        std::vector<PathPtr> paths;
    };
    struct Local { };
    struct Root { };
    struct Home { };
    std::variant<Other, Local, Root, Home> value = Root {};

    bool isRoot() const { return std::holds_alternative<Root>(value); }
    bool isHome() const { return std::holds_alternative<Home>(value); }
    static SearchLocation root() { return { Root {} }; }
    static SearchLocation home() { return { Home {} }; }
    static SearchLocation local() { return { Local {} }; }
};

/// Where results go; the raw values are the result pop-up's item tags.
enum class ResultAction { newList = 0, addToFrontList = 1, infoWindow = 4 };
std::optional<ResultAction> resultActionFromRaw(int raw);

using PathChunk = std::shared_ptr<const std::vector<PathPtr>>;

/// The results so far: chunks in arrival order, appended without copying the earlier ones.
class SearchResults {
public:
    std::size_t count() const { return m_last ? m_last->total : 0; }
    bool empty() const { return count() == 0; }
    SearchResults appending(PathChunk chunk) const;
    /// The first `limit` results (all of them without a limit), in arrival order.
    std::vector<PathPtr> flattened(std::optional<std::size_t> limit = std::nullopt) const;

private:
    struct Node {
        PathChunk chunk;
        std::shared_ptr<const Node> previous;
        std::size_t total = 0;
    };
    std::shared_ptr<const Node> m_last;
};

/// A running search: its id, its results and how to stop it.
struct ActiveSearch {
    std::uint64_t id = 0;
    SearchResults results;
    std::shared_ptr<std::stop_source> task;
    /// The location searched, for the progress sheet's line.
    SearchLocation location;
};

struct MaxResultsUpdated {
    std::optional<int> value;
};
struct ResultActionUpdated {
    ResultAction action = ResultAction::newList;
};
struct SearchLocationUpdated {
    SearchLocation location;
};
struct SearchStarted {
    ActiveSearch reference;
};
struct SearchResultsUpdated {
    std::uint64_t searchId = 0;
    PathChunk batch;
    bool finished = true;
};
/// The person ended the search (the progress sheet, its closing, the window's closing), or it
/// reached the maximum. `searchId` 0 ends whatever search is current.
struct SearchTerminated {
    bool showResults = false;
    std::uint64_t searchId = 0;
};
/// The walk is over. `problem`: the folder could not be searched at all, and why.
struct SearchCompleted {
    std::uint64_t searchId = 0;
    std::optional<QString> problem;
};
/// Why a search found nothing because it could not run; the window shows it once per search.
struct SearchProblem {
    std::uint64_t searchId = 0;
    QString text;
};
struct NameCriterionUpdated {
    bool enabled = false;
    NameSearchOption option;
    bool caseSensitive = false;
    bool negated = false;
};
struct InvalidRegexPatternEntered { };
/// The name row holds no term, or a length that does not fit: nothing to search for.
struct NameValueRefused { };
struct ExtensionCriterionUpdated {
    bool enabled = false;
    QString value;
    bool negated = false;
};
struct VisibiltyCriterionUpdated {
    bool enabled = false;
    bool invisible = false;
};
struct PackageCriterionUpdated {
    bool includePackages = false;
};
struct PackageRequirementCriterionUpdated {
    bool enabled = false;
    bool requirePackages = false;
};

template <> inline constexpr bool isStoreEvent<MaxResultsUpdated> = true;
template <> inline constexpr bool isStoreEvent<ResultActionUpdated> = true;
template <> inline constexpr bool isStoreEvent<SearchLocationUpdated> = true;
template <> inline constexpr bool isStoreEvent<SearchStarted> = true;
template <> inline constexpr bool isStoreEvent<SearchResultsUpdated> = true;
template <> inline constexpr bool isStoreEvent<SearchTerminated> = true;
template <> inline constexpr bool isStoreEvent<SearchCompleted> = true;
template <> inline constexpr bool isStoreEvent<NameCriterionUpdated> = true;
template <> inline constexpr bool isStoreEvent<InvalidRegexPatternEntered> = true;
template <> inline constexpr bool isStoreEvent<NameValueRefused> = true;
template <> inline constexpr bool isStoreEvent<ExtensionCriterionUpdated> = true;
template <> inline constexpr bool isStoreEvent<VisibiltyCriterionUpdated> = true;
template <> inline constexpr bool isStoreEvent<PackageCriterionUpdated> = true;
template <> inline constexpr bool isStoreEvent<PackageRequirementCriterionUpdated> = true;

class FindWindowState final : public StoreState {
public:
    SearchLocation location = SearchLocation::root();
    SearchDescriptor criteria;
    std::optional<ActiveSearch> currentSearch;
    ResultAction resultAction = ResultAction::newList;
    std::optional<int> maxResults;
    /// The name row's value cannot be searched for (an expression that does not compile, no term,
    /// a length that does not fit); Search is off until it can.
    bool invalidPattern = false;
    /// The last search ran through and found nothing; cleared when the next one starts.
    std::uint64_t foundNothingIn = 0;
    /// The last search could not run; cleared when the next one starts.
    std::optional<SearchProblem> searchProblem;

    std::shared_ptr<const StoreState> reduce(const StoreEvent& event) const override;

    /// How results are handed on; tests put their own in. Called on a background thread, once
    /// per search that ends with results to show.
    using Deliver = std::function<void(ResultAction action, std::vector<PathPtr> results)>;
    static Deliver& deliver();
    /// The standard delivery: a new List Window, the front one, or an Info Window.
    static void deliverToWindows(ResultAction action, std::vector<PathPtr> results);
};

} // namespace quorvel
