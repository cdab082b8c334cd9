// WindowOpeners: how the application frame opens windows without including them. main() fills in
// one function per window kind at start-up; tests fill in their own. Main thread.
// An opener that is not set yet logs what it would have opened.
#pragma once

#include "common/RenameRun.h"
#include "common/RenamingStrategy.h"
#include "utilities/Path.h"

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace quorvel {

class WindowController;

struct WindowOpeners {
    using PathsOpener = std::function<void(const std::vector<PathPtr>& paths)>;
    using Opener = std::function<void()>;
    /// Renames the items with the strategy; what the Rename dialog's window form calls on execute.
    using RenameCallback = std::function<RenameRun(const RenamingStrategyPtr& strategy, const std::vector<PathPtr>& items)>;
    /// Shows the Rename dialog as a window over the items, with the callback.
    using RenameOpener = std::function<void(const std::vector<PathPtr>& items, RenameCallback callback)>;
    /// How a rename sheet ended: the dialog (for windowClosed), its return code (1 executed, 0
    /// cancelled) and the strategy it left, read before anything may release the dialog.
    using RenameSheetEnded
        = std::function<void(const std::shared_ptr<WindowController>& dialog, int returnCode, RenamingStrategyPtr strategy)>;
    /// Begins the Rename dialog as a sheet over the items on `parent`; `ended` runs on the main thread.
    using RenameSheetOpener = std::function<void(const std::vector<PathPtr>& items, QWidget* parent, RenameSheetEnded ended)>;

    PathsOpener info;
    PathsOpener list;
    RenameOpener rename;
    RenameSheetOpener renameSheet;
    Opener find;
    Opener preferences;

    static WindowOpeners& shared();
};

} // namespace quorvel
