// Batch renames on real folders: after every case each file is either as it was or exactly as
// renamed (same count, same bytes), whatever the batch asked for.
#include "utilities/BatchRename.h"

#include "dispatch/Dispatch.h"
#include "platform/FileManager.h"
#include "platform/TemporaryName.h"

#include "support/MacContainers.h"
#include "support/Mounts.h"
#include "support/TempTree.h"
#include "support/WaitUntil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <memory>
#include <string>
#include <vector>

using namespace quorvel;
using Outcome = BatchRename::Outcome;

namespace {

using Snapshot = std::map<std::string, std::string>; // name bytes → contents ("<folder>" for a folder)

// Reads with plain stdio, so that a fault in the code under test cannot hide itself. ADD_FAILURE
// marks the test as failed but lets it go on, and a file that cannot be opened counts as empty.
QByteArray contentsOf(const QByteArray& path)
{
    QByteArray all;
    FILE* f = ::fopen(path.constData(), "rb");
    if (!f) {
        ADD_FAILURE() << "cannot read " << path.constData();
        return all;
    }
    char buffer[4096];
    for (size_t n; (n = ::fread(buffer, 1, sizeof buffer, f)) > 0;)
        all.append(buffer, qsizetype(n));
    ::fclose(f);
    return all;
}

// Read without the code under test: every entry of one folder, by its raw name.
Snapshot snapshot(const QByteArray& folder)
{
    Snapshot files;
    DIR* dir = ::opendir(folder.constData());
    // When the folder cannot be opened the loop below never runs, and the snapshot comes back
    // empty beside the recorded failure.
    if (!dir)
        ADD_FAILURE() << "cannot list " << folder.constData();
    while (dir) {
        const dirent* e = ::readdir(dir);
        if (!e)
            break;
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + QByteArray(e->d_name);
        struct stat st;
        ::lstat(path.constData(), &st);
        // A folder is noted by a marker alone, so changes inside it do not show; a test that cares
        // takes a second snapshot of the subfolder. The type comes from lstat, so a link to a
        // folder is not taken for one.
        files[name] = S_ISDIR(st.st_mode) ? std::string("<folder>") : contentsOf(path).toStdString();
    }
    if (dir)
        ::closedir(dir);
    return files;
}

// What the folder must hold after the results: every renamed item (and its "._name") moved, all
// at once, nothing else changed.
Snapshot expectedAfter(const Snapshot& before, const QList<BatchRename::ItemResult>& results)
{
    // Sources leave one map while targets gather in another, and the two are joined at the end, so
    // that all moves count as simultaneous. For the swap of a and b, `after` loses both names and
    // `arriving` holds b with "A" and a with "B"; moving them one by one in a single map would
    // overwrite b first.
    Snapshot after = before;
    Snapshot arriving;
    std::set<QByteArray> seen;
    const auto name = [](const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1).toStdString(); };
    for (const auto& r : results) {
        // An item listed twice moves once, so only the first moved result for each source counts.
        if (!r.moved() || !seen.insert(r.from).second)
            continue;
        for (const std::string prefix : {"", "._"}) {
            const auto it = before.find(prefix + name(r.from));
            // A "._name" goes with its item only if it begins with the four bytes that open an
            // AppleDouble file. The length is given because the first of them is zero and would
            // otherwise end the string. In the case with "not mine", "._b" is thus an ordinary
            // file that stays where it is.
            if (it == before.end() || (!prefix.empty() && it->second.rfind(std::string("\x00\x05\x16\x07", 4), 0) != 0))
                continue;
            after.erase(it->first);
            arriving[prefix + name(r.to)] = it->second;
        }
    }
    for (const auto& [n, contents] : arriving) {
        // A name that is still in `after` belongs to something that did not leave, so a move onto
        // it would have overwritten that file.
        EXPECT_EQ(after.count(n), 0u) << "two files under " << n;
        after[n] = contents;
    }
    return after;
}

// Makes a valid AppleDouble file. The tag goes into the first Finder flag byte, so two such files
// differ in content and a swap that mixed them up would show.
QByteArray appleDouble(char tag)
{
    QByteArray info(32, '\0');
    info.replace(0, 8, "TEXTttxt");
    info[8] = tag;
    return test::mac::plainAppleDouble(info, {});
}

