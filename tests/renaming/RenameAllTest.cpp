/*
 * Runs batches of renames on real files in a temporary folder and checks what the run reports,
 * what the disk holds afterwards and what was logged. In the table tests each file holds its own
 * old name or path, so its contents still identify it after a swap or a cycle has given its name
 * to another. A table of old and new names becomes the strategy, the items become paths, and
 * renameAll() returns the renamed pairs and the problems. One set of cases works in a flat folder;
 * another renames folders together with items inside them, and also runs on exFAT. The remaining
 * tests use file systems that refuse chosen moves, the root folder, and a stop request.
 */
#include "renaming/RenameAll.h"
#include "renaming/BasicRenamingStrategy.h"
#include "info_window/RecordingFileSystem.h"
#include "platform/TemporaryName.h"
#include "support/LogCapture.h"
#include "support/MappedRenamingStrategy.h"
#include "support/Mounts.h"
#include "support/TempTree.h"
#include "utilities/FileSystems.h"

#include <QDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using test::MappedRenamingStrategy;

// An item without an entry in the table keeps its name and is expected in neither the renamed
// pairs nor the problems, as "a" in unchangedNameIsSkipped.
struct Case {
    const char* name;
    std::vector<std::string> files; // made in the folder, each holding its own name
    std::vector<std::string> items; // the items handed over, in order
    std::map<std::string, std::string> table; // the strategy ("!" fails with the rest)
    std::map<std::string, std::string> renamed; // old name -> new name in the run's result
    std::map<std::string, std::string> after; // the folder afterwards: name -> contents
    std::vector<std::string> problemPrefixes; // "name: ..." lines expected, in item order
};

// In "chain" the name "b" is free only after its owner has become "c", so moves can't simply
// follow the order of the items. In "swap" no order works without a further name. When two items
// want "z", the first one given gets it and the second stays and is reported.
const Case kCases[] = {
    { "strategyFailsOnTheSecondOfThree", { "a", "b", "c" }, { "a", "b", "c" },
        { { "a", "a1" }, { "b", "!no match" }, { "c", "c1" } }, { { "a", "a1" }, { "c", "c1" } },
        { { "a1", "a" }, { "b", "b" }, { "c1", "c" } }, { "b: no match" } },
    { "swap", { "a", "b" }, { "a", "b" }, { { "a", "b" }, { "b", "a" } }, { { "a", "b" }, { "b", "a" } },
        { { "a", "b" }, { "b", "a" } }, {} },
    { "chain", { "a", "b" }, { "a", "b" }, { { "a", "b" }, { "b", "c" } }, { { "a", "b" }, { "b", "c" } },
        { { "b", "a" }, { "c", "b" } }, {} },
    { "unchangedNameIsSkipped", { "a", "b" }, { "a", "b" }, { { "b", "b2" } }, { { "b", "b2" } },
        { { "a", "a" }, { "b2", "b" } }, {} },
    { "existingItemIsNeverReplaced", { "a", "x" }, { "a" }, { { "a", "x" } }, {}, { { "a", "a" }, { "x", "x" } },
        { "a: " } },
    { "twoOntoOneNameRenamesOne", { "a", "b" }, { "a", "b" }, { { "a", "z" }, { "b", "z" } }, { { "a", "z" } },
        { { "z", "a" }, { "b", "b" } }, { "b: " } },
    { "badNameIsRefused", { "a", "b" }, { "a", "b" }, { { "a", "x/y" }, { "b", "b1" } }, { { "b", "b1" } },
        { { "a", "a" }, { "b1", "b" } }, { "a: " } },
    // The strategy warned about it in the preview; the person executed anyway.
    { "nameThatHidesTheItemIsKept", { "a" }, { "a" }, { { "a", ".a" } }, { { "a", ".a" } }, { { ".a", "a" } }, {} },
    { "missingItemFailsTheOthersGo", { "b" }, { "gone", "b" }, { { "gone", "g1" }, { "b", "b1" } }, { { "b", "b1" } },
        { { "b1", "b" } }, { "gone: " } },
};

class RenameAllTest : public test::TempTree, public ::testing::WithParamInterface<Case> { };

PathPtr pathAt(const QByteArray& path)
{
    return Path::fromLocalPath(path);
}

