// Rows built from real files, and the List Window's reducer placing, removing, following and
// sorting them.
#include "list_window/ListWindowState.h"

#include "app/AppDelegate.h"
#include "app/ApplicationEvents.h"
#include "platform/Volumes.h"
#include "list_window/StateSteps.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace quorvel {
// The location column: the volume's name, then the parent folder's path; a volume named by its
// mount point "/" does not write the slash twice.
[[maybe_unused]] static QString location(const QString& volume, const QByteArray& parent)
{
    const QString text = QString::fromUtf8(parent);
    // Volume "/" with parent "/tmp" gives "/" + "tmp" = "/tmp", while "Work" with "/tmp" gives
    // "Work/tmp". The slash is dropped only when both sides have one.
    return volume.endsWith(QLatin1Char('/')) && text.startsWith(QLatin1Char('/')) ? volume + text.mid(1) : volume + text;
}

namespace {

using test::TempTree;
using StatePtr = std::shared_ptr<const ListWindowState>;

PathPtr pathAt(const QByteArray& path) { return Path::fromLocalPath(path); }

// ---- PathListItem from real files -------------------------------------------------------------

class PathListItemTest : public TempTree { };

TEST_F(PathListItemTest, DescribesEachKindOfItemItself)
{
    makeFile("file.txt", "hello");
    makeFolder("folder");
    makeLink("dangling", "no such target");
    makeLink("linkToFolder", "folder");
    // Asked once for the tree's root. The items below lie directly in that root, so one volume
    // name and one location serve all four.
    const auto volume = Volumes::volumeName(root());
    ASSERT_TRUE(volume);

    struct Case {
        const char* name;
        bool isExpandable;
        bool isSymbolicLink;
        // -1 stands for "no size", which is what a folder reports. A link's size is the length of
        // its target text: sizeof counts the terminating null, hence the - 1, so "no such target"
        // gives 14 and "folder" gives 6.
        std::int64_t byteCount;
    };
    const Case cases[] = {
        { "file.txt", false, false, 5 },
        { "folder", true, false, -1 },
        // Described from the link, never from its (missing) target.
        { "dangling", false, true, std::int64_t(sizeof("no such target") - 1) },
        // Expands onto the folder's entries.
        { "linkToFolder", true, true, std::int64_t(sizeof("folder") - 1) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = pathAt(at(c.name));
        const auto item = PathListItem::make(path);
        ASSERT_TRUE(item);
        // Compares the paths themselves, not the pointers, so the item may hold a different Path
        // object for the same place.
        EXPECT_EQ(*item->source(), *path);
        EXPECT_EQ(item->name(), QString::fromUtf8(c.name));
        EXPECT_EQ(item->isExpandable(), c.isExpandable);
        EXPECT_EQ(item->isSymbolicLink(), c.isSymbolicLink);
        EXPECT_EQ(item->byteCount(), c.byteCount);
        EXPECT_TRUE(item->lastModifiedDate());
        EXPECT_FALSE(item->isStale());
        EXPECT_EQ(item->volumeName(), *volume);
        EXPECT_EQ(item->fullPath(), location(*volume, root()));
    }
}

TEST_F(PathListItemTest, FullPathIsTheVolumeNameFollowedByTheParentFolder)
{
    const auto file = makeFile("a/b/c.txt");
    const auto item = PathListItem::make(pathAt(file));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->volumeName().isEmpty());
    EXPECT_EQ(item->fullPath(), location(item->volumeName(), at("a/b")));
}

// Three ways to have nothing to describe: a null pointer, an absent entry in an existing folder,
// and an entry whose parent folder is absent too. Each must yield a null item rather than a row
// with blank fields.
TEST_F(PathListItemTest, NoPathOrAMissingPathGivesNoRow)
{
    EXPECT_FALSE(PathListItem::make(nullptr));
    EXPECT_FALSE(PathListItem::make(pathAt(at("missing"))));
    EXPECT_FALSE(PathListItem::make(pathAt(at("missing/below"))));
}

TEST_F(PathListItemTest, SizeCountsTheResourceFork)
{
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("forked", "12345");
    // The resource fork is stored here as an extended attribute. Its 300 bytes are added to the 5
    // bytes of content, which makes the 305 expected below.
    setXattr(file, "user.com.apple.ResourceFork", QByteArray(300, 'r'));
    const auto item = PathListItem::make(pathAt(file));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->byteCount(), 305);
}

