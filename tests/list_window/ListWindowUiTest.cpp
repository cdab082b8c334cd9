/*
 * Drives real list windows over files in a temporary tree and checks what their widgets show. The
 * fixture opens a window, fires an ItemsAddedEvent at its core and waits for the model's rows,
 * since they arrive asynchronously. Selections are made in the view and read back from the core's
 * state, so a test follows the way from widget to state and on to the pane, the toolbar and the
 * menus. The openers, the initial-load flag, the default locale and the string tables are shared
 * by the process, so the test or its fixture sets them back at the end.
 */
#include "list_window/ListWindow.h"
#include "list_window/ListWindowDataSource2.h"

#include "app/AppDelegate.h"
#include "app/WindowOpeners.h"
#include "list_window/ListCommands.h"
#include "renaming/BasicRenamingStrategy.h"
#include "utilities/Files.h"
#include "utilities/ui/OutlineSelection.h"

#include "ui_ListWindow.h"

#include "support/GlobalDelegate.h"
#include "support/NoBirthFileSystem.h"
#include "support/TempTree.h"
#include "support/WaitUntil.h"
#include "support/widgets/ShownTexts.h"
#include "platform/StringTables.h"
#include "QuorvelResources.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QThreadPool>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

class ListWindowUi : public TempTree {
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        globalDelegate();
        // With the flag down, a window does not select its first row by itself, so tests start
        // from an empty selection.
        ListWindow::isInitialLoad() = false;
        // The opener is kept for TearDown because its replacement captures this fixture and must
        // not be called once the fixture is gone.
        m_info = WindowOpeners::shared().info;
        WindowOpeners::shared().info = [this](const std::vector<PathPtr>& paths) { m_infoOpened.push_back(paths); };
    }
    void TearDown() override
    {
        // Windows are closed first, then released, and only then is the queue drained: what
        // closing leaves behind still runs while the recorder is installed and the temporary tree
        // exists. A test may have closed its window already, hence the check.
        for (auto& w : m_windows)
            if (w->window())
                w->window()->close();
        m_windows.clear();
        drainMainThread();
        WindowOpeners::shared().info = m_info;
        ListWindow::isInitialLoad() = true;
        TempTree::TearDown();
    }

    std::shared_ptr<ListWindow> open(const std::vector<QByteArray>& files = {})
    {
        auto w = ListWindow::create();
        m_windows.push_back(w);
        w->showWindow();
        // Without files no event is fired, and the caller gets a shown window with an empty list.
        if (!files.empty())
            add(*w, files);
        return w;
    }
    // Each file passed has to bring a row of its own: with 3 rows before and 2 files the wait ends
    // at 5 rows or more, and times out below that.
    void add(ListWindow& w, const std::vector<QByteArray>& files)
    {
        std::vector<PathPtr> paths;
        for (const auto& f : files)
            paths.push_back(Path::fromLocalPath(f));
        const int before = w.model()->rowCount();
        w.core()->fire(ItemsAddedEvent::built(paths));
        // A failed ASSERT leaves add() only; open() still returns the window and the test runs on
        // with the failure recorded.
        ASSERT_TRUE(waitUntil([&] { return w.model()->rowCount() >= before + int(files.size()); }));
    }
    // The rows are top-level row numbers and become the whole selection, as the old one is cleared
    // first. An empty list just clears.
    static void select(ListWindow& w, std::initializer_list<int> rows)
    {
        auto* view = w.ui().outlineView;
        view->selectionModel()->clearSelection();
        for (int row : rows)
            view->selectionModel()->select(w.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Pending main-thread work runs here, so that selectedItems() can be read right after the
        // call.
        drainMainThread();
    }
    static QString itemName(ListWindow& w, int row)
    {
        return w.model()->index(row, ListWindowDataSource2::nameColumn).data().toString();
    }
    // Read from the core's state and not from the view, so a test sees the items, and their order,
    // that the rest of the window works from.
    static std::vector<PathPtr> selectedItems(ListWindow& w)
    {
        return stateAs<ListWindowState>(*w.core()->state()).selectedItems();
    }

    // Holding the windows here keeps their controllers alive until TearDown, even if a test closes
    // one earlier.
    std::vector<std::shared_ptr<ListWindow>> m_windows;
    // One entry for each call of the info opener, with the paths in the order they were handed
    // over.
    std::vector<std::vector<PathPtr>> m_infoOpened;
    WindowOpeners::PathsOpener m_info;
};

