// GlobalCommands: the commands every store can perform (the global store and each window's),
// which open windows or act on files whatever window asks. A missing list of paths means the
// performing state's selection where it has one. Performed on any thread; each case hops to the
// main thread where it touches windows or panels.
#pragma once

#include "store/StoreCommand.h"
#include "utilities/Path.h"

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

    /// Opens a new List Window holding the paths; without paths or a selection, an empty one.
    struct List {
        Paths paths;
    };
    /// Opens the Rename dialog over the paths.
    struct Rename {
        std::vector<PathPtr> items;
    };
    /// Opens a new Find Window.
    struct ShowSearch { };

    std::variant<FileInfo, FinderInfo, List, Rename, ShowSearch> command;

    static GlobalCommands fileInfo(Paths paths = std::nullopt) { return {FileInfo{std::move(paths)}}; }
    static GlobalCommands finderInfo(Paths paths = std::nullopt) { return {FinderInfo{std::move(paths)}}; }
    static GlobalCommands list(Paths paths = std::nullopt) { return {List{std::move(paths)}}; }
    static GlobalCommands rename(std::vector<PathPtr> items) { return {Rename{std::move(items)}}; }
    static GlobalCommands showSearch() { return {ShowSearch{}}; }

    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;

    /// The paths given, else the state's selection when it has one, else none.
    static Paths pathsOrSelection(const Paths& paths, const StoreState& state);
    /// Main thread: a new Info Window on the paths.
    static void openInfoWindow(const std::vector<PathPtr>& paths);
    /// The information window of one item, on the calling thread.
    static void showFinderInfo(const PathPtr& path);
};

} // namespace quorvel