// Gives outcomes as words, so that a failed comparison prints something readable.
std::string text(Outcome o)
{
    switch (o) {
    case Outcome::renamed:
        return "renamed";
    case Outcome::skipped:
        return "skipped";
    case Outcome::refused:
        return "refused";
    case Outcome::failed:
        return "failed";
    case Outcome::notRun:
        return "notRun";
    }
    return "?";
}

// Keeps the order of the results, which the tests compare position by position with the order of
// the batch.
std::vector<std::string> outcomes(const QList<BatchRename::ItemResult>& results)
{
    std::vector<std::string> all;
    for (const auto& r : results)
        all.push_back(text(r.outcome));
    return all;
}

// Gives each test an empty folder "f" and a way to run a batch that checks the folder as a whole
// afterwards.
class BatchRenameTest : public test::TempTree {
protected:
    void SetUp() override
    {
        test::TempTree::SetUp();
        m_folder = makeFolder("f");
    }

    // Runs the batch on the folder and checks that nothing was lost or overwritten.
    QList<BatchRename::ItemResult> renameChecked(const std::vector<std::pair<QByteArray, QByteArray>>& batch,
        const BatchRename::Options& options = {}, std::stop_token stop = {})
    {
        // The sources are full paths, while the new names stay bare. The check works on the
        // entries of one folder, so tests that rename items inside subfolders, or that let foreign
        // files appear during the run, call BatchRename::run themselves.
        QList<BatchRename::Item> items;
        for (const auto& [from, to] : batch)
            items.append({m_folder + '/' + from, to});
        const Snapshot before = snapshot(m_folder);
        const auto results = BatchRename::run(items, options, stop);
        EXPECT_EQ(results.size(), items.size());
        const Snapshot after = snapshot(m_folder);
        // The results are held against the disk: a file that moved without being reported, or was
        // reported without moving, makes the two snapshots differ.
        EXPECT_EQ(after, expectedAfter(before, results));
        for (const auto& r : results)
            if (r.outcome == Outcome::renamed)
                EXPECT_TRUE(existsNoFollow(r.to)) << r.to.constData();
        return results;
    }

    // The folder that batches run in. Tests may point it elsewhere, as the volume tests do with
    // their mount point.
    QByteArray m_folder;
};

// One row of the table: the files to make, the batch to run and the outcome expected for each
// item, in batch order.
struct Case {
    const char* what;
    std::vector<std::pair<QByteArray, QByteArray>> present; // name → contents
    std::vector<std::pair<QByteArray, QByteArray>> batch; // name → new name
    std::vector<std::string> expected;
};

