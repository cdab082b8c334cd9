// FolderListing: a folder's entries as the windows list them, without the "._name" files that are
// part of an item among them (AppleDoubleCompanion). Stateless; runs on the caller's thread (call
// it off the GUI thread for big folders).
#pragma once

#include "utilities/Path.h"

#include <optional>
#include <vector>

namespace quorvel {

class FolderListing {
public:
    FolderListing() = delete;

    /// The entries (of one folder or several) without each "._name" whose item is among them and
    /// which is AppleDouble, in their order. Only "._" names cost a look at the disk.
    static std::vector<PathPtr> withoutAppleDoubleCompanions(std::vector<PathPtr> entries);
    /// The folder's entries from its file system, so listed; none where it cannot be listed.
    static std::optional<std::vector<PathPtr>> contents(const Path& folder);
};

} // namespace quorvel
