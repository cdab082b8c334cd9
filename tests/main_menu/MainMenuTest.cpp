/*
 * Checks the menu bar and the fallback menu window without opening any real list, find or
 * preferences window. The fixture swaps the process-wide window openers for callbacks that append
 * a name to one log, then fills a real menu bar. The menu tests read that bar back as text, or
 * trigger its actions and compare the log. The keeper test needs neither fixture nor menu bar: it
 * feeds hand-made application states to a keeper and looks at the window it holds.
 */
#include "main_menu/MainMenu.h"
#include "main_menu/MenuWindow.h"

#include "app/AppDelegate.h"
#include "app/WindowOpeners.h"

#include "support/WaitUntil.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

class NoWindow final : public WindowController {
public:
    QString className() const override { return QStringLiteral("NoWindow"); }
    QWidget* window() const override { return nullptr; }
};

// The panel is found by scanning the application's top-level widgets, since triggering an action
// hands back no pointer to it. Hidden dialogs are skipped, so one already dismissed does not
// count. The caller does not own the result, which is null while no panel shows.
QFileDialog* openPanel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppDelegate::setUsageSink({});
        WindowOpeners::shared() = {};
        // The name is logged by the callback in NewWindow, not by the opener itself, so merely
        // making the controller leaves no entry.
        WindowOpeners::shared().list = [this] {
            return WindowOpeners::NewWindow{std::make_shared<NoWindow>(), {}, [this] { opened.push_back("list"); }};
        };
        WindowOpeners::shared().info = [this](const std::vector<PathPtr>&) { opened.push_back("info"); };
        WindowOpeners::shared().find = [this] { opened.push_back("find"); };
        WindowOpeners::shared().preferences = [this] {
            return WindowOpeners::NewWindow{std::make_shared<NoWindow>(), {}, [this] { opened.push_back("preferences"); }};
        };
        MainMenu::populate(m_window.menuBar(), &m_window);
    }
    // The openers capture this fixture and live in shared state, so they must be dropped before
    // the fixture is destroyed.
    void TearDown() override { WindowOpeners::shared() = {}; }

    // Titles are compared whole, ellipsis character included, and null means no match. Each
    // top-level action is expected to carry a menu, as its menu pointer is used unchecked.
    QAction* item(const QString& menu, const QString& title)
    {
        for (QAction* m : m_window.menuBar()->actions())
            if (m->text() == menu)
                for (QAction* a : m->menu()->actions())
                    if (a->text() == title)
                        return a;
        return nullptr;
    }

    // Declared before the window, so it is built first and destroyed after it.
    AppDelegate m_delegate{AppDelegate::LaunchServices::none()};
    QMainWindow m_window;
    std::vector<std::string> opened;
};

// Linux has no application menu and binds no keys to Preferences: the keys are our own there.
TEST_F(MainMenuTest, EveryWindowGetsTheMenusWithTheirShortcuts)
{
    // Each action becomes one line, so order, titles and keys are compared together; a separator
    // reads "File > --- []". PortableText keeps key names the same in every language.
    std::vector<std::string> layout;
    for (QAction* m : m_window.menuBar()->actions()) {
        for (QAction* a : m->menu()->actions())
            layout.push_back(m->text().toStdString() + " > "
                + (a->isSeparator() ? std::string("---") : a->text().toStdString()) + " ["
                + a->shortcut().toString(QKeySequence::PortableText).toStdString() + "]");
    }
    const std::vector<std::string> expected {
        "File > New List Window [Ctrl+N]",
        "File > Get Info… [Ctrl+I]",
        "File > Show Properties in File Manager… []",
        "File > --- []",
        "File > Close Window [Ctrl+W]",
        "File > --- []",
        "File > Quit Quorvel [Ctrl+Q]",
        "Edit > Preferences… [Ctrl+,]",
        "Find > Find… [Ctrl+F]",
    };
    EXPECT_EQ(layout, expected);
}

TEST_F(MainMenuTest, ItemsOpenANewWindowEachTime)
{
    const struct {
        const char* menu;
        const char* title;
        const char* opens;
    } cases[] = {
        {"Find", "Find…", "find"},
        {"Edit", "Preferences…", "preferences"},
        {"File", "New List Window", "list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        opened.clear();
        QAction* action = item(c.menu, c.title);
        ASSERT_NE(action, nullptr);
        action->trigger();
        action->trigger();
        // The log may fill only after trigger() has returned, hence the wait. The second entry is
        // what shows that the first window was not reused.
        ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }));
        EXPECT_EQ(opened, (std::vector<std::string> {c.opens, c.opens})) << "two windows, none reused";
    }
}

TEST_F(MainMenuTest, GetInfoAsksForItemsAndCancellingOpensNothing)
{
    QAction* info = item("File", "Get Info…");
    ASSERT_NE(info, nullptr);
    info->trigger();
    ASSERT_TRUE(waitUntil([] { return openPanel() != nullptr; }));
    openPanel()->reject();
    // Work queued by the rejection runs first; otherwise an "info" entry arriving late would
    // escape the check.
    drainMainThread();
    EXPECT_TRUE(opened.empty());
}

// A launch that opens a window of its own never maps the menu window before it; the menu window
// comes once every window has closed, or when the expected window never opened.
TEST(MenuWindowKeeperTest, ShowsTheMenuWindowOnlyWhenNoOtherWindowOpens)
{
    AppDelegate::setUsageSink({});
    AppDelegate::GlobalState none;
    AppDelegate::GlobalState one;
    one.activeWindows.insert(std::make_shared<NoWindow>());
    {
        MenuWindowKeeper keeper(false);
        keeper.refresh(none);
        ASSERT_TRUE(keeper.window());
        EXPECT_TRUE(keeper.window()->isVisible()) << "nothing else opens: the menu window at once";
        keeper.refresh(one);
        EXPECT_FALSE(keeper.window()->isVisible());
    }
    {
        MenuWindowKeeper keeper(true);
        keeper.refresh(none);
        keeper.refresh(one);
        EXPECT_EQ(keeper.window(), nullptr) << "never made, let alone shown, while the launch's window comes";
        // The same empty state that made nothing two calls earlier now makes the window, because a
        // window has been seen in between.
        keeper.refresh(none);
        ASSERT_TRUE(keeper.window());
        EXPECT_TRUE(keeper.window()->isVisible()) << "the last window closed";
    }
    {
        // No further refresh follows the first one: after 20 ms the keeper has to act by itself
        // while waitUntil runs.
        MenuWindowKeeper keeper(true, std::chrono::milliseconds(20));
        keeper.refresh(none);
        EXPECT_EQ(keeper.window(), nullptr);
        EXPECT_TRUE(waitUntil([&] { return keeper.window() && keeper.window()->isVisible(); }))
            << "the expected window never opened";
    }
}

} // namespace
} // namespace quorvel::test