// An item may take a name that another item of the batch gives up, but not one that stays in use.
// In "refusals that chain back", d stays, so c cannot become d and keeps its name; that blocks b,
// which in turn blocks a. In "a chain given backwards", b must leave for a2 before a can become b,
// and a before c can become a. With "._" in front, a name of 254 bytes makes 256, one more than
// the 255 allowed.
const Case cases[] = {
    {"a target that exists", {{"a", "A"}, {"b", "B"}}, {{"a", "b"}}, {"refused"}},
    {"swap", {{"a", "A"}, {"b", "B"}}, {{"a", "b"}, {"b", "a"}}, {"renamed", "renamed"}},
    {"chain", {{"a", "A"}, {"b", "B"}}, {{"a", "b"}, {"b", "c"}}, {"renamed", "renamed"}},
    {"3-cycle", {{"a", "A"}, {"b", "B"}, {"c", "C"}}, {{"a", "b"}, {"b", "c"}, {"c", "a"}},
        {"renamed", "renamed", "renamed"}},
    {"a chain given backwards", {{"a", "A"}, {"b", "B"}, {"c", "C"}}, {{"c", "a"}, {"a", "b"}, {"b", "a2"}},
        {"renamed", "renamed", "renamed"}},
    {"two items to one name", {{"a", "A"}, {"b", "B"}}, {{"a", "x"}, {"b", "x"}}, {"renamed", "refused"}},
    {"two items to one name that is taken", {{"a", "A"}, {"b", "B"}, {"x", "X"}}, {{"a", "x"}, {"b", "x"}},
        {"refused", "refused"}},
    {"a name mapped onto itself", {{"a", "A"}, {"b", "B"}}, {{"a", "a"}, {"b", "c"}}, {"skipped", "renamed"}},
    {"onto an item that keeps its name", {{"a", "A"}, {"b", "B"}}, {{"a", "b"}, {"b", "b"}}, {"refused", "skipped"}},
    {"onto an item that is refused", {{"a", "A"}, {"b", "B"}}, {{"a", "b"}, {"b", "x/y"}}, {"refused", "refused"}},
    {"refusals that chain back", {{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}},
        {{"a", "b"}, {"b", "c"}, {"c", "d"}}, {"refused", "refused", "refused"}},
    {"bad names", {{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}, {"e", "E"}, {"g", "G"}},
        {{"a", "x/y"}, {"b", ".."}, {"c", "."}, {"d", ""}, {"e", QByteArray("n\0ul", 4)}, {"g", QByteArray(256, 'g')}},
        {"refused", "refused", "refused", "refused", "refused", "refused"}},
    {"an empty base hides the file", {{"IMG_1.jpg", "1"}}, {{"IMG_1.jpg", ".jpg"}}, {"refused"}},
    {"a dot-name stays a dot-name", {{".conf", "1"}}, {{".conf", ".conf2"}}, {"renamed"}},
    {"255 bytes is allowed", {{"a", "A"}}, {{"a", QByteArray(255, 'n')}}, {"renamed"}},
    {"non-UTF-8 names", {{"caf\xe9", "1"}, {"b", "B"}}, {{"caf\xe9", "caf\xe9\xff"}, {"b", "\xc3\x28"}},
        {"renamed", "renamed"}},
    {"non-UTF-8 swap", {{"\xff", "1"}, {"\xfe", "2"}}, {{"\xff", "\xfe"}, {"\xfe", "\xff"}}, {"renamed", "renamed"}},
    {"an item with its ._name", {{"a", "A"}, {"._a", appleDouble(1)}}, {{"a", "b"}}, {"renamed"}},
    {"a ._name that is taken", {{"a", "A"}, {"._a", appleDouble(1)}, {"._b", "not mine"}}, {{"a", "b"}},
        {"refused"}},
    {"a swap with ._names", {{"a", "A"}, {"._a", appleDouble(1)}, {"b", "B"}, {"._b", appleDouble(2)}},
        {{"a", "b"}, {"b", "a"}}, {"renamed", "renamed"}},
    {"a chain where only one has a ._name", {{"a", "A"}, {"b", "B"}, {"._b", appleDouble(2)}},
        {{"a", "b"}, {"b", "c"}}, {"renamed", "renamed"}},
    {"too long a name for its ._name", {{"a", "A"}, {"._a", appleDouble(1)}}, {{"a", QByteArray(254, 'n')}},
        {"refused"}},
    {"a ._name renamed apart from its item", {{"a", "A"}, {"._a", appleDouble(1)}}, {{"a", "b"}, {"._a", "._z"}},
        {"renamed", "refused"}},
    {"a missing item", {{"a", "A"}}, {{"gone", "x"}, {"a", "gone"}}, {"failed", "renamed"}},
    {"listed twice", {{"a", "A"}}, {{"a", "x"}, {"a", "y"}}, {"renamed", "skipped"}},
    {"listed twice in a swap", {{"a", "A"}, {"b", "B"}}, {{"a", "b"}, {"b", "a"}, {"a", "b"}},
        {"renamed", "renamed", "skipped"}},
    {"a new name that passes for Mac metadata", {{"a", "A"}, {"b", "B"}}, {{"a", "._b"}, {"b", "._a"}},
        {"refused", "refused"}},
    {"a case change where case counts", {{"photo.jpg", "P"}}, {{"photo.jpg", "Photo.jpg"}}, {"renamed"}},
};

class BatchRenameCases : public BatchRenameTest, public ::testing::WithParamInterface<Case> {};