TEST_F(PathListItemTest, ANameThatIsNotUtf8KeepsItsBytes)
{
    // 0xff never occurs in valid UTF-8, and 0xe9 here lacks the continuation bytes it calls for,
    // so decoding this name to a QString cannot be undone. The length is given explicitly as 5.
    const QByteArray name("caf\xe9\xff", 5);
    const auto file = makeFile(name);
    const auto item = PathListItem::make(pathAt(file));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->nameBytes(), name);
    // The display name only has to be non-empty, because it cannot carry the undecodable bytes.
    // Whatever goes back to the file system must come from nameBytes() or the source path, both
    // checked for exact bytes.
    EXPECT_FALSE(item->name().isEmpty());
    EXPECT_EQ(item->source()->url().path(), file);
}

TEST_F(PathListItemTest, MakeAllKeepsTheOrderAndLeavesOutMissingPaths)
{
    // Enough paths for several threads to take chunks.
    std::vector<PathPtr> paths;
    std::vector<QByteArray> expected;
    // Holds the same pointers that go into the input, in input order, so the reported list can be
    // compared entry by entry.
    std::vector<PathPtr> expectedMissing;
    for (int i = 0; i < 1200; ++i) {
        const QByteArray name = "f" + QByteArray::number(i);
        // Picks i = 5, 102, 199 and so on up to 1169: 13 paths that are never created, spread over
        // the whole range so that gaps fall at many positions. The other 1187 get a file and an
        // expected name.
        if (i % 97 == 5) {
            expectedMissing.push_back(pathAt(at(name)));
            paths.push_back(expectedMissing.back());
            continue;
        }
        makeFile(name);
        paths.push_back(pathAt(at(name)));
        expected.push_back(name);
    }
    // A null entry is neither a row nor a missing path: it must be passed over without being put
    // in the missing list and without a usage record.
    paths.insert(paths.begin() + 3, nullptr);

    // The sink may be called from more than one thread while makeAll runs, so appends to the usage
    // list are serialised.
    std::mutex mutex;
    std::vector<QString> usage;
    // The lambda captures the local mutex and list by reference, and the sink is set through a
    // static function. It must therefore be replaced before this test's locals are destroyed.
    AppDelegate::setUsageSink([&](const QString& name, const QMap<QString, QString>&) {
        std::lock_guard lock(mutex);
        usage.push_back(name);
    });
    std::vector<PathPtr> missing;
    const auto rows = PathListItem::makeAll(paths, &missing);
    AppDelegate::setUsageSink({});

    std::vector<QByteArray> names;
    for (const auto& row : rows)
        names.push_back(row->nameBytes());
    // Order matters as well as content: results from separate chunks have to be joined in input
    // order, with no holes where a path was missing.
    EXPECT_EQ(names, expected);
    // The loop below indexes both lists by the same i, so a size mismatch has to stop the test
    // here.
    ASSERT_EQ(missing.size(), expectedMissing.size());
    for (std::size_t i = 0; i < missing.size(); ++i)
        EXPECT_EQ(*missing[i], *expectedMissing[i]);
    // One record for each missing path, 13 in all. The null entry adds none.
    EXPECT_EQ(usage, std::vector<QString>(expectedMissing.size(), QStringLiteral("nil PathListItem")));
}

