// The List Window's own events, fired on its store (besides the global ItemsMoved). Plain values;
// any thread. Rows are built before they are fired (PathListItem::makeAll on the firing thread),
// so that the reducer only places them.
#pragma once

#include "list_window/PathListItem.h"
#include "store/StoreEvent.h"

#include <QMetaType>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quorvel {

using PathMap = std::unordered_map<PathPtr, PathPtr, PathPtrHash, PathPtrEqual>;

/// The window has loaded; commands that show sheets find it here.
struct ListWindowLoadedEvent {
    QPointer<QWidget> window;
};

/// Paths to append to the list, with their rows (`built` from them; paths that gave no row are
/// left out of it). A row for an item the list already shows at the top level, or one given twice,
/// is not added again.
struct ItemsAddedEvent {
    std::vector<PathPtr> items;
    std::vector<PathListItemPtr> rows;
    /// The event for the paths, with the rows built here and now (call off the GUI thread).
    static ItemsAddedEvent built(std::vector<PathPtr> paths);
};

/// Drops every listed item (top level or shown inside an expanded folder) at one of these paths.
struct ItemsRemovedEvent {
    std::vector<PathPtr> items;
};

/// Old paths to new ones after the window's own change of case.
struct ItemsRenamed {
    PathMap changes;
};

/// The paths of the selected rows, in visible-row order, as the view's selection changed.
struct ListWindowSelectionChangedEvent {
    std::vector<PathPtr> selection;
    /// The sequence of the last change (ListChange) the view's rows showed; renames, moves and
    /// removals reduced after it are applied to `selection`. None: the rows showed every change.
    std::optional<std::uint64_t> shownSequence = std::nullopt;
};

/// Something the rows do not show changed on disk (codes); the window repaints.
struct LoadedDataInvalidated { };

/// Sort the top level by a column, stably.
struct ListSortRequested {
    QString column;
    bool ascending = true;
};

/// Rows built again for items that moved, each for the row of the same id.
struct ListRowsRebuilt {
    std::vector<std::pair<std::uint64_t, PathListItemPtr>> rows;
};

template <> inline constexpr bool isStoreEvent<ListWindowLoadedEvent> = true;
template <> inline constexpr bool isStoreEvent<ItemsAddedEvent> = true;
template <> inline constexpr bool isStoreEvent<ItemsRemovedEvent> = true;
template <> inline constexpr bool isStoreEvent<ItemsRenamed> = true;
template <> inline constexpr bool isStoreEvent<ListWindowSelectionChangedEvent> = true;
template <> inline constexpr bool isStoreEvent<LoadedDataInvalidated> = true;
template <> inline constexpr bool isStoreEvent<ListSortRequested> = true;
template <> inline constexpr bool isStoreEvent<ListRowsRebuilt> = true;

} // namespace quorvel

// Menu entries carry the paths they stand for.
Q_DECLARE_METATYPE(quorvel::PathPtr)
Q_DECLARE_METATYPE(std::vector<quorvel::PathPtr>)
