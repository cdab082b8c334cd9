// The List Window's own commands on real files in a temporary folder, with the real open panel
// and alerts offscreen and a Rename sheet of the test's own.
#include "list_window/ListCommands.h"

#include "app/ApplicationEvents.h"
#include "app/WindowController.h"
#include "app/WindowOpeners.h"
#include "renaming/BasicRenamingStrategy.h"
#include "dispatch/Dispatch.h"
#include "list_window/ListWindowState.h"
#include "platform/FileManager.h"
#include "store/Store.h"
#include "store/StoreSubscriber.h"
#include "utilities/FileSystem.h"
#include "utilities/FileSystems.h"

#include "platform/ui/PanelDriver.h"
#include "platform/ui/SheetDialog.h"
#include "support/ForwardingFileSystem.h"
#include "support/GlobalDelegate.h"
#include "support/LogCapture.h"
#include "support/MacContainers.h"
#include "support/MappedRenamingStrategy.h"
#include "support/Mounts.h"
#include "support/TrashHome.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QThreadPool>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// ---- Helpers -------------------------------------------------------------------------------------

/// The default file system, with chosen paths whose moves or Finder writes fail, and a note of
/// whether any of those ran on the GUI thread. Any thread.
class FaultyFileSystem final : public test::ForwardingFileSystem {
public:
    // Compared byte for byte with the path an operation starts from. Fill it before a command
    // runs, because worker threads read it without a lock.
    std::set<QByteArray> failingWrites;
    // Mutable because the overridden operations are const, and atomic because pool threads may set
    // it while the test thread reads it. Once true it stays true, so one slip anywhere in a test
    // is enough to show.
    mutable std::atomic<bool> workedOnGuiThread { false };
    // Counts attempts, not successes: it goes up before the failure check, so a refused write is
    // included.
    mutable std::atomic<int> finderWrites { 0 };

    // A chosen path fails by its source, never by its destination, and the real move is then not
    // tried, so the file stays as it was. The error comes back as a Status.
    Status move(const Path& from, const Path& to) const override
    {
        // Noted before the failure check, so that a refused move on the GUI thread is caught as
        // well.
        note();
        if (failingWrites.contains(from.url().path()))
            return std::make_error_code(std::errc::io_error);
        return base().move(from, to);
    }
    // Fails by throwing, where move() returns its error, so the two kinds of failure reach a
    // command by different routes.
    void updateFinderAttributes(const Path& p, const AppleAttributeView& v) const override
    {
        note();
        ++finderWrites;
        if (failingWrites.contains(p.url().path()))
            throw std::system_error(std::make_error_code(std::errc::io_error), "the disk refused the write");
        base().updateFinderAttributes(p, v);
    }
    // Listing is passed on without a note, so workedOnGuiThread tells nothing about which thread
    // read a folder.
    std::optional<std::vector<PathPtr>> contentsOf(const Path& d) const override { return base().contentsOf(d); }

private:
    // Const like its callers, hence the mutable flag. It only ever sets the flag; a test that
    // wants a fresh answer needs a new file system object.
    void note() const
    {
        if (isMainThread())
            workedOnGuiThread = true;
    }
};

/// Counts the states a store shows its subscribers (the first is the state at subscription).
struct RefreshCounter final : StoreSubscriber {
    int refreshes = 0;
    void refresh(const StoreState&) override { ++refreshes; }
};

/// Stands in for the Rename dialog's sheet form: announces itself as the dialog does and waits for
/// the test to end it.
class FakeRenameSheet final : public WindowController {
public:
    QString className() const override { return QStringLiteral("RenameDialog"); }
    // No widget stands behind this controller, so nothing appears on screen and a test ends the
    // sheet only by calling `ended`.
    QWidget* window() const override { return nullptr; }

    // The arguments the opener was called with, kept so that a test can check what the command
    // handed over and to which window.
    std::vector<PathPtr> items;
    QWidget* parent = nullptr;
    // The command's own continuation. ListRenameTest::end() calls it with a return code and a
    // strategy, as a closing dialog would.
    WindowOpeners::RenameSheetEnded ended;
};

// A strategy with only the prefix set and the other fields at their defaults: prefixing("new-")
// turns "a.txt" into "new-a.txt".
RenamingStrategyPtr prefixing(const char* prefix)
{
    BasicRenamingStrategy::Fields fields;
    fields.prefix = QString::fromUtf8(prefix);
    return std::make_shared<BasicRenamingStrategy>(fields);
}

// The first visible message box among the top-level windows, or null. A box with a parent window
// is found too, since a dialog stays top-level. With two boxes up, which one comes back is not
// fixed, so tests expect a single alert.
QMessageBox* visibleAlert()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// Ending a box hides it, so each pass finds the next one and the loop stops when none is visible.
void closeAlerts()
{
    while (QMessageBox* box = visibleAlert())
        box->done(0);
}

