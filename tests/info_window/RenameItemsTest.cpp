/*
 * Runs the RenameItems action on an info window's store with a fake rename sheet, then checks the
 * disk, the window's state and the global store. The action reaches the opener in
 * WindowOpeners::shared(), which notes its arguments, fires windowOpened and remembers the sheet
 * only weakly. Each test then plays the user by calling end(), which runs the stored callback and
 * drains the thread pool. Results that may arrive later are polled with waitUntil. The
 * AppDelegate, its store and the openers outlive a single test, so every sheet must be ended and
 * the openers are reset around each test.
 */
#include "app/AppDelegate.h"
#include "app/ApplicationEvents.h"
#include "app/WindowOpeners.h"
#include "renaming/BasicRenamingStrategy.h"
#include "dispatch/Dispatch.h"
#include "info_window/InfoWindow.h"
#include "info_window/InfoWindowState.h"
#include "store/Store.h"

#include "support/LogCapture.h"
#include "support/TempTree.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QMessageBox>
#include <QThreadPool>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

AppDelegate& delegate()
{
    if (!AppDelegate::shared())
        new AppDelegate(AppDelegate::LaunchServices::none()); // lives as long as the test program
    return *AppDelegate::shared();
}

// Looks the controller up by pointer in the state as it is at the time of the call, so a test can
// ask before and after the sheet ends.
bool isOpenOnTheGlobalStore(const std::shared_ptr<WindowController>& controller)
{
    return stateAs<AppDelegate::GlobalState>(*delegate().store()->state()).activeWindows.contains(controller);
}

/// Stands in for the Rename dialog's sheet form: announces itself as the dialog does and waits
/// for the test to end it.
class FakeRenameSheet final : public WindowController {
public:
    QString className() const override { return QStringLiteral("RenameDialog"); }
    QWidget* window() const override { return nullptr; }

    std::vector<PathPtr> items;
    QWidget* parent = nullptr;
    // Tells which thread the opener ran on; the opener fills it in.
    bool onMainThread = false;
    WindowOpeners::RenameSheetEnded ended;
};

// Only the prefix is set, the other fields keep their defaults: "new-" turns "shown.txt" into
// "new-shown.txt".
RenamingStrategyPtr prefixing(const char* prefix)
{
    BasicRenamingStrategy::Fields fields;
    fields.prefix = QString::fromUtf8(prefix);
    return std::make_shared<BasicRenamingStrategy>(fields);
}

class RenameItemsTest : public TempTree {
protected:
    void SetUp() override
    {
        // The base goes first, since makeFile below needs its folder.
        TempTree::SetUp();
        delegate();
        WindowOpeners::shared() = {};
        // The opener captures the fixture, so it must not stay installed after the test; TearDown
        // clears it.
        WindowOpeners::shared().renameSheet
            = [this](const std::vector<PathPtr>& items, QWidget* parent, WindowOpeners::RenameSheetEnded ended) {
                  auto sheet = std::make_shared<FakeRenameSheet>();
                  sheet->items = items;
                  sheet->parent = parent;
                  sheet->onMainThread = isMainThread();
                  sheet->ended = std::move(ended);
                  delegate().store()->fire(ApplicationEvents::windowOpened(sheet));
                  // The local reference ends with this lambda, so from here the sheet lives only
                  // while the global store or a test holds it.
                  m_sheet = sheet;
              };
        m_window.show();
        m_other = Path::fromLocalPath(makeFile("other.txt", "other"));
        m_shown = Path::fromLocalPath(makeFile("shown.txt", "shown"));
        auto s = std::make_shared<InfoWindowState>();
        s->window = &m_window;
        s->paths = { m_other, m_shown };
        // Index 1 picks m_shown, so code that took the first path, or all of them, would touch
        // other.txt and be noticed.
        s->displayed = 1;
        m_store = Store::create(s);
    }
    void TearDown() override
    {
        // Renames still running use the temporary files, so they must finish before the base tears
        // down.
        QThreadPool::globalInstance()->waitForDone();
        WindowOpeners::shared() = {};
        TempTree::TearDown();
    }

    const InfoWindowState& state() const { return stateAs<InfoWindowState>(*m_store->state()); }
    std::shared_ptr<FakeRenameSheet> sheet() const { return m_sheet.lock(); }
    /// Ends the sheet as the dialog does, then lets the background renames finish.
    void end(int returnCode, RenamingStrategyPtr strategy)
    {
        // A strong reference keeps the sheet alive while its own callback runs, which takes it off
        // the global store.
        auto s = sheet();
        ASSERT_TRUE(s);
        s->ended(s, returnCode, std::move(strategy));
        // This waits for pool tasks only; a state change or alert that follows on the main thread
        // has to be awaited by the test.
        QThreadPool::globalInstance()->waitForDone();
    }

    // Declared before m_store and so destroyed after it, because the store's state points at this
    // widget.
    QWidget m_window;
    PathPtr m_other;
    PathPtr m_shown;
    std::shared_ptr<Store> m_store;
    std::weak_ptr<FakeRenameSheet> m_sheet;
};

} // namespace

