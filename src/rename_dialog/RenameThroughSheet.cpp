/*
 * Runs a rename in three stages on two threads: the sheet opens on the main thread, its end is
 * handled by a callback, and the renaming itself goes to the background.
 */
#include "rename_dialog/RenameThroughSheet.h"

#include "app/AppDelegate.h"
#include "app/ApplicationEvents.h"
#include "app/WindowOpeners.h"
#include "renaming/RenameAll.h"
#include "dispatch/Dispatch.h"
#include "log/AppLog.h"

namespace quorvel {

void renameThroughSheet(QPointer<QWidget> window, std::vector<PathPtr> items, std::weak_ptr<Store> store,
    std::function<void(const RenameRun& run, const std::shared_ptr<Store>& store)> finished)
{
    // The closing is announced before the outcome is looked at, so a cancelled sheet is announced
    // too.
    auto ended = [store, items, finished](
                     const std::shared_ptr<WindowController>& dialog, int returnCode, RenamingStrategyPtr strategy) {
        if (auto* app = AppDelegate::shared(); app && dialog)
            app->store()->fire(ApplicationEvents::windowClosed(dialog));
        if (returnCode != 1 || !strategy)
            return;
        // The strong reference moves into the background task and keeps the store alive until
        // finished has returned.
        const auto target = store.lock();
        if (!target)
            return;
        inBackground([target, items, finished, strategy = std::move(strategy)] {
            finished(renameAll(strategy, items), target);
        });
    };
    // The window is tested inside begin, on the main thread, because it may go away while the call
    // is queued.
    auto begin = [window, items, ended = std::move(ended)]() mutable {
        if (!window)
            return;
        const auto& open = WindowOpeners::shared().renameSheet;
        if (!open) {
            APPLOG_WARNING("no rename sheet in this build. items={}", describe(items).toStdString());
            return;
        }
        open(items, window.data(), std::move(ended));
    };
    if (isMainThread())
        begin();
    else
        onMainThread(std::move(begin));
}

} // namespace quorvel