/// Runs the pool and what it posts to the main thread until both are quiet.
void finishWork()
{
    // Work goes in hops: a pool job posts a result to the main thread, and handling it may start
    // another job. Each round follows one such hop, so a command needing a longer chain than three
    // would need more rounds here.
    for (int round = 0; round < 3; ++round) {
        // The pool comes first in a round, because a job's result is posted only once the job has
        // run.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Builds the 32 bytes of a FinderInfo: type in bytes 0 to 3, creator in 4 to 7, one flag in byte
// 8, zeros after it. Both arguments must hold at least four characters, since exactly four are
// read from each.
QByteArray finderInfo(const char* type, const char* creator)
{
    QByteArray bytes(32, '\0');
    bytes.replace(0, 4, QByteArray(type, 4));
    bytes.replace(4, 4, QByteArray(creator, 4));
    bytes[8] = char(0x01); // a Finder flag that must survive
    return bytes;
}

/// A List Window's store over real files, with the window its alerts and sheets go to.
class ListStore {
public:
    // The loaded event gives the store its window. Commands that open a sheet depend on it, and
    // the alerts are checked to be children of this same window.
    ListStore()
        : store(Store::create(std::make_shared<const ListWindowState>()))
    {
        window.show();
        store->fire(ListWindowLoadedEvent { &window });
    }

    /// The paths listed, then the given ones selected (all listed ones when none are given).
    void list(const std::vector<PathPtr>& paths, std::optional<std::vector<PathPtr>> selected = std::nullopt)
    {
        // Shared between the pool job and this thread, so the event outlives whichever finishes
        // first.
        auto event = std::make_shared<ItemsAddedEvent>();
        // Rows are built off the GUI thread, as the window builds them.
        QThreadPool::globalInstance()->start([event, paths] { *event = ItemsAddedEvent::built(paths); });
        // Waiting here also makes the job's write to the event visible to this thread, so it can
        // be read and moved from without a lock.
        QThreadPool::globalInstance()->waitForDone();
        store->fire(std::move(*event));
        // No argument and an empty one differ: leaving `selected` out selects every listed path,
        // while an empty vector selects none.
        select(selected.value_or(paths));
    }
    // Sends the paths alone. A test that plays a view with outdated rows fires the event itself
    // and adds the sequence number those rows came from.
    void select(std::vector<PathPtr> paths) { store->fire(ListWindowSelectionChangedEvent { std::move(paths) }); }

    // Held, so that a reduction on another thread meanwhile does not free what is being read.
    std::shared_ptr<const ListWindowState> state() const
    {
        // The cast is unchecked. It holds because the constructor creates the store with a
        // ListWindowState.
        return std::static_pointer_cast<const ListWindowState>(store->state());
    }
    // The path each row's item has now, as raw bytes in row order. Comparing the whole vector
    // therefore checks the order and the number of rows as well as their paths.
    std::vector<QByteArray> rows() const
    {
        std::vector<QByteArray> paths;
        const auto held = state();
        for (const auto& row : held->rows())
            paths.push_back(row.item->source()->url().path());
        return paths;
    }

    // Declared before the store, so it is destroyed after this object has let go of the store,
    // which was given a pointer to it.
    QWidget window;
    std::shared_ptr<Store> store;
};

// With `fs`, every path is bound to that file system, which is how a FaultyFileSystem gets to see
// the work of a command. Without it, they are plain local paths.
std::vector<PathPtr> pathsAt(const std::vector<QByteArray>& raw, const std::shared_ptr<const FileSystem>& fs = nullptr)
{
    std::vector<PathPtr> paths;
    for (const auto& p : raw)
        paths.push_back(fs ? Path::make(fs, FileUrl::fromPath(p)) : Path::fromLocalPath(p));
    return paths;
}

class ListCommandsTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        globalDelegate();
    }
    // The order matters. Pending work may still raise an alert, so it is finished before alerts
    // are closed. The openers are cleared next, because ListRenameTest installs one that captures
    // the fixture, which is about to be destroyed.
    void TearDown() override
    {
        finishWork();
        closeAlerts();
        WindowOpeners::shared() = {};
        PanelTest::TearDown();
    }

    // Turns names relative to the test's folder into Path objects, bound to `fs` when one is
    // given.
    std::vector<PathPtr> paths(
        std::initializer_list<const char*> relative, const std::shared_ptr<const FileSystem>& fs = nullptr) const
    {
        std::vector<QByteArray> raw;
        for (const char* r : relative)
            raw.push_back(at(r));
        return pathsAt(raw, fs);
    }
    // The same names as raw absolute paths, in the form ListStore::rows() returns, for use as
    // expected values.
    std::vector<QByteArray> ats(std::initializer_list<const char*> relative) const
    {
        std::vector<QByteArray> raw;
        for (const char* r : relative)
            raw.push_back(at(r));
        return raw;
    }
};

} // namespace

// ---- Names ---------------------------------------------------------------------------------------

TEST(CaseChangedName, TheBaseNameChangesCaseAndTheExtensionIsKept)
{
    struct Case {
        QByteArray name;
        CaseFormat format;
        QByteArray expected;
    };
    // Only the last dot starts an extension, so "archive.tar.gz" keeps "gz" and changes "tar". A
    // dot at the very start or the very end starts none: ".profile" changes whole and "notes."
    // keeps its dot. A name without letters is a success that changes nothing.
    const Case cases[] = {
        { "photo.jpg", CaseFormat::upper, "PHOTO.jpg" },
        { "README", CaseFormat::lower, "readme" },
        { "my summer notes.txt", CaseFormat::title, "My Summer Notes.txt" },
        { "MY SUMMER NOTES.TXT", CaseFormat::title, "My Summer Notes.TXT" },
        { "archive.tar.gz", CaseFormat::upper, "ARCHIVE.TAR.gz" },
        { ".profile", CaseFormat::upper, ".PROFILE" },
        { "notes.", CaseFormat::upper, "NOTES." },
        { "Ärger.TXT", CaseFormat::lower, "ärger.TXT" },
        { "already.txt", CaseFormat::lower, "already.txt" },
        { "...", CaseFormat::upper, "..." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const RenameResult result = listCommands::caseChangedName(c.name, c.format);
        // An assertion, since the next line dereferences the name, which a failed result does not
        // have.
        ASSERT_TRUE(result) << result.reason.toStdString();
        EXPECT_EQ(*result.name, c.expected);
    }
}

TEST(CaseChangedName, ANameThatIsNotUtf8GivesAReasonAndNoName)
{
    // A lone 0xE9 byte is "é" in Latin-1 but not valid UTF-8 before a dot. Such names are legal on
    // disk, so the function has to answer with a reason and not with a damaged name.
    const RenameResult result = listCommands::caseChangedName(QByteArray("caf\xe9.txt"), CaseFormat::upper);
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.reason.isEmpty());
}

