#include "platform/FolderWalk.h"

#include "platform/PermissionChecksOn.h"
#include "support/Mounts.h"
#include "support/TempTree.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace quorvel {
namespace {

class FolderWalkTest : public test::TempTree {
protected:
    static FolderTotals walk(const QByteArray& folder, unsigned threads = 0, bool forks = true)
    {
        FolderWalk::Options options;
        options.threads = threads;
        options.resourceForks = forks;
        return FolderWalk::totalSize(folder, options);
    }
};

// Compares field by field so that a failure names the counter. Fields omitted from a designated
// initialiser keep their defaults and are still checked, so {.bytes = 1000, .files = 1} also
// demands no folders, links or unreadable entries.
void expectTotals(const FolderTotals& got, const FolderTotals& want)
{
    EXPECT_EQ(got.bytes, want.bytes);
    EXPECT_EQ(got.files, want.files);
    EXPECT_EQ(got.folders, want.folders);
    EXPECT_EQ(got.links, want.links);
    EXPECT_EQ(got.unreadable, want.unreadable);
}

TEST_F(FolderWalkTest, EmptyFolderIsZero)
{
    expectTotals(walk(makeFolder("empty")), {});
}

TEST_F(FolderWalkTest, OneFileOfAThousandBytes)
{
    makeFile("folder/file", QByteArray(1000, 'x'));
    expectTotals(walk(at("folder")), {.bytes = 1000, .files = 1});
}

TEST_F(FolderWalkTest, NestedTreeCountsEverythingBelowOnce)
{
    makeFile("top/a", QByteArray(10, 'a'));
    makeFile("top/.hidden", QByteArray(20, 'h'));
    makeFile("top/Tool.app/Contents/Info.plist", QByteArray(300, 'p')); // package contents count
    makeFile("top/Tool.app/Contents/MacOS/tool", QByteArray(4000, 't'));
    makeFile("top/deep/er/still/deeper/z", QByteArray(7, 'z'));
    makeFolder("top/emptySub");
    makeLink("top/deep/link", "../a"); // its own size: 4 bytes of target, the file is not counted twice
    ASSERT_EQ(::mkfifo(at("top/deep/fifo").constData(), 0600), 0); // adds nothing

    // The eight folders are Tool.app, Contents, MacOS, deep, er, still, deeper and emptySub; top
    // is left out.
    const FolderTotals want{.bytes = 10 + 20 + 300 + 4000 + 7 + 4, .files = 5, .folders = 8, .links = 1};
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        expectTotals(walk(at("top"), threads), want);
    }
}

TEST_F(FolderWalkTest, ManyFoldersGiveTheSameTotalsOnOneThreadAndOnMany)
{
    FolderTotals want;
    for (int i = 0; i < 120; ++i) { // more folders than the caller reads before starting threads
        const QByteArray folder = "wide/" + QByteArray::number(i % 7) + "/f" + QByteArray::number(i);
        for (int j = 0; j < 3; ++j)
            makeFile(folder + "/x" + QByteArray::number(j), QByteArray(i + j, '.'));
        // The three files hold i, i + 1 and i + 2 bytes, which sum to 3i + 3; for i = 5 that is 5
        // + 6 + 7 = 18.
        want.bytes += 3 * i + 3;
        want.files += 3;
    }
    // i % 7 gives seven middle folders, and each i adds one folder of its own below them.
    want.folders = 7 + 120;
    expectTotals(walk(at("wide"), 1), want);
    expectTotals(walk(at("wide"), 16), want);
}

// Walkers hand folders to each other by their paths from the top: odd bytes in names, paths too
// long to hand, and mounts inside the tree must all give the one-thread totals.
TEST_F(FolderWalkTest, DeepOddlyNamedTreesGiveTheSameTotalsOnOneThreadAndOnMany)
{
    FolderTotals want;
    const QByteArray odd[] = {"plain", "with space", "line\nbreak", "caf\xe9", "\xff\xfe", "-dash"};
    for (int i = 0; i < 300; ++i) {
        const QByteArray folder = "deep/" + odd[i % 6] + "/" + odd[(i / 6) % 6] + "/" + QByteArray::number(i);
        makeFile(folder + "/" + odd[i % 6], QByteArray(i, 'x'));
        want.bytes += i;
        ++want.files;
    }
    // One branch whose deepest folders are too far from the top to be handed (over 3,800 bytes).
    QByteArray longPath = "deep/long";
    for (int level = 0; level < 32; ++level)
        longPath += '/' + QByteArray(118, char('a' + level % 26));
    for (int i = 0; i < 40; ++i)
        makeFile(longPath + "/f" + QByteArray::number(i) + "/file", QByteArray(7, 'l'));
    want.bytes += 40 * 7;
    want.files = 300 + 40;
    want.folders = 6 + 36 + 300 + 1 + 32 + 40;
    for (const unsigned threads : {1u, 3u, 16u}) {
        SCOPED_TRACE(threads);
        expectTotals(walk(at("deep"), threads), want);
    }
}

