// ListWindowState: a List Window's list. The top-level rows in display order (shared, so a copy of
// the state is cheap), each at most once, the selection as the view last reported it (moved with
// what was reduced after the rows it was reported from), and what the last reduction did that
// rows already built below expanded folders must follow too. The reducer places rows,
// never builds them, and touches no widget. Any thread.
#pragma once

#include "app/SelectableFileState.h"
#include "list_window/ListWindowEvent.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorvel {

/// One top-level row: an id that stays with the row through renames, moves and sorts, and its
/// snapshot.
struct ListRow {
    ListRow() = default;
    ListRow(std::uint64_t rowId, PathListItemPtr rowItem) : id(rowId) { setItem(std::move(rowItem)); }

    void setItem(PathListItemPtr rowItem)
    {
        item = std::move(rowItem);
        pathHash = item && item->source() ? item->source()->hash() : 0;
    }

    std::uint64_t id = 0;
    PathListItemPtr item;
    /// item's path's hash, beside it: a removal decides most rows without reaching their items.
    std::size_t pathHash = 0;
};
using ListRows = std::vector<ListRow>;

using PathSet = std::unordered_set<PathPtr, PathPtrHash, PathPtrEqual>;

/// A move's old paths to new ones, for what lies inside a moved folder too: a path takes its own
/// move, else that of its nearest moved ancestor. Each path is followed once per move: the new
/// paths of a batch are final, never mapped again. Borrows `moves`; any thread.
class MovedPaths {
public:
    explicit MovedPaths(const PathMap& moves);
    /// Where the item at `path` is now (on `path`'s file system below a moved folder); none when
    /// neither it nor a folder above it moved.
    PathPtr follow(const PathPtr& path) const;

private:
    const PathMap& m_moves;
    std::unordered_map<std::string_view, const PathPtr*> m_folders; // old raw path to new path
    std::vector<char> m_lengths; // some old path is this many bytes long
};

/// What one reduction asks of the rows the view has built below folders.
struct ListChange {
    /// Increases with each reduction that changes anything.
    std::uint64_t sequence = 0;
    /// Rows at these paths go.
    std::shared_ptr<const PathLookup> removed;
    /// Rows at these paths show the new path.
    std::shared_ptr<const PathMap> moved;
    /// The view's selection is cleared.
    bool deselectAll = false;
};

class ListWindowState final : public SelectableFileState {
public:
    ListWindowState();

    std::shared_ptr<const StoreState> reduce(const StoreEvent& event) const override;
    /// The selected rows' paths in visible-row order, as the view last reported them, moved with
    /// every rename and move reduced since (and cleared by every removal).
    std::vector<PathPtr> selectedItems() const override { return m_selection; }

    const ListRows& rows() const { return *m_rows; }
    const std::shared_ptr<const ListRows>& sharedRows() const { return m_rows; }
    const ListChange& change() const { return m_change; }
    /// The window, once loaded; for commands that begin sheets (main thread only).
    QWidget* window() const { return m_window.data(); }
    /// The column the top level was last sorted by, and how; empty before any sort.
    const QString& sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }

    /// The order of two rows by a column, for a stable sort: absent dates and unknown sizes (folders)
    /// come before every known value when ascending. Names compare with the collation keys.
    static void sortRows(ListRows& rows, const QString& column, bool ascending);

private:
    /// A rename, move or removal, as a selection reported from rows that did not show it yet must
    /// follow it: a move's paths, or none for a removal (which clears the selection).
    struct SelectionStep {
        std::uint64_t sequence = 0;
        std::shared_ptr<const PathMap> moved;
    };
    void noteSelectionStep(SelectionStep step);
    std::vector<PathPtr> followedSelection(std::vector<PathPtr> reported, std::uint64_t shownSequence) const;

    std::shared_ptr<const ListRows> m_rows;
    std::vector<PathPtr> m_selection;
    ListChange m_change;
    // The latest steps, oldest first; every step after m_stepsAfter is among them.
    std::shared_ptr<const std::vector<SelectionStep>> m_steps;
    std::uint64_t m_stepsAfter = 0;
    std::uint64_t m_nextId = 1;
    QPointer<QWidget> m_window;
    QString m_sortColumn;
    bool m_sortAscending = true;
};

} // namespace quorvel
