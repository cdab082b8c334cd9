// renameAll: one run of a renaming strategy over a list of items, each renamed in its own folder.
// The new names are all worked out first and handed to BatchRename as one batch, so a collision,
// a chain or a swap inside the batch is checked before the first move and nothing is overwritten;
// one item's failure never stops the others. Runs on the calling thread: call it from a
// background thread.
#pragma once

#include "renaming/RenameRun.h"
#include "renaming/RenamingStrategy.h"
#include "utilities/Path.h"

#include <QtGlobal>

#include <functional>
#include <stop_token>
#include <vector>

namespace quorvel {

/// Called after each item handed to the batch is settled: (settled, total).
using RenameProgress = std::function<void(qsizetype done, qsizetype total)>;

/// Applies `strategy` to the last component of each item and renames the items whose name
/// changes. An item without a parent, or one the strategy gives no name for, is refused with the
/// reason; each refused or failed item is logged and gets a line in `problems`. Items left unrun
/// because `stop` was requested are listed in `problems` too. Each new path in `renamed` is final:
/// an item inside a folder renamed in the same run is reported below the folder's new name, so a
/// caller maps no folder rename onto it again.
RenameRun renameAll(const RenamingStrategyPtr& strategy, const std::vector<PathPtr>& items, std::stop_token stop = {},
    RenameProgress progress = {});

} // namespace quorvel
