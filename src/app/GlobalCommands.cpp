/*
 * Carries out the global commands: GlobalCommands::run visits the variant and overload resolution
 * picks the matching run function below. Commands that take optional paths settle them first
 * through pathsOrSelection, on the calling thread and from the state passed in. Window commands
 * then use the makers and openers registered in WindowOpeners and hop to the main thread to show
 * anything; one that is not registered ends in a log line. File commands are handed to
 * fileCommands. Rename, Move and Trash also use the performing store, which has to learn where its
 * items went.
 */
#include "app/GlobalCommands.h"

#include "app/AppDelegate.h"
#include "app/ApplicationEvents.h"
#include "app/FileCommands.h"
#include "app/SelectableFileState.h"
#include "app/WindowOpeners.h"
#include "renaming/RenameAll.h"
#include "dispatch/Dispatch.h"
#include "log/AppLog.h"
#include "platform/DesktopFileManager.h"
#include "platform/StringTables.h"
#include "store/Store.h"
#include "utilities/ui/Dialogs.h"

#include <cxxabi.h>

#include <memory>
#include <typeinfo>

namespace quorvel {

namespace {

// StoreState is polymorphic, so typeid on the reference names the dynamic type, such as one
// window's own state, and not the base class.
std::string describeState(const StoreState& state)
{
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free and not
    // delete; on failure it returns null, which the deleter is never called for.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(state).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : typeid(state).name();
}

using StorePtr = std::shared_ptr<Store>;

void run(const GlobalCommands::FileInfo& command, const StoreState& state, const StorePtr&)
{
    APPLOG_DEBUG("executing global command: file info. state={}", describeState(state));
    // A list that is present but empty still counts as paths, so a selectable state with nothing
    // selected goes this way and no chooser appears.
    if (auto paths = GlobalCommands::pathsOrSelection(command.paths, state)) {
        // The paths are moved into the closure because it may run after this function has
        // returned.
        onMainThread([paths = std::move(*paths)] { GlobalCommands::openInfoWindow(paths); });
        return;
    }
    APPLOG_DEBUG("no files provided. showing file chooser");
    // Two hops: the panel itself needs the main thread, and its answer hops again so that
    // openInfoWindow runs there whichever thread delivers the choice.
    onMainThread([] {
        Dialogs::chooseFiles(true, true, [](std::vector<PathPtr> chosen) {
            onMainThread([chosen = std::move(chosen)] { GlobalCommands::openInfoWindow(chosen); });
        }, localized(QStringLiteral("Get Info")));
    });
}

void run(const GlobalCommands::FinderInfo& command, const StoreState& state, const StorePtr&)
{
    // Known paths are handled without a hop, one after the other on the calling thread; only the
    // chooser below needs the main thread.
    if (auto paths = GlobalCommands::pathsOrSelection(command.paths, state)) {
        for (const auto& path : *paths)
            GlobalCommands::showFinderInfo(path);
        return;
    }
    onMainThread([] {
        Dialogs::chooseFiles(true, true, [](std::vector<PathPtr> chosen) {
            for (const auto& path : chosen)
                GlobalCommands::showFinderInfo(path);
        }, localized(QStringLiteral("Show Properties")));
    });
}

// The List Window is made and filled on the calling thread (a search may be performing this in
// the background, and building rows is no work for the main thread); only showing it hops.
void run(const GlobalCommands::List& command, const StoreState& state, const StorePtr&)
{
    // With neither paths nor a selection this becomes an empty list, so the command still opens a
    // window, just without rows.
    auto paths = GlobalCommands::pathsOrSelection(command.paths, state).value_or(std::vector<PathPtr>());
    APPLOG_DEBUG("executing global command: list. paths={}", describe(paths).toStdString());
    APPLOG_VERBOSE("creating list window. top-level-paths={}", describe(paths).toStdString());
    const WindowOpeners::WindowMaker make = WindowOpeners::shared().list;
    if (!make) {
        APPLOG_INFO("no list window in this build yet. would open paths={}", describe(paths).toStdString());
        return;
    }
    WindowOpeners::NewWindow window = make();
    // Rows go in before the hop, so the window is already filled when it is first shown.
    if (!paths.empty() && window.addItems)
        window.addItems(paths);
    // The closure takes over the window, which keeps what the maker returned alive until the main
    // thread runs it.
    onMainThread([window = std::move(window)] {
        APPLOG_DEBUG("showing list window...");
        if (window.show)
            window.show();
    });
}

// The items are a plain list, not an optional one, so there is no fallback to the selection here;
// the state is not consulted.
void run(const GlobalCommands::Rename& command, const StoreState&, const StorePtr& store)
{
    APPLOG_DEBUG("executing global command: rename. items={}", describe(command.items).toStdString());
    // Each execute renames the whole list in one checked batch; the store that asked learns what
    // moved, so its windows follow. Held weakly: a window closed under the dialog gets nothing.
    WindowOpeners::RenameCallback callback = [weakStore = std::weak_ptr<Store>(store)](
                                                 const RenamingStrategyPtr& strategy, const std::vector<PathPtr>& items) {
        RenameRun result = renameAll(strategy, items);
        // Nothing is fired when the store is gone or no item was renamed, but the dialog gets the
        // result either way. If two of three items were renamed, the store receives one event
        // carrying both pairs, not one event for each.
        if (const auto target = weakStore.lock(); target && !result.renamed.empty()) {
            ItemsMoved moved;
            for (const auto& [from, to] : result.renamed)
                moved.items.emplace(from, to);
            target->fire(std::move(moved));
        }
        return result;
    };
    // The callback travels with the dialog and may be called long after this command has finished,
    // so it owns what it needs and refers to nothing on this stack.
    onMainThread([items = command.items, callback = std::move(callback)] {
        if (const auto& open = WindowOpeners::shared().rename)
            open(items, callback);
        else
            APPLOG_INFO("no rename window in this build yet. would open paths={}", describe(items).toStdString());
    });
}

void run(const GlobalCommands::ShowSearch&, const StoreState&, const StorePtr&)
{
    APPLOG_DEBUG("executing global command: show search");
    onMainThread([] {
        if (const auto& open = WindowOpeners::shared().find) {
            APPLOG_VERBOSE("showing search window");
            open();
        } else {
            APPLOG_INFO("no find window in this build yet.");
        }
    });
}

// Announced before it shows; its load announces it again, which the global state keeps once.
void run(const GlobalCommands::ShowPreferences&, const StoreState&, const StorePtr&)
{
    APPLOG_DEBUG("executing global command: show preferences");
    onMainThread([] {
        const WindowOpeners::WindowMaker make = WindowOpeners::shared().preferences;
        if (!make) {
            APPLOG_INFO("no preferences window in this build yet.");
            return;
        }
        const WindowOpeners::NewWindow window = make();
        // The announcement goes to the global store, not to the store that performed the command.
        // Without a delegate or a controller it is skipped and the window is shown all the same.
        if (auto* app = AppDelegate::shared(); app && window.controller)
            app->store()->fire(ApplicationEvents::windowOpened(window.controller));
        APPLOG_INFO("showing preferences window");
        if (window.show)
            window.show();
    });
}

// The commands on files; without paths or a selection each does nothing (open says so).
void run(const GlobalCommands::Open& command, const StoreState& state, const StorePtr&)
{
    if (auto paths = GlobalCommands::pathsOrSelection(command.paths, state))
        fileCommands::open(*paths, command.application);
    else
        APPLOG_ERROR("there is no scenario where we ask which files to open");
}

// No store is passed on: copying leaves the sources where they are, so no window has to follow
// them, unlike Move and Trash.
void run(const GlobalCommands::Copy& command, const StoreState& state, const StorePtr&)
{
    if (auto paths = GlobalCommands::pathsOrSelection(command.items, state))
        fileCommands::copy(*paths);
}

// The performing store goes along so that ItemsMoved can be fired on it once the move is done.
void run(const GlobalCommands::Move& command, const StoreState& state, const StorePtr& store)
{
    if (auto paths = GlobalCommands::pathsOrSelection(command.paths, state))
        fileCommands::move(*paths, store);
}

void run(const GlobalCommands::Reveal& command, const StoreState& state, const StorePtr&)
{
    if (auto paths = GlobalCommands::pathsOrSelection(command.paths, state))
        fileCommands::reveal(*paths);
}

void run(const GlobalCommands::Trash& command, const StoreState& state, const StorePtr& store)
{
    if (auto paths = GlobalCommands::pathsOrSelection(command.paths, state))
        fileCommands::trash(*paths, store);
}

} // namespace

void GlobalCommands::run(const StoreState& state, const std::shared_ptr<Store>& store) const
{
    // The qualified name is needed because the member run hides the free functions inside this
    // class. A command type added to the variant without its own overload above fails to compile
    // here.
    std::visit([&](const auto& c) { quorvel::run(c, state, store); }, command);
}

// Given paths win even when the list is empty. With none given and two items selected, the result
// is those two; for a state that is not a SelectableFileState it is nullopt, which callers treat
// differently from an empty list.
GlobalCommands::Paths GlobalCommands::pathsOrSelection(const Paths& paths, const StoreState& state)
{
    if (paths)
        return paths;
    if (const auto* selectable = dynamic_cast<const SelectableFileState*>(&state))
        return selectable->selectedItems();
    return std::nullopt;
}

void GlobalCommands::openInfoWindow(const std::vector<PathPtr>& paths)
{
    APPLOG_VERBOSE("showing info window. files={}", describe(paths).toStdString());
    if (const auto& open = WindowOpeners::shared().info)
        open(paths);
    else
        APPLOG_WARNING("no info window in this build. files={}", describe(paths).toStdString());
}

// Asks for one item at a time, so an error concerns exactly this path; it is logged and not
// reported to the caller, whose loop goes on with the next one. The path must not be null.
void GlobalCommands::showFinderInfo(const PathPtr& path)
{
    const std::string text = path->description().toStdString();
    APPLOG_DEBUG("script created successfully. path=[{}]", text);
    if (const auto error = DesktopFileManager::showItemProperties({path->url().toString()}))
        APPLOG_ERROR("failed to execute script. path=[{}] error=[{}]", text, error->toStdString());
    else
        APPLOG_DEBUG("AppleScript for finder info successful. path=[{}]", text);
}

} // namespace quorvel