TEST_F(ListWindowUi, TheTitleCountsVisibleRowsAndTheDetailPaneFollowsTheSelection)
{
    makeFolder("folder");
    for (const char* name : { "a", "b", "c", "d", "e" })
        makeFile(QByteArray("folder/") + name);
    makeFile("one.txt", "12345");
    makeFile("two.txt");
    const auto w = open({ at("one.txt"), at("two.txt"), at("folder") });
    auto& u = w->ui();
    EXPECT_TRUE(waitUntil([&] { return w->window()->windowTitle() == "Items: 3"; })) << w->window()->windowTitle().toStdString();
    // The pane's tabs as these tests meet them: 0 for an empty list, 1 for one selected item, 2
    // for none or several selected.
    EXPECT_EQ(u.detailsTabView->currentIndex(), 2) << "nothing selected in a second window";
    EXPECT_EQ(u.selectedItemsCountLabel->text(), "Items selected: 0");
    EXPECT_FALSE(u.multipleSelectionInfoButton->isEnabled());
    EXPECT_FALSE(u.moveItemsToolbarButton->isEnabled());

    // The title also counts rows inside expanded folders: 3 at the top level and 5 in the folder
    // make 8, once the folder has been listed.
    u.outlineView->expand(w->model()->index(2, 0));
    EXPECT_TRUE(waitUntil([&] { return w->window()->windowTitle() == "Items: 8"; })) << w->window()->windowTitle().toStdString();

    select(*w, { 0, 1 });
    EXPECT_TRUE(waitUntil([&] { return u.selectedItemsCountLabel->text() == "Items selected: 2"; }));
    EXPECT_TRUE(u.multipleSelectionInfoButton->isEnabled());
    EXPECT_TRUE(u.moveItemsToolbarButton->isEnabled());
    EXPECT_TRUE(u.copyItemsToolbarButton->isEnabled());
    EXPECT_TRUE(u.actionsToolbarItem->isEnabled());

    select(*w, { 2 });
    EXPECT_TRUE(waitUntil([&] { return u.detailsTabView->currentIndex() == 1; }));
    EXPECT_EQ(u.selectedItemName->text(), "folder");
    // The pane can switch to the item before the folder's contents are counted, so this line gets
    // a wait of its own.
    EXPECT_TRUE(waitUntil([&] { return u.selectedItemSizePart2->text() == "for 5 items (5 files and 0 folders)"; }))
        << u.selectedItemSizePart2->text().toStdString();

    select(*w, {});
    EXPECT_TRUE(waitUntil([&] { return u.detailsTabView->currentIndex() == 2; }));
    EXPECT_FALSE(u.moveItemsToolbarButton->isEnabled());
    EXPECT_FALSE(u.actionsToolbarItem->isEnabled());
}

TEST_F(ListWindowUi, AnEmptyListShowsTheFirstTabAndTheFirstWindowWithItemsSelectsItsFirstRow)
{
    // Undoes what SetUp did: this test is about the window that finds the flag raised.
    ListWindow::isInitialLoad() = true;
    const auto w = open();
    auto& u = w->ui();
    drainMainThread();
    EXPECT_EQ(u.detailsTabView->currentIndex(), 0);
    EXPECT_FALSE(u.actionsToolbarItem->isEnabled());
    EXPECT_TRUE(ListWindow::isInitialLoad()) << "an empty list leaves the flag";
    makeFile("x.txt");
    add(*w, { at("x.txt") });
    EXPECT_TRUE(waitUntil([&] { return u.detailsTabView->currentIndex() == 1; }));
    ASSERT_EQ(selectedItems(*w).size(), 1u);
    EXPECT_EQ(selectedItems(*w)[0]->url().path(), at("x.txt"));

    // The first window used up the flag when its items came, so this one has a row but no
    // selection.
    const auto second = open({ at("x.txt") });
    drainMainThread();
    EXPECT_TRUE(selectedItems(*second).empty()) << "only the first window selects";
}

