// RenameDialog: the window controller of the Rename dialog. It edits one set of renaming settings
// in its own store with a live preview and hands the resulting strategy to whoever opened it; it
// renames nothing itself. Two forms: a window with a callback (the global rename command) and a
// window-modal sheet without one (the Info and List Windows). Main thread; held by shared_ptr (the
// global store keeps the window form alive while it is open).
#pragma once

#include "app/WindowController.h"
#include "renaming/RenameRun.h"
#include "renaming/RenamingStrategy.h"
#include "utilities/Path.h"

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace quorvel {

class Store;

class RenameDialog final : public WindowController {
public:
    /// Renames `items` with the strategy; called when the user executes the window form, on the
    /// thread RenameDialog documents in its .cpp (not necessarily the main thread). The dialog
    /// shows the problems, and its items follow what was renamed, so a second Execute works.
    using Callback = std::function<RenameRun(const RenamingStrategyPtr& strategy, const std::vector<PathPtr>& items)>;

    /// The window form over `items`, with the callback.
    static std::shared_ptr<RenameDialog> create(std::vector<PathPtr> items, Callback callback);
    /// The sheet form over `items`: executing ends the sheet with 1 and leaves finalStrategy().
    static std::shared_ptr<RenameDialog> create(std::vector<PathPtr> items);
    ~RenameDialog() override;

    QString className() const override { return QStringLiteral("RenameDialog"); }
    QWidget* window() const override;
    /// The dialog's store. A run that renamed items makes it again over their new paths, with
    /// every setting kept (the state has no event for new items): read it anew after a run.
    const std::shared_ptr<Store>& store() const;

    /// The window form: loads the form on first use, announces the dialog on the global store
    /// (ApplicationEvents::windowOpened), shows and raises it.
    void showWindow();
    /// The sheet form: begins the dialog window-modally on `parent` (QDialog::open()) and returns
    /// at once; `ended` runs on the main thread with 1 (executed) or 0 (cancelled, or `parent`
    /// closed under it).
    void beginSheet(QWidget* parent, std::function<void(int returnCode)> ended);
    /// Set by execute; none before, and none when the sheet was cancelled.
    RenamingStrategyPtr finalStrategy() const;

private:
    RenameDialog(std::vector<PathPtr> items, Callback callback);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace quorvel
