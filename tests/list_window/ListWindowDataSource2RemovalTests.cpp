// Removing many ranges of rows at once, at the top level and below an expanded folder: the rows
// left, the removals the model announces, and persistent indexes, checked by Qt's model tester
// after every signal.
#include "list_window/ListWindowDataSource2.h"
#include "support/WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace quorvel {
namespace {

PathListItemPtr itemAt(const QByteArray& path, bool folder = false)
{
    PathListItem::Values values;
    values.source = Path::fromLocalPath(path);
    values.isExpandable = folder;
    values.byteCount = 1;
    values.volumeName = QStringLiteral("Disk");
    return PathListItem::fromValues(values);
}

QString nameOf(int i)
{
    return QStringLiteral("f%1").arg(i);
}

// Row numbers in `removed` count from the starting list, not from what is left after earlier
// removals. Both tests run through the same table.
struct Case {
    const char* what;
    int rows;
    std::set<int> removed;
};

// Chosen rows are two apart, so each is a range of its own: everyOther(41, 0) gives 0, 2, ... 40,
// which is 21 ranges, and everyOther(41, 1) gives 1, 3, ... 39, which is 20.
std::set<int> everyOther(int rows, int first)
{
    std::set<int> out;
    for (int i = first; i < rows; i += 2)
        out.insert(i);
    return out;
}

// `to` is left out: range(20, 40) holds rows 20 to 39 as one unbroken range.
std::set<int> range(int from, int to)
{
    std::set<int> out;
    for (int i = from; i < to; ++i)
        out.insert(i);
    return out;
}

// The scattered case makes five ranges (0-1, 5-7, 12, 20-21, 28-29), so it stays below the limit
// of 16. The case without removals sends an event with no items and expects the list unchanged.
const Case cases[] = {
    // More than 16 ranges are gathered by a layout change first; fewer go one by one.
    { "every other, from the first", 41, everyOther(41, 0) },
    { "every other of many, from the second", 401, everyOther(401, 1) },
    { "every other, from the second", 41, everyOther(41, 1) },
    { "the first half", 40, range(0, 20) },
    { "the last half", 40, range(20, 40) },
    { "all", 12, range(0, 12) },
    { "one in the middle", 12, { 6 } },
    { "scattered runs and both ends", 30, { 0, 1, 5, 6, 7, 12, 20, 21, 28, 29 } },
    { "none", 10, {} },
};

// Rows the model shows below `parent`, by name, in order.
std::vector<QString> namesBelow(const ListWindowDataSource2& model, const QModelIndex& parent = {})
{
    std::vector<QString> names;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex index = model.index(r, 0, parent);
        // EXPECT, because an ASSERT returns without a value and would not compile in a function
        // that returns a vector.
        EXPECT_EQ(index.parent(), parent);
        names.push_back(model.itemAt(index)->name());
    }
    return names;
}

// What the removals announced, replayed on the names before them, must give the names after. A
// layout change (many ranges are gathered into one first) may only reorder the same rows.
struct Announced {
    std::vector<QString> names;
    // `last` is included, as in Qt's signal, while erase stops before its end, hence the + 1: 5
    // and 7 erase three names. The numbers refer to the list as it stands at that signal, so calls
    // must follow the order of the signals.
    void removed(int first, int last) { names.erase(names.begin() + first, names.begin() + last + 1); }
    // Sorted copies are compared, so order is ignored but a lost or doubled row is not. The
    // model's new order is then taken over, since the row numbers of later removals refer to it.
    void reordered(std::vector<QString> now)
    {
        auto before = names;
        auto after = now;
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
        names = std::move(now);
    }
};

TEST(ListWindowDataSource2Removal, removesRangesOfTopLevelRows)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ListWindowDataSource2 model;
        // Attached while the model is still empty, so the insertions are checked as well. Fatal
        // ends the run at the first inconsistency.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        std::vector<PathPtr> paths;
        ItemsAddedEvent added;
        for (int i = 0; i < c.rows; ++i) {
            added.rows.push_back(itemAt(("/list/" + nameOf(i)).toUtf8()));
            paths.push_back(added.rows.back()->source());
        }
        std::shared_ptr<const StoreState> state = std::make_shared<const ListWindowState>();
        state = state->reduce(BoxedEvent(std::move(added)));
        model.apply(static_cast<const ListWindowState&>(*state));

        // Taken before the removal and in column 1, so that a column reset to 0 while rows move
        // would show.
        std::vector<QPersistentModelIndex> persistent;
        for (int r = 0; r < c.rows; ++r)
            persistent.emplace_back(model.index(r, 1));
        Announced announced { namesBelow(model) };
        // The names are read inside the signal, so the model must by then show the list with just
        // the ranges announced so far removed, not the final list.
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
            [&](const QModelIndex& parent, int first, int last) {
                EXPECT_FALSE(parent.isValid());
                announced.removed(first, last);
                EXPECT_EQ(namesBelow(model), announced.names);
            });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &model,
            [&] { announced.reordered(namesBelow(model)); });

        ItemsRemovedEvent removed;
        std::vector<QString> expected;
        // Rows were added in the order of their numbers, so `i` is at once the starting row, the
        // place in `paths` and the number in the name.
        for (int i = 0; i < c.rows; ++i) {
            if (c.removed.contains(i))
                removed.items.push_back(paths[std::size_t(i)]);
            else
                expected.push_back(nameOf(i));
        }
        state = state->reduce(BoxedEvent(std::move(removed)));
        // The model is handed the next state rather than the event.
        model.apply(static_cast<const ListWindowState&>(*state));

        EXPECT_EQ(namesBelow(model), expected);
        EXPECT_EQ(announced.names, expected);
        EXPECT_EQ(model.visibleRowCount(), int(expected.size()));
        // An index to a kept row must follow it: with row 6 of 12 removed, the one taken at row 7
        // must still give f7, now at row 6.
        for (int i = 0; i < c.rows; ++i) {
            const auto& index = persistent[std::size_t(i)];
            if (c.removed.contains(i)) {
                EXPECT_FALSE(index.isValid()) << i;
            } else {
                ASSERT_TRUE(index.isValid()) << i;
                EXPECT_EQ(index.column(), 1);
                EXPECT_EQ(model.itemAt(index)->name(), nameOf(i));
            }
        }
    }
}

