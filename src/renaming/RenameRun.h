// RenameRun: what one run of a renaming strategy over a list of items did, as the Rename dialog's
// callback reports it: the items renamed (old path, new path) and one line for each item that
// was refused or failed. Value type; any thread.
#pragma once

#include "utilities/Path.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace quorvel {

struct RenameRun {
    /// In item order; an item absent here kept its name.
    std::vector<std::pair<PathPtr, PathPtr>> renamed;
    /// "name: reason", one for each item that was refused or failed; empty on success.
    QStringList problems;

    bool succeeded() const { return problems.isEmpty(); }
};

} // namespace quorvel