TEST_P(BatchRenameCases, LosesAndOverwritesNothing)
{
    // The files are made before the run takes its first snapshot, so that they count as what was
    // there before.
    for (const auto& [name, contents] : GetParam().present)
        makeFile("f/" + name, contents);
    const auto results = renameChecked(GetParam().batch);
    EXPECT_EQ(outcomes(results), GetParam().expected);
    for (const auto& r : results) {
        // Whatever was refused or failed must carry a reason to show; skipped items need none.
        if (r.outcome == Outcome::refused || r.outcome == Outcome::failed)
            EXPECT_FALSE(r.reason.isEmpty());
        // A second mention says where the first one took the item; anything else not renamed is
        // where it was.
        const bool followsFirst = std::any_of(results.begin(), results.end(), [&](const auto& first) {
            // The results lie next to each other in memory, so a lower address means an earlier
            // place in the list. In "listed twice", the second mention of a, which asked for y,
            // reports x, where the first one took it.
            return &first < &r && first.from == r.from && first.to == r.to;
        });
        if (r.outcome != Outcome::renamed && !followsFirst)
            EXPECT_EQ(r.to, r.from);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "3-cycle" becomes
// "3_cycle". Descriptions that differ only in punctuation would give the same name twice, which it
// rejects.
INSTANTIATE_TEST_SUITE_P(Table, BatchRenameCases, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string name;
    for (const char c : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST_F(BatchRenameTest, ALongChainGivenInTheWorstOrderWorks)
{
    std::vector<std::pair<QByteArray, QByteArray>> batch;
    // Each target is the name of the next item, so n300 has to move first and n1 last, the reverse
    // of the order given.
    for (int i = 1; i <= 300; ++i) {
        makeFile("f/n" + QByteArray::number(i), QByteArray::number(i));
        batch.push_back({"n" + QByteArray::number(i), "n" + QByteArray::number(i + 1)});
    }
    const auto results = renameChecked(batch);
    EXPECT_THAT(outcomes(results), ::testing::Each(std::string("renamed")));
    // The file that began as n300 holds "300", which shows that the contents moved along by
    // exactly one name.
    EXPECT_EQ(readAll(m_folder + "/n301"), "300");
}

TEST_F(BatchRenameTest, ALongChainOntoATakenNameIsRefusedWhole)
{
    std::vector<std::pair<QByteArray, QByteArray>> batch;
    for (int i = 1; i <= 300; ++i) {
        makeFile("f/n" + QByteArray::number(i), QByteArray::number(i));
        // Inserting at the front puts n300 first. Only its target, n301, is taken from outside the
        // batch; the refusal has to pass from there through all the others down to n1.
        batch.insert(batch.begin(), {"n" + QByteArray::number(i), "n" + QByteArray::number(i + 1)});
    }
    makeFile("f/n301", "in the way");
    const auto results = renameChecked(batch);
    EXPECT_THAT(outcomes(results), ::testing::Each(std::string("refused")));
}

// A move that fails on its n-th call, else the real one.
BatchRename::Options failingCall(int n, std::shared_ptr<int> calls = std::make_shared<int>(0))
{
    BatchRename::Options options;
    // The function object may be copied, so the count sits behind a shared pointer that all copies
    // use. The default argument is made anew for each failingCall, so every batch starts counting
    // at zero.
    options.move = [n, calls](const QByteArray& from, const QByteArray& to) -> Status {
        // Only the n-th call fails, and it fails before anything has moved. Later calls do real
        // moves, so the steps that put files back can succeed.
        if (++*calls == n)
            return errorOf(std::errc::io_error);
        return FileManager::move(from, to);
    };
    return options;
}

TEST_F(BatchRenameTest, ACycleWhoseStepFailsIsPutBackWhole)
{
    // One aside under a temporary name (call 1), two into the names it and the next left (2-3),
    // the first into place (4): fail at every step.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        makeFile("f/a", "A");
        // The companion file is there so that putting the cycle back has to restore it too; the
        // comparison with `before` covers it.
        makeFile("f/._a", appleDouble(1));
        makeFile("f/b", "B");
        makeFile("f/c", "C");
        const Snapshot before = snapshot(m_folder);
        const auto results = renameChecked({{"a", "b"}, {"b", "c"}, {"c", "a"}}, failingCall(n));
        // One step fails, but all three items report it, since none of them ends up renamed.
        EXPECT_EQ(outcomes(results), std::vector<std::string>(3, "failed"));
        EXPECT_EQ(snapshot(m_folder), before);
        EXPECT_EQ(BatchRename::problems(results).size(), 3);
        for (const auto& r : results)
            EXPECT_EQ(r.error, std::errc::io_error);
        // The folder is made anew, so that no file from one round can pass for a file of the next.
        ASSERT_TRUE(FileManager::remove(m_folder));
        m_folder = makeFolder("f");
    }
}

// Another writer took the temporary name first: a fresh one is drawn, nothing is replaced.
TEST_F(BatchRenameTest, ATemporaryNameTakenMeanwhileIsDrawnAgain)
{
    makeFile("f/a", "A");
    makeFile("f/b", "B");
    std::vector<QByteArray> tried;
    BatchRename::Options options;
    // Plays the other writer: when a temporary name is first used as a target, a foreign file is
    // put there and the move reports that the name exists. Everything after that goes through to
    // the real move.
    options.move = [&](const QByteArray& from, const QByteArray& to) -> Status {
        const QByteArray name = to.mid(to.lastIndexOf('/') + 1);
        if (isTemporaryName(name.toStdString())) {
            tried.push_back(name);
            if (tried.size() == 1) {
                makeFile("f/" + name, "someone else's");
                return errorOf(std::errc::file_exists);
            }
        }
        return FileManager::move(from, to);
    };
    // Run without renameChecked, because the foreign file appears during the batch and its
    // comparison would count it as a change nobody reported.
    const QList<BatchRename::ItemResult> results = BatchRename::run({{m_folder + "/a", "b"}, {m_folder + "/b", "a"}}, options);
    EXPECT_EQ(outcomes(results), (std::vector<std::string> {"renamed", "renamed"}));
    ASSERT_EQ(tried.size(), 2u);
    EXPECT_NE(tried[0], tried[1]);
    EXPECT_LE(("._" + tried[1]).size(), 13);
    // The foreign file is still there with its own contents, and the swap has finished around it.
    EXPECT_EQ(snapshot(m_folder), (Snapshot {{"a", "B"}, {"b", "A"}, {tried[0].toStdString(), "someone else's"}}));
}

TEST_F(BatchRenameTest, OneFailedItemStopsNothingElseAndASecondRunFinishes)
{
    for (const char* name : {"a", "b", "c"})
        makeFile(QByteArray("f/") + name, name);
    // The three renames do not depend on each other and take one move each, so the second call is
    // the one for b.
    const auto first = renameChecked({{"a", "x"}, {"b", "y"}, {"c", "z"}}, failingCall(2));
    EXPECT_EQ(outcomes(first), (std::vector<std::string> {"renamed", "failed", "renamed"}));
    const auto moved = BatchRename::movedPairs(first);
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved[0], std::pair(m_folder + "/a", m_folder + "/x"));
    ASSERT_EQ(BatchRename::problems(first).size(), 1);
    EXPECT_THAT(BatchRename::problems(first)[0].toStdString(), ::testing::StartsWith((m_folder + "/b: ").toStdString()));

    // The caller's items follow the results; the same strategy again gives the same names.
    QList<BatchRename::Item> again;
    const QByteArray names[] = {"x", "y", "z"};
    // Each item now starts from where the first run left it: x, b and z. The first and last
    // already have their names and are skipped, which leaves b to become y.
    for (qsizetype i = 0; i < first.size(); ++i)
        again.append({first[i].to, names[i]});
    const auto second = BatchRename::run(again);
    EXPECT_EQ(outcomes(second), (std::vector<std::string> {"skipped", "renamed", "skipped"}));
    EXPECT_EQ(snapshot(m_folder), (Snapshot {{"x", "a"}, {"y", "b"}, {"z", "c"}}));
}

TEST_F(BatchRenameTest, AnItemWaitingForOneThatFailedIsNotTried)
{
    makeFile("f/a", "A");
    makeFile("f/b", "B");
    int calls = 0;
    BatchRename::Options options;
    // Every move fails here, so the number of calls shows which items were tried at all.
    options.move = [&](const QByteArray& from, const QByteArray& to) -> Status {
        ++calls;
        return errorOf(std::errc::permission_denied);
    };
    const auto results = renameChecked({{"a", "b"}, {"b", "c"}}, options);
    EXPECT_EQ(outcomes(results), (std::vector<std::string> {"failed", "failed"}));
    EXPECT_EQ(calls, 1) << "only b is tried";
    // The item a needs the name b, so b goes first and fails. Then a is given up without a move,
    // with the error of b and a reason that names the path of b.
    EXPECT_EQ(results[0].error, std::errc::permission_denied);
    EXPECT_THAT(results[0].reason.toStdString(), ::testing::HasSubstr((m_folder + "/b").toStdString()));
}

TEST_F(BatchRenameTest, StopsBetweenItemsAndReportsProgress)
{
    std::vector<std::pair<QByteArray, QByteArray>> batch;
    for (const char* name : {"a", "b", "c", "d"}) {
        makeFile(QByteArray("f/") + name, name);
        batch.push_back({name, QByteArray(name) + "2"});
    }
    makeFile("f/s", "S");
    makeFile("f/t", "T");
    // The swap takes places 4 and 5 of the batch, which the last check reads.
    batch.push_back({"s", "t"});
    batch.push_back({"t", "s"});
    std::stop_source stop;
    std::vector<std::pair<qsizetype, qsizetype>> seen;
    BatchRename::Options options;
    options.progress = [&](qsizetype done, qsizetype total) {
        seen.emplace_back(done, total);
        // Asks for the stop from inside the progress call, so the request always arrives in the
        // middle of the batch and no timing is involved.
        if (done >= 3)
            stop.request_stop();
    };
    const auto results = renameChecked(batch, options, stop.get_token());
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), (std::pair<qsizetype, qsizetype>(0, 6)));
    // The count must grow with every call but may jump by more than one, as items that move
    // together can be counted together.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i].first, seen[i - 1].first);
    const auto all = outcomes(results);
    // Stopping is not a failure: all six items are either renamed or not run.
    EXPECT_EQ(std::count(all.begin(), all.end(), "notRun") + std::count(all.begin(), all.end(), "renamed"), 6);
    EXPECT_GE(std::count(all.begin(), all.end(), "notRun"), 1);
    EXPECT_EQ(all[4], all[5]) << "a swap is done or not done, never half";
}

