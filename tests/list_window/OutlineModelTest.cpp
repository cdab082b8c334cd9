// The List Window's outline model: the top level following a sequence of states, and folders listed
// lazily, once, with the state's changes reaching the rows built below them.
#include "list_window/ListWindowDataSource2.h"

#include "app/ApplicationEvents.h"
#include "platform/FileManager.h"
#include "support/ForwardingFileSystem.h"
#include "list_window/StateSteps.h"
#include "support/TempTree.h"
#include "support/WaitUntil.h"
#include "utilities/FileSystem.h"
#include "utilities/FileSystems.h"

#include <QAbstractItemModelTester>
#include <QThreadPool>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <map>
#include <mutex>
#include <set>

namespace quorvel {
// The location column: the volume's name, then the parent folder's path; a volume named by its
// mount point "/" does not write the slash twice.
[[maybe_unused]] static QString location(const QString& volume, const QByteArray& parent)
{
    const QString text = QString::fromUtf8(parent);
    // With volume Disk and parent /home the result is Disk/home; with volume / it is /home, since
    // the parent's leading slash is dropped.
    return volume.endsWith(QLatin1Char('/')) && text.startsWith(QLatin1Char('/')) ? volume + text.mid(1) : volume + text;
}

namespace {

using StatePtr = std::shared_ptr<const ListWindowState>;
using test::TempTree;
using test::waitUntil;

// ---- Helpers -----------------------------------------------------------------------------------

// The model tester's complaints, collected instead of aborting, so that a test names the step.
class ModelTesterLog {
public:
    explicit ModelTesterLog(QAbstractItemModel* model)
    {
        // The list is static, so complaints left by an earlier log are cleared before this one
        // starts.
        s_messages.clear();
        // The handler goes in before the tester is made, because the tester checks the model as
        // soon as it is constructed.
        s_previous = qInstallMessageHandler(&ModelTesterLog::handle);
        m_tester = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~ModelTesterLog()
    {
        // The tester goes while the handler is still in place. Left to the member's own
        // destruction, it would outlive the handler.
        m_tester.reset();
        qInstallMessageHandler(s_previous);
    }
    /// The complaints since the last call.
    static std::vector<std::string> take() { return std::exchange(s_messages, {}); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Only the model tester's category is collected; other messages go on to the handler that
        // was there before.
        if (context.category && std::string_view(context.category) == "qt.modeltest") {
            s_messages.push_back(message.toStdString());
            return;
        }
        if (s_previous)
            s_previous(type, context, message);
    }
    // Qt takes a plain function as message handler, with no object to go with it, so the messages
    // and the previous handler are static and only one log can be in use at a time.
    static inline std::vector<std::string> s_messages;
    static inline QtMessageHandler s_previous = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// What the model announced, as "inserted <parent> first-last" and the like.
struct Announcements {
    explicit Announcements(ListWindowDataSource2& model)
    {
        // An invalid index has no item and stands for the top level, which is written as root.
        auto name = [&model](const QModelIndex& parent) {
            const auto item = model.itemAt(parent);
            return item ? item->name().toStdString() : std::string("root");
        };
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
            [this, name](const QModelIndex& p, int first, int last) {
                log.push_back("inserted " + name(p) + " " + std::to_string(first) + "-" + std::to_string(last));
            });
        // Row numbers are those in force at each removal, so with several ranges the later lines
        // count rows as the earlier removals left them.
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
            [this, name](const QModelIndex& p, int first, int last) {
                log.push_back("removed " + name(p) + " " + std::to_string(first) + "-" + std::to_string(last));
            });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &model, [this] { log.push_back("layout"); });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] { log.push_back("reset"); });
        // Only the first row of a change is written, so a change announced over several rows would
        // give one line.
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
            [this, &model](const QModelIndex& from, const QModelIndex&) {
                log.push_back("changed " + model.itemAt(from)->name().toStdString());
            });
    }
    // Handing out the lines also empties the log, so each call covers what came since the last.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
};