TEST_P(RenameAllTest, RenamesWhatItCanAndReportsTheRest)
{
    const Case& c = GetParam();
    for (const auto& file : c.files)
        makeFile(QByteArray::fromStdString(file), QByteArray::fromStdString(file));
    std::vector<PathPtr> items;
    for (const auto& item : c.items)
        items.push_back(pathAt(at(QByteArray::fromStdString(item))));

    // Must exist before the run, since the messages checked at the end are written during it.
    test::LogCapture log;
    const RenameRun run = renameAll(MappedRenamingStrategy::make(c.table), items);

    std::map<std::string, std::string> renamed;
    for (const auto& [from, to] : run.renamed) {
        // A rename changes the last part of the path and nothing else, so both paths have the same
        // parent.
        EXPECT_EQ(to->parent()->url(), from->parent()->url());
        EXPECT_EQ(to->fileSystem(), FileSystems::default_());
        renamed[from->name().toStdString()] = to->name().toStdString();
    }
    EXPECT_EQ(renamed, c.renamed);

    std::map<std::string, std::string> after;
    const QDir dir(QString::fromUtf8(root()));
    // Hidden entries are included so that ".a" is seen, and so that a dot file left behind would
    // make the comparison fail.
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        after[entry.toStdString()] = readAll(at(entry.toUtf8())).toStdString();
    EXPECT_EQ(after, c.after);

    // ASSERT, because the loop below uses the same index for both lists.
    ASSERT_EQ(run.problems.size(), qsizetype(c.problemPrefixes.size())) << run.problems.join('\n').toStdString();
    EXPECT_EQ(run.succeeded(), c.problemPrefixes.empty());
    for (std::size_t i = 0; i < c.problemPrefixes.size(); ++i) {
        const std::string line = run.problems.at(qsizetype(i)).toStdString();
        // rfind() with position 0 can match nowhere but at the start, which makes this a test for
        // a prefix.
        EXPECT_EQ(line.rfind(c.problemPrefixes[i], 0), 0u) << line;
        // The item's name is the part before the colon: "b: no match" gives "b". The log line is
        // then looked up by the item's full old path.
        const std::string failed = c.problemPrefixes[i].substr(0, c.problemPrefixes[i].find(':'));
        EXPECT_TRUE(log.contains(
            "[error] failed to rename item: " + at(QByteArray::fromStdString(failed)).toStdString() + ". error="))
            << failed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenameAllTest, ::testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.name); });

// Folders renamed with items inside them: every reported new path holds what was at its old
// path (a file its own contents, a folder the contents of its own files), and nothing else moved.
// Also on exFAT, where a case change goes through a temporary name.
struct NestedCase {
    const char* name;
    std::vector<std::string> folders;
    std::vector<std::string> files; // each holding its own path
    std::vector<std::string> items;
    // Keyed by the item's own name, not its path: the entry "xy" is what renames "ab/xy".
    std::map<std::string, std::string> table;
    std::map<std::string, std::string> after; // every file afterwards: path -> contents
};

// In swapWithAChild the path "ba/yx" exists before and after but holds different files: afterwards
// it is the former "ab/xy", while the old "ba/yx" has travelled with its folder to "ab/yx".
// Checking that a path exists would miss a mix-up. The three-folder cycle hands over children both
// before and after their folders, and "r/4", which is not an item, must still arrive as "p/4".
const NestedCase kNestedCases[] = {
    { "swapWithAChild", { "ab", "ba" }, { "ab/xy", "ba/yx" }, { "ab", "ba", "ab/xy" },
        { { "ab", "ba" }, { "ba", "ab" }, { "xy", "yx" } }, { { "ba/yx", "ab/xy" }, { "ab/yx", "ba/yx" } } },
    { "chainWithAChild", { "a", "xa" }, { "a/y", "xa/y" }, { "a", "xa", "a/y" },
        { { "a", "xa" }, { "xa", "xxa" }, { "y", "xy" } }, { { "xa/xy", "a/y" }, { "xxa/y", "xa/y" } } },
    { "threeFolderCycleWithChildren", { "p", "q", "r" }, { "p/1", "q/2", "r/3", "r/4" },
        { "q/2", "p", "r/3", "q", "r", "p/1" },
        { { "p", "q" }, { "q", "r" }, { "r", "p" }, { "1", "one" }, { "2", "two" }, { "3", "three" } },
        { { "q/one", "p/1" }, { "r/two", "q/2" }, { "p/three", "r/3" }, { "p/4", "r/4" } } },
    { "folderAndChildChangeCase", { "folderA" }, { "folderA/a1", "folderA/b1" }, { "folderA", "folderA/a1" },
        { { "folderA", "FOLDERA" }, { "a1", "A1" } }, { { "FOLDERA/A1", "folderA/a1" }, { "FOLDERA/b1", "folderA/b1" } } },
};