TEST_F(PathListItemTest, MovedToFollowsTheNewPathWithoutReadingIt)
{
    // The three bytes of content are what the moved item must still report as its size, although
    // its new path has no file.
    const auto item = PathListItem::make(pathAt(makeFile("old/name.txt", "abc")));
    ASSERT_TRUE(item);
    // Nothing exists at the new place: the snapshot is the old one's.
    const auto moved = item->movedTo(pathAt(at("new/other.txt")));
    EXPECT_TRUE(moved->isStale());
    EXPECT_EQ(moved->name(), QStringLiteral("other.txt"));
    // The folder part comes from the new path, while the volume name is carried over from the old
    // item.
    EXPECT_EQ(moved->fullPath(), location(item->volumeName(), at("new")));
    EXPECT_EQ(moved->byteCount(), 3);
    EXPECT_EQ(moved->lastModifiedDate(), item->lastModifiedDate());
    // movedTo() returns a separate item. The one it was called on keeps its name and is not marked
    // stale, so states that still share it are unaffected.
    EXPECT_FALSE(item->isStale());
    EXPECT_EQ(item->name(), QStringLiteral("name.txt"));
}

// ---- The reducer -------------------------------------------------------------------------------

struct RowValues {
    const char* path;
    // The defaults let a test write only a path, as in row({ "/l/a" }). An absent date stays unset
    // in the row and sorts as unknown; size -1 means the same for the size column.
    std::int64_t size = 1;
    std::optional<std::int64_t> created = std::nullopt;
    std::optional<std::int64_t> modified = std::nullopt;
    bool folder = false;
};

// Builds a row from plain values through fromValues(), so the reducer tests can use paths such as
// "/l/a" without such files existing.
PathListItemPtr row(const RowValues& s)
{
    PathListItem::Values v;
    v.source = pathAt(s.path);
    v.isExpandable = s.folder;
    v.byteCount = s.size;
    if (s.created)
        v.creationDate = Date::fromTimespec(*s.created, 0);
    if (s.modified)
        v.lastModifiedDate = Date::fromTimespec(*s.modified, 0);
    v.volumeName = QStringLiteral("Vol");
    return PathListItem::fromValues(v);
}

using test::added;
using test::reduce;

// Shares its name with the imported test::added, which takes finished rows. The call at the end
// passes a vector, so it resolves to that overload and does not recurse.
StatePtr added(const StatePtr& state, std::initializer_list<const char*> paths)
{
    std::vector<PathListItemPtr> rows;
    for (const char* p : paths)
        rows.push_back(row({ p }));
    return added(state, rows);
}

// Sends all the paths in a single event. They need not be listed in the state, which some cases
// below rely on.
StatePtr removed(const StatePtr& state, std::initializer_list<const char*> paths)
{
    ItemsRemovedEvent event;
    for (const char* p : paths)
        event.items.push_back(pathAt(p));
    return reduce(state, std::move(event));
}

// Old path is the key, new path the value. All pairs travel in one event and so describe a single
// simultaneous step, not a sequence of moves.
PathMap moveMap(std::initializer_list<std::pair<const char*, const char*>> moves)
{
    PathMap map;
    for (const auto& [from, to] : moves)
        map.emplace(pathAt(from), pathAt(to));
    return map;
}

// Turns the rows into text in display order, so one comparison checks both which rows exist and
// where they stand.
std::vector<std::string> pathsOf(const ListWindowState& state)
{
    std::vector<std::string> paths;
    for (const auto& r : state.rows())
        paths.push_back(r.item->source()->description().toStdString());
    return paths;
}

// A pointer to const char* does not convert to std::string, so these braces choose the vector's
// range constructor and each text becomes one element.
std::vector<std::string> texts(std::initializer_list<const char*> list) { return { list.begin(), list.end() }; }

StatePtr empty() { return std::make_shared<const ListWindowState>(); }

