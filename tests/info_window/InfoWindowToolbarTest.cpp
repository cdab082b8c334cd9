#include "app/AppDelegate.h"
#include "app/GlobalCommands.h"
#include "app/WindowOpeners.h"
#include "info_window/CopyAttribute.h"
#include "info_window/InfoWindow.h"
#include "info_window/InfoWindowEvent.h"
#include "info_window/InfoWindowState.h"
#include "info_window/InfoWindowToolbarController.h"
#include "info_window/TotalSizeJobs.h"
#include "support/GlobalDelegate.h"
#include "support/ResourceForkBuilder.h"
#include "support/TempTree.h"
#include "support/WaitUntil.h"
#include "InfoWindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QThreadPool>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

namespace quorvel::test {
namespace {

// One command together with the store it was sent to. Holding the store by shared pointer keeps
// its state readable until the checks are done.
struct Performed {
    std::shared_ptr<Store> on;
    GlobalCommands command;
};

// Owns every window a test opens and takes them down before the temporary tree goes.
class InfoWindowToolbar : public TempTree {
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        globalDelegate();
        // Starts from empty openers, so a test sees only those it sets itself.
        WindowOpeners::shared() = {};
    }
    void TearDown() override
    {
        // Close first, while the windows are still owned. A test may have closed its window
        // already, so hidden or missing ones are passed over.
        for (const auto& w : m_windows)
            if (w->window() && w->window()->isVisible())
                w->window()->close();
        // Weak pointers are taken before the list is cleared. Once the fixture's own references
        // are gone, an expired pointer proves that nothing else still holds the window, and a
        // window kept alive by something fails the test.
        std::vector<std::weak_ptr<InfoWindow>> closed(m_windows.begin(), m_windows.end());
        m_windows.clear();
        EXPECT_TRUE(waitUntil(
            [&] { return std::all_of(closed.begin(), closed.end(), [](const auto& w) { return w.expired(); }); }));
        // Size jobs and pool threads may still be reading the test's files, so both are waited for
        // before TempTree removes them.
        waitUntil([] { return TotalSizeJobs::shared().running() == 0; });
        QThreadPool::globalInstance()->waitForDone();
        WindowOpeners::shared() = {};
        chooseCodeSource() = {};
        TempTree::TearDown();
    }

    // Opens a window on the paths, shows the one at the given index and returns once the name
    // field has caught up. The index must lie within the paths, since at() throws otherwise.
    std::shared_ptr<InfoWindow> open(const std::vector<PathPtr>& paths, int displayed = 0)
    {
        auto window = InfoWindow::create();
        // The paths have to come before the choice: choosing an item the window does not hold
        // leaves the index where it was. For index 0 no choice is needed, because a new state
        // already shows the first path.
        window->store()->fire(InfoWindowEvent { Initialized { paths } });
        if (displayed != 0)
            window->store()->fire(InfoWindowEvent { SelectedPathUpdated { paths.at(displayed) } });
        window->showWindow();
        // Registered before the wait, so TearDown closes the window even when the wait fails.
        m_windows.push_back(window);
        auto* name = window->window()->findChild<QLineEdit*>("nameField");
        EXPECT_TRUE(waitUntil([&] { return name->text() == paths.at(displayed)->displayName(); }));
        return window;
    }
    std::shared_ptr<InfoWindow> open(const QByteArray& file) { return open({ Path::fromLocalPath(file) }); }

    // Waits until every pane has seen the window's latest state.
    static void settle(const InfoWindow& w, const PathPtr& shown)
    {
        // The name field serves as the sign that the new state has arrived. This works only if the
        // item shown before has another name; otherwise the wait ends at once.
        auto* name = w.window()->findChild<QLineEdit*>("nameField");
        EXPECT_TRUE(waitUntil([&] { return name->text() == shown->displayName(); }));
        // The name speaks for its own pane only, so one more pass through the event queue lets
        // updates posted for the others run.
        QCoreApplication::processEvents();
    }

