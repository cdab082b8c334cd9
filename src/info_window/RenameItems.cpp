/*
 * Runs the rename sheet for the displayed item, then reports the outcome twice over: the store
 * gets an ItemsMoved event, and the window gets an alert if anything failed.
 */
#include "info_window/InfoWindow.h"

#include "app/ApplicationEvents.h"
#include "rename_dialog/RenameThroughSheet.h"
#include "dispatch/Dispatch.h"
#include "info_window/InfoWindowState.h"
#include "platform/StringTables.h"
#include "platform/ui/Alerts.h"

namespace quorvel {

namespace {

// The person who asked hears why, in the window, not only the log.
void tellRenameFailed(QWidget* window, const QStringList& problems)
{
    if (!window)
        return;
    Alerts::beginSheet(window,
        { localized(QStringLiteral("The item could not be renamed.")), problems.join(QLatin1Char('\n')) });
}

} // namespace

void InfoWindow::RenameItems::run(const StoreState& state, const std::shared_ptr<Store>& store) const
{
    const auto& s = stateAs<InfoWindowState>(state);
    const PathPtr item = s.displayedPath();
    if (!item)
        return;

    // The callback captures the window by value, so it does not depend on the state reference
    // after run() returns.
    renameThroughSheet(s.window, { item }, store,
        [window = s.window](const RenameRun& run, const std::shared_ptr<Store>& target) {
            ItemsMoved moved;
            for (const auto& [from, to] : run.renamed)
                moved.items.emplace(from, to);
            // Fired before success is checked, so that renames which did happen are reported even
            // when the run failed.
            target->fire(std::move(moved));
            // Widgets may be touched only on the main thread. The problems are copied because the
            // run is only borrowed for the callback.
            if (!run.succeeded())
                onMainThread([window, problems = run.problems] { tellRenameFailed(window, problems); });
        });
}

} // namespace quorvel
