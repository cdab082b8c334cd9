// SelectableFileState: a window state that names the paths its user has selected; the global
// commands act on them when performed without paths.
#pragma once

#include "store/StoreState.h"
#include "utilities/Path.h"

#include <vector>

namespace quorvel {

class SelectableFileState : public StoreState {
public:
    virtual std::vector<PathPtr> selectedItems() const = 0;
};

} // namespace quorvel