TEST(WithoutDescendants, ItemsInsideAnotherSelectedFolderAndRepeatsGo)
{
    struct Case {
        const char* what;
        std::vector<QByteArray> given;
        std::vector<QByteArray> kept;
    };
    // What is kept stays in the order given. Containment goes by whole path components, so "/t/Fx"
    // is not inside "/t/F", and "." components do not count, so "/t/./a" repeats "/t/a". In the
    // last row "/" is given twice and survives once.
    const Case cases[] = {
        { "folder and its child", { "/t/F/c", "/t/F", "/t/x" }, { "/t/F", "/t/x" } },
        { "deeper", { "/t/F", "/t/F/G/c" }, { "/t/F" } },
        { "a sibling sharing a prefix stays", { "/t/F", "/t/Fx" }, { "/t/F", "/t/Fx" } },
        { "repeats", { "/t/a", "/t/a", "/t/./a" }, { "/t/a" } },
        { "inside by a dotted path", { "/t/F/./c", "/t/F" }, { "/t/F" } },
        { "the root holds everything but itself", { "/t/a", "/", "/t", "/" }, { "/" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QByteArray> kept;
        for (const auto& p : listCommands::withoutDescendants(pathsAt(c.given)))
            kept.push_back(p->url().path());
        // Compared as ordered lists, so a result with the right items in another order fails.
        EXPECT_EQ(kept, c.kept);
    }
}

// ---- Change case ---------------------------------------------------------------------------------

TEST_F(ListCommandsTest, ChangeCaseRenamesOffTheGuiThreadAndTheRowsFollow)
{
    // `moved` lists just the items expected to change path; a selected item missing from it must
    // keep its row as it was.
    struct Case {
        const char* what;
        std::vector<const char*> files; // "/" at the end: a folder
        std::vector<const char*> selected;
        CaseFormat format;
        std::map<std::string, std::string> moved; // relative old → new
        std::vector<const char*> afterwards; // what exists then
    };
    // A child's path can change twice: "Folder/child.txt" becomes "FOLDER/CHILD.txt" through its
    // folder's rename and its own. In the last case "Inner" is not selected and keeps its name,
    // giving "DEEP/Inner/LEAF", and the child stands before its folder in the selection, so the
    // given order cannot simply be followed.
    const Case cases[] = {
        { "upper", { "photo.jpg" }, { "photo.jpg" }, CaseFormat::upper, { { "photo.jpg", "PHOTO.jpg" } },
            { "PHOTO.jpg" } },
        { "lower", { "README" }, { "README" }, CaseFormat::lower, { { "README", "readme" } }, { "readme" } },
        { "title", { "my summer notes.txt" }, { "my summer notes.txt" }, CaseFormat::title,
            { { "my summer notes.txt", "My Summer Notes.txt" } }, { "My Summer Notes.txt" } },
        { "unchanged name not moved", { "same.txt", "Other.txt" }, { "same.txt", "Other.txt" }, CaseFormat::lower,
            { { "Other.txt", "other.txt" } }, { "same.txt", "other.txt" } },
        { "folder and its selected child", { "Folder/", "Folder/child.txt" }, { "Folder", "Folder/child.txt" },
            CaseFormat::upper, { { "Folder", "FOLDER" }, { "Folder/child.txt", "FOLDER/CHILD.txt" } },
            { "FOLDER", "FOLDER/CHILD.txt" } },
        { "child listed first", { "deep/", "deep/Inner/", "deep/Inner/leaf" }, { "deep/Inner/leaf", "deep" },
            CaseFormat::upper, { { "deep", "DEEP" }, { "deep/Inner/leaf", "DEEP/Inner/LEAF" } },
            { "DEEP/Inner/LEAF" } },
    };
    // No path is set to fail. It is here for its note of the thread, and all cases share it, so
    // the check after the loop covers every rename.
    auto fs = std::make_shared<FaultyFileSystem>();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder of its own for each case, so that one case's results cannot collide with the
        // next one's files.
        const QByteArray dir = "case-" + QByteArray::number(++n) + "/";
        makeFolder(dir);
        for (const char* f : c.files) {
            const QByteArray name = dir + f;
            // Both branches are cast to void to give the conditional one type; the helpers'
            // results are not needed here. The slash that marks a folder is cut off before it is
            // made.
            name.endsWith('/') ? (void)makeFolder(name.chopped(1)) : (void)makeFile(name, "data");
        }
        std::vector<QByteArray> selected;
        for (const char* s : c.selected)
            selected.push_back(at(dir + s));
        ListStore list;
        list.list(pathsAt(selected, fs));

        list.store->perform(ChangeCaseFormat { c.format });
        finishWork();

        std::vector<QByteArray> expectedRows;
        // Each selected path is cut down to the name used in the case table. With "Other.txt"
        // mapped to "other.txt" and "same.txt" not in the map, the expected rows are "same.txt"
        // followed by "other.txt".
        for (const auto& s : selected) {
            const std::string relative = s.mid(at(dir).size()).toStdString();
            const auto m = c.moved.find(relative);
            expectedRows.push_back(m == c.moved.end() ? s : at(dir + QByteArray::fromStdString(m->second)));
        }
        EXPECT_EQ(list.rows(), expectedRows) << "each row shows its item's new path";
        for (const char* a : c.afterwards)
            EXPECT_TRUE(existsNoFollow(at(dir + a))) << a;
        EXPECT_EQ(visibleAlert(), nullptr);
    }
    EXPECT_FALSE(fs->workedOnGuiThread);
}

TEST_F(ListCommandsTest, ChangeCaseNeverReplacesAnItemAndTellsEachFailure)
{
    // "a.txt" in upper case is "A.txt", since the extension is kept, and that name is taken. This
    // needs a folder where case tells names apart; the contents show later which file is which.
    makeFile("a.txt", "lower");
    makeFile("A.txt", "upper");
    makeFile("stuck.txt", "stuck");
    makeFile("fine.txt", "fine");
    auto fs = std::make_shared<FaultyFileSystem>();
    // The move of "stuck.txt" fails by its source path, a disk error as opposed to the name clash
    // of "a.txt".
    fs->failingWrites = { at("stuck.txt") };
    ListStore list;
    list.list(paths({ "a.txt", "stuck.txt", "fine.txt" }, fs));
    // Started after the list is filled, so it holds the command's own messages.
    LogCapture log;

    list.store->perform(ChangeCaseFormat { CaseFormat::upper });
    finishWork();

    EXPECT_EQ(readAll(at("A.txt")), "upper") << "the item already named so is never replaced";
    EXPECT_EQ(readAll(at("a.txt")), "lower");
    EXPECT_EQ(readAll(at("stuck.txt")), "stuck");
    // One item's failure does not stop the rest: "fine.txt" comes last in the selection and is
    // renamed all the same.
    EXPECT_EQ(list.rows(), ats({ "a.txt", "stuck.txt", "FINE.txt" }));
    // Matched only up to "error=", so the wording of the system's error text is left open.
    EXPECT_TRUE(log.contains(
        "[warning] failed to change item name: " + at("stuck.txt").toStdString() + " -> STUCK.txt. error="));
    EXPECT_TRUE(log.contains("[warning] failed to change item name: " + at("a.txt").toStdString() + " -> A.txt"));
    // Both failures have to be in the alert found here, and the item that succeeded must not be
    // named in it.
    QMessageBox* alert = visibleAlert();
    ASSERT_TRUE(alert) << "the failures are told";
    EXPECT_EQ(alert->parentWidget(), &list.window);
    EXPECT_TRUE(alert->informativeText().contains("\"a.txt\"")) << alert->informativeText().toStdString();
    EXPECT_TRUE(alert->informativeText().contains("\"stuck.txt\"")) << alert->informativeText().toStdString();
    EXPECT_FALSE(alert->informativeText().contains("fine.txt"));
}

// FAT finds a name whatever its case, so "PHOTO.jpg" seems to exist already while the file is
// still called "photo.jpg". A plain check that the new name is free would refuse the rename.
TEST_F(ListCommandsTest, ChangeCaseOnAFoldingVolumeGoesThroughATemporaryName)
{
    FuseFatMount fat(at("fat.img"), makeFolder("fat"));
    // Mounting depends on the machine, so the test is skipped with the reason and does not fail.
    if (!fat.mounted())
        GTEST_SKIP() << "no FAT volume here: " << fat.problem();
    makeFile("fat/photo.jpg", "picture");
    ListStore list;
    list.list(paths({ "fat/photo.jpg" }));

    list.store->perform(ChangeCaseFormat { CaseFormat::upper });
    finishWork();

    EXPECT_EQ(list.rows(), ats({ "fat/PHOTO.jpg" }));
    // The folder is listed because asking whether a path exists would succeed for either spelling
    // here. The exact list also shows that no temporary name is left behind.
    auto names = FileManager::list(at("fat"));
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, QList<QByteArray> { "PHOTO.jpg" });
    EXPECT_EQ(readAll(at("fat/PHOTO.jpg")), "picture");
}