TEST(ListWindowReducerTest, PlacesRemovesAndFollowsRows)
{
    struct Case {
        const char* what;
        std::function<StatePtr(StatePtr)> events;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        { "a path given twice gets one row", [](StatePtr s) { return added(s, { "/l/a", "/l/b", "/l/a" }); },
            texts({ "/l/a", "/l/b" }) },
        { "an item already listed gets no second row",
            [](StatePtr s) { return added(added(s, { "/l/a", "/l/b" }), { "/l/c", "/l/b", "/l/a" }); },
            texts({ "/l/a", "/l/b", "/l/c" }) },
        { "a removed item can be added again",
            [](StatePtr s) { return added(removed(added(s, { "/l/a", "/l/b" }), { "/l/a" }), { "/l/a" }); },
            texts({ "/l/b", "/l/a" }) },
        { "one removal removes several rows",
            [](StatePtr s) { return removed(added(s, { "/l/a", "/l/b", "/l/c" }), { "/l/a", "/l/c" }); },
            texts({ "/l/b" }) },
        { "a removal that matches nothing keeps the rows",
            [](StatePtr s) { return removed(added(s, { "/l/a", "/l/b" }), { "/l/z", "/l/a/b" }); },
            texts({ "/l/a", "/l/b" }) },
        { "additions after a sort go to the end, unsorted",
            [](StatePtr s) {
                // The sort turns d, a into a, d. The later c and b are then appended as given: a
                // sort is applied once and is not kept up for new rows.
                s = added(s, { "/l/d", "/l/a" });
                s = reduce(s, ListSortRequested { QStringLiteral("name"), true });
                return added(s, { "/l/c", "/l/b" });
            },
            texts({ "/l/a", "/l/d", "/l/c", "/l/b" }) },
        { "a move keeps the row's place",
            [](StatePtr s) {
                // "/l/unlisted" has no row, so its pair must neither add "/m/y" nor disturb the
                // others.
                return reduce(added(s, { "/l/a", "/l/b", "/l/c" }),
                    ItemsMoved { moveMap({ { "/l/b", "/m/x" }, { "/l/unlisted", "/m/y" } }) });
            },
            texts({ "/l/a", "/m/x", "/l/c" }) },
        { "rows inside a moved folder go with it, a sibling sharing its prefix stays",
            [](StatePtr s) {
                // Folders match by whole path components: "/l/f" covers "/l/f/g/b" but not
                // "/l/fx/c". The folder's own row is listed last, so the result must not depend on
                // it being handled before its contents.
                return reduce(added(s, { "/l/f/a", "/l/f/g/b", "/l/fx/c", "/l/f" }),
                    ItemsMoved { moveMap({ { "/l/f", "/m/f" } }) });
            },
            texts({ "/m/f/a", "/m/f/g/b", "/l/fx/c", "/m/f" }) },
        // Prefix "x" on a, xa and a/y: a/y is now xa/xy, and the old xa's own xy is xxa/xy.
        { "a chain's new paths are final, never mapped again by its folders",
            [](StatePtr s) {
                // "/l/a/y" has its own entry and ends at "/l/xa/xy"; applying "/l/xa" to "/l/xxa"
                // to that result would wrongly give "/l/xxa/xy". The old "/l/xa/xy" has no entry,
                // so its folder's entry takes it to "/l/xxa/xy".
                return reduce(added(s, { "/l/a", "/l/xa", "/l/a/y", "/l/xa/xy" }),
                    ItemsRenamed { moveMap({ { "/l/a", "/l/xa" }, { "/l/xa", "/l/xxa" }, { "/l/a/y", "/l/xa/xy" } }) });
            },
            texts({ "/l/xa", "/l/xxa", "/l/xa/xy", "/l/xxa/xy" }) },
        { "an item renamed inside a renamed folder takes its own new path",
            [](StatePtr s) {
                // An exact entry wins over the folder's: a1 becomes "/l/FOLDERA/A1". b1 has no
                // entry of its own, so only its folder part changes.
                return reduce(added(s, { "/l/folderA", "/l/folderA/a1", "/l/folderA/b1" }),
                    ItemsRenamed { moveMap({ { "/l/folderA", "/l/FOLDERA" }, { "/l/folderA/a1", "/l/FOLDERA/A1" } }) });
            },
            texts({ "/l/FOLDERA", "/l/FOLDERA/A1", "/l/FOLDERA/b1" }) },
        { "a rename keeps the row's place",
            [](StatePtr s) {
                return reduce(added(s, { "/l/a", "/l/b" }), ItemsRenamed { moveMap({ { "/l/a", "/l/A" } }) });
            },
            texts({ "/l/A", "/l/b" }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pathsOf(*c.events(empty())), c.rows);
    }
}

TEST(ListWindowReducerTest, AnEmptyAdditionIsNoChange)
{
    const auto state = added(empty(), { "/l/a" });
    const auto next = reduce(state, ItemsAddedEvent { { pathAt("/l/missing") }, {} });
    // Compares pointers: when an event changes nothing, the reducer returns the very same state
    // object, so callers can detect "no change" by identity. The event here names a path but
    // brings no row for it.
    EXPECT_EQ(next, state);
    EXPECT_EQ(reduce(state, ItemsMoved {}), state);
}

TEST(ListWindowReducerTest, MovesKeepTheRowIdAndTellBuiltRowsToFollow)
{
    const auto before = added(empty(), { "/l/a", "/l/b" });
    const auto after = reduce(before, ItemsMoved { moveMap({ { "/l/b", "/l/c" } }) });
    ASSERT_EQ(after->rows().size(), 2u);
    // The id identifies a row across moves, while its item is replaced. An unmoved row keeps even
    // the same item pointer, as the next check shows.
    EXPECT_EQ(after->rows()[1].id, before->rows()[1].id);
    EXPECT_EQ(after->rows()[0].item, before->rows()[0].item);
    EXPECT_TRUE(after->rows()[1].item->isStale());
    // The sequence number grows with a change, and a selection report uses it to say which rows it
    // was made from.
    EXPECT_GT(after->change().sequence, before->change().sequence);
    ASSERT_TRUE(after->change().moved);
    EXPECT_EQ(after->change().moved->size(), 1u);
    EXPECT_FALSE(after->change().removed);
    // The earlier state is untouched.
    EXPECT_EQ(pathsOf(*before), texts({ "/l/a", "/l/b" }));
}

TEST(ListWindowReducerTest, SelectionFollowsMovesAndARemovalClearsIt)
{
    auto state = added(empty(), { "/l/a", "/l/b", "/l/c" });
    // A selection may name an item inside an expanded folder: "/l/c/child" is not a top-level row,
    // yet it must still follow the move below.
    state = reduce(state, ListWindowSelectionChangedEvent { { pathAt("/l/a"), pathAt("/l/c/child") } });
    state = reduce(state, ItemsMoved { moveMap({ { "/l/c/child", "/l/d" } }) });
    const auto selected = state->selectedItems();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(*selected[0], *pathAt("/l/a"));
    EXPECT_EQ(*selected[1], *pathAt("/l/d"));

    // Removing a path that is not even listed still clears the selection and the view's.
    state = removed(state, { "/elsewhere" });
    EXPECT_TRUE(state->selectedItems().empty());
    EXPECT_TRUE(state->change().deselectAll);
    ASSERT_TRUE(state->change().removed);
    EXPECT_TRUE(state->change().removed->contains(pathAt("/elsewhere")));
    // The child's move left the row "/l/c" alone, and the removal matched no row, so all three
    // remain.
    EXPECT_EQ(state->rows().size(), 3u);
}

// The view reports paths from rows that may not show the latest reductions yet (it repaints
// later): the state moves them along.
TEST(ListWindowReducerTest, ASelectionReportedFromRowsNotYetRepaintedFollowsWhatWasReducedSince)
{
    struct Case {
        const char* what;
        std::function<StatePtr(StatePtr)> since; // reduced after the view's rows were shown
        // Paths as the view still knows them, before the events in "since" were applied to its
        // rows.
        std::vector<const char*> reported;
        std::vector<std::string> selected;
    };
    const Case cases[] = {
        { "a rename", [](StatePtr s) { return reduce(s, ItemsRenamed { moveMap({ { "/l/a", "/l/A" } }) }); },
            { "/l/a", "/l/b" }, texts({ "/l/A", "/l/b" }) },
        { "a move of the folder of a row shown inside it",
            [](StatePtr s) { return reduce(s, ItemsMoved { moveMap({ { "/l/f", "/m/f" } }) }); },
            { "/l/f/inner/c" }, texts({ "/m/f/inner/c" }) },
        { "two renames in a row",
            [](StatePtr s) {
                // "/l/a" must be carried through both renames, to a1 and then a2. The sort between
                // them is a change too, but maps no paths and must not break the chain.
                s = reduce(s, ItemsRenamed { moveMap({ { "/l/a", "/l/a1" } }) });
                s = reduce(s, ListSortRequested { QStringLiteral("name"), true });
                return reduce(s, ItemsRenamed { moveMap({ { "/l/a1", "/l/a2" } }) });
            },
            { "/l/a" }, texts({ "/l/a2" }) },
        { "a removal clears it, as it clears the view's",
            [](StatePtr s) { return removed(s, { "/l/b" }); }, { "/l/a", "/l/b" }, texts({}) },
        { "an addition changes nothing", [](StatePtr s) { return added(s, { "/l/c" }); }, { "/l/a" },
            texts({ "/l/a" }) },
        { "older than every change kept: what it names cannot be told, so nothing is selected",
            [](StatePtr s) {
                // None of these 40 moves touches "/l/a", yet the selection still ends up empty:
                // once the changes since the report are no longer all kept, nothing shows whether
                // a path was affected.
                for (int i = 0; i < 40; ++i) {
                    const std::string from = "/l/b" + std::to_string(i), to = "/l/b" + std::to_string(i + 1);
                    s = reduce(s, ItemsMoved { moveMap({ { from.c_str(), to.c_str() } }) });
                }
                return s;
            },
            { "/l/a" }, texts({}) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto shown = added(empty(), { "/l/a", "/l/b", "/l/f" });
        auto state = c.since(shown);
        std::vector<PathPtr> reported;
        for (const char* p : c.reported)
            reported.push_back(pathAt(p));
        // The sequence is that of the rows shown, not of the current state. That difference tells
        // the reducer which later changes to apply to the reported paths.
        state = reduce(state, ListWindowSelectionChangedEvent { reported, shown->change().sequence });
        std::vector<std::string> selected;
        for (const auto& p : state->selectedItems())
            selected.push_back(p->description().toStdString());
        EXPECT_EQ(selected, c.selected);
        // A report from rows that show every change is taken as it is.
        state = reduce(state, ListWindowSelectionChangedEvent { reported, state->change().sequence });
        // Only the count is compared, since the reported paths may be outdated here, as "/l/a" is
        // after its rename. With the current sequence they are neither mapped nor dropped.
        EXPECT_EQ(state->selectedItems().size(), reported.size());
    }
}

TEST(ListWindowReducerTest, RowsRebuiltForARowThatMovedAgainAreIgnored)
{
    auto state = added(empty(), { "/l/a", "/l/b" });
    const auto idA = state->rows()[0].id;
    const auto idB = state->rows()[1].id;
    state = reduce(state, ItemsMoved { moveMap({ { "/l/a", "/l/a1" }, { "/l/b", "/l/b1" } }) });
    // a moved on before its rebuild came back; b did not.
    state = reduce(state, ItemsMoved { moveMap({ { "/l/a1", "/l/a2" } }) });
    const auto rebuiltA = row({ "/l/a1", 7 });
    const auto rebuiltB = row({ "/l/b1", 8 });
    // Three outcomes in one event: A's rebuilt item is for "/l/a1" while the row is now at
    // "/l/a2", so it is dropped; B's path still matches, so its item is replaced; id 999 belongs
    // to no row and is ignored.
    state = reduce(state, ListRowsRebuilt { { { idA, rebuiltA }, { idB, rebuiltB }, { 999, row({ "/l/x" }) } } });
    EXPECT_EQ(pathsOf(*state), texts({ "/l/a2", "/l/b1" }));
    // A still waits for a rebuild at its latest path, so the late result must not clear its stale
    // mark.
    EXPECT_TRUE(state->rows()[0].item->isStale());
    EXPECT_EQ(state->rows()[1].item, rebuiltB);

    // Nothing that fits: the same state.
    EXPECT_EQ(reduce(state, ListRowsRebuilt { { { idA, rebuiltA } } }), state);
}

// Four rows with ties in every column and the unknowns (absent dates, -1 sizes) among them.
const RowValues sortTable[] = {
    { "/t/d1/file10", 10, 200, 50 },
    { "/t/d10/file2", -1, std::nullopt, 50, true },
    { "/t/d2/File1", 10, 100, std::nullopt },
    { "/t/d2/file2", 3, std::nullopt, 10 },
};

TEST(ListWindowReducerTest, SortsTheTopLevelStablyWithUnknownsFirstWhenAscending)
{
    struct Case {
        const char* column;
        bool ascending;
        // Ties keep their incoming order in both directions, so descending is not ascending
        // reversed. By name, rows 1 and 3 are both "file2": ascending gives 2130 and descending
        // 0132, with 1 before 3 each time. Locations compare numerically, so d2 comes before d10.
        // "icon" leaves the order alone, even with a folder among the rows.
        const char* order; // the rows by their index in sortTable
    };
    const Case cases[] = {
        { "name", true, "2130" },
        { "name", false, "0132" },
        { "created_timestamp", true, "1320" },
        { "created_timestamp", false, "0213" },
        { "modified_timestamp", true, "2301" },
        { "modified_timestamp", false, "0132" },
        { "size", true, "1302" },
        { "size", false, "0231" },
        { "item_location", true, "0231" },
        { "item_location", false, "1230" },
        { "icon", true, "0123" },
    };
    std::vector<PathListItemPtr> items;
    for (const auto& s : sortTable)
        items.push_back(row(s));
    const auto state = added(empty(), items);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + (c.ascending ? " ascending" : " descending"));
        // Sorting an already sorted list again must not change it either (stability).
        const auto sorted = reduce(state, ListSortRequested { QString::fromLatin1(c.column), c.ascending });
        const auto again = reduce(sorted, ListSortRequested { QString::fromLatin1(c.column), c.ascending });
        for (const auto& s : { sorted, again }) {
            std::string order;
            // The rows were added together with consecutive ids, so an id minus the first row's id
            // is the index in sortTable. One digit is enough for four rows.
            for (const auto& r : s->rows())
                order += char('0' + (r.id - state->rows()[0].id));
            EXPECT_EQ(order, c.order);
        }
        EXPECT_EQ(sorted->sortColumn(), QString::fromLatin1(c.column));
        EXPECT_EQ(sorted->sortAscending(), c.ascending);
    }
}

