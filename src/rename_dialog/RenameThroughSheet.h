// renameThroughSheet: a window's Rename command through the Rename sheet, as the Info and List
// Windows run it. Any thread.
#pragma once

#include "renaming/RenameRun.h"
#include "utilities/Path.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

class Store;

/// Opens the sheet over `window` for `items` on the GUI thread (nothing when the window is gone by
/// then). When it ends with a strategy, renames those items (the ones the sheet showed, whatever is
/// selected by then) in the background, holding `store` until `finished` has run there, so that the
/// store learns what moved even if its window closed meanwhile. A store gone when the sheet ends
/// ends the command. The sheet's controller is announced closed to the global store.
void renameThroughSheet(QPointer<QWidget> window, std::vector<PathPtr> items, std::weak_ptr<Store> store,
    std::function<void(const RenameRun& run, const std::shared_ptr<Store>& store)> finished);

} // namespace quorvel