// ---- Remove --------------------------------------------------------------------------------------

TEST_F(ListCommandsTest, RemovingWithoutTheTrashDropsTheSelectedRowsAndTouchesNoFile)
{
    makeFile("a");
    makeFile("b");
    makeFile("c");
    ListStore list;
    // The selection is in another order than the rows, so removal has to go by path and not by
    // position.
    list.list(paths({ "a", "b", "c" }), paths({ "c", "a" }));
    // False leaves the Trash out. The rows are checked straight after, without finishWork(), so
    // this form must take effect before perform() returns.
    list.store->perform(RemoveSelectedItems { false });
    EXPECT_EQ(list.rows(), ats({ "b" }));
    for (const char* name : { "a", "b", "c" })
        EXPECT_TRUE(existsNoFollow(at(name)));
}

// The view reported its selection from rows not yet repainted after a rename: Remove still finds
// the row, and a case change acts on the item where it is now.
TEST_F(ListCommandsTest, ASelectionReportedBeforeTheRepaintActsOnTheItemsWhereTheyAreNow)
{
    makeFile("a.txt", "mine");
    makeFile("b.txt");
    ListStore list;
    list.list(paths({ "a.txt", "b.txt" }), paths({}));
    // The sequence number of the state whose rows the view is taken to be showing still; the
    // outdated selections below carry it.
    const auto shown = list.state()->change().sequence;
    ASSERT_TRUE(FileManager::move(at("a.txt"), at("renamed.txt")));
    // The list is told of the move, as the rename above happened on disk only. From here "a.txt"
    // in older rows means "renamed.txt".
    list.store->fire(ItemsMoved { PathMap { { paths({ "a.txt" })[0], paths({ "renamed.txt" })[0] } } });
    makeFile("a.txt", "a newcomer at the old name");
    // Old path with old sequence number: the store can tell that this "a.txt" was read before the
    // move and follow it to "renamed.txt". Without the number it would mean the newcomer.
    list.store->fire(ListWindowSelectionChangedEvent { paths({ "a.txt" }), shown });

    list.store->perform(ChangeCaseFormat { CaseFormat::upper });
    finishWork();
    EXPECT_EQ(readAll(at("RENAMED.txt")), "mine");
    EXPECT_EQ(readAll(at("a.txt")), "a newcomer at the old name") << "an item nobody selected";

    // Reported from the same old rows again: it follows the rename and the case change.
    list.store->fire(ListWindowSelectionChangedEvent { paths({ "a.txt" }), shown });
    // The path now has two moves to follow, "a.txt" to "renamed.txt" to "RENAMED.txt", before its
    // row can be found and dropped.
    list.store->perform(RemoveSelectedItems { false });
    EXPECT_EQ(list.rows(), ats({ "b.txt" }));
}

namespace {

// The fixture for tests that use the Trash. Files are made in the trash home, so names are
// resolved with item() here and not with at().
class ListTrashTest : public TrashHome {
protected:
    void SetUp() override
    {
        TrashHome::SetUp();
        globalDelegate();
        // trasher() hands out the function itself for replacing, shared by all tests, so the
        // present one is kept to be put back.
        m_trasher = listCommands::trasher();
    }
    // Work is finished before the function is put back, so that no pool job is calling a test's
    // replacement while it is being overwritten.
    void TearDown() override
    {
        finishWork();
        closeAlerts();
        listCommands::trasher() = m_trasher;
        TrashHome::TearDown();
    }
    // Also serves as the real Trash behind the replacement in the test of the Stop button.
    listCommands::Trasher m_trasher;
    std::vector<PathPtr> paths(std::initializer_list<const char*> names) const
    {
        std::vector<QByteArray> raw;
        for (const char* n : names)
            raw.push_back(item(n));
        return pathsAt(raw);
    }
};

} // namespace

TEST_F(ListTrashTest, OnlyTheRowsOfItemsTheTrashTookGoAndTheRestAreTold)
{
    makeFile("gone.txt");
    makeFile("vanished.txt");
    makeFile("listed.txt");
    ListStore list;
    list.list(paths({ "gone.txt", "vanished.txt", "listed.txt" }), paths({ "gone.txt", "vanished.txt" }));
    // Gone from disk behind the list's back: the Trash cannot take it.
    ASSERT_TRUE(FileManager::remove(item("vanished.txt")));
    LogCapture log;

    list.store->perform(RemoveSelectedItems { true });
    // The alert is the sign that the command is done. The rows and the log are checked right after
    // it, so both must be up to date by the time it shows.
    ASSERT_TRUE(waitUntil([&] { return visibleAlert() != nullptr; }));

    // One item's failure does not hold back the other: the selection is not all or nothing.
    EXPECT_EQ(trashedNames(), QList<QByteArray> { "gone.txt" });
    EXPECT_EQ(list.rows(), (std::vector<QByteArray> { item("vanished.txt"), item("listed.txt") }))
        << "the item that did not go stays listed";
    QMessageBox* alert = visibleAlert();
    EXPECT_EQ(alert->parentWidget(), &list.window);
    EXPECT_TRUE(alert->text().contains("vanished.txt")) << alert->text().toStdString();
    EXPECT_TRUE(
        log.contains("[error] failed to recycle items. item=" + item("vanished.txt").toStdString() + " error="));
    EXPECT_TRUE(log.contains("[debug] recycled items successfully. items=[" + item("gone.txt").toStdString() + "]"));
}

