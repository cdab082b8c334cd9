/*
 * Drives AppDelegate in three ways: as a reducer of window events, as a lookup of the front
 * controller, and through a whole launch from openFiles() to applicationDidFinishLaunching(). The
 * fixture puts recording lambdas in the shared WindowOpeners and in the usage sink, so a test
 * reads what would have opened from m_opened and what was reported from m_usage. Settings are
 * written before the delegate call that should read them. Launch work arrives through the main
 * thread's queue, so tests wait or drain it before they check. WindowOpeners, the usage sink and
 * WindowOrder outlive a single test and have to be put back by whoever filled them.
 */
#include "app/AppDelegate.h"
#include "app/ApplicationEvents.h"
#include "app/WindowOpeners.h"

#include "support/LogCapture.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Has no widget, so it takes a place in WindowOrder when a test calls activated() by hand. Not
// final, because OtherController derives from it.
class FakeController : public WindowController {
public:
    QString className() const override { return QStringLiteral("FakeController"); }
    QWidget* window() const override { return nullptr; }
};
// Exists to be a subclass: a dynamic_cast to FakeController would accept it, an exact type match
// does not.
class OtherController final : public FakeController {
public:
    QString className() const override { return QStringLiteral("OtherController"); }
};

// Owns a real widget, so showing the widget can move the controller in the window order without a
// call to WindowOrder::activated().
class ShownController final : public WindowController {
public:
    static std::shared_ptr<ShownController> make()
    {
        // Tracking starts when a shared_ptr already owns the object; inside the constructor there
        // would be no owner yet.
        auto c = std::make_shared<ShownController>();
        c->trackActivation(&c->m_window);
        return c;
    }
    QString className() const override { return QStringLiteral("ShownController"); }
    // The override is const but hands out a mutable widget, hence the cast; the objects are made
    // non-const in make(), so changing the widget through it is allowed.
    QWidget* window() const override { return const_cast<QWidget*>(&m_window); }

private:
    QWidget m_window;
};

// Boxes the event under its plain type, with const and reference stripped, and runs one reduction.
// The result is null if the reducer gave back something other than a GlobalState.
std::shared_ptr<const AppDelegate::GlobalState> reduce(std::shared_ptr<const StoreState> state, const auto& event)
{
    using E = std::decay_t<decltype(event)>;
    return std::dynamic_pointer_cast<const AppDelegate::GlobalState>(state->reduce(BoxedEvent<E>(event)));
}

/// Settings in a temporary folder, so tests never touch the user's.
class AppDelegateTest : public ::testing::Test {
protected:
    // The path is set before the first QSettings is made, because setPath() has no effect on
    // objects that already exist. clear() then starts each test from defaults.
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings().clear();
        m_usage.clear();
        AppDelegate::setUsageSink([this](const QString& name, const QMap<QString, QString>& props) {
            m_usage.push_back({name, props});
        });
        // Emptied first, so that an opener not replaced below cannot be left from elsewhere.
        WindowOpeners::shared() = {};
        WindowOpeners::shared().info = [this](const std::vector<PathPtr>& p) { m_opened.push_back({"info", p}); };
        // The list opener works in two steps: one function receives the paths, the other shows the
        // window. Both share `items`, and the record is made at the second step, so a list shown
        // without paths is recorded as {"list", {}}.
        WindowOpeners::shared().list = [this] {
            auto items = std::make_shared<std::vector<PathPtr>>();
            return WindowOpeners::NewWindow{nullptr, [items](const std::vector<PathPtr>& p) { *items = p; },
                [this, items] { m_opened.push_back({"list", *items}); }};
        };
        // The callback is dropped: these tests check that renaming was asked for, not what follows
        // it.
        WindowOpeners::shared().rename = [this](const std::vector<PathPtr>& p, WindowOpeners::RenameCallback) {
            m_opened.push_back({"rename", p});
        };
        WindowOpeners::shared().find = [this] { m_opened.push_back({"find", {}}); };
    }
    // The sink and the openers capture `this`; left in place they would point to a destroyed
    // fixture.
    void TearDown() override
    {
        AppDelegate::setUsageSink({});
        WindowOpeners::shared() = {};
    }

    QTemporaryDir m_dir;
    std::vector<std::pair<QString, QMap<QString, QString>>> m_usage;
    // One entry for each window opened: the opener's name and the paths it was given, in the order
    // of opening.
    std::vector<std::pair<QString, std::vector<PathPtr>>> m_opened;
};

} // namespace

