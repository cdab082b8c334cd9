// bench_outline_selection: times OutlineSelection over a tree view of 100,000 top-level rows (three
// columns; every 1,000th row a folder of 100 rows, the first 50 of them open), best of N runs each:
// every other row selected (50,000 one-row ranges), the same with every other row of the open
// folders, select-all, and collapsing one folder with selected rows inside. Prints each time and the
// peak RSS; exits non-zero if an answer is wrong.
//   bench_outline_selection [--runs N]
#include "utilities/ui/OutlineSelection.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QItemSelectionModel>
#include <QTreeView>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

using namespace quorvel;

namespace {

constexpr int topRows = 100000;
constexpr int folderEvery = 1000;
constexpr int folderRows = 100;
constexpr int openFolders = 50;

// A model that stores nothing, so the RSS is the view's and the selection's: a child's internal id
// is its parent's row plus one.
class TreeModel : public QAbstractItemModel {
public:
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        if (!hasIndex(row, column, parent))
            return {};
        return createIndex(row, column, parent.isValid() ? quintptr(parent.row() + 1) : quintptr(0));
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid() || child.internalId() == 0)
            return {};
        return createIndex(int(child.internalId() - 1), 0, quintptr(0));
    }
    int rowCount(const QModelIndex& parent) const override
    {
        if (!parent.isValid())
            return topRows;
        if (parent.internalId() != 0 || parent.column() != 0)
            return 0;
        return parent.row() % folderEvery == 0 ? folderRows : 0;
    }
    int columnCount(const QModelIndex&) const override { return 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(index.row()) : QVariant();
    }
};

double bestMs(int runs, const std::function<void()>& work)
{
    double best = 1e18;
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

long peakRssKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool failed = false;

void report(const char* what, int runs, QTreeView& view, std::size_t expected)
{
    std::size_t rows = 0;
    const double listMs = bestMs(runs, [&] { rows = OutlineSelection::selectedRows(view).size(); });
    int count = 0;
    const double countMs = bestMs(runs, [&] { count = OutlineSelection::visibleSelectedCount(view); });
    std::printf("%s: selectedRows %.1f ms, visibleSelectedCount %.1f ms, %zu rows\n", what, listMs, countMs, rows);
    if (rows != expected || std::size_t(count) != expected) {
        std::printf("  wrong: expected %zu rows, got %zu and %d\n", expected, rows, count);
        failed = true;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2)
        if (!std::strcmp(argv[i], "--runs"))
            runs = std::atoi(argv[i + 1]);

    TreeModel model;
    QTreeView view;
    view.setModel(&model);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    OutlineSelection::install(view);
    for (int f = 0; f < openFolders; ++f)
        view.expand(model.index(f * folderEvery, 0));
    QItemSelectionModel& selection = *view.selectionModel();
    const long baseKiB = peakRssKiB();

    QItemSelection everyOther;
    for (int row = 0; row < topRows; row += 2)
        everyOther.select(model.index(row, 0), model.index(row, 2));
    selection.select(everyOther, QItemSelectionModel::ClearAndSelect);
    report("every other row (50,000 ranges)", runs, view, topRows / 2);

    // Set in one call, as a window restores a selection: a Select of many ranges on top of many
    // others leaves QItemSelectionModel::selection() itself quadratic until the next change. Ranges
    // are made full rows here, since the Rows flag merges range by range, quadratic as well.
    QItemSelection both = everyOther;
    for (int f = 0; f < topRows / folderEvery; ++f)
        for (int row = 0; row < folderRows; row += 2) {
            const QModelIndex child = model.index(row, 0, model.index(f * folderEvery, 0));
            both.select(child, child.siblingAtColumn(2));
        }
    selection.select(both, QItemSelectionModel::ClearAndSelect);
    const std::size_t openChildren = openFolders * folderRows / 2;
    report("  and every other row of each folder (55,000 ranges)", runs, view, topRows / 2 + openChildren);

    // The folder's 50 selected rows are selected again before each run, then one more row, as a
    // ctrl-click would: the selection model's pending change is one range, not 50.
    const QModelIndex folder = model.index(0, 0);
    QItemSelection inFolder;
    for (int row = 0; row < folderRows; row += 2)
        inFolder.select(model.index(row, 0, folder), model.index(row, 2, folder));
    const auto reselect = [&] {
        selection.select(inFolder, QItemSelectionModel::Select);
        selection.select(model.index(2, 0), QItemSelectionModel::Select);
    };
    double deselectMs = 1e18;
    double collapseMs = 1e18;
    for (int r = 0; r < runs; ++r) {
        reselect();
        deselectMs = std::min(deselectMs, bestMs(1, [&] { OutlineSelection::deselectDescendants(view, folder); }));
        reselect();
        collapseMs = std::min(collapseMs, bestMs(1, [&] { view.collapse(folder); }));
        view.expand(folder);
    }
    std::printf("deselecting a folder's 50 selected rows among 55,000 ranges: %.1f ms (collapsing it: %.1f ms)\n",
        deselectMs, collapseMs);
    report("  after it", runs, view, topRows / 2 + openChildren - folderRows / 2);

    // From a fragmented selection, QTreeView::selectAll() alone takes minutes in Qt 6.4 (its
    // selectionChanged compares 55,000 old ranges with the new); cleared first, both steps are quick.
    const double clearMs = bestMs(1, [&] { selection.clearSelection(); });
    const double allMs = bestMs(1, [&] { view.selectAll(); });
    std::printf("Qt itself: clearing 55,000 ranges %.1f ms, then select all %.1f ms\n", clearMs, allMs);
    report("select all", runs, view, topRows + openFolders * folderRows);

    std::printf("peak RSS %.1f MiB (%.1f MiB before the first selection)\n", peakRssKiB() / 1024.0, baseKiB / 1024.0);
    return failed ? 1 : 0;
}