TEST_F(BatchRenameTest, ItemsInsideARenamedFolderAreReportedWhereTheyEndUp)
{
    makeFile("f/A/x", "X");
    // The second item is named by its path before the batch, inside A, although A itself is
    // renamed in the same run. Its result must give the path under B.
    const auto results = BatchRename::run({{m_folder + "/A", "B"}, {m_folder + "/A/x", "y"}});
    EXPECT_EQ(outcomes(results), (std::vector<std::string> {"renamed", "renamed"}));
    EXPECT_EQ(results[0].to, m_folder + "/B");
    EXPECT_EQ(results[1].to, m_folder + "/B/y");
    EXPECT_EQ(readAll(results[1].to), "X");
}

TEST_F(BatchRenameTest, StartedRenamesRunOffTheMainThread)
{
    makeFile("f/a", "A");
    makeFile("f/b", "B");
    std::mutex lock;
    QList<BatchRename::ItemResult> results;
    // `onMain` starts as true, so the check below passes only if the callback has really set it
    // from another thread.
    std::atomic<bool> done {false}, onMain {true};
    BatchRename::start({{m_folder + "/a", "b"}, {m_folder + "/b", "a"}}, {}, {}, [&](auto r) {
        onMain = isMainThread();
        std::lock_guard guard(lock);
        results = std::move(r);
        done = true;
    });
    // `done` is set while the callback holds the lock, so the lock is taken again before `results`
    // is read.
    ASSERT_TRUE(test::waitUntil([&] { return done.load(); }));
    EXPECT_FALSE(onMain);
    std::lock_guard guard(lock);
    EXPECT_EQ(outcomes(results), (std::vector<std::string> {"renamed", "renamed"}));
    EXPECT_EQ(snapshot(m_folder), (Snapshot {{"a", "B"}, {"b", "A"}}));
}