// The second event is reduced from the state the first one gave, so the controller is already
// held. The set stays at one while the reports go from one to two.
TEST_F(AppDelegateTest, WindowOpenedKeepsTheControllerOnceAndReportsEveryTime)
{
    auto controller = std::make_shared<FakeController>();
    std::shared_ptr<const StoreState> state = std::make_shared<const AppDelegate::GlobalState>();
    auto once = reduce(state, ApplicationEvents::windowOpened(controller));
    auto twice = reduce(once, ApplicationEvents::windowOpened(controller));
    EXPECT_EQ(twice->activeWindows.size(), 1u);
    ASSERT_EQ(m_usage.size(), 2u);
    EXPECT_EQ(m_usage[0].first, "Window Opened");
    EXPECT_EQ(m_usage[0].second.value("controller"), "FakeController");

    auto closed = reduce(twice, ApplicationEvents::windowClosed(controller));
    EXPECT_TRUE(closed->activeWindows.empty());
    EXPECT_EQ(m_usage.size(), 2u) << "closing sends nothing";
}

// Compares shared pointers, not contents: an event without effect has to return the very same
// state object, not an equal copy.
TEST_F(AppDelegateTest, EventsThatChangeNothingKeepTheState)
{
    std::shared_ptr<const StoreState> state = std::make_shared<const AppDelegate::GlobalState>();
    // This controller was never opened, so there is nothing to take out.
    EXPECT_EQ(state->reduce(BoxedEvent<ApplicationEvents>(ApplicationEvents::windowClosed(std::make_shared<FakeController>()))),
              state);
    EXPECT_EQ(state->reduce(BoxedEvent<ItemsMoved>(ItemsMoved{})), state);
    EXPECT_TRUE(m_usage.empty());
}

// WindowOrder is shared by the whole process, so each controller activated here is forgotten again
// before the test ends.
TEST_F(AppDelegateTest, FrontControllerMatchesTheExactTypeInActivationOrder)
{
    auto plain = std::make_shared<FakeController>();
    auto derived = std::make_shared<OtherController>();
    WindowOrder::activated(plain);
    WindowOrder::activated(derived); // in front, but of a subclass
    EXPECT_EQ(AppDelegate::frontController<FakeController>(), plain);
    EXPECT_EQ(AppDelegate::frontController<OtherController>(), derived);
    WindowOrder::forget(plain.get());
    // The subclass is still in the order here, yet it does not stand in for the missing exact
    // type.
    EXPECT_EQ(AppDelegate::frontController<FakeController>(), nullptr);
    WindowOrder::forget(derived.get());

    auto shown = ShownController::make();
    EXPECT_EQ(AppDelegate::frontController<ShownController>(), nullptr);
    // No wait follows: show() itself has to put the controller in the order.
    shown->window()->show();
    EXPECT_EQ(AppDelegate::frontController<ShownController>(), shown);
    shown->window()->hide();
    WindowOrder::forget(shown.get());
}

// Two hand-overs come before launch, each with another drop action in force. The result has to be
// one rename of the second pair; "/first" and "list" leave no trace.
TEST_F(AppDelegateTest, OnlyTheLastFilesHandedOverAreOpenedWithTheActionReadThen)
{
    AppDelegate delegate(AppDelegate::LaunchServices::none());
    QSettings().setValue("dropAction", "list");
    delegate.openFiles({"/first"});
    QSettings().setValue("dropAction", "rename");
    delegate.openFiles({"/second/a", "/second/b"});
    // Set so that a start-up action would show up in m_opened if it ran beside the drop.
    QSettings().setValue("startupAction", "find");

    test::LogCapture log;
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(test::waitUntil([&] { return !m_opened.empty(); }));
    // The wait ends at the first window; draining gives a wrongly queued second one the chance to
    // appear before the count is checked.
    test::drainMainThread();
    ASSERT_EQ(m_opened.size(), 1u) << "only the drop action runs, no Find Window";
    EXPECT_EQ(m_opened[0].first, "rename");
    EXPECT_EQ(describe(m_opened[0].second), "[/second/a, /second/b]");
    EXPECT_TRUE(log.contains("[info] Application startup complete"));
    EXPECT_TRUE(log.contains("[info] drop launch detected. action=rename paths=[/second/a, /second/b]"));

    delegate.openFiles({"/later"}); // after launch: recorded, never opened
    test::drainMainThread();
    EXPECT_EQ(m_opened.size(), 1u);
    EXPECT_TRUE(log.contains("[info] multi-file drop trigger"));
}

// "%00" decodes to a NUL byte, at which a C string ends: "/tmp/a%00b" would reach the system as
// "/tmp/a", another file.
TEST_F(AppDelegateTest, AFileUrlWithANulByteIsRefusedAndTheUserIsTold)
{
    EXPECT_EQ(AppDelegate::pathFromArgument("file:///tmp/a%00b"), nullptr);

    std::vector<QString> told;
    auto services = AppDelegate::LaunchServices::none();
    services.tellUser = [&](const QString& message, const QString& informative) { told.push_back(message + "|" + informative); };
    AppDelegate delegate(services);
    QSettings().setValue("dropAction", "info");
    // One bad and one good argument together: the refusal must not stop the good one from being
    // opened.
    delegate.openFiles({"file:///tmp/a%00b", "/tmp/kept"});
    test::LogCapture log;
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(test::waitUntil([&] { return !m_opened.empty(); }));
    EXPECT_EQ(describe(m_opened[0].second), "[/tmp/kept]") << "never the truncated /tmp/a";
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].contains("file:///tmp/a%00b"));
    EXPECT_TRUE(log.contains("[error] refused argument. argument=file:///tmp/a%00b reason=the path holds a NUL byte"));

    // Nothing left to open: the alert is all, no start-up action instead.
    m_opened.clear();
    told.clear();
    AppDelegate onlyRefused(services);
    onlyRefused.openFiles({"file:///x%00"});
    onlyRefused.applicationDidFinishLaunching();
    test::drainMainThread();
    EXPECT_TRUE(m_opened.empty());
    EXPECT_EQ(told.size(), 1u);
}