TEST_F(ListWindowUi, DroppedFilesAreAddedInTheDropsOrder)
{
    for (const char* name : { "c", "a", "b" })
        makeFile(name);
    const auto w = open();
    // The drop's order, c a b, differs from name order, so a list that sorted its additions would
    // fail here.
    w->dropped({ FileUrl::fromPath(at("c")), FileUrl::fromPath(at("a")), FileUrl::fromPath(at("b")) });
    ASSERT_TRUE(waitUntil([&] { return w->model()->rowCount() == 3; }));
    EXPECT_EQ(w->model()->index(0, ListWindowDataSource2::nameColumn).data().toString(), "c");
    EXPECT_EQ(w->model()->index(1, ListWindowDataSource2::nameColumn).data().toString(), "a");
    EXPECT_EQ(w->model()->index(2, ListWindowDataSource2::nameColumn).data().toString(), "b");

    // Dropped again, or twice in one drop: still one row each.
    makeFile("d");
    // One path is listed already and d comes twice, so three paths add one row: 3 become 4.
    w->dropped({ FileUrl::fromPath(at("a")), FileUrl::fromPath(at("d")), FileUrl::fromPath(at("d")) });
    ASSERT_TRUE(waitUntil([&] { return w->model()->rowCount() == 4; }));
    w->dropped({ FileUrl::fromPath(at("c")) });
    // No new row is expected, so there is no condition to wait for. The queue is drained, the pool
    // finishes, and a second drain delivers what the pool posted; without it a late duplicate row
    // would go unseen.
    drainMainThread();
    QThreadPool::globalInstance()->waitForDone();
    drainMainThread();
    EXPECT_EQ(w->model()->rowCount(), 4);
    EXPECT_EQ(w->model()->index(3, ListWindowDataSource2::nameColumn).data().toString(), "d");
}