TEST_F(ListTrashTest, AnItemOnAVolumeWithoutATrashStaysListedAndIsTold)
{
    ASSERT_TRUE(FileManager::createFolders(item("volume")));
    // A separate file system of its own, declared before the list so that it is unmounted only
    // after the list is gone.
    ScopedMount tmpfs(item("volume"), "tmpfs");
    if (!tmpfs.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs (needs root): " << tmpfs.problem();
    makeFile("volume/kept.txt");
    ListStore list;
    list.list(paths({ "volume/kept.txt" }));

    list.store->perform(RemoveSelectedItems { true });
    ASSERT_TRUE(waitUntil([&] { return visibleAlert() != nullptr; }));

    EXPECT_TRUE(existsNoFollow(item("volume/kept.txt")));
    EXPECT_EQ(list.rows(), (std::vector<QByteArray> { item("volume/kept.txt") }));
    EXPECT_TRUE(visibleAlert()->text().contains("kept.txt"));
    // Closed while the mount and the window still exist; both go at the end of this scope, before
    // TearDown runs.
    closeAlerts();
}

TEST_F(ListTrashTest, ItemsInsideASelectedFolderGoWithItAndNotOnTheirOwn)
{
    ASSERT_TRUE(FileManager::createFolders(item("Folder/Inner")));
    makeFile("Folder/Inner/child.txt");
    makeFile("other.txt");
    makeFile("stays.txt");
    ListStore list;
    // The child is listed and selected before its folder, so it would be trashed on its own if the
    // selection were worked through as given.
    list.list(paths({ "Folder/Inner/child.txt", "Folder", "stays.txt", "other.txt" }),
        paths({ "Folder/Inner/child.txt", "Folder", "other.txt" }));

    list.store->perform(RemoveSelectedItems { true });
    finishWork();

    auto names = trashedNames();
    // Sorted, because the order in which the Trash lists its names is no part of what is tested.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray> { "Folder", "other.txt" })) << "the child went inside its folder";
    // The Trash keeps items under "files", so the child is found there at its old place inside the
    // folder.
    EXPECT_TRUE(existsNoFollow(trashFolder() + "/files/Folder/Inner/child.txt"));
    EXPECT_EQ(list.rows(), (std::vector<QByteArray> { item("stays.txt") }));
    EXPECT_EQ(visibleAlert(), nullptr) << "nothing failed";
}

// Rows nobody selected name what went with the selection: an item inside a trashed folder, and
// the "._name" the Trash took along with its item. A "._name" left where it was stays listed.
TEST_F(ListTrashTest, RowsOfWhatWentAlongWithTheSelectionGoToo)
{
    ASSERT_TRUE(FileManager::createFolders(item("Folder")));
    makeFile("Folder/child.txt");
    makeFile("a.txt");
    // A real AppleDouble container, which the Trash recognises as belonging to "a.txt". The file
    // beside "b.txt" has the right name and the wrong content, so the name alone must not decide.
    makeFile("._a.txt", mac::plainAppleDouble(QByteArray(32, '\0'), "fork"));
    makeFile("b.txt");
    makeFile("._b.txt", "not AppleDouble: the Trash leaves it");
    makeFile("stays.txt");
    ListStore list;
    list.list(paths({ "Folder", "Folder/child.txt", "a.txt", "._a.txt", "b.txt", "._b.txt", "stays.txt" }),
        paths({ "Folder", "a.txt", "b.txt" }));

    list.store->perform(RemoveSelectedItems { true });
    finishWork();

    EXPECT_FALSE(existsNoFollow(item("._a.txt"))) << "went with its item";
    EXPECT_TRUE(existsNoFollow(item("._b.txt")));
    // Four of the seven rows that go or stay were never selected, so rows are judged by what
    // happened on disk and not by the selection alone.
    EXPECT_EQ(list.rows(), (std::vector<QByteArray> { item("._b.txt"), item("stays.txt") }));
}

TEST_F(ListTrashTest, TheSheetCountsTheItemsAndStopEndsBeforeTheNextOne)
{
    for (const char* name : { "a.txt", "b.txt", "c.txt" })
        makeFile(name);
    makeFile("._b.txt", mac::plainAppleDouble(QByteArray(32, '\0'), "fork"));
    ListStore list;
    // All four rows are selected. The "._b.txt" stands before its item, yet it is expected to go
    // along with "b.txt" and to take no call of its own.
    list.list(paths({ "a.txt", "._b.txt", "b.txt", "c.txt" }));
    // The Trash waits before its second item until the person has pressed Stop.
    std::atomic<bool> released { false };
    // Numbers the calls from 1, so that the replacement can hold back the second one, and shows at
    // the end how many were made.
    std::atomic<int> calls { 0 };
    // Also when an assertion ends the test early: the Trash's thread uses this test's variables.
    struct Release {
        // A reference to the test's own flag. This object is declared after both variables and so
        // is destroyed first, while the Trash's thread may still be using them.
        std::atomic<bool>& flag;
        ~Release()
        {
            // The flag has to be set before the wait: the held thread loops until it is true, and
            // waiting first would never end.
            flag = true;
            QThreadPool::globalInstance()->waitForDone();
        }
    } release { released };
    // `real` is a copy of the saved function. Calling trasher() from in here would call this
    // replacement again without end.
    listCommands::trasher() = [&, real = m_trasher](const std::vector<QByteArray>& items) {
        if (++calls == 2) {
            while (!released)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return real(items);
    };

    list.store->perform(RemoveSelectedItems { true });
    // A QPointer turns null when the sheet is deleted, so the check at the end can look at it
    // whether the sheet was deleted or only hidden.
    QPointer<SheetDialog> sheet;
    ASSERT_TRUE(waitUntil([&] {
        sheet = list.window.findChild<SheetDialog*>();
        return sheet && sheet->isVisible();
    }));
    auto* count = sheet->findChild<QLabel*>(QStringLiteral("trashCount"));
    ASSERT_TRUE(count);
    // With the second call held, one item is done. The total is four because the "._b.txt" counts
    // as an item of the selection even though it gets no call.
    EXPECT_TRUE(waitUntil([&] { return count->text() == "1 of 4"; })) << count->text().toStdString();
    QPushButton* stop = nullptr;
    for (auto* button : sheet->findChildren<QPushButton*>())
        if (button->text() == "Stop")
            stop = button;
    ASSERT_TRUE(stop);
    // Stop is pressed while the second item is still held, and only then is it let go. The other
    // way round the third item might start before the Stop is seen.
    stop->click();
    released = true;
    finishWork();

    EXPECT_TRUE(waitUntil([&] { return sheet.isNull() || !sheet->isVisible(); })) << "the sheet ends with the Trash";
    // The first call took "a.txt" and the held one "b.txt". A Stop lets the item in hand finish
    // and keeps "c.txt" from being started.
    EXPECT_EQ(calls.load(), 2) << "nothing after the item the Trash was taking";
    auto names = trashedNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray> { "._b.txt", "a.txt", "b.txt" })) << "the \"._name\" went with its item";
    EXPECT_EQ(list.rows(), (std::vector<QByteArray> { item("c.txt") })) << "the rows of what went, and only those";
    EXPECT_TRUE(existsNoFollow(item("c.txt")));
    EXPECT_EQ(visibleAlert(), nullptr) << "a Stop is no failure";
}

