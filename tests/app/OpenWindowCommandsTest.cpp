/*
 * Performs the commands that open windows and checks what they do to the openers, on which thread
 * and in which order. The fixture puts a fake list opener into the process-wide WindowOpeners; it
 * and its two callbacks append a Step to a list guarded by a mutex. Tests perform a command on a
 * store or call the delegate, wait until the expected step or count appears, then compare a copy
 * of the steps. Because the openers are shared by the process, they are reset before and after
 * each test.
 */
#include "app/AppDelegate.h"
#include "app/GlobalCommands.h"
#include "app/MenuCommand.h"
#include "app/SelectableFileState.h"
#include "app/WindowOpeners.h"
#include "store/Store.h"

#include "support/LogCapture.h"
#include "support/WaitUntil.h"

#include <QThread>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace quorvel::test {
namespace {

// Gives the list command a selection to fall back on; an empty vector stands for nothing selected.
struct SelectingState final : SelectableFileState {
    std::vector<PathPtr> selection;
    std::shared_ptr<const StoreState> reduce(const StoreEvent&) const override { return shared_from_this(); }
    std::vector<PathPtr> selectedItems() const override { return selection; }
};

class RecordedController final : public WindowController {
public:
    QString className() const override { return QStringLiteral("RecordedController"); }
    QWidget* window() const override { return nullptr; }
};

// What a made List Window went through, with the thread of each step.
struct Step {
    std::string what;
    bool onMainThread;
    std::string paths;
};

class OpenWindowCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The usage sink and the openers outlive a single test, so both are emptied before the
        // fake list opener is put in.
        AppDelegate::setUsageSink({});
        WindowOpeners::shared() = {};
        WindowOpeners::shared().list = [this] {
            record("create");
            // The order is controller, then the callback that adds items, then the one that shows
            // the window. Each callback only records, so no widget is needed.
            return WindowOpeners::NewWindow{std::make_shared<RecordedController>(),
                [this](const std::vector<PathPtr>& items) { record("addItems", describe(items).toStdString()); },
                [this] { record("show"); }};
        };
    }
    // The opener captures this fixture; left in place, it would point to a destroyed object in the
    // next test.
    void TearDown() override { WindowOpeners::shared() = {}; }

    void record(std::string what, std::string paths = {})
    {
        std::lock_guard lock(m_mutex);
        // The thread is judged here, inside the callback, so it is the one the command chose for
        // that step.
        m_steps.push_back({std::move(what), QThread::currentThread() == qApp->thread(), std::move(paths)});
    }
    std::vector<Step> steps()
    {
        // A copy is returned under the lock, so callers can look through it while other threads go
        // on recording.
        std::lock_guard lock(m_mutex);
        return m_steps;
    }
    bool shown()
    {
        // Showing is the last step expected, so "create, addItems" gives false and "create,
        // addItems, show" gives true.
        const auto s = steps();
        return !s.empty() && s.back().what == "show";
    }

    AppDelegate m_delegate{AppDelegate::LaunchServices::none()};
    std::mutex m_mutex;
    std::vector<Step> m_steps;
};

std::vector<PathPtr> paths(std::initializer_list<const char*> texts)
{
    std::vector<PathPtr> out;
    for (const char* t : texts)
        out.push_back(Path::fromLocalPath(QByteArray(t)));
    return out;
}

// A search finishing in the background performs this: the window is made and filled there.
TEST_F(OpenWindowCommandsTest, ListIsMadeAndFilledOnTheCallingThreadAndShownOnTheMainThread)
{
    LogCapture log;
    std::thread worker([&] { m_delegate.store()->perform(GlobalCommands::list(paths({"/a", "/b", "/c"}))); });
    // The main thread blocks here and handles no events, so a step queued for it cannot have run
    // yet. That is why exactly two steps can be demanded below.
    worker.join();
    {
        const auto s = steps();
        ASSERT_EQ(s.size(), 2u) << "nothing is shown before the main thread runs";
        EXPECT_EQ(s[0].what, "create");
        EXPECT_FALSE(s[0].onMainThread);
        EXPECT_EQ(s[1].what, "addItems");
        EXPECT_FALSE(s[1].onMainThread);
        EXPECT_EQ(s[1].paths, "[/a, /b, /c]") << "one event with the three items at the top level";
    }
    ASSERT_TRUE(waitUntil([&] { return shown(); }));
    const auto s = steps();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_TRUE(s[2].onMainThread);
    EXPECT_TRUE(log.contains("creating list window. top-level-paths=[/a, /b, /c]"));
    EXPECT_TRUE(log.contains("showing list window..."));
}

// Without an argument the paths come from the store's state. With no selection the addItems step
// is left out altogether, not called with an empty list.
TEST_F(OpenWindowCommandsTest, ListWithoutPathsTakesTheSelectionAndFiresNothingWhenEmpty)
{
    const struct {
        const char* name;
        std::shared_ptr<Store> store;
        std::vector<std::string> expected;
    } cases[] = {
        {"global store", m_delegate.store(), {"create", "show"}},
        {"nothing selected", Store::create(std::make_shared<SelectingState>()), {"create", "show"}},
        {"a selection", [] {
             auto state = std::make_shared<SelectingState>();
             state->selection = paths({"/selected"});
             return Store::create(state);
         }(),
         {"create", "addItems", "show"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // An old "show" at the end of the list would make shown() true before this case has
            // done anything.
            std::lock_guard lock(m_mutex);
            m_steps.clear();
        }
        c.store->perform(GlobalCommands::list());
        ASSERT_TRUE(waitUntil([&] { return shown(); }));
        // Anything still queued behind "show" gets its turn first, so a stray late step would
        // spoil the comparison.
        drainMainThread();
        std::vector<std::string> got;
        for (const auto& step : steps())
            got.push_back(step.what);
        EXPECT_EQ(got, c.expected);
        // Three steps occur only in the case with a selection, where index 1 is addItems.
        if (got.size() == 3) {
            EXPECT_EQ(steps()[1].paths, "[/selected]");
        }
    }
}

TEST_F(OpenWindowCommandsTest, MenuCommandsRunTheirGlobalCommands)
{
    m_delegate.store()->perform(MenuCommand::list(paths({"/x", "/y", "/z"})));
    ASSERT_TRUE(waitUntil([&] { return shown(); }));
    EXPECT_EQ(steps()[1].paths, "[/x, /y, /z]");

    int preferences = 0;
    WindowOpeners::shared().preferences = [&] {
        ++preferences;
        // Both callbacks are empty, so the command must cope with a window that has nothing to
        // fill or show.
        return WindowOpeners::NewWindow{std::make_shared<RecordedController>(), {}, {}};
    };
    m_delegate.showPreferences();
    ASSERT_TRUE(waitUntil([&] { return preferences == 1; }));

    int finds = 0;
    WindowOpeners::shared().find = [&] { ++finds; };
    m_delegate.openOrFocusOnFindWindow();
    m_delegate.openOrFocusOnFindWindow();
    ASSERT_TRUE(waitUntil([&] { return finds == 2; })) << "a new Find Window each time";
}

} // namespace
} // namespace quorvel::test