    // The path must be one the window holds. Otherwise the index stays and settle() waits for a
    // name that does not come.
    static void show(const InfoWindow& w, const PathPtr& path)
    {
        w.store()->fire(InfoWindowEvent { SelectedPathUpdated { path } });
        settle(w, path);
    }

    // A missing item fails the test but returns false instead of being dereferenced, so the
    // remaining checks still run.
    static bool enabled(const InfoWindow& w, CopyableAttribute a)
    {
        QAction* item = w.toolbar()->copyItem(static_cast<int>(a));
        EXPECT_NE(item, nullptr);
        return item && item->isEnabled();
    }

    std::vector<std::shared_ptr<InfoWindow>> m_windows;
};

// A template function rather than a lambda, so that the address of each instance fits the plain
// function pointer in the table of cases.
template <class C> bool is(const GlobalCommands& c)
{
    return std::holds_alternative<C>(c.command);
}

TEST_F(InfoWindowToolbar, EachItemPerformsItsCommandOnTheShownItemAlone)
{
    const auto first = Path::fromLocalPath(makeFile("first.txt", "1"));
    const auto shown = Path::fromLocalPath(makeFile("shown.txt", "2"));
    // Two items with the second one shown: a command acting on all of them, or on the first, would
    // give a different target list.
    const auto w = open({ first, shown }, 1);
    std::vector<Performed> performed;
    // Records each command with its store, so the checks can look at what a click sends.
    w->toolbar()->setPerform([&](const std::shared_ptr<Store>& on, GlobalCommands c) {
        performed.push_back({ on, std::move(c) });
    });

    const struct {
        const char* item;
        bool (*isIt)(const GlobalCommands&);
    } cases[] = {
        { "revealItem", &is<GlobalCommands::Reveal> },
        { "openItem", &is<GlobalCommands::Open> },
        { "finderInfoItem", &is<GlobalCommands::FinderInfo> },
        { "copyItem", &is<GlobalCommands::Copy> },
        { "moveItem", &is<GlobalCommands::Move> },
        { "trashItem", &is<GlobalCommands::Trash> },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* item = w->toolbar()->item(c.item);
        ASSERT_NE(item, nullptr);
        // Emptied for each case, so a size of one counts this click alone.
        performed.clear();
        // Clicked as a person clicks it, on its button in the bar.
        auto* button = qobject_cast<QToolButton*>(w->toolbar()->toolBar()->widgetForAction(item));
        ASSERT_NE(button, nullptr);
        button->click();
        ASSERT_EQ(performed.size(), 1u);
        EXPECT_TRUE(c.isIt(performed[0].command));
        EXPECT_EQ(performed[0].on, w->store()) << "on the window's store";
        // Without explicit paths the targets come from the selection in the store's state, and an
        // Info Window's selection is only its displayed item.
        const auto targets
            = GlobalCommands::pathsOrSelection(GlobalCommands::Paths {}, *performed[0].on->state());
        ASSERT_TRUE(targets);
        EXPECT_EQ(describe(*targets), describe({ shown })) << "the shown item, not every item of the window";
    }

    // Listing is the exception. It goes to the application's store, whose selection is not this
    // window's, so the command has to carry the shown item in its own paths.
    performed.clear();
    w->toolbar()->item("listItem")->trigger();
    ASSERT_EQ(performed.size(), 1u);
    ASSERT_TRUE(is<GlobalCommands::List>(performed[0].command));
    EXPECT_EQ(performed[0].on, AppDelegate::shared()->store());
    const auto& listed = std::get<GlobalCommands::List>(performed[0].command.command).paths;
    ASSERT_TRUE(listed);
    EXPECT_EQ(describe(*listed), describe({ shown }));
}

TEST_F(InfoWindowToolbar, TheListButtonOpensAListWindowOfTheShownItem)
{
    std::vector<std::vector<PathPtr>> lists;
    // Saves the current maker when it is constructed and puts it back on every way out, including
    // the early return of a failed ASSERT. It must therefore be declared before the maker is
    // replaced.
    struct Restore {
        WindowOpeners::WindowMaker saved = WindowOpeners::shared().list;
        ~Restore() { WindowOpeners::shared().list = saved; }
    } restore;
    WindowOpeners::shared().list = [&] {
        // The items come on the command's thread, the showing on the main thread.
        auto items = std::make_shared<std::vector<PathPtr>>();
        WindowOpeners::NewWindow made;
        made.addItems = [items](const std::vector<PathPtr>& paths) { *items = paths; };
        made.show = [&lists, items] { lists.push_back(*items); };
        return made;
    };
    const auto file = Path::fromLocalPath(makeFile("listed.txt", "x"));
    const auto w = open({ file });
    w->toolbar()->item("listItem")->trigger();
    // The command does its work on another thread, so the list does not appear within trigger()
    // and has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return lists.size() == 1; }));
    EXPECT_EQ(describe(lists[0]), describe({ file }));
}

TEST_F(InfoWindowToolbar, TheRenameItemBeginsTheRenameSheetOverTheShownItem)
{
    std::vector<PathPtr> renamed;
    QWidget* over = nullptr;
    // Notes what the sheet would be opened with. The callback for the sheet's end is left unnamed
    // and is not called, so the test covers only the beginning of a rename.
    WindowOpeners::shared().renameSheet
        = [&](const std::vector<PathPtr>& items, QWidget* parent, WindowOpeners::RenameSheetEnded) {
              renamed = items;
              over = parent;
          };
    const auto first = Path::fromLocalPath(makeFile("a.txt", "1"));
    const auto shown = Path::fromLocalPath(makeFile("b.txt", "2"));
    const auto w = open({ first, shown }, 1);
    w->toolbar()->item("renameItem")->trigger();
    ASSERT_TRUE(waitUntil([&] { return !renamed.empty(); }));
    EXPECT_EQ(describe(renamed), describe({ shown }));
    // The sheet's parent must be the window whose toolbar was used.
    EXPECT_EQ(over, w->window());
}

TEST_F(InfoWindowToolbar, EveryItemReadsWithoutAnIconThemeAndTheCopyItemOpensItsMenu)
{
    const auto w = open(makeFile("plain.txt", "x"));
    QToolBar* bar = w->toolbar()->toolBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // Separators have neither text nor icon and are skipped; every other action needs both,
    // whatever the desktop's icon theme offers.
    for (QAction* item : bar->actions()) {
        if (item->isSeparator())
            continue;
        SCOPED_TRACE(item->objectName().toStdString());
        EXPECT_FALSE(item->text().isEmpty());
        EXPECT_FALSE(item->icon().isNull()) << "a fallback where the desktop has no icon theme";
    }
    QAction* copy = w->toolbar()->item("copyAttributeItem");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->menu(), w->toolbar()->copyAttributeMenu());
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(copy));
    ASSERT_NE(button, nullptr);
    // InstantPopup opens the menu on a plain press of the button, without a separate arrow.
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    // The copy items use the tags 0 to 14, fifteen in all, and 15 is the first that gives null.
    for (int tag = 0; tag <= 14; ++tag)
        EXPECT_NE(w->toolbar()->copyItem(tag), nullptr) << tag;
    EXPECT_EQ(w->toolbar()->copyItem(15), nullptr);
}