// ---- Rename --------------------------------------------------------------------------------------

namespace {

// Puts a recording sheet in place of the real Rename dialog. The opener keeps what it was given
// and registers the sheet as an open window; a test then calls end() to finish it. The base class
// clears the opener again.
class ListRenameTest : public ListCommandsTest {
protected:
    void SetUp() override
    {
        ListCommandsTest::SetUp();
        WindowOpeners::shared().renameSheet
            = [this](const std::vector<PathPtr>& items, QWidget* parent, WindowOpeners::RenameSheetEnded ended) {
                  auto sheet = std::make_shared<FakeRenameSheet>();
                  sheet->items = items;
                  sheet->parent = parent;
                  sheet->ended = std::move(ended);
                  // Registers the sheet in the application's global state, where isOpen() looks
                  // for it and which keeps it alive once this function returns.
                  globalDelegate().store()->fire(ApplicationEvents::windowOpened(sheet));
                  m_sheet = sheet;
              };
    }
    static bool isOpen(const std::shared_ptr<WindowController>& controller)
    {
        return stateAs<AppDelegate::GlobalState>(*globalDelegate().store()->state()).activeWindows.contains(controller);
    }
    // Ends the sheet as the dialog would, 1 for accepted and 0 for cancelled, and waits for the
    // renaming that follows.
    void end(int returnCode, RenamingStrategyPtr strategy)
    {
        // Held for the whole call. The callback may take the sheet off the list of open windows,
        // and without this reference the sheet could be destroyed with its own `ended` still
        // running.
        auto s = m_sheet.lock();
        ASSERT_TRUE(s);
        s->ended(s, returnCode, std::move(strategy));
        finishWork();
    }
    // Weak, so that the fixture does not keep the sheet alive. It stays empty when no sheet was
    // opened, which one test checks.
    std::weak_ptr<FakeRenameSheet> m_sheet;
};

} // namespace

TEST_F(ListRenameTest, TheSheetRenamesTheItemsItWasOpenedWithWhateverIsSelectedAtTheEnd)
{
    makeFile("a.txt");
    makeFile("b.txt");
    makeFile("c.txt");
    ListStore list;
    list.list(paths({ "a.txt", "b.txt", "c.txt" }), paths({ "a.txt", "c.txt" }));
    list.store->perform(RenameItems {});
    auto sheet = m_sheet.lock();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->parent, &list.window);
    EXPECT_EQ(describe(sheet->items), describe(paths({ "a.txt", "c.txt" })));
    ASSERT_TRUE(isOpen(sheet));

    // The selection changes while the sheet is open. The renaming must go by the items given at
    // the start, or "b.txt" would be renamed in place of "a.txt" and "c.txt".
    list.select(paths({ "b.txt" }));
    end(1, prefixing("new-"));

    EXPECT_FALSE(isOpen(sheet));
    EXPECT_EQ(list.rows(), ats({ "new-a.txt", "b.txt", "new-c.txt" }));
    EXPECT_TRUE(existsNoFollow(at("b.txt"))) << "selected only after the sheet opened";
}

TEST_F(ListRenameTest, AFolderAndItsSelectedChildBothEndUpWhereTheyAre)
{
    makeFolder("Folder");
    makeFile("Folder/child.txt");
    ListStore list;
    list.list(paths({ "Folder", "Folder/child.txt" }));
    list.store->perform(RenameItems {});
    // The child's old path is gone once its folder is "new-Folder", so its row has to take in both
    // renames and not just its own.
    end(1, prefixing("new-"));
    EXPECT_TRUE(existsNoFollow(at("new-Folder/new-child.txt")));
    EXPECT_EQ(list.rows(), ats({ "new-Folder", "new-Folder/new-child.txt" }));
}

// Each row must hold the bytes that started at its old path, whatever the batch did to folders.
TEST_F(ListRenameTest, EveryRowHoldsTheItemItShowedBeforeTheBatch)
{
    // `selected` is a count from the front of `rows`, so unselected rows must be put last and the
    // count must not exceed their number.
    struct Case {
        const char* what;
        std::vector<const char*> folders;
        std::vector<const char*> files; // each holds its own path as it was
        std::vector<const char*> rows; // listed, the first `selected` of them selected
        std::size_t selected;
    };
    // Unselected rows move as well. With "F" and "F/c" selected, "F/c" becomes "xF/xc" while "F/d"
    // becomes "xF/d", through its folder only.
    const Case cases[] = {
        // a → xa, xa → xxa, a/y → xa/xy: the old xa's own xy is xxa/xy now.
        { "a chain with a child", { "a", "xa" }, { "a/y", "xa/xy" }, { "a", "xa", "a/y", "xa/xy" }, 3 },
        { "a folder with a child renamed too, and one not", { "F" }, { "F/c", "F/d" }, { "F", "F/c", "F/d" }, 2 },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray dir = "rows-" + QByteArray::number(++n) + "/";
        for (const char* f : c.folders)
            makeFolder(dir + f);
        // Each file holds its own relative path as its content, which identifies it wherever the
        // batch takes it.
        for (const char* f : c.files)
            makeFile(dir + f, f);
        std::vector<QByteArray> rows;
        for (const char* r : c.rows)
            rows.push_back(at(dir + r));
        const auto listed = pathsAt(rows);
        ListStore list;
        list.list(listed, std::vector<PathPtr>(listed.begin(), listed.begin() + std::ptrdiff_t(c.selected)));
        list.store->perform(RenameItems {});
        end(1, prefixing("x"));

        EXPECT_EQ(visibleAlert(), nullptr);
        const auto now = list.rows();
        // An assertion, since the loop below indexes both lists with one counter.
        ASSERT_EQ(now.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(c.rows[i]);
            EXPECT_NE(now[i], rows[i]) << "the row follows its item";
            // Through the string_view the texts are compared; two plain char pointers would be
            // compared by address. Folders have no content to identify them, so for those it is
            // only checked that a folder is there.
            if (std::find(c.files.begin(), c.files.end(), std::string_view(c.rows[i])) != c.files.end())
                EXPECT_EQ(readAll(now[i]).toStdString(), c.rows[i]) << now[i].toStdString();
            else
                EXPECT_TRUE(FileManager::isFolder(now[i])) << now[i].toStdString();
        }
    }
}