// A folder and a row shown inside it, renamed together: each row holds the bytes it showed before.
TEST_F(ListWindowUi, ARowShownInsideAFolderRenamedWithItFollowsItsOwnItem)
{
    // perform starts the renaming on the selected rows; the two names are the paths expected
    // afterwards, relative to the case's own directory.
    struct Case {
        const char* what;
        std::function<void(ListWindow&)> perform;
        const char* folderAfter;
        const char* childAfter;
    };
    const Case cases[] = {
        { "Make Upper Case", [](ListWindow& w) { w.core()->perform(ChangeCaseFormat { CaseFormat::upper }); },
            "FOLDERA", "FOLDERA/A1" },
        { "Rename Items", [](ListWindow& w) { w.core()->perform(RenameItems {}); }, "xfolderA", "xfolderA/xa1" },
    };
    // Answers at once with a strategy that puts x in front, in place of a sheet that would wait
    // for a person: folderA becomes xfolderA and a1 becomes xa1.
    WindowOpeners::shared().renameSheet = [](const std::vector<PathPtr>&, QWidget*, WindowOpeners::RenameSheetEnded ended) {
        BasicRenamingStrategy::Fields fields;
        fields.prefix = QStringLiteral("x");
        ended(nullptr, 1, std::make_shared<BasicRenamingStrategy>(fields));
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case renames its folder, so each works in a fresh directory: expanded-1/, then
        // expanded-2/.
        const QByteArray dir = "expanded-" + QByteArray::number(++n) + "/";
        makeFile(dir + "folderA/a1", "the a1");
        makeFile(dir + "folderA/b1", "the b1");
        const auto w = open({ at(dir + "folderA") });
        auto* view = w->ui().outlineView;
        const QModelIndex folder = w->model()->index(0, 0);
        view->expand(folder);
        ASSERT_TRUE(waitUntil([&] { return w->model()->rowCount(folder) == 2; }));
        // A folder's rows come in the file system's order, so the two rows are found by name; -1
        // means no such row.
        auto rowNamed = [&](const char* name) {
            for (int r = 0; r < 2; ++r)
                if (w->model()->itemAt(w->model()->index(r, 0, folder))->name() == QLatin1String(name))
                    return r;
            return -1;
        };
        // The row numbers are kept because the names will change. A rename replaces rows where
        // they stand, so the numbers and the folder's index still serve afterwards.
        const int a1 = rowNamed("a1");
        const int b1 = rowNamed("b1");
        view->selectionModel()->select(folder, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // With the folder and its child both selected, the child's path changes twice: once for
        // its own new name and once for its folder's, as from folderA/a1 to FOLDERA/A1.
        view->selectionModel()->select(w->model()->index(a1, 0, folder), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        drainMainThread();
        ASSERT_EQ(selectedItems(*w).size(), 2u);

        c.perform(*w);
        ASSERT_TRUE(waitUntil([&] {
            return w->model()->itemAt(folder)->source()->url().path() == at(dir + c.folderAfter);
        }));
        drainMainThread();
        const auto child = w->model()->itemAt(w->model()->index(a1, 0, folder));
        EXPECT_EQ(child->source()->url().path(), at(dir + c.childAfter));
        // Reading the file through the row's path shows that the path exists on disk and leads to
        // the same bytes, which a comparison of names alone would not.
        EXPECT_EQ(readAll(child->source()->url().path()), "the a1");
        const auto sibling = w->model()->itemAt(w->model()->index(b1, 0, folder));
        EXPECT_EQ(readAll(sibling->source()->url().path()), "the b1") << "the row not renamed follows its folder";
        std::vector<QByteArray> selected;
        for (const auto& p : selectedItems(*w))
            selected.push_back(p->url().path());
        EXPECT_EQ(selected, (std::vector<QByteArray> { at(dir + c.folderAfter), at(dir + c.childAfter) }));
    }
    // TearDown restores only the info opener, so the sheet is taken out here.
    WindowOpeners::shared().renameSheet = nullptr;
}

// A sort moves no row out of the selection: what is handed on must still be in the drawn order.
TEST_F(ListWindowUi, AfterASortTheSelectionIsHandedOnInTheOrderTheRowsAreDrawn)
{
    for (const char* name : { "b", "a", "c" })
        makeFile(name);
    const auto w = open({ at("b"), at("a"), at("c") });
    // b and a fill rows 0 and 1 before the sort and, as a and b, after it. The selected row
    // numbers stay the same, so a state refreshed only when they change would still say b, a.
    select(*w, { 0, 1 });
    ASSERT_EQ(selectedItems(*w).size(), 2u);
    EXPECT_EQ(selectedItems(*w)[0]->url().path(), at("b"));

    w->ui().outlineView->sortByColumn(ListWindowDataSource2::nameColumn, Qt::AscendingOrder);
    ASSERT_TRUE(waitUntil([&] { return itemName(*w, 0) == "a"; }));
    drainMainThread();
    std::vector<std::string> selected;
    for (const auto& p : selectedItems(*w))
        selected.push_back(p->name().toStdString());
    EXPECT_EQ(selected, (std::vector<std::string> { "a", "b" }));

    // The command must hand on the same order as the state.
    w->ui().infoToolbarItem->trigger();
    ASSERT_TRUE(waitUntil([&] { return !m_infoOpened.empty(); }));
    ASSERT_EQ(m_infoOpened[0].size(), 2u);
    EXPECT_EQ(m_infoOpened[0][0]->url().path(), at("a"));
    EXPECT_EQ(m_infoOpened[0][1]->url().path(), at("b"));
}

// Each level inside an expanded folder is indented in the icon column: its icons stay whole.
TEST_F(ListWindowUi, IconsOfRowsInsideSubfoldersAreNotCutOff)
{
    makeFile("top/inner/deeper/file", "x");
    const auto w = open({ at("top") });
    auto* view = w->ui().outlineView;
    QModelIndex parent = w->model()->index(0, 0);
    // The folder top holds a chain with one entry per level, inner, deeper and file, so each round
    // steps down one level into a deeper indentation.
    for (int depth = 1; depth <= 3; ++depth) {
        SCOPED_TRACE(depth);
        view->expand(parent);
        ASSERT_TRUE(waitUntil([&] { return w->model()->rowCount(parent) == 1; }));
        const QModelIndex child = w->model()->index(0, 0, parent);
        drainMainThread();
        // The cell's rectangle in column 0 is what the indentation leaves of the column; it must
        // still hold an icon, taken as 16 pixels wide when the view has no icon size set.
        EXPECT_GE(view->visualRect(child).width(), view->iconSize().isValid() ? view->iconSize().width() : 16)
            << "column " << view->columnWidth(0);
        parent = child;
    }
}

// A file system without creation dates leaves no empty "Created:" row in the pane.
TEST_F(ListWindowUi, TheDetailPaneHasNoEmptyCreatedRow)
{
    const auto born = Path::fromLocalPath(makeFile("born.txt", "x"));
    // Without creation dates on disk neither file could show the row, and the comparison below
    // would mean nothing.
    if (!Files::dates(*born)->created)
        GTEST_SKIP() << "the temporary folder's file system keeps no creation dates";
    const auto unborn = Path::make(std::make_shared<NoBirthFileSystem>(), FileUrl::fromPath(makeFile("unborn.txt", "y")));
    const auto w = open();
    // Fired directly because add() builds its paths from local names, which would drop the file
    // system given to the second path.
    w->core()->fire(ItemsAddedEvent::built({ born, unborn }));
    ASSERT_TRUE(waitUntil([&] { return w->model()->rowCount() == 2; }));
    auto& u = w->ui();
    // The row without the date comes first and the one with it second, so the caption is seen both
    // to hide and to come back.
    select(*w, { 1 });
    EXPECT_TRUE(waitUntil([&] { return u.selectedItemName->text() == "unborn.txt" && !u.createdCaption->isVisible(); }));
    EXPECT_FALSE(u.selectedItemCreationDate->isVisible());
    select(*w, { 0 });
    EXPECT_TRUE(waitUntil([&] { return u.createdCaption->isVisible() && !u.selectedItemCreationDate->text().isEmpty(); }));
}

TEST_F(ListWindowUi, CtrlWClosesAndOtherKeysDoNot)
{
    const auto w = open();
    QWidget* window = w->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Neither W alone nor Ctrl with another letter may close the window; only the two together do.
    QTest::keyClick(window, Qt::Key_W);
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ListWindowUi, TheInfoToolBarItemShowsTheSelection)
{
    makeFile("one");
    const auto w = open({ at("one") });
    select(*w, { 0 });
    w->ui().infoToolbarItem->trigger();
    ASSERT_TRUE(waitUntil([&] { return !m_infoOpened.empty(); }));
    ASSERT_EQ(m_infoOpened[0].size(), 1u);
    EXPECT_EQ(m_infoOpened[0][0]->url().path(), at("one"));
}

// Looks through the menu's own entries, not its submenus, and returns null if none has the tag.
// The validity check matters because a missing property would read as 0.
QAction* tagged(QMenu* menu, int tag)
{
    for (auto* item : menu->actions())
        if (item->property("tag").isValid() && item->property("tag").toInt() == tag)
            return item;
    return nullptr;
}

TEST_F(ListWindowUi, TheContextMenuFitsOneOrSeveralRows)
{
    makeFolder("sub");
    makeFile("sub/report.txt");
    makeFile("b");
    makeFile("c");
    const auto w = open({ at("sub/report.txt"), at("b"), at("c") });
    auto* view = w->ui().outlineView;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->window()));

    // A click outside a selection of two selects the clicked row alone.
    select(*w, { 1, 2 });
    // A point in the view's viewport, within row 0; it is meaningful only once the window is laid
    // out, hence the wait for exposure.
    const QPoint first = view->visualRect(w->model()->index(0, 1)).center();
    QMenu* menu = w->prepareContextMenu(first);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(selectedItems(*w).size(), 1u);
    EXPECT_EQ(selectedItems(*w)[0]->url().path(), at("sub/report.txt"));
    // Entries 5 and 6 belong to a single row and entry 7 to several.
    EXPECT_TRUE(tagged(menu, 5)->isVisible());
    EXPECT_TRUE(tagged(menu, 6)->isVisible());
    EXPECT_FALSE(tagged(menu, 7)->isVisible());
    // For one row, entries 3 and 4 carry a submenu running from the item up through its folders to
    // the root.
    QMenu* ancestors = tagged(menu, 3)->menu();
    ASSERT_NE(ancestors, nullptr);
    QStringList titles;
    for (auto* entry : ancestors->actions())
        titles << entry->text();
    ASSERT_GE(titles.size(), 3);
    EXPECT_EQ(titles[0], "report.txt");
    EXPECT_EQ(titles[1], "sub");
    EXPECT_EQ(titles.last(), *Path::fromLocalPath("/")->volume()) << "the root is titled by its volume";
    ASSERT_NE(tagged(menu, 4)->menu(), nullptr);
    EXPECT_EQ(tagged(menu, 4)->menu()->actions().size(), ancestors->actions().size());
    // Entry 1 of the submenu is the item's parent folder, so the info opener must receive sub and
    // not the file.
    tagged(menu, 4)->menu()->actions()[1]->trigger();
    ASSERT_TRUE(waitUntil([&] { return !m_infoOpened.empty(); }));
    EXPECT_EQ(m_infoOpened[0][0]->url().path(), at("sub"));

    // A click inside a selection of three keeps it.
    select(*w, { 0, 1, 2 });
    menu = w->prepareContextMenu(first);
    EXPECT_EQ(selectedItems(*w).size(), 3u);
    EXPECT_FALSE(tagged(menu, 5)->isVisible());
    EXPECT_FALSE(tagged(menu, 6)->isVisible());
    EXPECT_TRUE(tagged(menu, 7)->isVisible());
    // With several rows the entries have no submenu and act themselves, on the whole selection.
    EXPECT_EQ(tagged(menu, 3)->menu(), nullptr);
    EXPECT_EQ(tagged(menu, 4)->menu(), nullptr);
    m_infoOpened.clear();
    tagged(menu, 4)->trigger();
    ASSERT_TRUE(waitUntil([&] { return !m_infoOpened.empty(); }));
    EXPECT_EQ(m_infoOpened[0].size(), 3u);
}

