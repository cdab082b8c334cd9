// WindowOpeners: how the application frame opens windows without including them. main() fills in
// one function per window kind at start-up; tests fill in their own. Main thread, except `list`,
// which is called on the thread that performs the list command.
// An opener that is not set yet logs what it would have opened.
#pragma once

#include "renaming/RenameRun.h"
#include "renaming/RenamingStrategy.h"
#include "utilities/Path.h"

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace quorvel {

class WindowController;

struct WindowOpeners {
    /// A window's controller, made and not shown yet, so that the command that made it can fill it
    /// or announce it before it shows.
    struct NewWindow {
        std::shared_ptr<WindowController> controller;
        /// Fires the window's first event with the items, building their rows on the calling thread
        /// (never the main thread's work); none for windows that hold no items.
        std::function<void(const std::vector<PathPtr>& items)> addItems;
        /// Shows the window; main thread.
        std::function<void()> show;
    };
    /// Makes a new window's controller.
    using WindowMaker = std::function<NewWindow()>;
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
    /// A new List Window; safe on any thread.
    WindowMaker list;
    RenameOpener rename;
    RenameSheetOpener renameSheet;
    Opener find;
    /// A new Preferences window; main thread.
    WindowMaker preferences;

    static WindowOpeners& shared();
};

} // namespace quorvel
