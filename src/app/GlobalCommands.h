// GlobalCommands: the commands every store can perform (the global store and each window's),
// which open windows or act on files whatever window asks. A missing list of paths means the
// performing state's selection where it has one. Performed on any thread; each case hops to the
// main thread where it touches windows or panels.
#pragma once

#include "store/StoreCommand.h"
#include "utilities/Path.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace quorvel {

class Store;
class StoreState;

struct GlobalCommands {
    using Paths = std::optional<std::vector<PathPtr>>;

    /// Opens a new Info Window on the paths; without paths or a selection, asks with an open panel.
    struct FileInfo {
        Paths paths;
    };
    /// Opens the desktop file manager's information window for each path.
    struct FinderInfo {
        Paths paths;
    };

    /// Opens each path with its default application (or the named one), on the main thread.
    struct Open {
        Paths paths;
        std::optional<QString> application;
    };
    /// Opens a new List Window holding the paths; without paths or a selection, an empty one.
    struct List {
        Paths paths;
    };
    /// Asks for a folder and copies the items into it; never over anything.
    struct Copy {
        Paths items;
    };
    /// Asks for a folder and moves the items into it, firing ItemsMoved for those that moved.
    struct Move {
        Paths paths;
    };
    /// Opens the Rename dialog over the paths.
    struct Rename {
        std::vector<PathPtr> items;
    };
    /// Shows the items selected in the desktop's file manager, else opens their folders.
    struct Reveal {
        Paths paths;
    };
    /// Moves the items to the Trash in the background, firing ItemsTrashed with what went.
    struct Trash {
        Paths paths;
    };
    /// Opens a new Find Window.
    struct ShowSearch { };
    /// Opens a new Preferences window.
    struct ShowPreferences { };

    std::variant<FileInfo, FinderInfo, Open, List, Copy, Move, Rename, Reveal, Trash, ShowSearch, ShowPreferences> command;

    static GlobalCommands fileInfo(Paths paths = std::nullopt) { return {FileInfo{std::move(paths)}}; }
    static GlobalCommands finderInfo(Paths paths = std::nullopt) { return {FinderInfo{std::move(paths)}}; }
    static GlobalCommands open(Paths paths = std::nullopt, std::optional<QString> application = std::nullopt)
    {
        return {Open{std::move(paths), std::move(application)}};
    }
    static GlobalCommands list(Paths paths = std::nullopt) { return {List{std::move(paths)}}; }
    static GlobalCommands copy(Paths items = std::nullopt) { return {Copy{std::move(items)}}; }
    static GlobalCommands move(Paths paths = std::nullopt) { return {Move{std::move(paths)}}; }
    static GlobalCommands rename(std::vector<PathPtr> items) { return {Rename{std::move(items)}}; }
    static GlobalCommands reveal(Paths paths = std::nullopt) { return {Reveal{std::move(paths)}}; }
    static GlobalCommands trash(Paths paths = std::nullopt) { return {Trash{std::move(paths)}}; }
    static GlobalCommands showSearch() { return {ShowSearch{}}; }
    static GlobalCommands showPreferences() { return {ShowPreferences{}}; }

    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;

    /// The paths given, else the state's selection when it has one, else none.
    static Paths pathsOrSelection(const Paths& paths, const StoreState& state);
    /// Main thread: a new Info Window on the paths.
    static void openInfoWindow(const std::vector<PathPtr>& paths);
};

} // namespace quorvel