// The default file system, counting each folder it lists, and keeping the entries on itself so
// that folders below are counted too. Any thread.
class CountingFileSystem final : public test::ForwardingFileSystem {
public:
    // A folder that was never listed counts as 0.
    int listings(const QByteArray& path) const
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_listings.find(path);
        return found == m_listings.end() ? 0 : found->second;
    }
    int allListings() const
    {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (const auto& [path, count] : m_listings)
            n += count;
        return n;
    }
    // The object has to be held by a shared_ptr, since shared_from_this() throws otherwise.
    PathPtr at(const QByteArray& path) const { return Path::make(shared_from_this(), FileUrl::fromPath(path)); }

    std::optional<std::vector<PathPtr>> contentsOf(const Path& d) const override
    {
        {
            // Counted before the listing, so a failed one counts too. The lock covers only the
            // counter, so folders can be listed side by side.
            std::lock_guard lock(m_mutex);
            ++m_listings[d.url().path()];
        }
        auto entries = base().contentsOf(d);
        if (entries) {
            // The entries come from the base file system and are made anew on this one; otherwise
            // listing a subfolder would go past the counter.
            for (auto& entry : *entries)
                entry = Path::make(shared_from_this(), entry->url());
        }
        return entries;
    }

private:
    // Mutable because contentsOf() is const and still has to count.
    mutable std::mutex m_mutex;
    mutable std::map<QByteArray, int> m_listings;
};

using test::added;
using test::reduce;

StatePtr removed(const StatePtr& state, const std::vector<PathPtr>& paths)
{
    return reduce(state, ItemsRemovedEvent { paths });
}

// A row made from values alone, with nothing read from disk, so a test picks the size it sorts by.
// The row is no folder, as the expandable flag is left unset.
PathListItemPtr valueRow(const char* name, std::int64_t size)
{
    PathListItem::Values v;
    v.source = Path::fromLocalPath(QByteArray("/list/") + name);
    v.byteCount = size;
    v.volumeName = QStringLiteral("Vol");
    return PathListItem::fromValues(v);
}

// The names in row order, separated by spaces; without a parent, those of the top level.
std::string namesOf(const ListWindowDataSource2& model, const QModelIndex& parent = {})
{
    std::string names;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const auto index = model.index(r, ListWindowDataSource2::nameColumn, parent);
        names += (names.empty() ? "" : " ") + model.data(index).toString().toStdString();
    }
    return names;
}

// A folder's rows by name, in name order (a folder lists in the file system's order).
std::string sortedNamesOf(const ListWindowDataSource2& model, const QModelIndex& parent)
{
    // The set sorts the names but also merges equal ones, so a duplicate row shows only in the row
    // count.
    std::set<std::string> names;
    for (int r = 0; r < model.rowCount(parent); ++r)
        names.insert(model.data(model.index(r, ListWindowDataSource2::nameColumn, parent)).toString().toStdString());
    std::string joined;
    for (const auto& name : names)
        joined += (joined.empty() ? "" : " ") + name;
    return joined;
}

std::string itemName(const ListWindowDataSource2& model, const QModelIndex& index)
{
    const auto item = model.itemAt(index);
    return item ? item->name().toStdString() : std::string("<none>");
}

std::set<std::string> selectedNames(const ListWindowDataSource2& model, const QItemSelectionModel& selection)
{
    std::set<std::string> names;
    for (const auto& index : selection.selectedRows())
        names.insert(itemName(model, index));
    return names;
}

// ---- The top level -----------------------------------------------------------------------------