TEST_F(BatchRenameTest, NameChecks)
{
    EXPECT_FALSE(BatchRename::refusedNameReason("b.jpg", "a.jpg"));
    EXPECT_FALSE(BatchRename::refusedNameReason("\xff\xfe", "a"));
    // A new name that is nothing but the extension would hide the file. It is refused by default,
    // as the last entry of the list below shows, and passes when hiding is allowed.
    EXPECT_FALSE(BatchRename::refusedNameReason(".jpg", "a.jpg", /*allowHiding*/ true));
    for (const QByteArray& bad : {QByteArray(), QByteArray("."), QByteArray(".."), QByteArray("a/b"),
             QByteArray("/"), QByteArray("a\0b", 3), QByteArray(256, 'x'), QByteArray(".jpg")})
        EXPECT_TRUE(BatchRename::refusedNameReason(bad, "a.jpg")) << bad.toStdString();
}

// ---- Volumes that fold case: exFAT (the one that can prove a rename safe) and FAT ------------

class BatchRenameOnFoldingVolume : public BatchRenameTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the image and the mount point are made in its
        // temporary tree.
        BatchRenameTest::SetUp();
        if (GetParam() == "exfat")
            m_volume = std::make_unique<test::ExfatFuseMount>(at("volume.img"), makeFolder("volume"));
        else
            m_volume = std::make_unique<test::FuseFatMount>(at("volume.img"), makeFolder("volume"));
        if (!m_volume->mounted())
            GTEST_SKIP() << "no " << GetParam() << " volume here: " << m_volume->problem();
        // From here on the inherited helpers that use m_folder work on the mounted volume instead
        // of the folder "f".
        m_folder = at("volume");
    }
    void TearDown() override
    {
        // The mount has to go before the tree is cleaned up, since the tree holds both its image
        // and its mount point.
        m_volume.reset();
        BatchRenameTest::TearDown();
    }
    // Writes a file by a name relative to the volume. The ASSERT macros need a function that
    // returns void, and a failure leaves only this helper, not the test that called it.
    void put(const QByteArray& name, const QByteArray& contents)
    {
        ASSERT_TRUE(FileManager::createFile(m_folder + '/' + name));
        FILE* f = ::fopen((m_folder + '/' + name).constData(), "wb");
        ASSERT_TRUE(f);
        ::fwrite(contents.constData(), 1, contents.size(), f);
        ::fclose(f);
    }

