/*
 * Runs the rename command on real files in a temporary tree and checks the files, the returned
 * RenameRun and the events fired. The fixture's opener takes the place of the dialog: open()
 * performs the command and waits until the opener has stored the callback. A test then calls that
 * callback itself, as confirming the dialog would, with a strategy and the items. Successful moves
 * come back to the store as ItemsMoved, which MovesState collects in a shared, locked record. The
 * callback is empty until open() has run, so open() comes first.
 */
#include "app/ApplicationEvents.h"
#include "app/GlobalCommands.h"
#include "app/WindowOpeners.h"
#include "renaming/BasicRenamingStrategy.h"
#include "store/Store.h"

#include "support/TempTree.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>

using namespace quorvel;

namespace {

// Filled by reduce() and read by the tests, both under the mutex.
struct Moves {
    std::mutex mutex;
    std::vector<ItemsMoved> fired;
};

struct MovesState final : StoreState {
    // reduce() is const, so the record sits behind a pointer: the pointer stays the same while the
    // events it leads to grow.
    std::shared_ptr<Moves> moves = std::make_shared<Moves>();
    std::shared_ptr<const StoreState> reduce(const StoreEvent& event) const override
    {
        // eventAs gives null for an event of another kind, which is then passed over.
        if (const auto* m = eventAs<ItemsMoved>(event)) {
            std::lock_guard lock(moves->mutex);
            moves->fired.push_back(*m);
        }
        return shared_from_this();
    }
};

// Only the prefix is set and the other fields keep their defaults: "x-" turns a.txt into x-a.txt,
// and "" leaves the name as it was.
RenamingStrategyPtr prefixing(const char* prefix)
{
    BasicRenamingStrategy::Fields fields;
    fields.prefix = QString::fromUtf8(prefix);
    return std::make_shared<BasicRenamingStrategy>(fields);
}

// Old path to new path, in a map so that the order of the items in the event doesn't matter to the
// comparison.
std::map<std::string, std::string> byPath(const ItemsMoved& moved)
{
    std::map<std::string, std::string> pairs;
    for (const auto& [from, to] : moved.items)
        pairs[from->url().path().toStdString()] = to->url().path().toStdString();
    return pairs;
}

/// The opener stands in for the dialog: it keeps the items and the callback it was given.
class RenameCommandTest : public test::TempTree {
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        WindowOpeners::shared() = {};
        WindowOpeners::shared().rename
            = [this](const std::vector<PathPtr>& items, WindowOpeners::RenameCallback callback) {
                  openedWith = items;
                  this->callback = std::move(callback);
              };
    }
    void TearDown() override
    {
        // The opener captures this fixture and must not outlive it.
        WindowOpeners::shared() = {};
        TempTree::TearDown();
    }

    std::vector<PathPtr> open(const std::vector<QByteArray>& paths)
    {
        std::vector<PathPtr> items;
        for (const auto& p : paths)
            items.push_back(Path::fromLocalPath(p));
        store->perform(GlobalCommands::rename(items));
        // An EXPECT, because gtest's ASSERT macros can't be used in a function that returns a
        // value.
        EXPECT_TRUE(test::waitUntil([&] { return bool(callback); })) << "opened on the main thread";
        return items;
    }

    // Declared before the store, whose initializer uses it; the test keeps its own pointer to read
    // the moves.
    std::shared_ptr<MovesState> state = std::make_shared<MovesState>();
    std::shared_ptr<Store> store = Store::create(state);
    std::vector<PathPtr> openedWith;
    WindowOpeners::RenameCallback callback;
};

} // namespace

TEST_F(RenameCommandTest, ExecutingRenamesTheItemsAndTellsThePerformingStore)
{
    const auto items = open({ makeFile("a.txt"), makeFile("b.txt") });
    ASSERT_EQ(describe(openedWith), describe(items));

    const RenameRun run = callback(prefixing("x-"), items);

    EXPECT_TRUE(run.succeeded()) << run.problems.join('\n').toStdString();
    EXPECT_TRUE(existsNoFollow(at("x-a.txt")));
    EXPECT_TRUE(existsNoFollow(at("x-b.txt")));
    std::lock_guard lock(state->moves->mutex);
    // Both renames arrive in a single event, not one each.
    ASSERT_EQ(state->moves->fired.size(), 1u);
    const std::map<std::string, std::string> expected { { at("a.txt").toStdString(), at("x-a.txt").toStdString() },
        { at("b.txt").toStdString(), at("x-b.txt").toStdString() } };
    EXPECT_EQ(byPath(state->moves->fired[0]), expected);
}

TEST_F(RenameCommandTest, AnItemWhoseNewNameIsTakenStaysAndOnlyTheOthersAreFired)
{
    // x-a.txt takes the name that a.txt would get. So a.txt stays and is reported, while b.txt
    // still becomes x-b.txt. The differing contents show that neither file was overwritten.
    makeFile("x-a.txt", "already here");
    const auto items = open({ makeFile("a.txt", "A"), makeFile("b.txt", "B") });

    const RenameRun run = callback(prefixing("x-"), items);

    ASSERT_EQ(run.problems.size(), 1);
    EXPECT_TRUE(run.problems[0].startsWith("a.txt: ")) << run.problems[0].toStdString();
    EXPECT_EQ(readAll(at("x-a.txt")), "already here");
    EXPECT_EQ(readAll(at("a.txt")), "A");
    std::lock_guard lock(state->moves->mutex);
    ASSERT_EQ(state->moves->fired.size(), 1u);
    const std::map<std::string, std::string> expected { { at("b.txt").toStdString(), at("x-b.txt").toStdString() } };
    EXPECT_EQ(byPath(state->moves->fired[0]), expected);
}

TEST_F(RenameCommandTest, NothingRenamedFiresNothingAndAGoneStoreIsNoFault)
{
    const auto items = open({ makeFile("a.txt") });
    // An empty prefix gives a.txt its own name again, which counts as nothing renamed and so fires
    // no event.
    EXPECT_TRUE(callback(prefixing(""), items).renamed.empty());
    {
        std::lock_guard lock(state->moves->mutex);
        EXPECT_TRUE(state->moves->fired.empty());
    }

    // This drops the test's hold on the store while the callback lives on. a.txt still has its old
    // name, so the callback can rename it to y-a.txt with nobody to tell.
    store.reset();
    const RenameRun run = callback(prefixing("y-"), items);
    EXPECT_EQ(run.renamed.size(), 1u);
    EXPECT_TRUE(existsNoFollow(at("y-a.txt")));
}
