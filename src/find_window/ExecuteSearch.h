// ExecuteSearch: starts a search for the Find Window's location and criteria. The current search,
// if any, is cancelled first (its late batches and completion carry its id and are ignored). The
// walk runs in the background on one file system; results reach the store in chunks, then
// SearchCompleted. The root or home folder only: other locations start nothing.
#pragma once

#include <QByteArray>

#include <memory>

namespace quorvel {

class Store;
class StoreState;

struct ExecuteSearch {
    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;

    /// Where searches start: the home folder's path (tests point it elsewhere).
    static QByteArray& homeFolder();
};

} // namespace quorvel