// An item's "._name" goes with the item: its row follows, selected too or not, and nothing fails.
TEST_F(ListRenameTest, TheRowOfAnItemsAppleDoubleFileFollowsTheItem)
{
    struct Case {
        const char* what;
        std::function<void(ListStore&)> rename;
        // Where the item that started as "x.jpg" ends up, not what is found at "x.jpg" afterwards.
        // In the swap this is "y.jpg".
        const char* x; // what x.jpg and y.jpg are called after
        const char* y;
    };
    const Case cases[] = {
        { "Rename Items",
            [this](ListStore& list) {
                list.store->perform(RenameItems {});
                end(1, prefixing("new-"));
            },
            "new-x.jpg", "new-y.jpg" },
        // Each "._name" is still there after the swap, holding the other item's metadata.
        { "a swap through Rename Items",
            [this](ListStore& list) {
                list.store->perform(RenameItems {});
                // Each new name is the other item's old one, so neither file can be moved straight
                // to its place while the other is still there.
                end(1, test::MappedRenamingStrategy::make({ { "x.jpg", "y.jpg" }, { "y.jpg", "x.jpg" } }));
            },
            "y.jpg", "x.jpg" },
        { "Make Upper Case",
            [](ListStore& list) {
                list.store->perform(ChangeCaseFormat { CaseFormat::upper });
                finishWork();
            },
            "X.jpg", "Y.jpg" },
    };
    // A valid container without any metadata. The letter added to it for each file tells the two
    // companions apart when the contents are compared.
    const QByteArray appleDouble = test::mac::plainAppleDouble(QByteArray(32, '\0'), {});
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray dir = "companion-" + QByteArray::number(++n) + "/";
        makeFile(dir + "x.jpg", "x");
        makeFile(dir + "._x.jpg", appleDouble + "x");
        makeFile(dir + "y.jpg", "y");
        makeFile(dir + "._y.jpg", appleDouble + "y");
        const auto rows = pathsAt({ at(dir + "x.jpg"), at(dir + "._x.jpg"), at(dir + "y.jpg"), at(dir + "._y.jpg") });
        ListStore list;
        // ._y.jpg is listed but not selected.
        list.list(rows, std::vector<PathPtr> { rows[0], rows[1], rows[2] });
        c.rename(list);

        EXPECT_EQ(visibleAlert(), nullptr) << "both were renamed right";
        // Closed here too, so that an alert from one failing case is not counted against the next.
        closeAlerts();
        const QByteArray x = at(dir + c.x), y = at(dir + c.y);
        const QByteArray xSide = at(dir + "._" + c.x), ySide = at(dir + "._" + c.y);
        // The rows keep their order and take new paths. After the swap they read "y.jpg",
        // "._y.jpg", "x.jpg", "._x.jpg", each still standing for the item it showed before.
        EXPECT_EQ(list.rows(), (std::vector<QByteArray> { x, xSide, y, ySide }));
        EXPECT_EQ(readAll(x), "x");
        EXPECT_EQ(readAll(xSide), appleDouble + "x");
        EXPECT_EQ(readAll(ySide), appleDouble + "y");
    }
}

TEST_F(ListRenameTest, CancelledOrWithoutAStrategyRenamesNothingButLetsTheDialogGo)
{
    struct Case {
        const char* what;
        int returnCode;
        RenamingStrategyPtr strategy;
    };
    // Each case lacks one of the two things a rename needs: the first has a strategy but return
    // code 0, the second has return code 1 but no strategy.
    const Case cases[] = { { "cancelled", 0, prefixing("new-") }, { "no strategy", 1, nullptr } };
    makeFile("a.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ListStore list;
        list.list(paths({ "a.txt" }));
        list.store->perform(RenameItems {});
        auto sheet = m_sheet.lock();
        ASSERT_TRUE(sheet);
        end(c.returnCode, c.strategy);
        // Even without a rename the sheet must leave the list of open windows, or it would stay
        // registered there after it has ended.
        EXPECT_FALSE(isOpen(sheet));
        EXPECT_EQ(list.rows(), ats({ "a.txt" }));
        EXPECT_FALSE(existsNoFollow(at("new-a.txt")));
    }
}

TEST_F(ListRenameTest, AFailedItemKeepsItsRowAndIsToldInTheWindow)
{
    makeFile("a.txt");
    makeFile("b.txt", "mine");
    // Takes the name "b.txt" would get. The distinct contents show that neither file replaced the
    // other.
    makeFile("new-b.txt", "already here");
    makeFile("c.txt");
    ListStore list;
    list.list(paths({ "a.txt", "b.txt", "c.txt" }));
    list.store->perform(RenameItems {});
    end(1, prefixing("new-"));

    // The batch goes on past the failure: "c.txt" comes after "b.txt" and still gets its new name.
    EXPECT_EQ(list.rows(), ats({ "new-a.txt", "b.txt", "new-c.txt" }));
    EXPECT_EQ(readAll(at("new-b.txt")), "already here");
    EXPECT_EQ(readAll(at("b.txt")), "mine");
    QMessageBox* alert = visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->parentWidget(), &list.window);
    EXPECT_TRUE(alert->informativeText().contains("b.txt")) << alert->informativeText().toStdString();
}

TEST_F(ListRenameTest, NoSheetWithoutAWindow)
{
    makeFile("a.txt");
    // A bare store in place of ListStore, whose constructor would fire the loaded event and so
    // supply a window.
    auto store = Store::create(std::make_shared<const ListWindowState>());
    store->fire(ListWindowSelectionChangedEvent { paths({ "a.txt" }) });
    store->perform(RenameItems {});
    finishWork();
    // The opener is installed but was not called, so the weak pointer was never set.
    EXPECT_FALSE(m_sheet.lock());
}

// ---- Clear codes ---------------------------------------------------------------------------------