TEST_F(ListWindowUi, ClosingTheWindowLetsTheControllerGo)
{
    std::weak_ptr<ListWindow> weak;
    {
        // Made without open(), whose list of windows would hold a strong reference and keep the
        // weak one from expiring.
        auto w = ListWindow::create();
        weak = w;
        w->showWindow();
        drainMainThread();
        w->window()->close();
    }
    EXPECT_TRUE(waitUntil([&] { return weak.expired(); }));
}

// ---- counts, and the window in another language ----

TEST_F(ListWindowUi, CountsAreWordedByTheirNumberAndGroupedAsTheLocaleGroups)
{
    initQuorvelResources(); // the English tables hold the singular forms
    // A default-constructed QLocale copies the current default, which is put back at the end.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    makeFolder("one");
    makeFile("one/a", "x");
    // Four digits are the fewest that show a group separator: 1234 is written 1,234.
    makeFile("big.txt", QByteArray(1234, 'x'));
    const auto w = open({ at("one"), at("one/a"), at("big.txt") });
    auto& u = w->ui();
    // A null text is not compared; a null contents also says that the second size line must be
    // hidden.
    const struct {
        int row;
        const char* size;
        const char* contents;
    } cases[] = {
        { 0, nullptr, "for 1 item (1 file and 0 folders)" },
        { 1, "1 byte", nullptr },
        { 2, "1,234 bytes", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        select(*w, { c.row });
        if (c.size) {
            EXPECT_TRUE(waitUntil([&] { return u.selectedItemSize->text() == c.size; })) << u.selectedItemSize->text().toStdString();
        }
        if (c.contents) {
            EXPECT_TRUE(waitUntil([&] { return u.selectedItemSizePart2->text() == c.contents; }))
                << u.selectedItemSizePart2->text().toStdString();
        }
        // A file's pane has no empty second size line between its size and its dates.
        EXPECT_EQ(u.selectedItemSizePart2->isVisible(), c.contents != nullptr);
    }
    QLocale::setDefault(saved);
}

TEST_F(ListWindowUi, TheTitleAndThePaneGroupTheirCountsAlike)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    std::vector<QByteArray> files;
    // Enough rows for a separator in both places, the title's count of rows and the pane's count
    // of selected ones.
    for (int i = 0; i < 1200; ++i)
        files.push_back(makeFile("f" + QByteArray::number(i)));
    const auto w = open(files);
    EXPECT_TRUE(waitUntil([&] { return w->window()->windowTitle() == "Items: 1,200"; }))
        << w->window()->windowTitle().toStdString();
    w->ui().outlineView->selectAll();
    EXPECT_TRUE(waitUntil([&] { return w->ui().selectedItemsCountLabel->text() == "Items selected: 1,200"; }))
        << w->ui().selectedItemsCountLabel->text().toStdString();
    QLocale::setDefault(saved);
}