// The drop and start-up actions are the global commands, performed on the global store.
TEST_F(AppDelegateTest, LaunchActionsPerformTheGlobalCommandsOnTheGlobalStore)
{
    const struct {
        const char* setting;
        const char* value;
        bool drop;
        const char* logged;
        const char* opened;
    } cases[] = {
        {"dropAction", "info", true, "executing global command: file info. state=quorvel::AppDelegate::GlobalState",
         "info"},
        {"dropAction", "list", true, "executing global command: list. paths=[/dropped]", "list"},
        {"dropAction", "rename", true, "executing global command: rename. items=[/dropped]", "rename"},
        {"startupAction", "newList", false, "executing global command: list. paths=[]", "list"},
        {"startupAction", "find", false, "executing global command: show search", "find"},
    };
    // Settings and records are cleared for each row; otherwise an action from the row before would
    // still be set, or its window would end the wait at once.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        m_opened.clear();
        QSettings().clear();
        QSettings().setValue(c.setting, c.value);
        AppDelegate delegate(AppDelegate::LaunchServices::none());
        if (c.drop)
            delegate.openFiles({"/dropped"});
        test::LogCapture log;
        delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(test::waitUntil([&] { return !m_opened.empty(); }));
        EXPECT_EQ(m_opened[0].first, c.opened);
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        // Made a std::string because comparing two const char* would compare addresses.
        if (c.opened == std::string("info")) {
            EXPECT_TRUE(log.contains("showing info window. files=[/dropped]"));
        }
    }
}

// Each text goes through both parsers. Case counts, and a text one parser doesn't know gives its
// default: info for a drop, none for start-up. So "list" is a drop action but no start-up action,
// and "newList" the reverse.
TEST_F(AppDelegateTest, PreferenceTexts)
{
    const struct {
        const char* text;
        DropAction drop;
        StartupAction startup;
    } cases[] = {
        {"info", DropAction::info, StartupAction::none}, {"list", DropAction::list, StartupAction::none},
        {"rename", DropAction::rename, StartupAction::none}, {"List", DropAction::info, StartupAction::none},
        {"", DropAction::info, StartupAction::none}, {"newList", DropAction::info, StartupAction::newList},
        {"find", DropAction::info, StartupAction::find}, {"Find", DropAction::info, StartupAction::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dropActionFrom(c.text), c.drop);
        EXPECT_EQ(startupActionFrom(c.text), c.startup);
    }
}

TEST_F(AppDelegateTest, StartupActionRunsWithoutADrop)
{
    for (const auto& [value, expected] : std::vector<std::pair<QString, QString>>{
             {"find", "find"}, {"newList", "list"}, {"none", ""}, {"bogus", ""}}) {
        SCOPED_TRACE(value.toStdString());
        m_opened.clear();
        QSettings().setValue("startupAction", value);
        AppDelegate delegate(AppDelegate::LaunchServices::none());
        delegate.applicationDidFinishLaunching();
        // Drained rather than waited for, since two of the rows expect that nothing opens.
        test::drainMainThread();
        if (expected.isEmpty()) {
            EXPECT_TRUE(m_opened.empty());
        } else {
            ASSERT_EQ(m_opened.size(), 1u);
            EXPECT_EQ(m_opened[0].first, expected);
            EXPECT_TRUE(m_opened[0].second.empty());
        }
    }
}

// A file URL is percent-decoded and a plain path loses its trailing slash. The byte 0xE9 alone is
// not valid UTF-8 and must come through unchanged, which a trip through QString would not ensure.
// "-style" is made absolute, so just its end is known here.
TEST_F(AppDelegateTest, ArgumentsBecomePaths)
{
    EXPECT_EQ(AppDelegate::pathFromArgument("file:///tmp/a%20b")->url().path(), "/tmp/a b");
    EXPECT_EQ(AppDelegate::pathFromArgument("/tmp/x/")->url().path(), "/tmp/x");
    EXPECT_EQ(AppDelegate::pathFromArgument(QByteArray("/tmp/caf\xe9"))->url().path(), QByteArray("/tmp/caf\xe9"));
    const auto option = AppDelegate::pathFromArgument("-style");
    EXPECT_TRUE(option->url().path().endsWith("/-style")) << "an option-looking name is still a file";
    EXPECT_TRUE(option->url().isAbsolute());
}
