// searchFilter: the test the Find Window's walk puts to each directory entry, from a prepared
// NameMatcher: the name, then the extension, then visibility and packages, reading FinderInfo only
// when the name leaves them open. The window's search and the benchmark run this same body.
#pragma once

#include "find_window/search/NameMatcher.h"
#include "platform/CatalogWalk.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace quorvel {

/// `timedOut` counts the names the regular expression gave up on (they are no results); it must
/// outlive the walk. Safe to call from the walk's threads at once.
CatalogFilter searchFilter(std::shared_ptr<const NameMatcher> matcher, std::atomic<std::int64_t>& timedOut);

} // namespace quorvel
