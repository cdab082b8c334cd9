/*
 * Runs CatalogWalk::search on trees built in a temporary folder and checks the paths, the facts
 * given with each entry and the summary against a plain recursive walk or a written-out set. Most
 * tests go through collect(), which gathers the delivered chunks; two call the walk:: functions
 * for listings and opens directly. The filter and the openFolder hook may run on several walker
 * threads at once, so what they share is held in atomics or behind a mutex. The hooks end in the
 * same openat call, after recording the name or bringing about a mount, an error, a rename or a
 * pause at that moment. Tests that need a mount, ext4, permission checks or openat2 skip where
 * these cannot be had.
 */
#include "platform/CatalogWalk.h"
#include "platform/WalkCalls.h"

#include "platform/AppleDouble.h"
#include "platform/PermissionChecksOn.h"
#include "support/Mounts.h"
#include "support/TempTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace quorvel {
namespace {

// What one search delivered: the paths in the order they came, the size of each chunk, and the
// returned summary. The paths are kept in a vector so that one delivered twice stays visible: the
// vector is then longer than sorted(), which merges duplicates.
struct Collected {
    std::vector<QByteArray> paths;
    std::vector<std::size_t> chunkSizes;
    CatalogSummary summary;

    std::set<QByteArray> sorted() const { return {paths.begin(), paths.end()}; }
};

// Runs one search to its end and returns what it delivered. The filter is called by the walkers,
// while the chunks arrive in the lambda below; the result is complete only once search() has
// returned.
Collected collect(const QByteArray& root, const CatalogFilter& filter, const CatalogWalk::Options& options = {},
    std::stop_token stop = {})
{
    Collected c;
    c.summary = CatalogWalk::search(
        root, filter,
        [&c](CatalogChunk chunk) {
            // No lock is taken here, unlike in the filters of the tests below: this relies on
            // chunks being handed over one at a time.
            c.chunkSizes.push_back(chunk->size());
            // The chunk belongs to this call, so its paths are copied into byte arrays of their
            // own before it goes.
            for (const std::string_view path : *chunk)
                c.paths.emplace_back(path.data(), qsizetype(path.size()));
        },
        options, std::move(stop));
    return c;
}

// Accepts whatever it is shown, so that the results are the full set of entries visited.
bool everything(const CatalogEntry&) { return true; }

// The plain recursive walk the parallel one must agree with: no links followed, one file system.
std::set<QByteArray> referenceWalk(const QByteArray& root)
{
    // recursive_directory_iterator lists a link to a folder without entering it, which is its
    // default. It would enter a mount, though, so the tests that mount something inside the tree
    // write out the paths they expect. It throws on a folder it cannot read, so it suits readable
    // trees only.
    std::set<QByteArray> all;
    namespace fs = std::filesystem;
    for (const auto& e : fs::recursive_directory_iterator(root.toStdString()))
        all.insert(QByteArray::fromStdString(e.path().string()));
    return all;
}

// Adds to the temporary tree what several tests share: a place on ext4 for large hashed listings
// and a small tree with the awkward kinds of entry.
class CatalogWalkTest : public test::TempTree {
protected:
    /// Where a big folder's hashed listing can be read in parts: "" when the temporary folder is on
    /// ext4, else "ext4/" on a loop image mounted there; none when neither can be had.
    std::optional<QByteArray> onExt4(int megabytes)
    {
        // The answer is a prefix for relative paths: with "" a test builds "big" in the temporary
        // folder itself, with "ext4/" it builds "ext4/big" on the image.
        struct statfs fs;
        if (::statfs(root().constData(), &fs) == 0 && fs.f_type == 0xEF53)
            return QByteArray();
        makeFolder("ext4");
        m_image = std::make_unique<test::LoopExt4Image>(at("ext4.img"), at("ext4"), megabytes, 4096);
        // m_image stays set on this path, so a caller that gets nullopt may still ask it for
        // problem() in its skip message.
        if (!m_image->mounted())
            return std::nullopt;
        return QByteArray("ext4/");
    }
    // A member, so that the image stays mounted for the whole test; it is destroyed before the
    // TempTree base whose folder it is mounted in.
    std::unique_ptr<test::LoopExt4Image> m_image;