TEST_F(InfoWindowToolbar, TheCopyMenuOffersWhatTheShownItemHas)
{
    REQUIRE_USER_XATTRS();
    const auto folder = Path::fromLocalPath(makeFolder("folder"));
    const auto plain = Path::fromLocalPath(makeFile("plain.txt", "x"));
    const auto versioned = makeFile("versioned", "x");
    // The two files differ in one respect: both have a resource fork, but only this one has a
    // version resource in it. That shows whether the version items depend on the version or merely
    // on the fork.
    setXattr(versioned, "user.com.apple.ResourceFork",
        ResourceForkBuilder().add("vers", 1, versResource("3.0")).build().bytes);
    const auto unversioned = makeFile("unversioned", "x");
    // The bytes are a length of 2 followed by two characters. The size is passed explicitly, so
    // the array takes exactly these 3 bytes.
    setXattr(unversioned, "user.com.apple.ResourceFork",
        ResourceForkBuilder().add("STR ", 128, QByteArray("\x02hi", 3)).build().bytes);
    const auto withFork = Path::fromLocalPath(versioned);
    const auto forkWithoutVersion = Path::fromLocalPath(unversioned);
    const auto w = open({ folder, plain, withFork, forkWithoutVersion });

    using A = CopyableAttribute;
    // The folder is first in the list, so it is the item shown when the window opens.
    for (A a : { A::shortVersion, A::longVersion, A::forkSizes, A::backupDate, A::fileType, A::creator })
        EXPECT_FALSE(enabled(*w, a)) << "a folder has no " << static_cast<int>(a);
    for (A a : { A::kindDescription, A::sizeInfo, A::createdDate, A::modifiedDate, A::path, A::hfsParent })
        EXPECT_TRUE(enabled(*w, a)) << "always offered: " << static_cast<int>(a);

    show(*w, plain);
    // Even a file without a fork or codes offers these, so here they depend on the item being a
    // file and not on what it holds.
    for (A a : { A::forkSizes, A::fileType, A::creator })
        EXPECT_TRUE(enabled(*w, a)) << static_cast<int>(a);
    for (A a : { A::shortVersion, A::longVersion, A::backupDate })
        EXPECT_FALSE(enabled(*w, a)) << static_cast<int>(a);

    show(*w, withFork);
    EXPECT_TRUE(enabled(*w, A::shortVersion));
    EXPECT_TRUE(enabled(*w, A::longVersion));
    EXPECT_FALSE(enabled(*w, A::backupDate)) << "Linux keeps no backup date";

    show(*w, forkWithoutVersion);
    // The fork is there but holds no version, so both version items are off again.
    EXPECT_FALSE(enabled(*w, A::shortVersion));
    EXPECT_FALSE(enabled(*w, A::longVersion));
}