TEST(ListWindowDataSource2Removal, removesRangesOfRowsBelowAnExpandedFolder)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ListWindowDataSource2 model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Each folder lists c.rows folders, each of which lists one file.
        model.setLister([rows = c.rows](const PathListItem& folder) {
            std::vector<PathListItemPtr> out;
            const QByteArray base = folder.source()->url().path();
            // The number of slashes tells the level: "/list/top" has two and gets the folders f0,
            // f1 and so on, while "/list/top/f0" has three and gets its single file.
            if (base.count('/') == 2) {
                for (int i = 0; i < rows; ++i)
                    out.push_back(itemAt(base + '/' + nameOf(i).toUtf8(), true));
            } else {
                out.push_back(itemAt(base + "/inner"));
            }
            return out;
        });
        ItemsAddedEvent added;
        added.rows = { itemAt("/list/before"), itemAt("/list/top", true), itemAt("/list/after") };
        std::shared_ptr<const StoreState> state = std::make_shared<const ListWindowState>();
        state = state->reduce(BoxedEvent(std::move(added)));
        model.apply(static_cast<const ListWindowState&>(*state));

        // Persistent, because it is used again by the signal handlers and after the removal.
        const QPersistentModelIndex top = model.index(1, 0);
        model.fetchMore(top);
        model.setExpanded(top, true);
        // Rows arrive some time after fetchMore, and the row indexes taken below need them to be
        // there.
        ASSERT_TRUE(test::waitUntil([&] { return model.rowCount(top) == c.rows; }));
        // The grandchildren too, so that each removed row takes its own rows along.
        for (int r = 0; r < c.rows; ++r)
            model.fetchMore(model.index(r, 0, top));
        ASSERT_TRUE(test::waitUntil([&] {
            for (int r = 0; r < c.rows; ++r) {
                if (model.rowCount(model.index(r, 0, top)) != 1)
                    return false;
            }
            return true;
        }));
        // These point at the files inside the rows, not at the rows. They need the wait above: an
        // index taken too early would be invalid from the start, and the check on removed rows
        // would pass without showing anything.
        std::vector<QPersistentModelIndex> inner;
        for (int r = 0; r < c.rows; ++r)
            inner.emplace_back(model.index(0, 0, model.index(r, 0, top)));

        Announced announced { namesBelow(model, top) };
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
            [&](const QModelIndex& parent, int first, int last) {
                // The ASSERT leaves only this handler. Under another parent the row numbers would
                // belong to a different list and must not be replayed on these names.
                ASSERT_EQ(parent, QModelIndex(top));
                announced.removed(first, last);
                EXPECT_EQ(namesBelow(model, top), announced.names);
            });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &model,
            [&] { announced.reordered(namesBelow(model, top)); });

        ItemsRemovedEvent removed;
        std::vector<QString> expected;
        for (int i = 0; i < c.rows; ++i) {
            // Just the folders are named in the event; the file inside each has to go along with
            // its folder.
            if (c.removed.contains(i))
                removed.items.push_back(Path::fromLocalPath(("/list/top/" + nameOf(i)).toUtf8()));
            else
                expected.push_back(nameOf(i));
        }
        state = state->reduce(BoxedEvent(std::move(removed)));
        model.apply(static_cast<const ListWindowState&>(*state));

        // Removing rows below "top" must leave its own level as it was.
        EXPECT_EQ(namesBelow(model), (std::vector<QString> { QStringLiteral("before"), QStringLiteral("top"),
                                         QStringLiteral("after") }));
        EXPECT_EQ(namesBelow(model, top), expected);
        EXPECT_EQ(announced.names, expected);
        for (int i = 0; i < c.rows; ++i) {
            const auto& index = inner[std::size_t(i)];
            if (c.removed.contains(i)) {
                EXPECT_FALSE(index.isValid()) << i;
                continue;
            }
            ASSERT_TRUE(index.isValid()) << i;
            // Every one of these files is called "inner", so only the full path shows that the
            // index still leads to the right one.
            EXPECT_EQ(model.itemAt(index)->source()->description(), QStringLiteral("/list/top/%1/inner").arg(nameOf(i)));
            EXPECT_EQ(model.itemAt(index.parent())->name(), nameOf(i));
        }
    }
}

} // namespace
} // namespace quorvel