// Adds German tables to the window tests; TearDown puts the English ones back for the tests that
// follow.
class ListWindowInGerman : public ListWindowUi {
protected:
    void TearDown() override
    {
        installStringTables({ QStringLiteral("en") });
        ListWindowUi::TearDown();
    }

    // The window with a file and a folder: its bars, its column titles, the detail pane of one item
    // and of several, and the context menu.
    Texts everythingShown()
    {
        // Widgets whose text comes from the item and not from the string tables, so it may rightly
        // be the same in both languages.
        static const std::set<QString> data { "selectedItemName", "selectedItemKind", "selectedItemCreationDate",
            "selectedItemModifiedDate", "selectedItemIcon" };
        const auto w = open({ at("folder"), at("one.txt") });
        auto& u = w->ui();
        Texts texts;
        select(*w, { 1 });
        EXPECT_TRUE(waitUntil([&] { return !u.selectedItemSize->text().isEmpty(); }));
        collectTexts(w->window(), data, texts);
        select(*w, { 0 });
        EXPECT_TRUE(waitUntil([&] { return !u.selectedItemSizePart2->text().isEmpty(); }));
        // The window is collected once, with the file selected, so texts that need a folder or
        // several rows selected are added by hand.
        texts["folderSize.text"] = u.selectedItemSizePart2->text();
        select(*w, { 0, 1 });
        EXPECT_TRUE(waitUntil([&] { return u.detailsTabView->currentIndex() == 2; }));
        texts["several.text"] = u.selectedItemsCountLabel->text();
        texts["several.button"] = u.multipleSelectionInfoButton->text();
        // The click falls on row 0, inside the selection of two, so the menu is the one for
        // several rows.
        QMenu* menu = w->prepareContextMenu(u.outlineView->visualRect(w->model()->index(0, 1)).center());
        EXPECT_NE(menu, nullptr);
        collectMenu("contextMenu", menu, texts);
        // Closed so that the next call builds a new window with the tables installed by then.
        w->window()->close();
        return texts;
    }
};