TEST_F(InfoWindowToolbar, TheForkSizesItemCopiesTheSizesThePaneShows)
{
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("forked", QByteArray(700, 'd'));
    setXattr(file, "user.com.apple.ResourceFork",
        ResourceForkBuilder().add("STR ", 128, QByteArray(300, 'r')).build().bytes);
    const auto w = open(file);
    // A known text goes in first, so a copy that did nothing cannot pass on what an earlier test
    // left behind.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    w->toolbar()->copyItem(static_cast<int>(CopyableAttribute::forkSizes))->trigger();
    const QString copied = QGuiApplication::clipboard()->text();
    // The expected sizes are read from the labels instead of being computed. The fork is larger
    // than its 300 bytes of data because it also holds headers and a map.
    const QString data = w->window()->findChild<QLabel*>("dataForkSizeField")->text();
    const QString resource = w->window()->findChild<QLabel*>("resourceForkSizeField")->text();
    // If both labels were empty, the comparison below could succeed without any size having been
    // shown.
    ASSERT_FALSE(data.isEmpty());
    ASSERT_FALSE(resource.isEmpty());
    EXPECT_EQ(copied, QStringLiteral("Data fork: %1; resource fork: %2").arg(data, resource));

    const auto bare = Path::fromLocalPath(makeFile("bare", "x"));
    // Gives the same window a new list of one item. The index stays 0, so the new file is shown
    // without being chosen.
    w->store()->fire(InfoWindowEvent { Initialized { { bare } } });
    settle(*w, bare);
    w->toolbar()->copyItem(static_cast<int>(CopyableAttribute::forkSizes))->trigger();
    // Without a fork the text says so in words and leaves out the second size.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        QStringLiteral("Data fork: %1; no resource fork")
            .arg(w->window()->findChild<QLabel*>("dataForkSizeField")->text()));
}

