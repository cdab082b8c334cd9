// The List Window's own commands, performed on its store: add items or folders' contents through an
// open panel, remove the selected rows (optionally moving their items to the Trash first), change
// the case of their names, rename them through the Rename sheet, clear their type or creator codes.
// Each takes its targets from the selection when it starts (a copy), does its file work off the GUI
// thread, reports through the window's events, and tells every failure in one alert over the
// window as well as in the log. Plain values; any thread.
#pragma once

#include "platform/Trash.h"
#include "renaming/RenamingStrategy.h"
#include "utilities/Path.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

class Store;
class StoreState;

/// Files and folders chosen in an open panel are added to the list.
struct SelectItemsToAdd {
    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;
};

/// The entries of the folders chosen in an open panel are added, folder after folder.
struct SelectContainersToAdd {
    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;
};

/// The selected rows leave the list. With `trash`, their items go to the Trash first and only
/// the rows of items that went leave; the rest stay listed and the alert says why. A sheet over
/// the window counts the items while the Trash takes them; its Stop stops before the next item,
/// and the rows of the items that went before it leave.
struct RemoveSelectedItems {
    bool trash = false;
    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;
};

/// The selected items' base names in another case (the user's locale), extensions kept. An item's
/// "._name" goes with its item, never renamed on its own, and its row follows.
struct ChangeCaseFormat {
    CaseFormat caseFormat = CaseFormat::lower;
    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;
};

/// The Rename sheet over the selected items (an item's "._name" goes with its item, as for a case
/// change); executed, it renames those items and each row takes its item's final path.
struct RenameItems {
    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;
};

/// The creator code of each selected file is removed (folders are left alone).
struct ClearCreatorCommand {
    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;
};

/// The type code of each selected file is removed (folders are left alone).
struct ClearTypeCommand {
    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;
};

namespace listCommands {

/// The name `name` (one component's bytes) with its base name in `format` and its extension as it
/// was (the same bytes when nothing changes), or why there is none (a name that is not UTF-8).
/// "README" and ".profile" have no extension; neither has "notes.", whose final "." stays.
RenameResult caseChangedName(const QByteArray& name, CaseFormat format);

/// The paths without any that lies inside another of them (it goes wherever its folder goes), and
/// without repeats, in their order. Linear in the number of paths (times their depth).
std::vector<PathPtr> withoutDescendants(const std::vector<PathPtr>& paths);

/// How the Trash command moves one item (with its "._name" right after it, when both are
/// selected) to the Trash: Trash::moveToTrash unless a test or a benchmark puts its own in.
/// Called off the GUI thread, once for each item, so that a Stop can come between two.
using Trasher = std::function<Trash::Outcome(const std::vector<QByteArray>& paths)>;
Trasher& trasher();

} // namespace listCommands

} // namespace quorvel
