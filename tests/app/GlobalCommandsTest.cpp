/*
 * Checks where the file-info command takes its paths from: those given to it, else the selection
 * in the store's state, else a file dialog. The fixture replaces the shared info opener with one
 * that records each list of paths, so no real window is made. Opening happens later through the
 * event loop, which is why the tests wait after performing.
 */
#include "app/GlobalCommands.h"
#include "app/SelectableFileState.h"
#include "app/WindowOpeners.h"
#include "store/Store.h"

#include <QApplication>
#include <QFileDialog>

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace quorvel;

namespace {

// Not a selectable state, so the command finds no selection to use here and has to ask.
struct PlainState final : StoreState {
    std::shared_ptr<const StoreState> reduce(const StoreEvent&) const override { return shared_from_this(); }
};

struct SelectingState final : SelectableFileState {
    std::vector<PathPtr> selection;
    std::shared_ptr<const StoreState> reduce(const StoreEvent&) const override { return shared_from_this(); }
    std::vector<PathPtr> selectedItems() const override { return selection; }
};

using test::waitUntil;

QFileDialog* openPanel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    // A dialog that was rejected but still exists does not count, because the search skips hidden
    // ones.
    return nullptr;
}

class GlobalCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WindowOpeners::shared() = {};
        WindowOpeners::shared().info = [this](const std::vector<PathPtr>& paths) { opened.push_back(paths); };
    }
    // The recording opener holds a pointer to this fixture, so it must not stay in the
    // process-wide openers after the test.
    void TearDown() override { WindowOpeners::shared() = {}; }
    std::vector<std::vector<PathPtr>> opened;
};

} // namespace

TEST_F(GlobalCommandsTest, FileInfoUsesThePathsOrTheSelectionEvenWhenEmpty)
{
    auto selecting = std::make_shared<SelectingState>();
    selecting->selection = {Path::fromLocalPath("/selected")};
    auto store = Store::create(selecting);
    store->perform(GlobalCommands::fileInfo());
    store->perform(GlobalCommands::fileInfo(std::vector<PathPtr>{Path::fromLocalPath("/given")}));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; })) << "opened on the main thread, later";
    // The two windows are expected in the order in which the commands were performed.
    EXPECT_EQ(describe(opened[0]), "[/selected]");
    EXPECT_EQ(describe(opened[1]), "[/given]");

    auto empty = Store::create(std::make_shared<SelectingState>());
    empty->perform(GlobalCommands::fileInfo());
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 3; }));
    EXPECT_TRUE(opened[2].empty()) << "an empty selection opens a window with no paths, no panel";
    EXPECT_EQ(openPanel(), nullptr);
}

TEST_F(GlobalCommandsTest, FileInfoWithoutPathsOrSelectionAsksAndCancellingOpensNothing)
{
    auto store = Store::create(std::make_shared<PlainState>());
    store->perform(GlobalCommands::fileInfo());
    ASSERT_TRUE(waitUntil([] { return openPanel() != nullptr; }));
    openPanel()->reject();
    // There is no event to wait for when nothing should happen. Twenty passes of up to 10 ms each
    // give a wrongly queued opening the chance to arrive before the check.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(opened.empty());
}