TEST_F(InfoWindowToolbar, ACopyMenuItemCopiesItsAttributeOfTheShownItem)
{
    const auto first = Path::fromLocalPath(makeFile("first.txt", "1"));
    const auto shown = Path::fromLocalPath(makeFile("second.txt", "2"));
    const auto w = open({ first, shown }, 1);
    w->toolbar()->copyItem(static_cast<int>(CopyableAttribute::path))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown->description());
    // Both files lie directly in the temporary root, so that is the parent to expect.
    w->toolbar()->copyItem(static_cast<int>(CopyableAttribute::parent))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(root()));
}

TEST_F(InfoWindowToolbar, TheFinderPanesCodeItemsTakeTheCodesOfTheChosenItem)
{
    REQUIRE_USER_XATTRS();
    const auto folder = Path::fromLocalPath(makeFolder("folder"));
    const auto shownFile = makeFile("shown", "x");
    // The shown file and the source differ in both codes. If a code were the same, copying it
    // would count as a reset and leave no entry to check.
    setXattr(shownFile, finderInfoName, finderInfo("TEXTttxt", 0));
    const auto sourceFile = makeFile("source", "x");
    setXattr(sourceFile, finderInfoName, finderInfo("APPLR*ch", 0));
    const auto shown = Path::fromLocalPath(shownFile);
    PathPtr source = Path::fromLocalPath(sourceFile);
    // Answers with the source at once instead of opening a dialog, so the edit is in the state as
    // soon as trigger() returns.
    chooseCodeSource() = [&source](Dialogs::PathCallback chosen) { chosen(source); };
    const auto w = open({ shown, folder });
    auto* button = w->window()->findChild<QToolButton*>("copyCodesButton");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr);
    EXPECT_TRUE(button->isEnabled());

    // Asks the store every time, because each event replaces the state object and a pointer kept
    // from before would show old edits.
    const auto state = [&] { return std::dynamic_pointer_cast<const InfoWindowState>(w->store()->state()); };
    // Gives an empty string both when no edit is pending and when the pending edit removes the
    // code.
    const auto code = [&](EditableField f) -> QString {
        const FieldValue* v = state()->change(f);
        return v && v->has_value() ? *fieldAs<QString>(*v) : QString();
    };
    button->menu()->findChild<QAction*>("copyFileType")->trigger();
    EXPECT_EQ(code(EditableField::typeCode), "APPL");
    // Copying the type alone must leave the creator without an entry.
    EXPECT_EQ(state()->change(EditableField::creatorCode), nullptr);
    button->menu()->findChild<QAction*>("copyCreator")->trigger();
    EXPECT_EQ(code(EditableField::creatorCode), "R*ch");
    // Drops the two entries made so far; otherwise they would satisfy the checks for the combined
    // item.
    w->store()->fire(InfoWindowEvent { StateReset {} });
    button->menu()->findChild<QAction*>("copyCreatorAndFileType")->trigger();
    EXPECT_EQ(code(EditableField::typeCode), "APPL");
    EXPECT_EQ(code(EditableField::creatorCode), "R*ch");
    auto* typeField = w->window()->findChild<QComboBox*>("typeCodeField");
    // The field follows the pending edit, not the file, which still has the type "TEXT" because
    // nothing was applied.
    EXPECT_TRUE(waitUntil([&] { return typeField->currentText() == "APPL"; })) << "what an apply would write shows";

    show(*w, folder);
    EXPECT_FALSE(button->isEnabled()) << "a folder takes no codes";
}

} // namespace
} // namespace quorvel::test