TEST(ListWindowReducerTest, NamesSortByTheirNumbers)
{
    ListRows rows;
    std::uint64_t id = 1;
    // Digits compare as numbers and case is ignored: 1, 2, 10, 100. "file02b" ties with "file2" on
    // the number 2, and its extra "b" then puts it after.
    for (const char* p : { "/n/file10", "/n/file2", "/n/File1", "/n/file100", "/n/file02b" })
        rows.push_back({ id++, row({ p }) });
    // Sorts the vector in place without going through a state, so the ids here only need to be
    // distinct.
    ListWindowState::sortRows(rows, QStringLiteral("name"), true);
    std::vector<std::string> names;
    for (const auto& r : rows)
        names.push_back(r.item->name().toStdString());
    EXPECT_EQ(names, std::vector<std::string>({ "File1", "file2", "file02b", "file10", "file100" }));
}

} // namespace
} // namespace quorvel

TEST(ListLocationTest, TheVolumeNameIsFollowedByTheParentFolderWithNoSlashWrittenTwice)
{
    struct Case {
        const char* volume;
        const char* path;
        const char* location;
    };
    // The expected texts are written out rather than computed by a helper. For "/" and "/tmp/x"
    // the parent is "/tmp", and one slash is dropped. In the last case the mount folder stays in
    // the path, so "Backup" appears twice.
    const Case cases[] = {
        { "Work", "/Users/someone/Documents/report.txt", "Work/Users/someone/Documents" },
        { "/", "/tmp/x", "/tmp" },
        { "Backup", "/Volumes/Backup/a", "Backup/Volumes/Backup" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        quorvel::PathListItem::Values values;
        values.source = quorvel::Path::fromLocalPath(c.path);
        values.volumeName = QString::fromUtf8(c.volume);
        EXPECT_EQ(quorvel::PathListItem::fromValues(values)->fullPath(), QString::fromUtf8(c.location));
    }
}
