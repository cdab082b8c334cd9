// MenuCommand: what the main menu performs on the global store; each case runs the matching
// global command on the same store. Also how other parts open a List Window from the global store.
#pragma once

#include "utilities/Path.h"

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace quorvel {

class Store;
class StoreState;

struct MenuCommand {
    /// A new List Window holding the paths; without paths, an empty one.
    struct List {
        std::optional<std::vector<PathPtr>> paths;
    };
    /// A new Info Window on items chosen in an open panel.
    struct FileInfo { };
    /// The file manager's information window on each item chosen in an open panel.
    struct FinderInfo { };
    /// A new Preferences window.
    struct Preferences { };

    std::variant<List, FileInfo, FinderInfo, Preferences> command;

    static MenuCommand list(std::optional<std::vector<PathPtr>> paths = std::nullopt) { return {List{std::move(paths)}}; }
    static MenuCommand fileInfo() { return {FileInfo{}}; }
    static MenuCommand finderInfo() { return {FinderInfo{}}; }
    static MenuCommand preferences() { return {Preferences{}}; }

    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;
};

} // namespace quorvel
