#include "info_window/InfoWindow.h"

#include "app/AppDelegate.h"
#include "app/ApplicationEvents.h"
#include "app/WindowOpeners.h"
#include "common/RenameAll.h"
#include "dispatch/Dispatch.h"
#include "info_window/InfoWindowState.h"
#include "log/AppLog.h"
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

    // The renames hold the store until they end, so the window learns what moved even if it
    // closed meanwhile; before that, a closed window ends the command.
    auto ended = [weakStore = std::weak_ptr<Store>(store), item, window = s.window](
                     const std::shared_ptr<WindowController>& dialog, int returnCode, RenamingStrategyPtr strategy) {
        if (auto* app = AppDelegate::shared(); app && dialog)
            app->store()->fire(ApplicationEvents::windowClosed(dialog));
        if (returnCode != 1 || !strategy)
            return;
        const auto target = weakStore.lock();
        if (!target)
            return;
        inBackground([target, item, window, strategy = std::move(strategy)] {
            const RenameRun run = renameAll(strategy, { item });
            ItemsMoved moved;
            for (const auto& [from, to] : run.renamed)
                moved.items.emplace(from, to);
            target->fire(std::move(moved));
            if (!run.succeeded())
                onMainThread([window, problems = run.problems] { tellRenameFailed(window, problems); });
        });
    };

    auto begin = [window = s.window, item, ended = std::move(ended)]() mutable {
        if (!window)
            return;
        const auto& open = WindowOpeners::shared().renameSheet;
        if (!open) {
            APPLOG_WARNING("no rename sheet in this build. item={}", item->description().toStdString());
            return;
        }
        open({ item }, window, std::move(ended));
    };
    if (isMainThread())
        begin();
    else
        onMainThread(std::move(begin));
}

} // namespace quorvel