TEST_F(ListWindowInGerman, EveryTextOfTheWindowIsTranslated)
{
    initQuorvelResources();
    makeFolder("folder");
    makeFile("folder/a");
    makeFile("folder/b");
    makeFile("one.txt", "12345");
    const Texts english = everythingShown();
    // The call tells which language was installed; had it been another one, the second pass would
    // not be German.
    ASSERT_EQ(installStringTables({ QStringLiteral("de") }), QStringLiteral("de"));
    const Texts german = everythingShown();
    // Two collections that both lack a text have nothing to compare, so the main ones are first
    // checked to be there.
    for (const char* shown : { "windowTitle", "kindCaption.text", "sizeCaption.text", "selectedItemSize.text",
             "emptyListLabel.text", "outlineView.column1", "outlineView.column5", "folderSize.text", "several.text",
             "several.button", "contextMenu.0", "menu0", "menu0.0" })
        EXPECT_TRUE(english.contains(shown)) << shown;
    const auto lines = untranslated(english, german);
    EXPECT_TRUE(lines.empty()) << "still English in German:\n" << joined(lines);
    EXPECT_EQ(german.at("folderSize.text"), QStringLiteral("für 2 Objekte (2 Dateien und 0 Ordner)"));
    EXPECT_EQ(german.at("selectedItemSize.text"), QStringLiteral("5 Byte"));
}

} // namespace