TEST_F(RenameItemsTest, ExecutingRenamesTheDisplayedItemAloneAndTheWindowFollowsIt)
{
    m_store->perform(InfoWindow::RenameItems {});
    auto s = sheet();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->parent, &m_window);
    EXPECT_EQ(describe(s->items), describe({ m_shown })) << "the sheet lists what is renamed";
    // Checked before the end, otherwise the opposite check afterwards would prove nothing.
    ASSERT_TRUE(isOpenOnTheGlobalStore(s));

    end(1, prefixing("new-"));

    EXPECT_FALSE(isOpenOnTheGlobalStore(s)) << "the sheet's end lets the dialog go";
    EXPECT_TRUE(existsNoFollow(at("new-shown.txt")));
    EXPECT_EQ(readAll(at("new-shown.txt")), "shown");
    EXPECT_TRUE(existsNoFollow(at("other.txt"))) << "only the displayed item is renamed";
    // The file is already renamed here, but the new path may reach the state later, so it is
    // polled.
    ASSERT_TRUE(waitUntil([&] { return state().displayedPath()->url().path() == at("new-shown.txt"); }));
    EXPECT_EQ(state().paths[0]->url().path(), at("other.txt"));
}

TEST_F(RenameItemsTest, CancelledOrWithoutAStrategyRenamesNothingButClosesTheDialog)
{
    struct Case {
        const char* what;
        int returnCode;
        RenamingStrategyPtr strategy;
    };
    // Each case lacks just one of the two things a rename needs: return code 1 and a strategy.
    const Case cases[] = {
        { "cancelled", 0, prefixing("new-") },
        { "no strategy", 1, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = m_store->state();
        m_store->perform(InfoWindow::RenameItems {});
        auto s = sheet();
        ASSERT_TRUE(s);
        end(c.returnCode, c.strategy);
        EXPECT_FALSE(isOpenOnTheGlobalStore(s));
        EXPECT_TRUE(existsNoFollow(at("shown.txt")));
        EXPECT_FALSE(existsNoFollow(at("new-shown.txt")));
        EXPECT_EQ(m_store->state(), before) << "no ItemsMoved";
    }
}

TEST_F(RenameItemsTest, ANameAlreadyTakenFailsThatItemLogsItAndReplacesNothing)
{
    // The taken name holds different text, so an overwrite would show in the contents.
    makeFile("new-shown.txt", "already here");
    LogCapture log;
    m_store->perform(InfoWindow::RenameItems {});
    end(1, prefixing("new-"));

    EXPECT_TRUE(log.contains("[error] failed to rename item: " + at("shown.txt").toStdString() + ". error="));
    QMessageBox* alert = nullptr;
    // The alert is looked up as a child of m_window and kept in the outer variable for the checks
    // below.
    ASSERT_TRUE(waitUntil([&] { return (alert = m_window.findChild<QMessageBox*>()) && alert->isVisible(); }))
        << "the failure is told in the window";
    EXPECT_TRUE(alert->informativeText().contains("shown.txt")) << alert->informativeText().toStdString();
    alert->accept();
    EXPECT_EQ(readAll(at("new-shown.txt")), "already here");
    EXPECT_EQ(readAll(at("shown.txt")), "shown");
    EXPECT_EQ(state().displayedPath()->url().path(), at("shown.txt"));
}

TEST_F(RenameItemsTest, NothingOpensWithoutAWindowOrADisplayedItem)
{
    struct Case {
        const char* what;
        std::function<void(InfoWindowState&)> change;
    };
    const Case cases[] = {
        { "nothing displayed", [](InfoWindowState& s) { s.displayed = -1; } },
        { "no window", [](InfoWindowState& s) { s.window = nullptr; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a copy of the valid state and spoils one field, so only that field can be
        // why nothing opens.
        auto s = std::make_shared<InfoWindowState>(state());
        c.change(*s);
        auto store = Store::create(s);
        store->perform(InfoWindow::RenameItems {});
        // Gives an opening queued for the main thread its chance to run before its absence is
        // checked.
        QCoreApplication::processEvents();
        EXPECT_FALSE(sheet());
    }
}

TEST_F(RenameItemsTest, OffTheMainThreadTheSheetBeginsOnTheMainThread)
{
    // The task owns a reference to the store, so the store lives until perform returns.
    inBackground([store = m_store] { store->perform(InfoWindow::RenameItems {}); });
    ASSERT_TRUE(waitUntil([&] { return bool(sheet()); }));
    EXPECT_TRUE(sheet()->onMainThread);
    // Ends the sheet so that it does not stay on the global store for later tests.
    end(0, nullptr);
}

TEST_F(RenameItemsTest, AWindowGoneBeforeTheSheetEndsRenamesNothing)
{
    m_store->perform(InfoWindow::RenameItems {});
    auto s = sheet();
    ASSERT_TRUE(s);
    // Drops the fixture's reference to the window's store while the sheet is open; its callback
    // must still work and close the dialog.
    m_store.reset();
    end(1, prefixing("new-"));
    EXPECT_FALSE(isOpenOnTheGlobalStore(s));
    EXPECT_TRUE(existsNoFollow(at("shown.txt")));
}