private:
    // Holds whichever kind of mount the parameter chose; it stays null until SetUp.
    std::unique_ptr<test::Mount> m_volume;
};

TEST_P(BatchRenameOnFoldingVolume, ACaseChangeGoesThroughATemporaryNameWithItsDotUnderscoreFile)
{
    put("photo.jpg", "P");
    put("._photo.jpg", appleDouble(1));
    put("other.txt", "O");
    // On such a volume the new name already seems taken, by the very item that is to get it. The
    // batch must see that this is no collision, for the file and for its companion.
    const auto results = renameChecked({{"photo.jpg", "Photo.jpg"}, {"other.txt", "OTHER.TXT"}});
    EXPECT_EQ(outcomes(results), (std::vector<std::string> {"renamed", "renamed"}));
    EXPECT_EQ(snapshot(m_folder),
        (Snapshot {{"Photo.jpg", "P"}, {"._Photo.jpg", appleDouble(1).toStdString()}, {"OTHER.TXT", "O"}}));
}

// fusefat cannot make these names, or loses what is inside a folder it renames: exFAT only.
class BatchRenameOnExfat : public BatchRenameOnFoldingVolume {};

// Letters beyond ASCII fold too; the folder is known to fold from them alone.
TEST_P(BatchRenameOnExfat, ACaseChangeOfNonAsciiLettersAloneWorks)
{
    put("\xd1\x84\xd0\xbe\xd1\x82\xd0\xbe", "F"); // фото
    const auto results = renameChecked({{"\xd1\x84\xd0\xbe\xd1\x82\xd0\xbe", "\xd0\xa4\xd0\x9e\xd0\xa2\xd0\x9e"}});
    EXPECT_EQ(outcomes(results), (std::vector<std::string> {"renamed"})) << results[0].reason.toStdString();
    EXPECT_EQ(snapshot(m_folder), (Snapshot {{"\xd0\xa4\xd0\x9e\xd0\xa2\xd0\x9e", "F"}})); // ФОТО
}