class RenameAllNestedTest : public test::TempTree, public ::testing::WithParamInterface<NestedCase> {
protected:
    // Every file below `folder`, one level down: relative path -> contents.
    static std::map<std::string, std::string> filesBelow(const QByteArray& folder)
    {
        // Looks into the direct subfolders and no deeper, which is as deep as the cases go.
        std::map<std::string, std::string> files;
        for (const QString& sub : QDir(QString::fromUtf8(folder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& file : QDir(QString::fromUtf8(folder) + '/' + sub).entryList(QDir::Files))
                files[(sub + '/' + file).toStdString()]
                    = readAll(folder + '/' + (sub + '/' + file).toUtf8()).toStdString();
        return files;
    }

    // A folder by what its files hold, whatever they are named now.
    static std::string contentsInside(const QByteArray& folder)
    {
        // The set sorts the contents, so neither the listing order nor the files' new names affect
        // the result. Folder "r" of the three-folder cycle gives "r/3;r/4;" wherever it ends up.
        std::set<std::string> contents;
        for (const QString& file : QDir(QString::fromUtf8(folder)).entryList(QDir::Files))
            contents.insert(readAll(folder + '/' + file.toUtf8()).toStdString());
        std::string all;
        for (const auto& one : contents)
            all += one + ';';
        return all;
    }

    // Builds the tree under the given folder, notes what each item holds, runs the batch, then
    // checks every reported path and finally the whole tree. The base is a parameter so that the
    // same cases can run on another volume.
    void renamesAndChecks(const QByteArray& base)
    {
        const NestedCase& c = GetParam();
        // Folders come first because fopen() does not create missing parents.
        for (const auto& folder : c.folders)
            ASSERT_EQ(::mkdir((base + '/' + QByteArray::fromStdString(folder)).constData(), 0755), 0);
        for (const auto& file : c.files) {
            FILE* f = ::fopen((base + '/' + QByteArray::fromStdString(file)).constData(), "wb");
            ASSERT_TRUE(f);
            std::fputs(file.c_str(), f);
            std::fclose(f);
        }
        // Filled before the run and keyed by full old path; afterwards the old path may belong to
        // a different item.
        std::map<QByteArray, std::string> before;
        std::vector<PathPtr> items;
        for (const auto& item : c.items) {
            const QByteArray path = base + '/' + QByteArray::fromStdString(item);
            before[path] = std::count(c.folders.begin(), c.folders.end(), item) ? contentsInside(path) : readAll(path).toStdString();
            items.push_back(pathAt(path));
        }

        const RenameRun run = renameAll(MappedRenamingStrategy::make(c.table), items);

        EXPECT_TRUE(run.succeeded()) << run.problems.join('\n').toStdString();
        // Every item in these cases has a new name, so each must be reported, including one that
        // was also moved along by its folder.
        EXPECT_EQ(run.renamed.size(), c.items.size());
        for (const auto& [from, to] : run.renamed) {
            const QByteArray old = from->url().path(), now = to->url().path();
            // Dropping the base and its slash gives the path as the case spells it, and the old
            // path is what tells a folder from a file. With "ab" reported at "ba", the contents
            // now inside "ba" must equal those noted for "ab".
            const bool folder = std::count(c.folders.begin(), c.folders.end(), old.mid(base.size() + 1).toStdString());
            EXPECT_EQ(folder ? contentsInside(now) : readAll(now).toStdString(), before[old])
                << old.toStdString() << " reported at " << now.toStdString();
        }
        // Also catches files that were not items and ended up in the wrong place.
        EXPECT_EQ(filesBelow(base), c.after);
    }
};

TEST_P(RenameAllNestedTest, EveryReportedPathHoldsTheItemThatWasAtItsOldOne)
{
    renamesAndChecks(root());
}

TEST_P(RenameAllNestedTest, EveryReportedPathHoldsTheItemThatWasAtItsOldOneOnExfat)
{
    // The volume's image lies next to the folder it is mounted on, not inside it. Where mounting
    // isn't possible the test is skipped instead of failed.
    test::ExfatFuseMount volume(at("exfat.img"), makeFolder("exfat"));
    if (!volume.mounted())
        GTEST_SKIP() << "no exFAT volume here: " << volume.problem();
    renamesAndChecks(at("exfat"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RenameAllNestedTest, ::testing::ValuesIn(kNestedCases),
    [](const auto& info) { return std::string(info.param.name); });

class RenameAllEdgeTest : public test::TempTree { };

// Moves as the default file system does until `haltAfter` of them, then none (as when the process
// is killed there); before each it counts the folder's entries under temporary names.
class HaltingFileSystem final : public test::ForwardingFileSystem {
public:
    // With the default of 0 even the first move fails, so a test sets this before its run.
    int haltAfter = 0;
    const test::LogCapture* log = nullptr;
    // The counters are mutable because move() is const.
    mutable int moves = 0;
    mutable int mostAside = 0;
    mutable bool loggedFirst = true;

    Status move(const Path& from, const Path& to) const override
    {
        // Refused moves are counted as well, and the count carries on from one run to the next.
        if (++moves > haltAfter)
            return std::make_error_code(std::errc::io_error);
        int aside = 0;
        // Looks at the folder before the move is made, so an item about to be put aside is not yet
        // included. A second item put aside while the first still waits is seen at the following
        // move.
        for (const QString& entry : QDir(QString::fromUtf8(from.parent()->url().path())).entryList(QDir::Files | QDir::Hidden))
            aside += isTemporaryName(entry.toStdString());
        mostAside = std::max(mostAside, aside);
        // For a move to a temporary name the log must already say where the item is going;
        // otherwise a process killed right after the move would leave no trace of it. The flag
        // stays false once one message was late. The log pointer has to be set by then.
        if (isTemporaryName(to.name().toStdString()))
            loggedFirst = loggedFirst && log->contains(from.url().path().toStdString() + " is now " + to.url().path().toStdString());
        return base().move(from, to);
    }
};

TEST_F(RenameAllEdgeTest, ACycleStoppedHalfwayLeavesOneItemUnderATemporaryNameAndALaterRunNamesIt)
{
    auto fileSystem = std::make_shared<HaltingFileSystem>();
    test::LogCapture log;
    fileSystem->log = &log;
    // With one item aside the ten-item cycle takes eleven moves: one to step aside, nine into
    // names just freed and one back from the temporary name. Stopping after five falls in the
    // middle.
    fileSystem->haltAfter = 5;
    std::map<std::string, std::string> table;
    std::vector<PathPtr> items;
    for (int n = 0; n < 10; ++n) {
        const QByteArray name = "n" + QByteArray::number(n);
        // Each name is the next one's, and the last wraps round: "n9" becomes "n0". No name is
        // free at the start, which forces a temporary one.
        table[name.toStdString()] = "n" + std::to_string((n + 1) % 10);
        items.push_back(Path::make(fileSystem, FileUrl::fromPath(makeFile(name, name))));
    }

    const RenameRun stopped = renameAll(MappedRenamingStrategy::make(table), items);

    EXPECT_FALSE(stopped.succeeded());
    EXPECT_EQ(fileSystem->mostAside, 1) << "one item aside at a time";
    EXPECT_TRUE(fileSystem->loggedFirst) << "each temporary name is logged before the move";
    std::map<std::string, std::string> contents; // contents -> where they are
    QString aside;
    for (const QString& entry : QDir(QString::fromUtf8(root())).entryList(QDir::Files | QDir::Hidden)) {
        // Keyed by contents, so a file that was overwritten would leave fewer than ten entries.
        contents[readAll(at(entry.toUtf8())).toStdString()] = entry.toStdString();
        if (isTemporaryName(entry.toStdString()))
            aside = entry;
    }
    EXPECT_EQ(contents.size(), 10u) << "every file is there once";
    ASSERT_FALSE(aside.isEmpty());
    // The file holds its original name, and that gives the old path the log has to mention.
    const std::string parked = readAll(at(aside.toUtf8())).toStdString();
    EXPECT_TRUE(log.contains(at(QByteArray::fromStdString(parked)).toStdString() + " is now " + at(aside.toUtf8()).toStdString()))
        << "the log names the item under " << aside.toStdString();

    // The same batch again: the item no longer at its name is told, with the temporary names here.
    fileSystem->haltAfter = 1000;
    // The limit is now far above the moves already counted, so none is refused. The items still
    // carry their old paths, and the one set aside is no longer at its own.
    const RenameRun again = renameAll(MappedRenamingStrategy::make(table), items);
    const QString told = again.problems.join('\n');
    EXPECT_TRUE(told.contains(aside)) << told.toStdString();
}



TEST_F(RenameAllEdgeTest, RootIsRefusedAndTheOthersGo)
{
    makeFile("a");
    test::LogCapture log;
    // The root gets a table entry as well, so it is not passed over as an item whose name stays
    // the same. It comes first in the list, and "a" must still be renamed after it.
    const RenameRun run
        = renameAll(MappedRenamingStrategy::make({ { "a", "a1" }, { "/", "x" } }), { pathAt("/"), pathAt(at("a")) });

    ASSERT_EQ(run.renamed.size(), 1u);
    EXPECT_EQ(run.renamed[0].second->url().path(), at("a1"));
    ASSERT_EQ(run.problems.size(), 1);
    // The root has no last part to show, so its problem line starts with the path "/".
    EXPECT_TRUE(run.problems[0].startsWith(QStringLiteral("/: "))) << run.problems[0].toStdString();
    EXPECT_TRUE(log.contains("[error] failed to rename item: /. error="));
    EXPECT_TRUE(existsNoFollow(at("a1")));
}

TEST_F(RenameAllEdgeTest, BasicStrategyRenamesTheItemsInTheirFolders)
{
    makeFile("one.txt");
    makeFolder("sub");
    makeFile("sub/two.txt");
    BasicRenamingStrategy::Fields fields;
    fields.prefix = QStringLiteral("new-");
    // The file is listed before the folder that contains it.
    const RenameRun run = renameAll(std::make_shared<BasicRenamingStrategy>(fields),
        { pathAt(at("one.txt")), pathAt(at("sub/two.txt")), pathAt(at("sub")) });

    EXPECT_TRUE(run.succeeded()) << run.problems.join('\n').toStdString();
    ASSERT_EQ(run.renamed.size(), 3u);
    // Given after its file, the folder moves once the file inside it has its new name.
    EXPECT_TRUE(existsNoFollow(at("new-one.txt")));
    EXPECT_TRUE(existsNoFollow(at("new-sub/new-two.txt")));
    // The pairs follow the order of the items, not that of the moves: index 1 is the file and
    // index 2 its folder.
    EXPECT_EQ(run.renamed[2].second->url().path(), at("new-sub"));
    EXPECT_EQ(run.renamed[1].second->url().path(), at("new-sub/new-two.txt")) << "the file is reported where it is now";
}

TEST_F(RenameAllEdgeTest, StopBeforeTheFirstMoveRenamesNothingAndSaysSo)
{
    makeFile("a");
    // The stop is requested before the call, so the outcome does not depend on timing.
    std::stop_source stop;
    stop.request_stop();
    const RenameRun run
        = renameAll(MappedRenamingStrategy::make({ { "a", "a1" } }), { pathAt(at("a")) }, stop.get_token());

    EXPECT_TRUE(run.renamed.empty());
    // An empty result alone would look the same as a batch with nothing to rename; the run must
    // not count as a success.
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(existsNoFollow(at("a")));
}

TEST_F(RenameAllEdgeTest, EachItemMovesThroughItsOwnFileSystemAndAFailedMoveStopsOnlyThatItem)
{
    auto fileSystem = std::make_shared<test::RecordingFileSystem>();
    // The second move is the one to fail, counted from 1, and with the items in this order it
    // belongs to "b".
    fileSystem->failing["move"] = { 2 };
    std::vector<PathPtr> items;
    for (const char* name : { "a", "b", "c" })
        items.push_back(Path::make(fileSystem, FileUrl::fromPath(makeFile(name, name))));
    test::LogCapture log;

    const RenameRun run
        = renameAll(MappedRenamingStrategy::make({ { "a", "a1" }, { "b", "b1" }, { "c", "c1" } }), items);

    // The failed move is recorded too, which makes three. The list also shows that no other kind
    // of write was used and that the failure was not tried again.
    EXPECT_EQ(fileSystem->writes, (std::vector<std::string> { "move", "move", "move" }));
    ASSERT_EQ(run.renamed.size(), 2u);
    for (const auto& [from, to] : run.renamed)
        EXPECT_EQ(to->fileSystem(), fileSystem) << "the new path is on the item's file system";
    EXPECT_EQ(readAll(at("a1")), "a");
    // "b" still holds its own contents under its old name, and "c", which came after the failure,
    // was renamed.
    EXPECT_EQ(readAll(at("b")), "b");
    EXPECT_EQ(readAll(at("c1")), "c");
    ASSERT_EQ(run.problems.size(), 1);
    EXPECT_TRUE(run.problems[0].startsWith(QStringLiteral("b: "))) << run.problems[0].toStdString();
    EXPECT_TRUE(log.contains("[error] failed to rename item: " + at("b").toStdString() + ". error="));
}

} // namespace
} // namespace quorvel