TEST_F(ListCommandsTest, ClearingACodeSavesEachFileLeavesFoldersAloneAndRepaintsOnce)
{
    REQUIRE_USER_XATTRS();
    struct Case {
        const char* what;
        std::function<void(const std::shared_ptr<Store>&)> perform;
        QByteArray expected; // the first eight FinderInfo bytes afterwards
    };
    // Clearing one code writes four zero bytes over it and leaves the other. The length 8 is given
    // because the literals contain zero bytes, at which a QByteArray built from the bare pointer
    // would stop.
    const Case cases[] = {
        { "type", [](const std::shared_ptr<Store>& s) { s->perform(ClearTypeCommand {}); },
            QByteArray("\0\0\0\0ttxt", 8) },
        { "creator", [](const std::shared_ptr<Store>& s) { s->perform(ClearCreatorCommand {}); },
            QByteArray("TEXT\0\0\0\0", 8) },
    };
    const char* key = "user.com.apple.FinderInfo";
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray dir = "codes-" + QByteArray::number(++n);
        const QByteArray one = makeFile(dir + "/one.txt");
        const QByteArray folder = makeFolder(dir + "/Folder");
        const QByteArray two = makeFile(dir + "/two.txt");
        // The folder gets the same codes as the files, so that a change to it would be seen.
        for (const auto& p : { one, folder, two })
            setXattr(p, key, finderInfo("TEXT", "ttxt"));
        auto fs = std::make_shared<FaultyFileSystem>();
        ListStore list;
        list.list(pathsAt({ one, folder, two }, fs));
        auto counter = std::make_shared<RefreshCounter>();
        list.store->subscribe(counter);
        finishWork();
        // Taken after the pending work is done, so that the state shown at subscription and the
        // refreshes of listing and selecting stay out of the count.
        const int before = counter->refreshes;

        c.perform(list.store);
        finishWork();

        for (const auto& p : { one, two }) {
            const auto info = xattr(p, key);
            ASSERT_TRUE(info) << p.toStdString();
            EXPECT_EQ(info->left(8), c.expected) << p.toStdString();
            EXPECT_EQ(info->at(8), char(0x01)) << "the rest of the FinderInfo stays";
        }
        EXPECT_EQ(xattr(folder, key), finderInfo("TEXT", "ttxt")) << "a folder is left alone";
        // One write for each file. As attempts are counted, this also shows that no write to the
        // folder was even tried.
        EXPECT_EQ(fs->finderWrites.load(), 2);
        EXPECT_FALSE(fs->workedOnGuiThread);
        // Two files were saved, yet the subscriber sees one new state: the repaint comes once for
        // the batch and not once for each file.
        EXPECT_EQ(counter->refreshes - before, 1) << "LoadedDataInvalidated, once";
        EXPECT_EQ(visibleAlert(), nullptr);
    }
}

TEST_F(ListCommandsTest, AFailedSaveIsLoggedAndToldAndTheOthersAreSaved)
{
    REQUIRE_USER_XATTRS();
    const char* key = "user.com.apple.FinderInfo";
    const QByteArray stuck = makeFile("stuck.txt");
    const QByteArray fine = makeFile("fine.txt");
    for (const auto& p : { stuck, fine })
        setXattr(p, key, finderInfo("TEXT", "ttxt"));
    auto fs = std::make_shared<FaultyFileSystem>();
    // The write to this file throws. It stands first in the list, so the other is saved only if
    // the command carries on after the exception.
    fs->failingWrites = { stuck };
    ListStore list;
    list.list(pathsAt({ stuck, fine }, fs));
    LogCapture log;

    list.store->perform(ClearCreatorCommand {});
    finishWork();

    EXPECT_EQ(xattr(fine, key)->mid(4, 4), QByteArray(4, '\0'));
    // All 32 bytes are compared, so a refused save must leave the attribute exactly as it was.
    EXPECT_EQ(xattr(stuck, key), finderInfo("TEXT", "ttxt"));
    EXPECT_TRUE(log.contains("[warning] failed to clear creator code for " + stuck.toStdString() + ". error="));
    QMessageBox* alert = visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->parentWidget(), &list.window);
    EXPECT_TRUE(alert->text().contains("stuck.txt")) << alert->text().toStdString();
}

// ---- Adding through the panel --------------------------------------------------------------------

TEST_F(ListCommandsTest, ItemsChosenInThePanelAreAddedInItsOrder)
{
    makeFile("first.txt");
    makeFolder("second");
    makeFile("third.txt");
    ListStore list;
    LogCapture log;
    list.store->perform(SelectItemsToAdd {});
    QFileDialog* panel = waitForPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->windowTitle(), "Add to List") << "the panel says what it is for";
    PanelDriver driver(panel);
    ASSERT_TRUE(driver.showFolder(root(), { "first.txt", "second", "third.txt" }));
    // Chosen in another order than the folder lists them, with "first.txt" left out, so rows in
    // the panel's listing order would fail the check.
    ASSERT_TRUE(driver.select({ "third.txt", "second" }));
    driver.clickOpen();

    // The rows arrive some time after the panel closes, so their number is waited for before their
    // paths are compared.
    ASSERT_TRUE(waitUntil([&] { return list.rows().size() == 2; }));
    EXPECT_EQ(list.rows(), ats({ "third.txt", "second" }));
    EXPECT_TRUE(log.contains("[debug] passing msg to event loop. message=[" + at("third.txt").toStdString() + ", "
        + at("second").toStdString() + "]"));
}

TEST_F(ListCommandsTest, TheContentsOfTheChosenFoldersAreAddedFolderAfterFolder)
{
    for (const char* name : { "full/a", "full/b", "full/c", "full/d", "full/e" })
        makeFile(name);
    // An item's "._name" is part of it; an orphan is an item of its own.
    const QByteArray appleDouble = test::mac::plainAppleDouble(QByteArray(32, '\0'), {});
    // Belongs to "full/a", which exists, so it gets no row. There is no "full/lost", so the file
    // made next counts as an item.
    makeFile("full/._a", appleDouble);
    makeFile("full/._lost", appleDouble);
    makeFolder("empty");
    ListStore list;
    list.store->perform(SelectContainersToAdd {});
    QFileDialog* panel = waitForPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->windowTitle(), "Add Contents");
    PanelDriver driver(panel);
    ASSERT_TRUE(driver.showFolder(root(), { "full", "empty" }));
    ASSERT_TRUE(driver.select({ "full", "empty" }));
    driver.clickOpen();

    // Five files and the orphan make six; "empty" adds none. A row for "._a" would make seven and
    // the wait would fail.
    ASSERT_TRUE(waitUntil([&] { return list.rows().size() == 6; }));
    auto rows = list.rows();
    // Sorted because the order inside a folder is not checked. A dot sorts before letters, which
    // puts "full/._lost" first in the expected list.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, ats({ "full/._lost", "full/a", "full/b", "full/c", "full/d", "full/e" }));
}