// No "._name" fits beside a name of 254 or 255 bytes, so none can be in its way.
TEST_P(BatchRenameOnFoldingVolume, ANameTooLongForItsDotUnderscoreFileIsNotRefusedForIt)
{
    put("a", "A");
    put("b", "B");
    // With the two bytes of "._" in front, the names would be 257 and 256 bytes long, both over
    // the limit of 255.
    const auto results = renameChecked({{"a", QByteArray(255, 'n')}, {"b", QByteArray(254, 'm')}});
    EXPECT_EQ(outcomes(results), (std::vector<std::string> {"renamed", "renamed"}))
        << results[0].reason.toStdString() << results[1].reason.toStdString();
}

TEST_P(BatchRenameOnFoldingVolume, ACaseChangeThatFailsIsPutBack)
{
    // A change of case takes two moves, one to the temporary name and one to the new name.
    // Whichever fails, the file must have its old spelling again.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        put("photo.jpg", "P");
        const auto results = renameChecked({{"photo.jpg", "Photo.jpg"}}, failingCall(n));
        EXPECT_EQ(outcomes(results), (std::vector<std::string> {"failed"}));
        EXPECT_EQ(snapshot(m_folder), (Snapshot {{"photo.jpg", "P"}}));
        ASSERT_TRUE(FileManager::remove(m_folder + "/photo.jpg"));
    }
}

TEST_P(BatchRenameOnFoldingVolume, NamesThatFoldAlikeCollide)
{
    put("a", "A");
    put("b", "B");
    put("c", "C");
    // "B" is "b" here, which stays; "x" and "X" are one name here.
    const auto results = renameChecked({{"a", "B"}, {"b", "x"}, {"c", "X"}});
    EXPECT_EQ(outcomes(results), (std::vector<std::string> {"renamed", "renamed", "refused"}));
    EXPECT_EQ(snapshot(m_folder), (Snapshot {{"B", "A"}, {"x", "B"}, {"c", "C"}}));
    // The first file is now stored as "B", which is the same name as "b" here, so c cannot have
    // it.
    const auto taken = renameChecked({{"c", "b"}});
    EXPECT_EQ(outcomes(taken), (std::vector<std::string> {"refused"}));
}

TEST_P(BatchRenameOnFoldingVolume, ASwapOfCasesWorks)
{
    put("a", "A");
    put("b", "B");
    const auto results = renameChecked({{"a", "B"}, {"b", "A"}});
    EXPECT_EQ(outcomes(results), (std::vector<std::string> {"renamed", "renamed"}));
    // The snapshot shows the names as the volume stores them, so both the new spelling and the
    // exchanged contents are checked.
    EXPECT_EQ(snapshot(m_folder), (Snapshot {{"B", "A"}, {"A", "B"}}));
}

// Both through temporary names: the file first, then its folder, and the file is reported below
// the folder's new name.
TEST_P(BatchRenameOnExfat, AFolderAndAnItemInsideItChangeCaseTogether)
{
    ASSERT_TRUE(FileManager::createFolders(m_folder + "/folderA"));
    put("folderA/a1", "1");
    const auto results = BatchRename::run({{m_folder + "/folderA", "FOLDERA"}, {m_folder + "/folderA/a1", "A1"}});
    EXPECT_EQ(outcomes(results), (std::vector<std::string> {"renamed", "renamed"}));
    EXPECT_EQ(results[1].to, m_folder + "/FOLDERA/A1");
    // The inside of the folder needs a snapshot of its own, as the one of the parent shows just
    // the marker for a folder.
    EXPECT_EQ(snapshot(m_folder + "/FOLDERA"), (Snapshot {{"A1", "1"}}));
    EXPECT_EQ(snapshot(m_folder), (Snapshot {{"FOLDERA", "<folder>"}}));
}

// The parameter picks the volume in SetUp and also serves as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Volumes, BatchRenameOnFoldingVolume, ::testing::Values("exfat", "fat"),
    [](const auto& info) { return info.param; });
// Tests written for the derived fixture form a suite of their own and need this second
// instantiation to run; the one above does not cover them.
INSTANTIATE_TEST_SUITE_P(Volumes, BatchRenameOnExfat, ::testing::Values("exfat"),
    [](const auto& info) { return info.param; });

} // namespace