// A big folder's listing is counted in chunks by idle walkers: as the walk's top (before any
// walker starts) and far below it (handed by path), with sub-folders and forks among its entries.
TEST_F(FolderWalkTest, ABigFolderIsCountedOnceOnEveryNumberOfThreads)
{
    const QByteArray deep = deepBelow("deep", 40);
    for (const QByteArray& big : {QByteArray("big"), deep + "/big"}) {
        SCOPED_TRACE(big.toStdString());
        FolderTotals want;
        const QByteArray longName(100, 'n'); // so that the listing takes several calls
        for (int i = 0; i < 4000; ++i) {
            const QByteArray file = makeFile(big + "/" + longName + QByteArray::number(i), QByteArray(i % 97, 'x'));
            want.bytes += i % 97;
            if (i % 10 == 0 && ::setxattr(file.constData(), "user.com.apple.ResourceFork", "fork", 4, 0) == 0)
                want.bytes += 4; // where the file system keeps user attributes
        }
        for (int i = 0; i < 30; ++i)
            makeFile(big + "/sub" + QByteArray::number(i) + "/inside", QByteArray(3, 's'));
        want.bytes += 30 * 3;
        want.files = 4000 + 30;
        want.folders = 30; // below the walk's top
        for (const unsigned threads : {1u, 4u, 16u}) {
            SCOPED_TRACE(threads);
            expectTotals(walk(at(big), threads), want);
            FolderTotals below = want;
            below.folders += 41; // the levels and the big folder itself
            if (big != "big")
                expectTotals(walk(at("deep"), threads), below);
        }
    }
}

TEST_F(FolderWalkTest, AMountAndABindOfASiblingAreCountedOnceOnEveryNumberOfThreads)
{
    for (int i = 0; i < 100; ++i)
        makeFile("tree/a/" + QByteArray::number(i) + "/file", QByteArray(10, 'a'));
    const QByteArray mounted = makeFolder("tree/m");
    const test::ScopedMount tmpfs(mounted, "tmpfs", nullptr, 0, "size=4m");
    const QByteArray sibling = makeFolder("tree/bound");
    const test::ScopedMount bind(sibling, nullptr, at("tree/a").constData(), MS_BIND);
    if (!tmpfs.mounted() || !bind.mounted())
        GTEST_SKIP() << "cannot mount here: " << tmpfs.problem() << bind.problem();
    for (int i = 0; i < 100; ++i)
        makeFile("tree/m/" + QByteArray::number(i) + "/file", QByteArray(3, 'm'));
    // A big folder on the mount, far below the first folders: its listing goes out in chunks, each
    // counted in the folder opened again by its path, across the mount.
    const QByteArray big = deepBelow("tree/m/deep", 10) + "/big";
    for (int i = 0; i < 2000; ++i) // empty: a page each would fill the small mount
        makeFile(big + "/" + QByteArray(100, 'b') + QByteArray::number(i));
    // a and its 100 folders once (through a or through bound, whichever comes first), bound's
    // mount point itself, m and its 100 folders, and the big folder and the 11 above it.
    const FolderTotals want{
        .bytes = 100 * 10 + 100 * 3, .files = 200 + 2000, .folders = 1 + 100 + 1 + 100 + 12};
    for (const unsigned threads : {1u, 16u}) {
        SCOPED_TRACE(threads);
        expectTotals(walk(at("tree"), threads), want);
    }
}

TEST_F(FolderWalkTest, AWalkOnManyThreadsLeavesNoDescriptorOpen)
{
    for (int i = 0; i < 200; ++i)
        makeFile("tree/" + QByteArray::number(i % 9) + "/" + QByteArray::number(i) + "/file", "x");
    const auto descriptors = [] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            count += !entry.path().empty();
        return count;
    };
    const int before = descriptors();
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(walk(at("tree"), 16).files, 200);
    EXPECT_EQ(descriptors(), before);
}

TEST_F(FolderWalkTest, LinksAreNeverFollowed)
{
    makeFile("tree/sub/file", QByteArray(100, 'f'));
    makeLink("tree/sub/up", "..");                 // a loop if it were followed
    makeLink("tree/outside", root().constData());  // the whole temporary folder
    // The link stores the root path as its text, so its size is that path's length, which varies
    // with the temporary folder.
    const auto target = static_cast<std::int64_t>(root().size());
    expectTotals(walk(at("tree")), {.bytes = 100 + 2 + target, .files = 1, .folders = 1, .links = 2});
}

