// Sorting lists big enough to be sorted on several threads: the order is exactly a stable sort's,
// ties keeping the order they had, by each column and both ways.
#include "list_window/ListWindowState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace quorvel {
namespace {

// Few distinct values, so that most rows tie with many others; some dates absent.
ListRows bigList(std::size_t n)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 9);
    ListRows rows;
    for (std::size_t i = 0; i < n; ++i) {
        PathListItem::Values values;
        const int k = pick(random);
        values.source = Path::fromLocalPath("/folder " + QByteArray::number(pick(random)) + "/item " + QByteArray::number(k));
        values.byteCount = k == 0 ? -1 : k * 10;
        if (k != 3)
            values.lastModifiedDate = Date::fromTimespec(1'700'000'000 + pick(random), 0);
        values.volumeName = QStringLiteral("Disk");
        rows.push_back({ i + 1, PathListItem::fromValues(values) });
    }
    return rows;
}

std::vector<std::uint64_t> idsOf(const ListRows& rows)
{
    std::vector<std::uint64_t> ids;
    for (const auto& row : rows)
        ids.push_back(row.id);
    return ids;
}

TEST(ListWindowStateLargeSort, IsAStableSortByEachColumnBothWays)
{
    const ListRows original = bigList(70000);
    // Reference keys: names and locations here are ASCII with single-digit numbers, so plain
    // comparison agrees with the collator.
    struct Column {
        const char* id;
        std::function<int(const PathListItem&, const PathListItem&)> compare;
    };
    auto sign = [](auto x, auto y) { return x == y ? 0 : (x < y ? -1 : 1); };
    const Column columns[] = {
        { "name", [&](const PathListItem& a, const PathListItem& b) { return sign(a.name(), b.name()); } },
        { "item_location", [&](const PathListItem& a, const PathListItem& b) { return sign(a.fullPath(), b.fullPath()); } },
        { "size", [&](const PathListItem& a, const PathListItem& b) { return sign(a.byteCount(), b.byteCount()); } },
        { "modified_timestamp",
            [&](const PathListItem& a, const PathListItem& b) {
                const auto& x = a.lastModifiedDate();
                const auto& y = b.lastModifiedDate();
                return x == y ? 0 : !x ? -1 : !y ? 1 : sign(*x, *y);
            } },
    };
    for (const auto& column : columns) {
        for (const bool ascending : { true, false }) {
            SCOPED_TRACE(std::string(column.id) + (ascending ? " ascending" : " descending"));
            ListRows expected = original;
            std::stable_sort(expected.begin(), expected.end(), [&](const ListRow& a, const ListRow& b) {
                const int c = column.compare(*a.item, *b.item);
                return ascending ? c < 0 : c > 0;
            });
            ListRows sorted = original;
            ListWindowState::sortRows(sorted, QString::fromLatin1(column.id), ascending);
            EXPECT_EQ(idsOf(sorted), idsOf(expected));
        }
    }
}

} // namespace
} // namespace quorvel
