// OutlineSelection: the selected rows of a QTreeView in the order they appear, and keeping no selection
// hidden inside collapsed folders. Main thread only (it reads the view); holds no state of its own.
#pragma once

#include <QModelIndex>

#include <vector>

class QTreeView;

namespace quorvel {

class OutlineSelection {
public:
    OutlineSelection() = delete;

    /// The visible selected rows, top to bottom, once each, as column-0 indexes. Rows under a collapsed
    /// or hidden ancestor, or outside the view's root, are left out. Reads the selection's ranges only.
    static std::vector<QModelIndex> selectedRows(const QTreeView& view);
    /// How many rows selectedRows would give, without making their indexes.
    static int visibleSelectedCount(const QTreeView& view);

    /// Deselects every selected row below `collapsedRow` (not the row itself), emitting one
    /// selectionChanged that names the deselected ranges; nothing when none was selected.
    static void deselectDescendants(QTreeView& view, const QModelIndex& collapsedRow);
    /// Calls deselectDescendants on each QTreeView::collapsed of `view` for the view's lifetime.
    /// collapseAll() emits no collapsed signal: a caller that uses it deselects on its own.
    static void install(QTreeView& view);
};

} // namespace quorvel