TEST_F(FolderWalkTest, BindMountLoopIsEnteredOnce)
{
    makeFile("tree/a/file", QByteArray(50, 'f'));
    const QByteArray loop = makeFolder("tree/a/b/loop");
    // The mount makes loop show tree itself, so entering it would count the file's 50 bytes again
    // and could go on without end. It has to stay in place until the walk has finished.
    const test::ScopedMount bind(loop, nullptr, at("tree").constData(), MS_BIND);
    if (!bind.mounted())
        GTEST_SKIP() << "cannot bind-mount here: " << bind.problem();
    const FolderTotals totals = walk(at("tree"));
    // tree/a, tree/a/b, tree/a/b/loop (the mount, which is tree again and not entered twice)
    expectTotals(totals, {.bytes = 50, .files = 1, .folders = 2});
}

TEST_F(FolderWalkTest, ResourceForksAreCountedUnlessAskedNotTo)
{
    REQUIRE_USER_XATTRS();
    const QByteArray file = makeFile("folder/file", QByteArray(1000, 'd'));
    setXattr(file, "user.com.apple.ResourceFork", QByteArray(286, 'r'));
    setXattr(file, "user.com.apple.FinderInfo", QByteArray(32, '\0')); // not a fork: not counted
    const QByteArray link = makeLink("folder/link", "file");
    // The fork adds its 286 bytes to the file's 1000 without counting as another file; the
    // remaining 4 are the link text "file".
    expectTotals(walk(at("folder")), {.bytes = 1000 + 286 + 4, .files = 1, .links = 1});
    expectTotals(walk(at("folder"), 0, false), {.bytes = 1000 + 4, .files = 1, .links = 1});
}

TEST_F(FolderWalkTest, UnreadableSubFolderIsSkippedAndTheWalkGoesOn)
{
    makeFile("tree/readable/file", QByteArray(10, 'r'));
    makeFile("tree/locked/hidden", QByteArray(1000, 'h'));
    makeFile("tree/after", QByteArray(5, 'a'));
    // The mode changes only after the files exist, since nothing could be created inside a folder
    // with mode 0.
    setMode(at("tree/locked"), 0);
    // Root normally bypasses permission bits, which would make the locked folder readable and the
    // expected totals wrong.
    const test::PermissionChecksOn checks;
    if (!checks.applies())
        GTEST_SKIP() << "running as root without a way to give up the permission override";
    // 10 + 5 bytes come from the readable files; locked counts as unreadable and not as a folder,
    // and its 1000 bytes stay out.
    expectTotals(walk(at("tree")), {.bytes = 15, .files = 2, .folders = 1, .unreadable = 1});
}

TEST_F(FolderWalkTest, WhatCannotBeOpenedAsAFolderIsZero)
{
    makeFile("file", "contents");
    makeFile("real/file", "contents");
    makeLink("linkToFolder", "real");
    // A link given as the starting path is not followed either, and none of these failures raises
    // the unreadable counter.
    for (const char* name : {"missing", "file", "linkToFolder"}) {
        SCOPED_TRACE(name);
        expectTotals(walk(at(name)), {});
    }
}

TEST_F(FolderWalkTest, StoppedWalkEndsBetweenFolders)
{
    makeFile("tree/top", QByteArray(3, 't'));
    makeFile("tree/sub/below", QByteArray(1000, 'b'));
    std::stop_source stop;
    // Stopping before the walk starts makes the outcome independent of timing.
    stop.request_stop();
    const FolderTotals totals = FolderWalk::totalSize(at("tree"), stop.get_token());
    EXPECT_EQ(totals.bytes, 3); // the top folder's own entries, no folder below
    EXPECT_EQ(totals.folders, 0);
}


TEST_F(FolderWalkTest, WalkingKeepsTheFoldersAccessDates)
{
    const auto top = makeFolder("top");
    makeFile("top/sub/a", "x");
    // Under the usual relatime mount option Linux refreshes an access date older than a day when a
    // folder is read, so a year-old date would reveal a walk that lets this happen. A recent one
    // might stay unchanged anyway.
    const std::int64_t yearAgo = (std::int64_t(::time(nullptr)) - 365 * 86400) * 1'000'000'000LL;
    // Dates are set last, because creating entries would change the folders' times again.
    for (const auto& folder : {top, at("top/sub")})
        setTimes(folder, yearAgo, yearAgo);
    (void)FolderWalk::totalSize(top);
    for (const auto& folder : {top, at("top/sub")}) {
        SCOPED_TRACE(folder.constData());
        struct stat st;
        // stat reads only metadata, so checking does not disturb the access date.
        ASSERT_EQ(::stat(folder.constData(), &st), 0);
        EXPECT_EQ(std::int64_t(st.st_atim.tv_sec) * 1'000'000'000LL + st.st_atim.tv_nsec, yearAgo);
    }
}

} // namespace
} // namespace quorvel