    // A few levels, dot-names, links, an empty folder, names that need no UTF-8.
    void makeSmallTree()
    {
        // Parent folders come into being with the file, so "a", "a/b" and "a/b/c" are entries of
        // the tree too.
        makeFile("a/one.txt", "1");
        makeFile("a/.hidden", "h");
        makeFile("a/b/c/deep.md", "d");
        makeFile("a/b/two.c");
        makeFolder("empty");
        makeFile(".dotfolder/inside");
        makeFile(QByteArray("odd\xff name"));
        makeLink("a/link-to-b", "b");
        makeLink("dangling", "nowhere");
        // Forty sibling folders give several walkers something to share out.
        for (int i = 0; i < 40; ++i)
            makeFile("many/f" + QByteArray::number(i) + "/x");
    }
};

TEST_F(CatalogWalkTest, FindsWhatAPlainRecursiveWalkFinds)
{
    makeSmallTree();
    // The thread count must not change the result: one walker, several, and the value 0 are held
    // to the same reference.
    for (unsigned threads : {1u, 4u, 0u}) {
        SCOPED_TRACE(threads);
        CatalogWalk::Options options;
        options.threads = threads;
        const Collected c = collect(root(), everything, options);
        // Three comparisons work together: the sets being equal rules out missing and foreign
        // paths, the sizes being equal rules out duplicates, and the summary's counts must match
        // what was really delivered.
        EXPECT_EQ(c.sorted(), referenceWalk(root()));
        EXPECT_EQ(c.paths.size(), c.sorted().size()); // each once
        EXPECT_EQ(c.summary.results, std::int64_t(c.paths.size()));
        // With a filter that accepts everything, entries looked at and results are the same
        // number.
        EXPECT_EQ(c.summary.entries, std::int64_t(c.paths.size()));
        EXPECT_EQ(c.summary.unreadable, 0);
        EXPECT_FALSE(c.summary.stopped);
        EXPECT_FALSE(c.summary.full);
    }
}

TEST_F(CatalogWalkTest, EntriesCarryTheirListingsFacts)
{
    makeFile("f/plain.txt");
    makeFile("f/._plain.txt");
    makeFile("f/.dot");
    makeLink("f/link", "plain.txt");
    makeFolder("f/sub");
    // A copy of the facts under test, kept past the filter call in which the entry was seen.
    struct Seen {
        std::string folder;
        CatalogEntry::Type type;
        bool dot;
        bool appleDouble;
    };
    // The second round makes the walk find the types by other means than the listing; the facts
    // must come out the same.
    for (bool unknownTypes : {false, true}) {
        SCOPED_TRACE(unknownTypes);
        std::mutex lock;
        std::map<std::string, Seen> seen;
        CatalogWalk::Options options;
        options.ignoreEntryTypes = unknownTypes; // as a file system without d_type lists them
        // Returning false keeps an entry out of the results but does not keep the walk out of a
        // folder: "f" is refused here and its contents are still seen.
        collect(root(), [&](const CatalogEntry& e) {
            const std::lock_guard hold(lock);
            seen[std::string(e.name)] = {std::string(e.folder), e.type, e.isDotName, e.hasAppleDouble};
            return false;
        }, options);
        // The six are "f" and the five entries in it. Names serve as keys because no two are
        // alike; ASSERT stops here on a wrong count, before operator[] below could add empty
        // records for names not seen.
        ASSERT_EQ(seen.size(), 6u);
        EXPECT_EQ(seen["f"].type, CatalogEntry::Type::folder);
        EXPECT_EQ(seen["f"].folder, root().toStdString());
        EXPECT_EQ(seen["plain.txt"].folder, at("f").toStdString());
        EXPECT_EQ(seen["plain.txt"].type, CatalogEntry::Type::file);
        // The flag belongs to the file that has a companion, not to the companion: "plain.txt" has
        // it because "._plain.txt" is listed beside it, while "._plain.txt" and "link" have none.
        EXPECT_TRUE(seen["plain.txt"].appleDouble);
        EXPECT_FALSE(seen["plain.txt"].dot);
        EXPECT_FALSE(seen["._plain.txt"].appleDouble);
        EXPECT_TRUE(seen["._plain.txt"].dot);
        EXPECT_TRUE(seen[".dot"].dot);
        EXPECT_EQ(seen["link"].type, CatalogEntry::Type::link);
        EXPECT_FALSE(seen["link"].appleDouble);
        EXPECT_EQ(seen["sub"].type, CatalogEntry::Type::folder);
    }
}

// Following "link" would add "link/inside", and following "up" would lead back into the tree's
// parent and round again. With the entry types ignored the walk has to recognise links for itself,
// so both ways are checked.
TEST_F(CatalogWalkTest, LinksAreEntriesAndNeverEntered)
{
    makeFile("real/inside");
    makeLink("link", "real");
    makeLink("up", "..");
    for (bool unknownTypes : {false, true}) {
        CatalogWalk::Options options;
        options.ignoreEntryTypes = unknownTypes;
        const auto found = collect(root(), everything, options).sorted();
        EXPECT_EQ(found, (std::set<QByteArray>{at("real"), at("real/inside"), at("link"), at("up")}));
    }
}

// Trailing slashes on the root must not show up in the results: a root ending in "//" still gives
// "x/y" directly below it, with a single slash between.
TEST_F(CatalogWalkTest, ResultsArePathsBelowTheRootAsGiven)
{
    makeFile("x/y");
    const auto found = collect(root() + "//", everything).sorted();
    EXPECT_EQ(found, (std::set<QByteArray>{at("x"), at("x/y")}));
}

// One kind of mount to place inside the tree. For a bind, type is null and the source is a folder
// of the same tree; otherwise type names the file system. The label becomes the test's name.
struct MountCase {
    const char* label;
    const char* type;
    bool bind;
};

class CatalogWalkMountTest : public CatalogWalkTest, public ::testing::WithParamInterface<MountCase> {};

// A mount point appears as an entry of its parent's listing, but what is mounted there does not.
// The bind case is the hard one: it has the same device number as the folder around it, so
// comparing devices cannot tell it apart.
TEST_P(CatalogWalkMountTest, AMountInsideIsAnEntryButNotEntered)
{
    makeFile("tree/own/file");
    makeFile("tree/elsewhere/visible-through-bind");
    makeFolder("tree/mnt");
    const MountCase& m = GetParam();
    const test::ScopedMount mount(at("tree/mnt"), m.bind ? nullptr : m.type,
        m.bind ? at("tree/elsewhere").constData() : nullptr, m.bind ? MS_BIND : 0);
    // Mounting needs rights the test run may not have, so its absence skips the test and does not
    // fail it.
    if (!mount.mounted())
        GTEST_SKIP() << mount.problem();
    // A file on the new file system would appear as "tree/mnt/on-the-mount" if the walk went in.
    // The bind needs none, since "visible-through-bind" already shows through it.
    if (!m.bind)
        makeFile("tree/mnt/on-the-mount");
    std::set<std::string> opened;
    std::mutex lock;
    CatalogWalk::Options options;
    // Several walkers may call this at once, so the set is guarded; the inner braces give the lock
    // back before the open, which can take longer.
    options.openFolder = [&](int parent, const char* name) {
        { const std::lock_guard hold(lock); opened.insert(name); }
        return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    };
    const auto found = collect(at("tree"), everything, options).sorted();
    EXPECT_EQ(found, (std::set<QByteArray>{at("tree/own"), at("tree/own/file"), at("tree/elsewhere"),
                         at("tree/elsewhere/visible-through-bind"), at("tree/mnt")}));
    // The path set alone would also be right if the walk opened the mount and then turned back;
    // this count shows that it was not opened at all.
    EXPECT_EQ(opened.count("mnt"), 0u) << "a mount point is never opened";
}

INSTANTIATE_TEST_SUITE_P(Mounts, CatalogWalkMountTest,
    ::testing::Values(MountCase{"bindOfTheSameDevice", nullptr, true}, MountCase{"tmpfs", "tmpfs", false},
        MountCase{"ramfs", "ramfs", false}),
    [](const auto& info) { return std::string(info.param.label); });

// The kernel writes a vertical tab, a form feed or a carriage return in a mount point as it is: such
// a mount point is still known as one and never opened.
TEST_F(CatalogWalkTest, AMountPointWithBytesTheKernelDoesNotEscapeIsNotEntered)
{
    // The first three hold bytes the kernel leaves as they are in the mount table. The space in "s
    // p" is one it writes as an octal escape, so both forms have to lead back to the real name.
    for (const QByteArray& name : { QByteArray("v\vt"), QByteArray("f\ff"), QByteArray("cr\r"), QByteArray("s p") }) {
        SCOPED_TRACE(name.toStdString());
        // The hex form keeps the odd bytes out of the folder above the mount point: "s p" gives
        // "tree-732070". Each name thus has a tree of its own, holding nothing but its mount
        // point.
        const QByteArray tree = "tree-" + name.toHex();
        makeFolder(tree + "/" + name);
        // Lives for one round of the loop, so only one of these mounts exists at a time.
        const test::ScopedMount mount(at(tree + "/" + name), "tmpfs");
        if (!mount.mounted())
            GTEST_SKIP() << mount.problem();
        makeFile(tree + "/" + name + "/on-the-mount");
        std::set<QByteArray> opened;
        std::mutex lock;
        CatalogWalk::Options options;
        options.openFolder = [&](int parent, const char* entry) {
            { const std::lock_guard hold(lock); opened.insert(entry); }
            return ::openat(parent, entry, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        };
        const auto found = collect(at(tree), everything, options).sorted();
        EXPECT_EQ(found, (std::set<QByteArray>{at(tree + "/" + name)}));
        EXPECT_EQ(opened.count(name), 0u) << "a mount point is never opened";
    }
}

// A mount that appears after the mount table was read is found by its mount id once opened.
TEST_F(CatalogWalkTest, AMountMadeDuringTheWalkIsNotEntered)
{
    makeFile("tree/late/under-the-mount");
    std::unique_ptr<test::ScopedMount> mount;
    CatalogWalk::Options options;
    // Mounts over "late" just before that folder is opened, so the openat below already returns
    // the root of the new tmpfs. The name gave no warning, and the walk has to judge by the
    // descriptor it gets.
    options.openFolder = [&](int parent, const char* name) {
        if (std::string_view(name) == "late" && !mount) {
            mount = std::make_unique<test::ScopedMount>(at("tree/late"), "tmpfs");
            ::close(::open(at("tree/late/on-the-mount").constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
        }
        return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    };
    // With one walker the hook has no rival for the mount pointer, which is set without a lock.
    options.threads = 1;
    const auto c = collect(at("tree"), everything, options);
    if (!mount || !mount->mounted())
        GTEST_SKIP() << (mount ? mount->problem() : "the walk never opened the folder");
    // Neither "on-the-mount" nor the covered "under-the-mount" may appear. Turning back at a mount
    // is not a failure to read, so unreadable stays 0.
    EXPECT_EQ(c.sorted(), (std::set<QByteArray>{at("tree/late")}));
    EXPECT_EQ(c.summary.unreadable, 0);
}

// A folder of many thousand entries is walked in slices by several walkers: each entry once, and
// each still told whether its "._name" is in the folder, wherever in the listing that stands.
TEST_F(CatalogWalkTest, AHugeFolderIsSharedOutWholeAndOnce)
{
    const auto ext4 = onExt4(96);
    if (!ext4)
        GTEST_SKIP() << "no ext4 here, and no loop image can be mounted: " << m_image->problem();
    constexpr int files = 8000;
    // At the top, and below 40 levels: past the first folders, where a walker hands a slice on by
    // its folder's path, and where several walkers read a big hashed listing in parts (on two
    // walkers, parts of more than two slices, which are cut).
    const QByteArray deep = deepBelow(*ext4 + "deep", 40);
    // The same contents are built twice: once to be walked as the root itself, once at the bottom
    // of the deep chain.
    for (const QByteArray& big : {*ext4 + "big", deep + "/big"}) {
        for (int i = 0; i < files; ++i) {
            makeFile(big + "/f" + QByteArray::number(i));
            // Half of the files get a companion, so a slice that knew only its own part of the
            // listing would give wrong answers wherever "f10" and "._f10" fall into different
            // slices.
            if (i % 2 == 0)
                makeFile(big + "/._f" + QByteArray::number(i));
        }
        makeFile(big + "/sub/inside");
    }
    // The last: the big folder cannot be opened again until its entries are visited, so that the
    // walker that opened it reads the parts of its listing that the others could not.
    for (const QByteArray& root : {*ext4 + "big", *ext4 + "deep"}) {
        for (unsigned threads : {1u, 2u, 4u, 8u, 9u}) {
            SCOPED_TRACE(root.toStdString() + " " + std::to_string(threads));
            CatalogWalk::Options options;
            options.threads = threads;
            // Both are made anew for each thread count, so that the first open in each walk is the
            // one let through.
            std::atomic<int> bigOpens{0};
            std::atomic<bool> visiting{false};
            if (threads == 9)
                options.openFolder = [&](int parent, const char* name) {
                    // The order of the tests matters: the count goes up only for names ending in
                    // "big". The first such open sees 0 and succeeds; later ones fail with EACCES
                    // until the filter has seen an entry of the big folder.
                    if (std::string_view(name).ends_with("big") && bigOpens++ > 0 && !visiting) {
                        errno = EACCES;
                        return -1;
                    }
                    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                };
            std::mutex lock;
            std::map<std::string, bool> companion;
            // Setting visiting comes before taking the lock, so walkers waiting for the map do not
            // hold back the signal that reopening is allowed again.
            const auto c = collect(at(root), [&](const CatalogEntry& e) {
                if (e.folder.ends_with("big"))
                    visiting = true;
                const std::lock_guard guard(lock);
                companion[std::string(e.name)] = e.hasAppleDouble;
                return true;
            }, options);
            // Walking from "deep" also passes 40 nested folders and "big" itself, 41 entries more.
            // The big folder adds 8000 files, 4000 companions, "sub" and "sub/inside", 12002 in
            // all, which makes 12043 from "deep".
            const std::size_t levels = root.endsWith("deep") ? 41 : 0;
            EXPECT_EQ(c.paths.size(), std::size_t(files + files / 2 + 2) + levels) << "no entry twice";
            // Sizes and sets are both needed: a path missing in one slice and doubled in another
            // would leave the count right.
            EXPECT_EQ(c.sorted(), referenceWalk(at(root)));
            for (int i = 0; i < files; ++i)
                EXPECT_EQ(companion["f" + std::to_string(i)], i % 2 == 0) << i;
        }
    }
    // A maximum reached while the parts' slices are walked, some still queued: exactly that many.
    const std::set<QByteArray> all = referenceWalk(at(*ext4 + "deep"));
    // From "deep" there are 12043 entries to find, so a maximum of 3000 is reached with much of
    // the work still waiting.
    for (unsigned threads : {2u, 4u}) {
        SCOPED_TRACE("maximum, " + std::to_string(threads));
        CatalogWalk::Options options;
        options.threads = threads;
        options.maxResults = 3000;
        const auto c = collect(at(*ext4 + "deep"), everything, options);
        const std::set<QByteArray> found = c.sorted();
        EXPECT_EQ(c.paths.size(), 3000u);
        // As many distinct paths as delivered ones means no duplicates; std::includes, which needs
        // both sides sorted as sets are, then shows that each is a real path of the tree.
        EXPECT_EQ(found.size(), 3000u);
        EXPECT_TRUE(std::includes(all.begin(), all.end(), found.begin(), found.end()));
    }
}

// A listing read as ranges of positions, the first continued from a call already made and the
// others each from where it starts, gives every entry once: ranges cut evenly, cut on entries'
// positions and beside them, and ranges that nearly all hold nothing.
TEST_F(CatalogWalkTest, AListingReadInRangesGivesEveryEntryOnce)
{
    const auto ext4 = onExt4(32);
    if (!ext4)
        GTEST_SKIP() << "no ext4 here, and no loop image can be mounted: " << m_image->problem();
    // Splits a buffer filled by getdents64 into its records. They vary in length, so each step
    // advances by d_reclen. The pointers lead into the buffer and hold only until it is refilled,
    // which is why the names are copied out at once below.
    const auto recordsOf = [](const std::vector<char>& records) {
        std::vector<const dirent64*> all;
        for (size_t at = 0; at < records.size(); at += reinterpret_cast<const dirent64*>(records.data() + at)->d_reclen)
            all.push_back(reinterpret_cast<const dirent64*>(records.data() + at));
        return all;
    };
    // "big" is cut into a few large ranges and also around entries' positions; "small" has 302
    // records for 1000 ranges, so most ranges must come back empty without ending the reading
    // early.
    const struct {
        const char* folder;
        int entries;
        std::vector<int> evenParts;
        bool onPositions;
    } cases[] = {{"big", 6000, {1, 2, 7, 64}, true}, {"small", 300, {1000}, false}};
    for (const auto& c : cases) {
        const QByteArray folder = *ext4 + c.folder;
        // Names differ in length and so in record size: 57 gives "n57" (57 % 7 is 1). Each
        // fiftieth ends in a byte that is not UTF-8, as 50 does after "n50".
        for (int i = 0; i < c.entries; ++i)
            makeFile(folder + "/" + QByteArray(i % 7, 'n') + QByteArray::number(i) + (i % 50 ? "" : "\xff"));
        const int fd = ::open(at(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::vector<char> buffer;
        std::vector<char> records;
        // One range over the whole listing is the standard the divided readings are measured
        // against.
        ASSERT_TRUE(walk::readListingRange(fd, 0, walk::listingEnd, false, records, buffer));
        std::multiset<std::string> whole;
        std::vector<std::int64_t> positions; // of every entry but the first
        for (const dirent64* d : recordsOf(records)) {
            whole.insert(d->d_name);
            // d_off is the position just after a record, where the next one is read from; hence
            // these are the positions of the entries that follow.
            positions.push_back(d->d_off);
        }
        // The two more are "." and "..", which the raw listing includes.
        ASSERT_EQ(whole.size(), size_t(c.entries + 2));

        ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
        // A small buffer, so the first call leaves most of the listing to the ranges: a record
        // takes at least 24 bytes, so at most 85 fit.
        std::vector<char> first(2048);
        const ssize_t n = ::getdents64(fd, first.data(), first.size());
        ASSERT_GT(n, 0);
        first.resize(static_cast<size_t>(n));
        // Where the first call stopped; the ranges have to take over from exactly here.
        const std::int64_t from = recordsOf(first).back()->d_off;
        std::vector<std::vector<std::int64_t>> cuts; // each: the bounds between `from` and the end
        for (const int parts : c.evenParts) {
            std::vector<std::int64_t> even;
            // Cuts the span from `from` to the end evenly: 1 part gives no cut, 2 parts one in the
            // middle, 1000 parts 999. The product is formed in 128 bits, since a 64-bit span times
            // j need not fit in 64.
            for (int j = 1; j < parts; ++j)
                even.push_back(from + static_cast<std::int64_t>(__int128(walk::listingEnd - from) * j / parts));
            cuts.push_back(even);
        }
        if (c.onPositions) {
            std::vector<std::int64_t> on;
            // Takes every 397th position, at most 16 of the 6002, with its neighbours on both
            // sides. An entry exactly on a bound must fall to one range only, and a bound one off
            // must neither drop nor repeat it. The condition keeps all three strictly between
            // `from` and the end.
            for (size_t i = 0; i < positions.size(); i += 397)
                if (positions[i] > from + 1 && positions[i] < walk::listingEnd - 1)
                    on.insert(on.end(), {positions[i] - 1, positions[i], positions[i] + 1});
            // Bounds have to rise strictly: positions need not be collected in order, and
            // neighbours of close positions may coincide, which would make a range of no width.
            std::sort(on.begin(), on.end());
            on.erase(std::unique(on.begin(), on.end()), on.end());
            cuts.push_back(on);
        }
        for (const std::vector<std::int64_t>& inner : cuts) {
            SCOPED_TRACE(std::string(c.folder) + " in " + std::to_string(inner.size() + 1) + " parts");
            std::vector<std::int64_t> bounds{from};
            bounds.insert(bounds.end(), inner.begin(), inner.end());
            bounds.push_back(walk::listingEnd);
            // The first range continues from the descriptor's current place, so before each set of
            // cuts the descriptor is rewound and the same first call repeated. Getting n bytes
            // again shows that it stands at `from`.
            ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
            ASSERT_EQ(::getdents64(fd, first.data(), first.size()), n);
            std::multiset<std::string> names;
            for (const dirent64* d : recordsOf(first))
                names.insert(d->d_name);
            size_t laterPartsHeld = 0;
            for (size_t k = 0; k + 1 < bounds.size(); ++k) {
                // Only the range with k == 0 goes on from where the descriptor stands; the later
                // ones have to find their own start from bounds[k].
                ASSERT_TRUE(walk::readListingRange(fd, bounds[k], bounds[k + 1], k == 0, records, buffer));
                for (const dirent64* d : recordsOf(records))
                    names.insert(d->d_name);
                // Counts the later ranges that held at least one entry.
                laterPartsHeld += k > 0 && !records.empty();
            }
            // Multisets, so that an entry returned by two ranges counts as a difference; plain
            // sets would hide it.
            EXPECT_EQ(names, whole);
            // With one range there are no later parts. With more, a first part that ran past its
            // bound could deliver everything itself, and this shows that the others did their
            // share.
            if (bounds.size() > 2) {
                EXPECT_GT(laterPartsHeld, 0u) << "the listing was read by the first part alone";
            }
        }
        ::close(fd);
    }
}

// A big folder moved away while its parts are read, another made at its path: the parts are read
// from the folder the walk opened, not from the one now at its path.
TEST_F(CatalogWalkTest, ABigFolderSwappedWhileItIsReadKeepsItsOwnEntries)
{
    const auto ext4 = onExt4(64);
    if (!ext4)
        GTEST_SKIP() << "no ext4 here, and no loop image can be mounted: " << m_image->problem();
    constexpr int files = 6000;
    const QByteArray big = deepBelow(*ext4 + "deep", 40) + "/big";
    for (int i = 0; i < files; ++i) {
        makeFile(big + "/f" + QByteArray::number(i));
        if (i % 2 == 0)
            makeFile(big + "/._f" + QByteArray::number(i));
    }
    CatalogWalk::Options options;
    options.threads = 8;
    std::atomic<int> bigOpens{0};
    const QByteArray path = at(big);
    // On the second open of the big folder its path is given to a new, empty folder, and the
    // openat below then opens that one by name. Entries taken from it would be missing files, so
    // the walk has to notice that it is not the folder it first opened.
    options.openFolder = [&](int parent, const char* name) {
        if (std::string_view(name).ends_with("big") && bigOpens++ == 1) { // opened again
            EXPECT_EQ(::rename(path.constData(), (path + ".gone").constData()), 0);
            EXPECT_EQ(::mkdir(path.constData(), 0755), 0);
        }
        return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    };
    std::mutex lock;
    std::map<std::string, bool> companion;
    const auto c = collect(at(*ext4 + "deep"), [&](const CatalogEntry& e) {
        const std::lock_guard guard(lock);
        companion[std::string(e.name)] = e.hasAppleDouble;
        return true;
    }, options);
    // Only the paths of the original files are looked up; whether the renamed folder turns up as
    // an entry of its parent depends on when that was listed, and is left open.
    std::map<QByteArray, int> times;
    for (const QByteArray& p : c.paths)
        ++times[p];
    for (int i = 0; i < files; ++i) {
        const QByteArray name = "f" + QByteArray::number(i);
        // The results keep the path under which the folder was first opened, although the folder
        // is called "big.gone" by then.
        ASSERT_EQ(times[path + "/" + name], 1) << name.constData();
        EXPECT_EQ(companion[name.toStdString()], i % 2 == 0) << i;
    }
}

// Walkers have descriptor tables of their own; a file the program closes while they walk is closed
// for good then, and its locks go with it, as with no walk running.
TEST_F(CatalogWalkTest, AFileClosedDuringTheWalkLosesItsLocksAtOnce)
{
    for (int i = 0; i < 80; ++i)
        makeFile("tree/f" + QByteArray::number(i) + "/x");
    const QByteArray locked = makeFile("locked", "x");
    int holder = ::open(locked.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // The braces zero the whole struct: an open file description lock requires l_pid to be 0, and
    // a length of 0 covers the file to its end.
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    // Both kinds of lock belong to the open file description, not to the process. They end when
    // its last descriptor is closed, so a copy left in a walker's table would keep them alive.
    ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &range), 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    std::promise<void> walking;
    std::promise<void> released;
    std::shared_future<void> goOn = released.get_future().share();
    std::atomic<bool> paused{false};
    std::thread::id caller;
    CatalogWalk::Options options;
    options.threads = 4;
    options.openFolder = [&](int parent, const char* name) {
        // The calling thread may walk too, so it is let through; pausing it would not show that a
        // walker thread is running. The exchange admits a single walker, since setting the promise
        // twice would throw.
        if (std::this_thread::get_id() != caller && !paused.exchange(true)) { // a walker, once
            walking.set_value();
            goOn.wait();
        }
        return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    };
    std::size_t found = 0;
    std::thread search([&] {
        // Set before the search begins, and so before the hook can read it.
        caller = std::this_thread::get_id();
        found = collect(at("tree"), everything, options).paths.size();
    });
    // The wait is bounded, and a timeout is only noted with EXPECT: leaving the test here would
    // destroy a joinable thread, which ends the program.
    const bool walkerPaused = walking.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_TRUE(walkerPaused) << "no walker thread opened a folder";
    ::close(holder);
    // A walker still starting may hold a copy for the microseconds before it closes its copies;
    // the paused walker keeps the walk going, so a copy kept for good would show for the whole wait.
    const int other = ::open(locked.constData(), O_RDWR | O_CLOEXEC);
    // Tries until the lock is had or two seconds are over. The call in the return takes it once
    // more; that succeeds for a lock already held through the same description, and gives a last
    // try after a timeout.
    const auto soon = [](const auto& take) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (take() != 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return take() == 0;
    };
    EXPECT_TRUE(soon([&] { return ::fcntl(other, F_OFD_SETLK, &range); })) << std::strerror(errno);
    EXPECT_TRUE(soon([&] { return ::flock(other, LOCK_EX | LOCK_NB); })) << std::strerror(errno);
    ::close(other);
    // Has to come before join(): the paused walker waits for this, and the search waits for the
    // walker.
    released.set_value();
    search.join();
    // 80 folders with one file each: the pause cost no entries.
    EXPECT_EQ(found, 160u);
}

// The walk's own open refuses to enter another mount in the same call, so it needs no statx per folder.
TEST_F(CatalogWalkTest, TheWalksOpenRefusesAMountPoint)
{
    makeFile("tree/plain/file");
    makeFile("tree/mnt/under-the-mount");
    const test::ScopedMount mount(at("tree/mnt"), "tmpfs");
    if (!mount.mounted())
        GTEST_SKIP() << mount.problem();
    const int tree = ::open(at("tree").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(tree, 0);
    const int plain = walk::openFolderOnMountAt(tree, "plain");
    // Without openat2 there is nothing to test here; other errors go on to the expectation below
    // and fail it.
    if (plain < 0 && errno == ENOSYS) {
        ::close(tree);
        GTEST_SKIP() << "no openat2 here: the walk checks each folder's mount with statx";
    }
    EXPECT_GE(plain, 0);
    errno = 0;
    EXPECT_EQ(walk::openFolderOnMountAt(tree, "mnt"), -1);
    // EXDEV is how openat2 reports a refused mount crossing. It tells this case from an ordinary
    // failure to open, so errno is cleared first.
    EXPECT_EQ(errno, EXDEV);
    ::close(plain);
    ::close(tree);
}

TEST_F(CatalogWalkTest, AnUnreadableFolderIsCountedAndSkipped)
{
    makeFile("tree/readable/file");
    makeFile("tree/locked/hidden");
    setMode(at("tree/locked"), 0);
    // Made after the mode is set, and held to the end of the test: root could otherwise read the
    // folder in spite of its mode 0.
    const test::PermissionChecksOn checks;
    if (!checks.applies())
        GTEST_SKIP() << "running as root without a way to give up the permission override";
    const auto c = collect(at("tree"), everything);
    // The locked folder is still a result, because its entry comes from the parent's listing; only
    // "hidden" inside it is lost.
    EXPECT_EQ(c.sorted(), (std::set<QByteArray>{at("tree/readable"), at("tree/readable/file"), at("tree/locked")}));
    EXPECT_EQ(c.summary.unreadable, 1);
}

// How opening "target" fails, and what the walk should make of it. The hook returns the error for
// the first `failures` opens and then lets them through, so a walk that tries again reaches the
// contents and one that gives up does not.
struct OpenFailure {
    const char* label;
    int error;
    int failures; // then the open succeeds
    bool contentsFound;
    int unreadable;
};

class CatalogWalkOpenFailureTest : public CatalogWalkTest, public ::testing::WithParamInterface<OpenFailure> {};

// Running out of descriptors passes, so EMFILE three times in a row still ends with the contents
// found and nothing counted. EACCES and EIO are final: one failure loses the contents and counts
// 1, though a second try would succeed. A folder gone by the time it is opened is skipped without
// being counted. The sibling folder has to be found in each case.
TEST_P(CatalogWalkOpenFailureTest, OutOfDescriptorsWaitsOtherFailuresSkip)
{
    makeFile("tree/target/inside");
    makeFile("tree/other/file");
    const OpenFailure& f = GetParam();
    std::atomic<int> failed{0};
    CatalogWalk::Options options;
    options.openFolder = [&](int parent, const char* name) {
        if (std::string_view(name) == "target" && failed < f.failures) {
            ++failed;
            errno = f.error;
            return -1;
        }
        return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    };
    const auto c = collect(at("tree"), everything, options);
    EXPECT_EQ(c.sorted().count(at("tree/target/inside")), f.contentsFound ? 1u : 0u);
    EXPECT_EQ(c.sorted().count(at("tree/other/file")), 1u);
    EXPECT_EQ(c.summary.unreadable, f.unreadable);
}

INSTANTIATE_TEST_SUITE_P(Errors, CatalogWalkOpenFailureTest,
    ::testing::Values(OpenFailure{"EMFILE", EMFILE, 3, true, 0}, OpenFailure{"ENFILE", ENFILE, 1, true, 0},
        OpenFailure{"EACCES", EACCES, 1, false, 1}, OpenFailure{"EIO", EIO, 1, false, 1},
        OpenFailure{"vanishedENOENT", ENOENT, 1, false, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CatalogWalkTest, TheMaximumIsReachedExactlyAndNeverPassed)
{
    // 30 folders and 1800 files make 1830 entries, so each maximum below, up to 1234, cuts the
    // walk short.
    for (int folder = 0; folder < 30; ++folder)
        for (int file = 0; file < 60; ++file)
            makeFile("f" + QByteArray::number(folder) + "/" + QByteArray::number(file));
    const std::set<QByteArray> all = referenceWalk(root());
    for (std::size_t max : {1u, 7u, 500u, 501u, 1234u}) {
        SCOPED_TRACE(max);
        CatalogWalk::Options options;
        options.maxResults = max;
        const auto c = collect(root(), everything, options);
        EXPECT_EQ(c.paths.size(), max);
        const std::set<QByteArray> found = c.sorted();
        EXPECT_EQ(found.size(), max);
        EXPECT_TRUE(std::includes(all.begin(), all.end(), found.begin(), found.end()));
        // full tells that the maximum ended the walk; below, with room for one more than there
        // are, it stays false.
        EXPECT_TRUE(c.summary.full);
        EXPECT_EQ(c.summary.results, std::int64_t(max));
        for (std::size_t size : c.chunkSizes)
            EXPECT_LE(size, CatalogWalk::chunkLimit);
    }
    CatalogWalk::Options more;
    more.maxResults = all.size() + 1;
    EXPECT_FALSE(collect(root(), everything, more).summary.full);
}

TEST_F(CatalogWalkTest, ChunksHoldAtMostFiveHundred)
{
    for (int i = 0; i < 1300; ++i)
        makeFile("big/" + QByteArray::number(i));
    for (int i = 0; i < 700; ++i)
        makeFile("spread/" + QByteArray::number(i % 50) + "/" + QByteArray::number(i));
    const auto c = collect(root(), everything);
    // 1300 and 700 files, the 50 folders that i % 50 spreads the latter over, and the two top
    // folders: 2052 paths.
    EXPECT_EQ(c.paths.size(), 1300u + 700u + 50u + 2u);
    ASSERT_FALSE(c.chunkSizes.empty());
    for (std::size_t size : c.chunkSizes) {
        // An empty chunk must not be delivered either.
        EXPECT_GT(size, 0u);
        EXPECT_LE(size, CatalogWalk::chunkLimit);
    }
}

TEST_F(CatalogWalkTest, AStopEndsTheWalkAndSaysSo)
{
    for (int i = 0; i < 200; ++i)
        makeFile("f" + QByteArray::number(i) + "/a/b");
    // Stopped while the top is read (no walker threads yet), while the first folders are read (the
    // threads started and waiting to be sent), and once they walk; on one walker and on several.
    for (const int stopAt : {50, 230, 450})
        for (const unsigned threads : {1u, 8u}) {
            SCOPED_TRACE(testing::Message() << "stop at " << stopAt << ", " << threads << " threads");
            std::stop_source stopper;
            std::atomic<int> seen{0};
            CatalogWalk::Options options;
            options.threads = threads;
            const auto c = collect(root(), [&](const CatalogEntry&) {
                // The pre-increment on an atomic gives each call its own number, so exactly one
                // call asks for the stop.
                if (++seen == stopAt)
                    stopper.request_stop();
                return true;
            }, options, stopper.get_token());
            EXPECT_TRUE(c.summary.stopped);
            EXPECT_FALSE(c.summary.full);
            EXPECT_LE(c.paths.size(), 600u);
            // Entries accepted before the stop are still delivered: the filter accepted at least
            // stopAt of them, counting the one that asked.
            EXPECT_GE(c.paths.size(), std::size_t(stopAt));
            // A late stop may find the walkers so far on that all 600 get delivered, so only the
            // two early ones have to fall short.
            if (stopAt < 450) {
                EXPECT_LT(c.paths.size(), 600u);
            }
            EXPECT_EQ(c.summary.results, std::int64_t(c.paths.size()));
            EXPECT_EQ(c.sorted().size(), c.paths.size()) << "a path delivered twice";
        }

    std::stop_source before;
    // A stop asked for before the start must be reported too, although some entries may come
    // through.
    before.request_stop();
    const auto none = collect(root(), everything, {}, before.get_token());
    EXPECT_TRUE(none.summary.stopped);
    EXPECT_LE(none.paths.size(), 200u); // at most the root's own listing
}

// Builds a 32-byte FinderInfo value with the flags at bytes 8 and 9, high byte first: 0x4000
// becomes 0x40, 0x00. The order is fixed here and does not depend on the machine's own.
QByteArray finderInfoWithFlags(std::uint16_t flags)
{
    QByteArray info(32, '\0');
    info[8] = char(flags >> 8);
    info[9] = char(flags & 0xff);
    return info;
}

TEST_F(CatalogWalkTest, FinderInfoIsReadOnlyWhenTheFilterAsks)
{
    REQUIRE_USER_XATTRS();
    for (int i = 0; i < 20; ++i)
        makeFile("f/plain" + QByteArray::number(i));
    setXattr(makeFile("f/ask-invisible"), "user.com.apple.FinderInfo", finderInfoWithFlags(0x4000));
    setXattr(makeFile("f/ask-bundle"), "user.com.apple.FinderInfo", finderInfoWithFlags(0x2000));
    // Eight bytes end just before the flags, so this value has to give no flags, not a misread
    // number.
    setXattr(makeFile("f/ask-short"), "user.com.apple.FinderInfo", QByteArray(8, '\x40'));
    makeFile("f/ask-none");
    std::atomic<std::int64_t> reads{0};
    CatalogWalk::Options options;
    options.finderInfoReads = &reads;
    std::mutex lock;
    std::map<std::string, std::optional<std::uint16_t>> flags;
    const auto c = collect(root(), [&](const CatalogEntry& e) {
        // Returns before asking for the flags, so the twenty plain files must cost no read.
        if (!e.name.starts_with("ask"))
            return true;
        const auto f = e.finderFlags();
        EXPECT_EQ(e.finderFlags(), f); // cached
        const std::lock_guard hold(lock);
        flags[std::string(e.name)] = f;
        return !(f && (*f & 0x4000));
    }, options);
    // One read for each of the four "ask" files: the second finderFlags() call on the same entry
    // adds none, and a missing or too short value still costs its one attempt.
    EXPECT_EQ(reads.load(), 4);
    EXPECT_EQ(flags["ask-invisible"], std::optional<std::uint16_t>(0x4000));
    EXPECT_EQ(flags["ask-bundle"], std::optional<std::uint16_t>(0x2000));
    EXPECT_EQ(flags["ask-short"], std::nullopt);
    EXPECT_EQ(flags["ask-none"], std::nullopt);
    EXPECT_EQ(c.sorted().count(at("f/ask-invisible")), 0u);
    // The folder "f", the twenty plain files and three of the "ask" files; the filter refused
    // "ask-invisible" for its flag.
    EXPECT_EQ(c.paths.size(), 1u + 20u + 3u);
}

// A file system without user xattrs keeps FinderInfo in "._name"; only a listed one is opened.
TEST_F(CatalogWalkTest, FinderInfoComesFromTheAppleDoubleFileWithoutXattrs)
{
    makeFolder("ram");
    // The mount is itself the root of the search below: a mount is left out only when met inside
    // the tree.
    const test::ScopedMount ram(at("ram"), "ramfs");
    if (!ram.mounted())
        GTEST_SKIP() << ram.problem();
    const auto container = AppleDouble::withValue(AppleDouble::created(0), AppleDouble::finderInfoName,
        finderInfoWithFlags(0x4000));
    ASSERT_TRUE(container);
    makeFile("ram/hidden-by-flag");
    makeFile("ram/._hidden-by-flag", container.value());
    makeFile("ram/shown");
    // Listed and therefore opened, but its contents cannot be parsed: "broken" then has no flags,
    // just like "shown", which has no companion.
    makeFile("ram/._broken", "not a container");
    makeFile("ram/broken");
    std::atomic<std::int64_t> reads{0};
    CatalogWalk::Options options;
    options.finderInfoReads = &reads;
    std::mutex lock;
    std::map<std::string, std::optional<std::uint16_t>> flags;
    collect(at("ram"), [&](const CatalogEntry& e) {
        if (e.name.starts_with("._"))
            return false;
        const auto f = e.finderFlags();
        const std::lock_guard hold(lock);
        flags[std::string(e.name)] = f;
        return true;
    }, options);
    EXPECT_EQ(flags["hidden-by-flag"], std::optional<std::uint16_t>(0x4000));
    EXPECT_EQ(flags["shown"], std::nullopt);
    EXPECT_EQ(flags["broken"], std::nullopt);
    // At most one xattr attempt (the file system says once that it keeps none), then the two
    // listed "._name" files.
    EXPECT_GE(reads.load(), 2);
    EXPECT_LE(reads.load(), 3);
}

// A folder counts as a package by its extension, whatever the case ("Notes.RTFD"), or by the flag
// 0x2000 in its FinderInfo. An extension alone is not enough: "plain.folder" is entered. Packages
// are entries either way, and by default their insides are found too.
TEST_F(CatalogWalkTest, PackagesAreEntriesWhoseInsidesCanBeLeftOut)
{
    makeFile("Tool.app/Contents/Info.plist");
    makeFile("Notes.RTFD/TXT.rtf");
    makeFile("plain.folder/kept");
    const bool xattrs = hasUserXattrs();
    if (xattrs)
        setXattr(makeFolder("Flagged"), "user.com.apple.FinderInfo", finderInfoWithFlags(0x2000));
    makeFile("Flagged/inside");
    std::set<QByteArray> all = referenceWalk(root());
    EXPECT_EQ(collect(root(), everything).sorted(), all);

    CatalogWalk::Options options;
    options.descendIntoPackages = false;
    std::set<QByteArray> want{at("Tool.app"), at("Notes.RTFD"), at("plain.folder"), at("plain.folder/kept"),
        at("Flagged")};
    // Where the flag cannot be stored, "Flagged" is an ordinary folder and its contents belong in
    // the results.
    if (!xattrs)
        want.insert(at("Flagged/inside"));
    EXPECT_EQ(collect(root(), everything, options).sorted(), want);
}

// The root follows the same rule as the folders below it: a link is not followed, even one that
// leads to a folder. A missing path, a plain file and a link each give no paths and count as one
// unreadable folder, so the caller can tell this from an empty root.
TEST_F(CatalogWalkTest, ARootThatCannotBeOpenedGivesNothing)
{
    makeFile("file");
    makeLink("link", ".");
    for (const QByteArray& bad : {at("missing"), at("file"), at("link")}) {
        const auto c = collect(bad, everything);
        EXPECT_TRUE(c.paths.empty());
        EXPECT_EQ(c.summary.unreadable, 1);
    }
}

} // namespace
} // namespace quorvel