TEST(OutlineModelTest, TheTopLevelFollowsASequenceOfStates)
{
    ListWindowDataSource2 model;
    ModelTesterLog tester(&model);
    Announcements announced(model);
    QItemSelectionModel selection(&model);
    auto state = std::make_shared<const ListWindowState>();

    // Three rows tie at size 20, while d (5) and e (30) stand on either side, so a later sort by
    // size moves d to the front.
    state = added(state, { valueRow("a", 20), valueRow("b", 20), valueRow("c", 20), valueRow("d", 5), valueRow("e", 30) });
    model.apply(*state);
    EXPECT_EQ(namesOf(model), "a b c d e");
    EXPECT_EQ(announced.take(), std::vector<std::string>({ "inserted root 0-4" }));

    // A persistent index is carried along by the model through removals and reordering, so it
    // tests whether the model updates such indexes.
    const QPersistentModelIndex d = model.index(3, ListWindowDataSource2::nameColumn);
    selection.select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.select(model.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // event makes the next state from the current one; the other fields are the names in order,
    // the row where d ends up and the exact announcements.
    struct Step {
        const char* what;
        std::function<StatePtr(const StatePtr&)> event;
        std::string rows;
        int rowOfD;
        std::vector<std::string> announced;
    };
    // Each step builds on the state left by the one before. Of two removed ranges the lower goes
    // first, c at row 2 and then a at row 0, so the first removal does not shift the second.
    const Step steps[] = {
        { "removing rows in two ranges",
            [](const StatePtr& s) { return removed(s, { Path::fromLocalPath("/list/a"), Path::fromLocalPath("/list/c") }); },
            "b d e", 1, { "removed root 2-2", "removed root 0-0" } },
        { "replacing a row",
            [](const StatePtr& s) {
                // A move replaces the item in its row and is announced as a change; a removal with
                // an insertion would lose the row's selection.
                PathMap moves { { Path::fromLocalPath("/list/e"), Path::fromLocalPath("/list/e2") } };
                return reduce(s, ItemsMoved { moves });
            },
            "b d e2", 1, { "changed e2" } },
        { "sorting",
            [](const StatePtr& s) { return reduce(s, ListSortRequested { QStringLiteral("size"), true }); }, "d b e2",
            0, { "layout" } },
        { "adding after the sort",
            [](const StatePtr& s) { return added(s, { valueRow("f", 1), valueRow("g", 1) }); }, "d b e2 f g", 0,
            { "inserted root 3-4" } },
        { "a removal, an addition and a new order at once",
            [](const StatePtr& s) {
                // From d b e2 f g, b leaves row 1. The rows that stay are reordered to e2 d f g,
                // and h, with size 2, then goes in at row 2, between d (5) and f (1). Rows f and g
                // tie and keep their order.
                auto next = removed(s, { Path::fromLocalPath("/list/b") });
                next = added(next, { valueRow("h", 2) });
                return reduce(next, ListSortRequested { QStringLiteral("size"), false });
            },
            "e2 d h f g", 1, { "removed root 1-1", "layout", "inserted root 2-2" } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        state = step.event(state);
        model.apply(*state);
        EXPECT_EQ(namesOf(model), step.rows);
        EXPECT_EQ(announced.take(), step.announced);
        EXPECT_EQ(ModelTesterLog::take(), std::vector<std::string>());
        // The checks below read this index, so the step stops here if the model has lost it.
        ASSERT_TRUE(d.isValid());
        EXPECT_EQ(d.row(), step.rowOfD);
        EXPECT_EQ(d.column(), int(ListWindowDataSource2::nameColumn));
        EXPECT_EQ(itemName(model, d), "d");
    }
    // b went with its row; d stayed selected through every step.
    EXPECT_EQ(selectedNames(model, selection), std::set<std::string>({ "d" }));

    std::pair<QString, bool> asked;
    // The model does not sort by itself: sort() passes the column's name and the direction to this
    // callback, and the rows stay as they are until a state with the new order is applied.
    model.sortRequested = [&asked](const QString& column, bool ascending) { asked = { column, ascending }; };
    model.sort(ListWindowDataSource2::modifiedColumn, Qt::DescendingOrder);
    EXPECT_EQ(asked, std::make_pair(QStringLiteral("modified_timestamp"), false));
    EXPECT_EQ(namesOf(model), "e2 d h f g");
}

TEST(OutlineModelTest, ARowRebuiltAsAFolderExpandsAndAsAFileNoLonger)
{
    ListWindowDataSource2 model;
    ModelTesterLog tester(&model);
    StatePtr state = added(std::make_shared<const ListWindowState>(), { valueRow("a", 1), valueRow("b", 2) });
    model.apply(*state);
    ASSERT_FALSE(model.hasChildren(model.index(1, 0)));
    // A rebuilt row is matched by its id, not by its path or position.
    const std::uint64_t id = state->rows()[1].id;
    // The first round turns the file into a folder and the second turns it back, so the flag is
    // checked both ways.
    for (const bool folder : { true, false }) {
        SCOPED_TRACE(folder ? "now a folder" : "a file again");
        PathListItem::Values v;
        v.source = Path::fromLocalPath("/list/b");
        v.isExpandable = folder;
        v.volumeName = QStringLiteral("Vol");
        state = reduce(state, ListRowsRebuilt { { { id, PathListItem::fromValues(v) } } });
        model.apply(*state);
        // The row comes from values alone, so the answer has to follow the item's flag. Row a must
        // not change with it.
        EXPECT_EQ(model.hasChildren(model.index(1, 0)), folder);
        EXPECT_FALSE(model.hasChildren(model.index(0, 0)));
        // After a sort the flag travels with its row.
        state = reduce(state, ListSortRequested { QStringLiteral("name"), false });
        model.apply(*state);
        EXPECT_EQ(itemName(model, model.index(0, 0)), "b");
        EXPECT_EQ(model.hasChildren(model.index(0, 0)), folder);
        EXPECT_FALSE(model.hasChildren(model.index(1, 0)));
        // Back to ascending order, which puts b at row 1 again, where the next round looks for it.
        state = reduce(state, ListSortRequested { QStringLiteral("name"), true });
        model.apply(*state);
    }
    EXPECT_EQ(tester.take(), std::vector<std::string>());
}

// Many removed rows are freed after the removal, a slice at a time, on the GUI thread; the rest
// stay. A model that goes away first frees them with itself.
TEST(OutlineModelTest, ManyRemovedRowsAreFreedLaterOrWithTheModel)
{
    // The first round watches the removed rows go while the model lives; the second destroys the
    // model right after the removal, when some may still be waiting to be freed.
    for (const bool waitForThem : { true, false }) {
        SCOPED_TRACE(waitForThem ? "freed later" : "freed with the model");
        // Weak pointers show when an item is freed without keeping it alive; they sit outside the
        // inner block so that they can still be read after the model has gone.
        std::vector<std::weak_ptr<const PathListItem>> removedItems, keptItems;
        std::vector<PathPtr> gone;
        {
            ListWindowDataSource2 model;
            ModelTesterLog tester(&model);
            std::vector<PathListItemPtr> rows;
            for (int i = 0; i < 10000; ++i)
                rows.push_back(valueRow(("f" + std::to_string(i)).c_str(), i));
            StatePtr state = added(std::make_shared<const ListWindowState>(), rows);
            model.apply(*state);
            // Every third row goes, 3334 of 10000, so the removal falls into many ranges of a
            // single row. f0 is among them, which leaves f1 first.
            for (std::size_t i = 0; i < rows.size(); ++i) {
                (i % 3 ? keptItems : removedItems).push_back(rows[i]);
                if (i % 3 == 0)
                    gone.push_back(rows[i]->source());
            }
            // The test's own strong references have to go, or no item could expire.
            rows.clear();
            state = removed(state, gone);
            model.apply(*state);
            EXPECT_EQ(model.rowCount(), int(keptItems.size()));
            EXPECT_EQ(itemName(model, model.index(0, 0)), "f1");
            state.reset(); // the model alone holds the rows now
            if (waitForThem) {
                EXPECT_TRUE(waitUntil([&] {
                    return std::all_of(removedItems.begin(), removedItems.end(), [](const auto& w) { return w.expired(); });
                }));
                // Freeing the removed rows must not take a kept one along.
                EXPECT_TRUE(std::none_of(keptItems.begin(), keptItems.end(), [](const auto& w) { return w.expired(); }));
            }
            EXPECT_EQ(tester.take(), std::vector<std::string>());
        }
        // The snapshots themselves may be freed on a background thread.
        EXPECT_TRUE(waitUntil([&] {
            return std::all_of(removedItems.begin(), removedItems.end(), [](const auto& w) { return w.expired(); })
                && std::all_of(keptItems.begin(), keptItems.end(), [](const auto& w) { return w.expired(); });
        }));
    }
}

TEST(OutlineModelTest, ASelectionSurvivesASort)
{
    ListWindowDataSource2 model;
    ModelTesterLog tester(&model);
    QItemSelectionModel selection(&model);
    // The sizes fall from 4 to 1, so sorting by size upwards turns the rows round exactly: p q r s
    // becomes s r q p.
    auto state = added(std::make_shared<const ListWindowState>(),
        { valueRow("p", 4), valueRow("q", 3), valueRow("r", 2), valueRow("s", 1) });
    model.apply(*state);
    selection.select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection, so the two are checked
    // separately.
    selection.setCurrentIndex(model.index(2, 0), QItemSelectionModel::NoUpdate);

    model.apply(*reduce(state, ListSortRequested { QStringLiteral("size"), true }));
    EXPECT_EQ(namesOf(model), "s r q p");
    std::vector<std::string> drawn; // the selected rows, top to bottom
    for (int r = 0; r < model.rowCount(); ++r)
        if (selection.isRowSelected(r, {}))
            drawn.push_back(itemName(model, model.index(r, 0)));
    // p went from row 0 to 3 and r from row 2 to 1, so r is now drawn above p.
    EXPECT_EQ(drawn, std::vector<std::string>({ "r", "p" }));
    EXPECT_EQ(itemName(model, selection.currentIndex()), "r");
    EXPECT_EQ(ModelTesterLog::take(), std::vector<std::string>());
}

// ---- Folders ----------------------------------------------------------------------------------

class OutlineFolderTest : public TempTree {
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        // The folder top gets four entries, x, y, dangling and sub, and sub holds z alone. The row
        // counts 4 and 1 in the tests come from here.
        makeFile("top/x", "xx");
        makeFile("top/y", "yyy");
        makeLink("top/dangling", "nowhere");
        makeFile("top/sub/z", "z");
        makeFile("other", "o");
        // A new file system for each test, so its counts start at zero.
        fs = std::make_shared<CountingFileSystem>();
        state = added(std::make_shared<const ListWindowState>(),
            { PathListItem::make(fs->at(at("top"))), PathListItem::make(fs->at(at("other"))) });
        ASSERT_EQ(state->rows().size(), 2u);
    }

    /// Lists the folder at the index and waits for its rows (the model tester may have asked
    /// first).
    void listed(ListWindowDataSource2& model, const QModelIndex& folder, int rows)
    {
        if (model.canFetchMore(folder))
            model.fetchMore(folder);
        // With rows given as 0 the wait ends at once, while the listing may still be running; the
        // tests that hold a listing back rely on this.
        ASSERT_TRUE(waitUntil([&] { return model.rowCount(folder) == rows; }));
    }

    QModelIndex child(const ListWindowDataSource2& model, const QModelIndex& parent, const char* name)
    {
        // Rows are found by name because their order is the file system's. If the name is missing
        // the result is an invalid index, which the model takes for the top level.
        for (int r = 0; r < model.rowCount(parent); ++r) {
            const auto index = model.index(r, 0, parent);
            if (itemName(model, index) == name)
                return index;
        }
        return {};
    }

    // Paths for the folder rows are made through this object, so the model's listings reach its
    // counter.
    std::shared_ptr<CountingFileSystem> fs;
    StatePtr state;
};

TEST_F(OutlineFolderTest, AFolderIsListedOnceHoweverOftenItIsExpanded)
{
    // No model tester until the end: it fetches every folder it sees.
    ListWindowDataSource2 model;
    Announcements announced(model);
    QTreeView view;
    // The model learns from the view which folders are open, and visibleRowCount() depends on
    // that.
    QObject::connect(&view, &QTreeView::expanded, &model, [&](const QModelIndex& i) { model.setExpanded(i, true); });
    QObject::connect(&view, &QTreeView::collapsed, &model, [&](const QModelIndex& i) { model.setExpanded(i, false); });
    view.setModel(&model);
    model.apply(*state);
    view.show();
    test::drainMainThread();
    // Drops the announcement of the two top-level rows, so the next check sees only what expanding
    // brings.
    announced.take();

    const QModelIndex top = model.index(0, 0);
    EXPECT_TRUE(model.hasChildren(top));
    EXPECT_FALSE(model.hasChildren(model.index(1, 0)));
    // The folder offers to expand while it still has no rows: hasChildren() answers from the item
    // and not from a listing.
    EXPECT_EQ(model.rowCount(top), 0);
    EXPECT_EQ(fs->allListings(), 0) << "nothing is listed before it is expanded";

    view.expand(top);
    ASSERT_TRUE(waitUntil([&] { return model.rowCount(top) == 4; }));
    EXPECT_EQ(announced.take(), std::vector<std::string>({ "inserted top 0-3" }));
    // Neither opening the folder again nor asking for more rows may start a second listing, as the
    // counts below show.
    for (int i = 0; i < 3; ++i) {
        view.collapse(top);
        view.expand(top);
    }
    model.fetchMore(top);
    test::drainMainThread();
    EXPECT_EQ(fs->listings(at("top")), 1);
    EXPECT_EQ(fs->allListings(), 1);
    EXPECT_EQ(model.rowCount(top), 4);
    EXPECT_EQ(announced.take(), std::vector<std::string>());

    // A dangling link is a row of its own, described from the link.
    const auto dangling = model.itemAt(child(model, top, "dangling"));
    ASSERT_TRUE(dangling);
    EXPECT_TRUE(dangling->isSymbolicLink());
    // The size, 3 for yyy, shows that the rows below a folder carry their file's values and not
    // just a name.
    EXPECT_EQ(model.itemAt(child(model, top, "y"))->byteCount(), 3);
    EXPECT_EQ(model.itemAt(child(model, top, "sub"))->source()->fileSystem(), fs);

    // Two top-level rows and the four in top make 6; opening sub adds z and makes 7.
    EXPECT_EQ(model.visibleRowCount(), 6);
    const QModelIndex sub = child(model, top, "sub");
    view.expand(sub);
    ASSERT_TRUE(waitUntil([&] { return model.rowCount(sub) == 1; }));
    EXPECT_EQ(model.visibleRowCount(), 7);
    // Closing top hides its four rows and z, which leaves 2. The model remembers that sub is open,
    // so opening top again gives 7 without another listing.
    view.collapse(top);
    EXPECT_EQ(model.visibleRowCount(), 2);
    view.expand(top);
    EXPECT_EQ(model.visibleRowCount(), 7);
    EXPECT_EQ(fs->listings(at("top/sub")), 1);
    EXPECT_EQ(fs->allListings(), 2);
    ModelTesterLog tester(&model);
    EXPECT_EQ(ModelTesterLog::take(), std::vector<std::string>());
}

TEST_F(OutlineFolderTest, ChangesReachTheRowsBuiltBelowFolders)
{
    ListWindowDataSource2 model;
    ModelTesterLog tester(&model);
    model.apply(*state);
    // Persistent indexes, since the rows are to be followed through every change below.
    const QPersistentModelIndex top = model.index(0, 0);
    listed(model, top, 4);
    const QPersistentModelIndex sub = child(model, top, "sub");
    listed(model, sub, 1);
    const QPersistentModelIndex y = child(model, top, "y");
    const QPersistentModelIndex z = model.index(0, 0, sub);
    Announcements announced(model);

    // Sorting the top level leaves the rows below a folder with their folder.
    state = reduce(state, ListSortRequested { QStringLiteral("name"), true });
    model.apply(*state);
    EXPECT_EQ(namesOf(model), "other top");
    EXPECT_EQ(announced.take(), std::vector<std::string>({ "layout" }));
    EXPECT_EQ(top.row(), 1);
    EXPECT_EQ(y.parent(), QModelIndex(top));
    EXPECT_EQ(itemName(model, y), "y");
    // z lies two levels down, so its chain of parents also shows that sub still belongs to top
    // after top has moved.
    EXPECT_EQ(z.parent().parent(), QModelIndex(top));

    state = removed(state, { fs->at(at("top/x")), fs->at(at("top/dangling")) });
    model.apply(*state);
    EXPECT_EQ(sortedNamesOf(model, top), "sub y");
    EXPECT_EQ(itemName(model, y), "y");
    EXPECT_EQ(itemName(model, z), "z");
    // Where x and dangling stood depends on the file system's order, so the removal may come as
    // one range or two; only the folder named in each line is checked.
    for (const auto& line : announced.take())
        EXPECT_EQ(line.rfind("removed top ", 0), 0u) << line;

    state = reduce(state, ItemsMoved { PathMap { { fs->at(at("top/y")), fs->at(at("top/y-moved")) } } });
    model.apply(*state);
    EXPECT_EQ(sortedNamesOf(model, top), "sub y-moved");
    EXPECT_EQ(model.itemAt(y)->source()->url().path(), at("top/y-moved"));
    // The row shows its new path at once and is marked stale, as its values were read under the
    // old one.
    EXPECT_TRUE(model.itemAt(y)->isStale());
    EXPECT_EQ(announced.take(), std::vector<std::string>({ "changed y-moved" }));

    // Renaming a folder rewrites the paths of the rows built below it at every level: top/sub/z
    // becomes Top/sub/z. The files on disk are not renamed here; only the state changes.
    state = reduce(state, ItemsRenamed { PathMap { { fs->at(at("top")), fs->at(at("Top")) } } });
    model.apply(*state);
    EXPECT_EQ(namesOf(model), "other Top");
    EXPECT_EQ(model.itemAt(y)->source()->url().path(), at("Top/y-moved"));
    EXPECT_EQ(model.itemAt(sub)->source()->url().path(), at("Top/sub"));
    EXPECT_EQ(model.itemAt(z)->source()->url().path(), at("Top/sub/z"));
    // The location column has to follow the renamed folder as well, not only the item's path.
    EXPECT_EQ(model.data(model.index(z.row(), ListWindowDataSource2::locationColumn, sub)).toString(),
        location(model.itemAt(z)->volumeName(), at("Top/sub")));

    const auto renamed = announced.take();
    // The order of the four lines is left open, but a multiset still requires each changed row to
    // be announced exactly once.
    EXPECT_EQ(std::multiset<std::string>(renamed.begin(), renamed.end()),
        std::multiset<std::string>({ "changed Top", "changed y-moved", "changed sub", "changed z" }));

    // The same state again changes nothing more.
    model.apply(*state);
    EXPECT_EQ(announced.take(), std::vector<std::string>());

    // Rows removed in two ranges before the folder: the tester checks the folder's rows against
    // their parent after each range.
    state = added(state, { valueRow("r1", 1), valueRow("r2", 1) });
    state = reduce(state, ListSortRequested { QStringLiteral("name"), true });
    model.apply(*state);
    EXPECT_EQ(namesOf(model), "other r1 r2 Top");
    // Rows 0 and 2 of other r1 r2 Top go, so the folder moves from row 3 to row 1 in two removals.
    state = removed(state, { fs->at(at("other")), Path::fromLocalPath("/list/r2") });
    model.apply(*state);
    EXPECT_EQ(namesOf(model), "r1 Top");
    EXPECT_EQ(top.row(), 1);
    EXPECT_EQ(itemName(model, z), "z");
    EXPECT_EQ(z.parent().parent(), QModelIndex(top));
    // Only top and sub were ever listed; the changes reached the rows without reading a folder
    // again.
    EXPECT_EQ(fs->allListings(), 2);
    EXPECT_EQ(ModelTesterLog::take(), std::vector<std::string>());
}

TEST_F(OutlineFolderTest, AFolderRemovedWhileItIsListedIsLeftAlone)
{
    // rowsOfTop gives the names left in top, sorted; an empty string means that top itself has
    // gone and only other remains.
    struct Case {
        const char* what;
        const char* blocked; // the folder whose listing waits
        const char* removed;
        std::string rowsOfTop;
    };
    const Case cases[] = {
        { "a top-level folder", "top", "top", "" },
        { "a folder below", "top/sub", "top/sub", "dangling x y" },
        { "the top-level folder of a folder below", "top/sub", "top", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ListWindowDataSource2 model;
        ModelTesterLog tester(&model);
        // The latch holds the listing back until the removal has been applied. It is shared
        // because the lister, which runs on another thread, keeps its own reference.
        auto release = std::make_shared<std::latch>(1);
        const QByteArray blocked = at(c.blocked);
        model.setLister([release, blocked](const PathListItem& folder) {
            // Other folders are listed at once: in the cases about sub, top needs its rows before
            // sub can be asked for.
            if (folder.source()->url().path() == blocked)
                release->wait();
            return ListWindowDataSource2::listFolder(folder);
        });
        auto s = state;
        model.apply(*s);
        const QModelIndex top = model.index(0, 0);
        if (QByteArray(c.blocked) == "top") {
            // The folder is asked for but held back, so no rows are expected yet.
            listed(model, top, 0);
        } else {
            listed(model, top, 4);
            listed(model, child(model, top, "sub"), 0);
        }
        s = removed(s, { fs->at(at(c.removed)) });
        model.apply(*s);
        // Released only after the removal. The pool is then waited for and the queue drained, so
        // the late result has reached the model before anything is checked.
        release->count_down();
        QThreadPool::globalInstance()->waitForDone();
        test::drainMainThread();
        // Taken anew, because a plain index such as top is no longer good once rows have been
        // removed.
        const QModelIndex topNow = model.index(0, 0);
        if (c.rowsOfTop.empty()) {
            EXPECT_EQ(namesOf(model), "other");
        } else {
            EXPECT_EQ(sortedNamesOf(model, topNow), c.rowsOfTop);
        }
        EXPECT_EQ(ModelTesterLog::take(), std::vector<std::string>());
    }
}

TEST_F(OutlineFolderTest, AFolderRenamedWhileItIsListedShowsItsRowsUnderTheNewName)
{
    ListWindowDataSource2 model;
    ModelTesterLog tester(&model);
    auto release = std::make_shared<std::latch>(1);
    // The listing is given the folder's item as it was before the rename and waits before it
    // reads. On disk the folder keeps its old name here, so the four entries are found there and
    // have to be shown under the new one.
    model.setLister([release](const PathListItem& folder) {
        release->wait();
        return ListWindowDataSource2::listFolder(folder);
    });
    model.apply(*state);
    const QPersistentModelIndex top = model.index(0, 0);
    if (model.canFetchMore(top))
        model.fetchMore(top);
    // The folder really is renamed while its listing runs; the listing saw the old name.
    state = reduce(state, ItemsRenamed { PathMap { { fs->at(at("top")), fs->at(at("Top")) } } });
    model.apply(*state);
    release->count_down();
    ASSERT_TRUE(waitUntil([&] { return model.rowCount(top) == 4; }));
    for (int r = 0; r < 4; ++r) {
        const auto item = model.itemAt(model.index(r, 0, top));
        SCOPED_TRACE(item->name().toStdString());
        // The listing delivers paths such as top/y, and the model has to turn them into Top/y.
        EXPECT_EQ(item->source()->description().toStdString(), at("Top/" + item->nameBytes()).toStdString());
        // The location was worked out from the old folder too, so it is checked apart from the
        // path.
        EXPECT_EQ(item->fullPath().toStdString(), location(item->volumeName(), at("Top")).toStdString());
    }
    QThreadPool::globalInstance()->waitForDone();
    test::drainMainThread();
    EXPECT_EQ(ModelTesterLog::take(), std::vector<std::string>());
}

TEST_F(OutlineFolderTest, ALinkToAFolderExpandsOntoTheFoldersEntries)
{
    makeLink("toTop", at("top"));
    makeLink("toFile", at("other"));
    ListWindowDataSource2 model;
    ModelTesterLog tester(&model);
    model.apply(*added(state, { PathListItem::make(fs->at(at("toTop"))), PathListItem::make(fs->at(at("toFile"))) }));
    // The state already had top and other, so the link to the folder is at row 2 and the link to
    // the file at row 3.
    const QModelIndex link = model.index(2, 0);
    ASSERT_EQ(itemName(model, link), "toTop");
    EXPECT_TRUE(model.hasChildren(link));
    EXPECT_FALSE(model.hasChildren(model.index(3, 0))) << "a link to a file has no rows below it";
    listed(model, link, 4);
    EXPECT_EQ(sortedNamesOf(model, link), "dangling sub x y");
    EXPECT_EQ(model.itemAt(child(model, link, "y"))->source()->url().path(), at("toTop/y"))
        << "the rows lie below the link, where the person opened them";
    EXPECT_EQ(ModelTesterLog::take(), std::vector<std::string>());
}

// The listing read the folder before the changes: its rows must not bring back what went meanwhile.
TEST_F(OutlineFolderTest, ChangesReducedWhileAFolderIsListedReachItsRows)
{
    ListWindowDataSource2 model;
    ModelTesterLog tester(&model);
    auto release = std::make_shared<std::latch>(1);
    // Set on the listing's thread and read on the test's, hence atomic.
    auto built = std::make_shared<std::atomic<bool>>(false);
    model.setLister([release, built](const PathListItem& folder) {
        // The folder is read first and the latch waited for afterwards, so the rows are finished,
        // with their old names, before the test changes anything.
        auto rows = ListWindowDataSource2::listFolder(folder);
        *built = true;
        release->wait();
        return rows;
    });
    model.apply(*state);
    const QPersistentModelIndex top = model.index(0, 0);
    if (model.canFetchMore(top))
        model.fetchMore(top);
    // Nothing may change on disk before this, or the listing could already see the new names.
    ASSERT_TRUE(waitUntil([&] { return built->load(); }));
    ASSERT_TRUE(FileManager::move(at("top/y"), at("top/y2")));
    // x is taken out of the state only and stays on disk, so the held rows still contain it and
    // the model has to drop it when they arrive.
    state = removed(state, { fs->at(at("top/x")) });
    model.apply(*state);
    // The changes have to be replayed on the held rows in this order: y becomes y2 by its path
    // below top, and only then does top become Top. The other way round, top/y would match no row.
    state = reduce(state, ItemsMoved { PathMap { { fs->at(at("top/y")), fs->at(at("top/y2")) } } });
    model.apply(*state);
    state = reduce(state, ItemsRenamed { PathMap { { fs->at(at("top")), fs->at(at("Top")) } } });
    model.apply(*state);
    ASSERT_TRUE(FileManager::move(at("top"), at("Top")));
    release->count_down();
    // The four rows read less x make 3.
    ASSERT_TRUE(waitUntil([&] { return model.rowCount(top) == 3; })) << sortedNamesOf(model, top);
    QThreadPool::globalInstance()->waitForDone();
    test::drainMainThread();
    EXPECT_EQ(sortedNamesOf(model, top), "dangling sub y2");
    for (int r = 0; r < model.rowCount(top); ++r) {
        const auto item = model.itemAt(model.index(r, 0, top));
        EXPECT_EQ(item->source()->url().path(), at("Top/" + item->nameBytes()));
    }
    // Both moves were made on disk as well, so reading the old bytes through the row's path shows
    // that it leads to the moved file.
    EXPECT_EQ(readAll(model.itemAt(child(model, top, "y2"))->source()->url().path()), "yyy");
    EXPECT_EQ(ModelTesterLog::take(), std::vector<std::string>());
}

} // namespace
} // namespace quorvel
