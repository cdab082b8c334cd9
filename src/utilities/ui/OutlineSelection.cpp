#include "utilities/ui/OutlineSelection.h"

#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTreeView>

#include <algorithm>
#include <cstdint>

namespace quorvel {

namespace {

// The visible selected rows, each keyed by its path of row numbers from the view's root down, sorted
// by that path and without repeats. QItemSelectionModel::selectedRows() and selectedIndexes() are
// quadratic in the number of ranges (tens of seconds for 50,000 fragments), so this reads the ranges.
struct VisibleRows {
    struct Row {
        std::uint32_t path; // offset into paths
        std::uint32_t length; // the row's depth below the root, plus one
        std::uint32_t parent; // index into parents
    };
    std::vector<QModelIndex> parents; // one per visible range
    std::vector<int> paths;
    std::vector<Row> rows;

    int rowNumber(const Row& row) const { return paths[row.path + row.length - 1]; }
};

// Appends the row numbers of `parent` and its ancestors below the root, top down. False, appending
// nothing, when one of them is collapsed or hidden, or when the root is not among them.
bool appendVisibleAncestry(const QTreeView& view, QModelIndex parent, std::vector<int>& path)
{
    const QModelIndex root = view.rootIndex();
    const std::size_t start = path.size();
    while (parent != root) {
        if (!parent.isValid() || !view.isExpanded(parent) || view.isRowHidden(parent.row(), parent.parent())) {
            path.resize(start);
            return false;
        }
        path.push_back(parent.row());
        parent = parent.parent();
    }
    std::reverse(path.begin() + static_cast<std::ptrdiff_t>(start), path.end());
    return true;
}

VisibleRows visibleRows(const QTreeView& view)
{
    VisibleRows out;
    const QItemSelectionModel* selectionModel = view.selectionModel();
    if (!selectionModel || !view.model())
        return out;
    const QItemSelection selection = selectionModel->selection();
    std::vector<int> ancestry;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.model() != view.model())
            continue;
        const QModelIndex parent = range.parent();
        ancestry.clear();
        if (!appendVisibleAncestry(view, parent, ancestry))
            continue;
        const auto parentId = static_cast<std::uint32_t>(out.parents.size());
        out.parents.push_back(parent);
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (view.isRowHidden(row, parent))
                continue;
            out.rows.push_back({ static_cast<std::uint32_t>(out.paths.size()),
                static_cast<std::uint32_t>(ancestry.size() + 1), parentId });
            out.paths.insert(out.paths.end(), ancestry.begin(), ancestry.end());
            out.paths.push_back(row);
        }
    }

    // A path that is a prefix of another (a folder and its child) sorts first, which is the order
    // the rows are drawn in. Several column ranges of one row give equal paths, kept once.
    const int* paths = out.paths.data();
    const auto begin = [paths](const VisibleRows::Row& r) { return paths + r.path; };
    const auto end = [paths](const VisibleRows::Row& r) { return paths + r.path + r.length; };
    std::sort(out.rows.begin(), out.rows.end(), [&](const VisibleRows::Row& a, const VisibleRows::Row& b) {
        return std::lexicographical_compare(begin(a), end(a), begin(b), end(b));
    });
    out.rows.erase(std::unique(out.rows.begin(), out.rows.end(),
                       [&](const VisibleRows::Row& a, const VisibleRows::Row& b) {
                           return std::equal(begin(a), end(a), begin(b), end(b));
                       }),
        out.rows.end());
    return out;
}

bool isBelow(QModelIndex index, const QModelIndex& folder)
{
    for (; index.isValid(); index = index.parent())
        if (index.siblingAtColumn(0) == folder)
            return true;
    return false;
}

} // namespace

std::vector<QModelIndex> OutlineSelection::selectedRows(const QTreeView& view)
{
    const VisibleRows visible = visibleRows(view);
    const QAbstractItemModel* model = view.model();
    std::vector<QModelIndex> rows;
    rows.reserve(visible.rows.size());
    for (const auto& row : visible.rows)
        rows.push_back(model->index(visible.rowNumber(row), 0, visible.parents[row.parent]));
    return rows;
}

int OutlineSelection::visibleSelectedCount(const QTreeView& view)
{
    return static_cast<int>(visibleRows(view).rows.size());
}

void OutlineSelection::deselectDescendants(QTreeView& view, const QModelIndex& collapsedRow)
{
    QItemSelectionModel* selectionModel = view.selectionModel();
    if (!selectionModel || !collapsedRow.isValid())
        return;
    const QModelIndex folder = collapsedRow.siblingAtColumn(0);
    QItemSelection kept;
    QItemSelection dropped;
    QModelIndex lastParent;
    bool lastBelow = false;
    bool first = true;
    for (const QItemSelectionRange& range : selectionModel->selection()) {
        // Ranges of one parent tend to come together; their ancestry is walked once.
        const QModelIndex parent = range.parent();
        if (first || parent != lastParent) {
            lastBelow = isBelow(parent, folder);
            lastParent = parent;
            first = false;
        }
        (lastBelow ? dropped : kept).append(range);
    }
    if (dropped.isEmpty())
        return;
    // select(dropped, Deselect) and select(kept, ClearAndSelect) both compare the old ranges with the
    // new pairwise, quadratic for a fragmented selection. Clearing and selecting with the signals
    // blocked is linear; the one signal then says exactly what changed.
    {
        const QSignalBlocker quiet(selectionModel);
        selectionModel->clearSelection();
        selectionModel->select(kept, QItemSelectionModel::Select);
    }
    emit selectionModel->selectionChanged(QItemSelection(), dropped);
}

void OutlineSelection::install(QTreeView& view)
{
    QObject::connect(&view, &QTreeView::collapsed, &view,
        [view = &view](const QModelIndex& index) { deselectDescendants(*view, index); });
}

} // namespace quorvel
