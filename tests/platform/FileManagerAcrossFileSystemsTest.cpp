// Copies and moves onto other file systems, mounted for the test (tmpfs, ramfs, a small ext4
// image): what `cp -a` keeps arrives, Mac metadata the destination cannot hold goes into
// "._name", a move is whole or not at all, and deep trees go without recursion. Mounting needs
// root; each test skips, saying so, where it cannot mount.
#include "platform/AppleDoubleFile.h"
#include "platform/ExtendedAttributes.h"
#include "platform/FileManager.h"

#include "platform/PermissionChecksOn.h"
#include "support/MacContainers.h"
#include "support/Mounts.h"
#include "support/PosixAcl.h"
#include "support/TempTree.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace quorvel {
namespace {

namespace mac = test::mac;

// Ten given bytes are padded with 22 zeros to the 32 bytes of a FinderInfo record. kOtherInfo
// differs in its first bytes, so a test can tell whose record arrived at an item.
const QByteArray kInfo = QByteArray("TEXTttxt\x01\x00", 10).leftJustified(32, '\0');
const QByteArray kOtherInfo = QByteArray("APPLaplt\x20\x00", 10).leftJustified(32, '\0');

// What `cp -a` keeps of one item.
struct Snapshot {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    struct timespec accessed {};
    struct timespec modified {};
    // Keyed by the full name with its namespace, such as "user.quorvel.note". The map sorts the
    // names, so two items compare equal whatever order their file systems list attributes in.
    std::map<std::string, QByteArray> xattrs;

    bool operator==(const Snapshot& o) const
    {
        // timespec has no comparison of its own. Both parts must match, so a time cut to
        // microseconds counts as a difference. The mode compared above the times is the whole
        // st_mode, file type included.
        const auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return owner == o.owner && group == o.group && mode == o.mode && same(accessed, o.accessed)
            && same(modified, o.modified) && xattrs == o.xattrs;
    }
};

// Lets a failed EXPECT_EQ show both snapshots in readable form. Attribute values are printed in
// hex because they may hold NULs and other binary bytes.
std::ostream& operator<<(std::ostream& out, const Snapshot& s)
{
    // std::oct stays in force on the stream until changed, so std::dec has to follow the mode or
    // the times would come out in octal as well.
    out << "owner " << s.owner << ':' << s.group << " mode " << std::oct << s.mode << std::dec << " atime "
        << s.accessed.tv_sec << '.' << s.accessed.tv_nsec << " mtime " << s.modified.tv_sec << '.'
        << s.modified.tv_nsec;
    for (const auto& [name, value] : s.xattrs)
        out << ' ' << name << '=' << value.toHex().constData();
    return out;
}

// Describes the item itself and not what a link points to, hence lstat and the "l" forms of the
// attribute calls. Nothing here reads the contents, so taking a snapshot does not move a file's
// access time.
Snapshot snapshotOf(const QByteArray& path)
{
    Snapshot s;
    struct stat st {};
    EXPECT_EQ(::lstat(path.constData(), &st), 0) << path.constData();
    s.owner = st.st_uid;
    s.group = st.st_gid;
    s.mode = st.st_mode;
    s.accessed = st.st_atim;
    s.modified = st.st_mtim;
    char names[65536];
    const ssize_t n = ::llistxattr(path.constData(), names, sizeof names);
    // The list is a run of NUL-terminated names. "user.a" and "user.b" fill 14 bytes: the loop
    // stands at 0, then 7, and ends at 14. When listing fails, n is -1 and the map stays empty.
    for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        QByteArray value(65536, '\0');
        const ssize_t got = ::lgetxattr(path.constData(), names + at, value.data(), value.size());
        // A name that is listed but cannot be read still gets an entry, so it shows up in a
        // comparison instead of vanishing.
        s.xattrs[names + at] = got < 0 ? QByteArray("<unreadable>") : value.left(got);
    }
    return s;
}

// Asks the kernel directly, with the name's "user." prefix, and so sees real attributes but never
// values kept in a "._name" file. Tests set it against ExtendedAttributes::get to find out where a
// value was stored. Any failure, not just a missing attribute, gives nullopt.
std::optional<QByteArray> rawXattr(const QByteArray& path, const char* name)
{
    QByteArray value(1 << 16, '\0');
    const ssize_t got = ::lgetxattr(path.constData(), name, value.data(), value.size());
    return got < 0 ? std::nullopt : std::optional<QByteArray>(value.left(got));
}

int flagsOf(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    int flags = 0;
    if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        flags = -1;
    if (fd >= 0)
        ::close(fd);
    return flags;
}

// Sets or clears one flag and leaves the item's other flags as they are. False means that the item
// could not be opened, that its file system has no such flags, or that the change was refused.
// Tests skip on that result and TearDown ignores it.
bool changeFlag(const QByteArray& path, int flag, bool on)
{
    // Reading is enough for the ioctls and works for folders too. An immutable item refuses to be
    // opened for writing, so its flag could not be cleared through such a descriptor.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Runs even if the flags could not be read, which does no harm: the write below depends on
    // `done`.
    flags = on ? (flags | flag) : (flags & ~flag);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

// Runs f on a thread with a 1 MiB stack: a walk that recursed once per level would overflow it.
void onSmallStack(const std::function<void()>& f)
{
    pthread_attr_t attr;
    ASSERT_EQ(::pthread_attr_init(&attr), 0);
    // Spread over the 2,000 levels the tests use, 1 MiB leaves about 524 bytes a level, less than
    // a recursive walk with a few buffers per call would take.
    ASSERT_EQ(::pthread_attr_setstacksize(&attr, 1 << 20), 0);
    pthread_t thread;
    // Without captures the lambda converts to the plain function pointer pthread_create wants, so
    // f travels through the void pointer. The join below keeps f, and whatever it captured by
    // reference, alive until the thread is done.
    auto body = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(::pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&f)), 0);
    ::pthread_join(thread, nullptr);
    ::pthread_attr_destroy(&attr);
}

// Each level adds 11 bytes with its slash, so 2,000 levels make about 22,000 bytes against a
// PATH_MAX of 4,096. Such a tree can be built and measured only step by step, relative to an open
// folder.
constexpr const char* kLevel = "level-name"; // 2,000 of them make a path far beyond PATH_MAX

// Goes down one descriptor at a time, closing the parent once the child is open, so the depth is
// limited neither by path length nor by open files. `top` must not exist yet. The ASSERTs return
// from this helper alone; the calling test carries on.
void makeDeepTree(const QByteArray& top, int levels)
{
    ASSERT_EQ(::mkdir(top.constData(), 0755), 0);
    int fd = ::open(top.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < levels && fd >= 0; ++i) {
        ASSERT_EQ(::mkdirat(fd, kLevel, 0755), 0);
        const int next = ::openat(fd, kLevel, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    // A level that could not be opened ends the loop with fd at -1 and is reported here, before
    // the leaf is written.
    ASSERT_GE(fd, 0);
    const int leaf = ::openat(fd, "leaf", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_EQ(::write(leaf, "bottom", 6), 6);
    ::close(leaf);
    ::close(fd);
}

struct Depth {
    int levels = 0;
    QByteArray leaf;
};

// The counterpart of makeDeepTree, again a loop over descriptors, so it can run inside
// onSmallStack. A tree that is missing altogether gives 0 levels and an empty leaf.
Depth depthOf(const QByteArray& top)
{
    Depth d;
    int fd = ::open(top.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A level counts only once its folder has opened. With three levels the fourth openat fails,
    // levels stays at 3, and fd still holds the deepest folder, where the leaf is looked for.
    for (int next; fd >= 0 && (next = ::openat(fd, kLevel, O_RDONLY | O_DIRECTORY | O_CLOEXEC)) >= 0; ++d.levels) {
        ::close(fd);
        fd = next;
    }
    const int leaf = fd >= 0 ? ::openat(fd, "leaf", O_RDONLY | O_CLOEXEC) : -1;
    char buf[16];
    const ssize_t n = leaf >= 0 ? ::read(leaf, buf, sizeof buf) : -1;
    // A leaf that is missing, unreadable or empty gives an empty array, which no test mistakes for
    // "bottom".
    d.leaf = n > 0 ? QByteArray(buf, n) : QByteArray();
    if (leaf >= 0)
        ::close(leaf);
    if (fd >= 0)
        ::close(fd);
    return d;
}

// Takes its list by value, so a temporary can be passed and sorted. The tests then compare whole
// folder listings without relying on the order of entries, and any stray temporary item shows up
// in them.
QList<QByteArray> sorted(QList<QByteArray> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Holds the mounts and the flagged items of one test and undoes them in a fixed order: flags, then
// mounts, then the tree itself. TearDown also runs after a skip or a failed ASSERT, so tests need
// no cleanup of their own for what they registered.
class AcrossFileSystems : public test::TempTree {
protected:
    void TearDown() override
    {
        // Flags go first, while the volumes are still mounted and the paths still lead to the
        // items. An immutable item cannot be deleted, nor can an entry of an append-only folder.
        // Paths that were never made are harmless, since changeFlag just returns false for them.
        for (const QByteArray& path : m_flagged) {
            changeFlag(path, FS_IMMUTABLE_FL, false);
            changeFlag(path, FS_APPEND_FL, false);
        }
        while (!m_mounts.empty())
            m_mounts.pop_back(); // the last mounted goes first
        // By now no volume is mounted below the root through m_mounts, so the base class meets
        // just the plain folders and image files.
        TempTree::TearDown();
    }

    // A new file system at root()/name; empty when it cannot be mounted (mountProblem() says why).
    QByteArray mountAt(const QByteArray& name, const char* type, const char* options = nullptr)
    {
        const QByteArray path = makeFolder(name);
        return kept(std::make_unique<test::ScopedMount>(path, type, nullptr, 0, options), path);
    }

    // A small ext4 without large attributes: one value holds at most a block.
    QByteArray mountExt4(const QByteArray& name)
    {
        const QByteArray path = makeFolder(name);
        // The image file lies beside its mount point, so "other.img" appears in root() next to
        // "other".
        return kept(std::make_unique<test::LoopExt4Image>(at(name + ".img"), path, 16), path);
    }

    // Has a meaning only after mountAt or mountExt4 returned an empty path.
    const std::string& mountProblem() const { return m_problem; }

    // Call this for each item that a test, or a copy it makes, may leave immutable or append-only.
    // Registering a path before knowing whether it exists is fine.
    void flagged(const QByteArray& path) { m_flagged.push_back(path); }

private:
    // Takes over a mount that worked and returns its path. One that failed is dropped on return,
    // after its reason has been noted, and the empty path is what MOUNT_OR_SKIP tests for.
    QByteArray kept(std::unique_ptr<test::Mount> mount, const QByteArray& path)
    {
        if (!mount->mounted()) {
            m_problem = mount->problem();
            return {};
        }
        m_mounts.push_back(std::move(mount));
        return path;
    }

    std::vector<std::unique_ptr<test::Mount>> m_mounts;
    std::vector<QByteArray> m_flagged;
    std::string m_problem;
};

// Declares `var` in the surrounding scope and returns from the test if it is empty. It must
// therefore stand directly in a test body, not in a helper or an unbraced branch, and the caller
// supplies the final semicolon.
#define MOUNT_OR_SKIP(var, call)                                                                     \
    const QByteArray var = call;                                                                     \
    if (var.isEmpty())                                                                               \
    GTEST_SKIP() << "cannot mount " #call " here: " << mountProblem()

// ---- What arrives -------------------------------------------------------------------------------

TEST_F(AcrossFileSystems, CopyAndMoveKeepWhatCpAKeeps)
{
    MOUNT_OR_SKIP(other, mountAt("other", "tmpfs"));
    const QByteArray file = makeFile("file", "data");
    const QByteArray folder = makeFolder("folder");
    // Made before the folder gets its times, because a new entry would change the folder's
    // modification time.
    makeFile("folder/inside", "more");
    for (const QByteArray& item : {file, folder}) {
        // The owner has to be set before the mode: chown can clear the set-group-ID bit that 02750
        // contains.
        ASSERT_EQ(::chown(item.constData(), 1234, 5678), 0);
        setMode(item, 02750);
        setXattr(item, "user.quorvel.note", "kept");
        setXattr(item, "trusted.quorvel.note", "for root");
        setXattr(item, "security.quorvel", "labelled");
        // With a named user in the list, the mode's group bits show the mask. Owner 7, mask 5 and
        // others 0 thus agree with the 0750 set above, and the mode stays as it was.
        setXattr(item, "system.posix_acl_access",
            test::posixAccessAcl({.owner = 7, .namedUser = 4, .group = 5, .mask = 5, .others = 0}));
        // Comes last, and both times have nanoseconds that are not round, so a copy that keeps
        // just seconds or microseconds fails the comparison.
        setTimes(item, 1'500'000'000'123'456'789, 1'400'000'000'987'654'321);
    }
    const Snapshot fileBefore = snapshotOf(file);
    const Snapshot folderBefore = snapshotOf(folder);

    ASSERT_TRUE(FileManager::copy(file, other + "/copy"));
    EXPECT_EQ(snapshotOf(other + "/copy"), fileBefore);
    // fileBefore was taken before the copy as well, so this also fails if the copy's reading had
    // moved the source's access time.
    ASSERT_TRUE(FileManager::move(file, other + "/moved"));
    // The snapshot comes before readAll, since reading the file can update the access time being
    // compared. The folder below is checked in the same order.
    EXPECT_EQ(snapshotOf(other + "/moved"), fileBefore);
    EXPECT_EQ(readAll(other + "/moved"), "data");
    EXPECT_FALSE(existsNoFollow(file));

    ASSERT_TRUE(FileManager::move(folder, other + "/folder"));
    EXPECT_EQ(snapshotOf(other + "/folder"), folderBefore) << "a folder's times are set after its contents";
    EXPECT_EQ(readAll(other + "/folder/inside"), "more");
    EXPECT_EQ(sorted(FileManager::list(other).value()), QList<QByteArray>({"copy", "folder", "moved"}));
}

// ramfs keeps no extended attributes: macOS writes its metadata into "._name" on such volumes,
// other "user." attributes into the same file's ATTR block; a "._name" copied along is merged with.
TEST_F(AcrossFileSystems, MacMetadataGoesIntoAppleDoubleFilesWhereTheDestinationKeepsNoAttributes)
{
    REQUIRE_USER_XATTRS();
    MOUNT_OR_SKIP(ram, mountAt("ram", "ramfs"));
    const QByteArray item = makeFile("item", "contents");
    setXattr(item, "user.com.apple.FinderInfo", kInfo);
    setXattr(item, "user.com.apple.ResourceFork", "fork bytes");
    setXattr(item, "user.xdg.comment", "a note");
    const QByteArray folder = makeFolder("folder");
    setXattr(folder, "user.com.apple.FinderInfo", kOtherInfo);
    makeFile("folder/inside", "inner");
    // This item's metadata comes from two places: a record in the "._inside" lying beside it and
    // an attribute set on the file itself. The copy has to bring both together in a single
    // "._inside".
    makeFile("folder/._inside", mac::macAppleDouble(kInfo, {}, mac::placeholderFork()));
    setXattr(at("folder/inside"), "user.xdg.comment", "inner note");

    ASSERT_TRUE(FileManager::copy(item, ram + "/copy"));
    ASSERT_TRUE(FileManager::move(folder, ram + "/folder"));

    // Folds a failed read and a missing attribute into the same nullopt, so either one fails the
    // comparisons below.
    const auto get = [](const QByteArray& path, const char* name) {
        const auto got = ExtendedAttributes::get(path, name);
        return got ? *got : std::nullopt;
    };
    // Reads the "._name" file itself, to show that the note really lies in there. Names are given
    // without "user.", as for ExtendedAttributes::get.
    const auto inFile = [](const QByteArray& file, const char* name) {
        return AppleDoubleFile::read(file, name, AppleDoubleFile::Want::value).value;
    };
    EXPECT_EQ(readAll(ram + "/copy"), "contents");
    EXPECT_EQ(get(ram + "/copy", "com.apple.FinderInfo"), kInfo);
    EXPECT_EQ(get(ram + "/copy", "com.apple.ResourceFork"), QByteArray("fork bytes"));
    EXPECT_EQ(inFile(ram + "/._copy", "xdg.comment"), "a note");
    EXPECT_EQ(get(ram + "/folder", "com.apple.FinderInfo"), kOtherInfo);
    EXPECT_EQ(get(ram + "/folder/inside", "com.apple.FinderInfo"), kInfo) << "the copied \"._inside\"";
    EXPECT_EQ(inFile(ram + "/folder/._inside", "xdg.comment"), "inner note") << "merged into it";
    EXPECT_FALSE(existsNoFollow(folder));
    // The exact listings matter: one "._name" beside each item that has metadata, the folder
    // included, and no temporary name left over.
    EXPECT_EQ(sorted(FileManager::list(ram).value()), QList<QByteArray>({"._copy", "._folder", "copy", "folder"}));
    EXPECT_EQ(sorted(FileManager::list(ram + "/folder").value()), QList<QByteArray>({"._inside", "inside"}));
}

// Without large attributes ext4 keeps about 4 KiB per value: a bigger fork goes into "._name",
// the small values stay attributes.
TEST_F(AcrossFileSystems, AValueTooBigForTheDestinationGoesIntoTheAppleDoubleFile)
{
    // The source must itself hold a 20,000-byte value, so it gets its own tmpfs instead of relying
    // on the file system the tree happens to lie on.
    MOUNT_OR_SKIP(source, mountAt("source", "tmpfs"));
    MOUNT_OR_SKIP(small, mountExt4("small"));
    QByteArray fork(20000, '\0');
    // Multiplying by 7 runs through all 256 byte values before repeating (index 37 gives 259,
    // stored as 3), so a block put at a slightly wrong offset is noticed.
    for (qsizetype i = 0; i < fork.size(); ++i)
        fork[i] = static_cast<char>(i * 7);
    const QByteArray item = source + "/item";
    ASSERT_EQ(::close(::open(item.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644)), 0);
    setXattr(item, "user.com.apple.ResourceFork", fork);
    setXattr(item, "user.quorvel.note", "small");

    ASSERT_TRUE(FileManager::move(item, small + "/item"));
    // The raw reads show which value stayed an attribute and which did not; the read through
    // ExtendedAttributes then shows that callers still find the fork.
    EXPECT_EQ(rawXattr(small + "/item", "user.quorvel.note"), QByteArray("small"));
    EXPECT_FALSE(rawXattr(small + "/item", "user.com.apple.ResourceFork"));
    const auto got = ExtendedAttributes::get(small + "/item", "com.apple.ResourceFork");
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, fork);
    EXPECT_TRUE(existsNoFollow(small + "/._item"));
    EXPECT_FALSE(existsNoFollow(item));
}

// The immutable flag would refuse the times, the rename into place and the folder's contents:
// it comes last. A source it protects stays, and the error says what happened.
TEST_F(AcrossFileSystems, FlagsThatForbidChangesAreSetLast)
{
    MOUNT_OR_SKIP(other, mountExt4("other"));
    const QByteArray folder = makeFolder("locked");
    const QByteArray inside = makeFile("locked/file", "contents");
    setTimes(inside, 1'500'000'000'000'000'001, 1'400'000'000'000'000'002);
    if (!changeFlag(inside, FS_IMMUTABLE_FL, true) || !changeFlag(folder, FS_IMMUTABLE_FL, true))
        GTEST_SKIP() << "this file system keeps no immutable flag, or CAP_LINUX_IMMUTABLE is missing";
    flagged(inside);
    flagged(folder);
    const Snapshot before = snapshotOf(inside);

    ASSERT_TRUE(FileManager::copy(folder, other + "/copy"));
    // Registered before the checks that follow, so TearDown can lift the flags the copy took over
    // however those checks end.
    flagged(other + "/copy/file");
    flagged(other + "/copy");
    EXPECT_TRUE(flagsOf(other + "/copy") & FS_IMMUTABLE_FL);
    EXPECT_TRUE(flagsOf(other + "/copy/file") & FS_IMMUTABLE_FL);
    EXPECT_EQ(snapshotOf(other + "/copy/file"), before);

    // The contents can be read and copied, but the immutable source cannot be deleted. The
    // finished copy is not taken back, so afterwards both hold the contents.
    const Status moved = FileManager::move(folder, other + "/moved");
    flagged(other + "/moved/file");
    flagged(other + "/moved");
    ASSERT_FALSE(moved);
    EXPECT_TRUE(fileErrors::isOriginalKept(moved.error()));
    // The error compares equal to the plain errno condition although it is also marked as
    // "original kept", so callers that test only for the condition keep working.
    EXPECT_EQ(moved.error(), std::errc::operation_not_permitted);
    EXPECT_EQ(moved.error().message(), "copied, the original could not be removed: Operation not permitted");
    EXPECT_EQ(readAll(other + "/moved/file"), "contents");
    EXPECT_EQ(readAll(inside), "contents");
}

// A folder that only takes new entries (append-only) would keep the copy under its temporary name,
// neither renamed into place nor removed: refused before anything is made. A volume that keeps no
// such flags (ramfs, exFAT, FAT) takes the copy without them, as it takes it without modes.
TEST_F(AcrossFileSystems, FlagsAreRefusedWhereTheyWouldStrandACopyAndDroppedWhereNoneAreKept)
{
    MOUNT_OR_SKIP(other, mountExt4("other"));
    MOUNT_OR_SKIP(ram, mountAt("ram", "ramfs"));
    const QByteArray file = makeFile("file", "contents");
    const QByteArray folder = makeFolder("folder");
    const QByteArray locked = makeFile("folder/locked", "kept as it is");
    // The path leads into the ext4 volume mounted at "other", so this has to follow the mount;
    // before it, the folder would end up hidden beneath.
    const QByteArray addsOnly = makeFolder("other/adds-only");
    if (!changeFlag(addsOnly, FS_APPEND_FL, true) || !changeFlag(locked, FS_IMMUTABLE_FL, true))
        GTEST_SKIP() << "this file system keeps no append-only flag, or CAP_LINUX_IMMUTABLE is missing";
    flagged(addsOnly);
    flagged(locked);

    EXPECT_EQ(FileManager::copy(file, addsOnly + "/copy").error(), std::errc::operation_not_permitted);
    EXPECT_EQ(FileManager::move(file, addsOnly + "/moved").error(), std::errc::operation_not_permitted);
    EXPECT_TRUE(FileManager::list(addsOnly)->isEmpty()) << "nothing stranded there";
    EXPECT_EQ(readAll(file), "contents");

    // A copy and not a move, because the immutable source inside the folder could not be removed.
    const Status copied = FileManager::copy(folder, ram + "/copy");
    ASSERT_TRUE(copied) << copied.error().message();
    EXPECT_EQ(readAll(ram + "/copy/locked"), "kept as it is");
}

// ---- Whole or not at all ------------------------------------------------------------------------

TEST_F(AcrossFileSystems, ASourceThatCannotBeRemovedIsItsOwnOutcome)
{
    MOUNT_OR_SKIP(other, mountAt("other", "tmpfs"));
    const QByteArray folder = makeFolder("read-only");
    const QByteArray file = makeFile("read-only/file", "contents");
    // Without write permission on the folder its file can be read but not unlinked, so the copying
    // half of the move works and the removal fails.
    setMode(folder, 0555);
    Status moved;
    {
        // Root ignores permission bits, so the override is given up for this block alone. `moved`
        // is declared outside to be examined after the block ends.
        const test::PermissionChecksOn checks;
        if (!checks.applies())
            GTEST_SKIP() << "running as root without a way to give up the permission override";
        moved = FileManager::move(file, other + "/file");
    }
    setMode(folder, 0755);
    ASSERT_FALSE(moved);
    EXPECT_TRUE(fileErrors::isOriginalKept(moved.error()));
    EXPECT_EQ(moved.error(), std::errc::permission_denied);
    EXPECT_EQ(fileErrors::reasonOf(moved.error()), std::errc::permission_denied);
    EXPECT_EQ(moved.error().message(), "copied, the original could not be removed: Permission denied");
    EXPECT_EQ(readAll(other + "/file"), "contents");
    EXPECT_EQ(readAll(file), "contents");
    // The counterpart: an ordinary permission error is not taken for a finished copy whose source
    // stayed.
    EXPECT_FALSE(fileErrors::isOriginalKept(errorOf(std::errc::permission_denied)));
}

// Watching the destination folder: the final name only ever appears by a rename, never as an
// item still being filled.
TEST_F(AcrossFileSystems, TheFinalNameAppearsOnlyOnceTheCopyIsWhole)
{
    MOUNT_OR_SKIP(other, mountAt("other", "tmpfs"));
    const QByteArray folder = makeFolder("folder");
    makeFile("folder/a", "alpha");
    const QByteArray file = makeFile("file", "contents");
    // Non-blocking, so the read loop below ends when the queue is empty instead of waiting for
    // more events.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch must follow the mount, or it would sit on the folder underneath, and precede the
    // operations. It reports direct entries of `other` and not what happens deeper inside them.
    ASSERT_GE(::inotify_add_watch(watch, other.constData(), IN_CREATE | IN_MOVED_TO), 0);

    ASSERT_TRUE(FileManager::move(folder, other + "/moved"));
    ASSERT_TRUE(FileManager::copy(file, other + "/copied"));

    std::vector<std::pair<uint32_t, QByteArray>> events;
    alignas(inotify_event) char buf[65536];
    for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            // Masking drops extra bits such as IN_ISDIR, which comes with the moved folder and
            // would keep its event from equalling the pairs counted below.
            events.emplace_back(e->mask & (IN_CREATE | IN_MOVED_TO), QByteArray(e->len ? e->name : ""));
            // Events vary in length: a 16-byte header, then `len` bytes of NUL-padded name. With a
            // `len` of 16 for "moved", the next event starts 32 bytes further on.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    ::close(watch);
    for (const QByteArray& name : {QByteArray("moved"), QByteArray("copied")}) {
        SCOPED_TRACE(name.constData());
        EXPECT_EQ(std::count(events.begin(), events.end(), std::pair<uint32_t, QByteArray>(IN_CREATE, name)), 0);
        EXPECT_EQ(std::count(events.begin(), events.end(), std::pair<uint32_t, QByteArray>(IN_MOVED_TO, name)), 1);
    }
    EXPECT_EQ(sorted(FileManager::list(other).value()), QList<QByteArray>({"copied", "moved"}));
}

TEST_F(AcrossFileSystems, AFullVolumeLeavesNothingBehindAndTheSourceWhole)
{
    // The volume has room for "small" but not for the 1 MiB "big", so the folder can fail after
    // part of it has been written.
    MOUNT_OR_SKIP(tiny, mountAt("tiny", "tmpfs", "size=64k"));
    const QByteArray folder = makeFolder("folder");
    makeFile("folder/small", "fits");
    makeFile("folder/big", QByteArray(1 << 20, 'x'));
    const Status moved = FileManager::move(folder, tiny + "/folder");
    const Status copied = FileManager::copy(at("folder/big"), tiny + "/big");
    EXPECT_EQ(moved.error(), std::errc::no_space_on_device);
    EXPECT_EQ(copied.error(), std::errc::no_space_on_device);
    // Checked after both attempts, so a partial item or a temporary name left by either would
    // show.
    EXPECT_EQ(FileManager::list(tiny).value(), QList<QByteArray>());
    EXPECT_EQ(readAll(at("folder/small")), "fits");
    EXPECT_EQ(readAll(at("folder/big")).size(), 1 << 20);
}

// A move would copy the other volume's files, then delete them from it.
TEST_F(AcrossFileSystems, AFolderHoldingAnotherVolumeIsNotMovedAcross)
{
    MOUNT_OR_SKIP(source, mountAt("source", "tmpfs"));
    const QByteArray inner = source + "/folder/inner";
    ASSERT_TRUE(FileManager::createFolders(inner));
    ASSERT_TRUE(FileManager::createFile(source + "/folder/a"));
    // A local object, so it is unmounted when the test body ends, before TearDown unmounts
    // `source` around it; a volume with another mounted inside is busy.
    const test::ScopedMount volume(inner, "ramfs");
    ASSERT_TRUE(volume.mounted()) << volume.problem();
    ASSERT_TRUE(FileManager::createFile(inner + "/precious"));

    const Status moved = FileManager::move(source + "/folder", at("moved"));
    const Status movedVolume = FileManager::move(inner, at("volume"));
    const bool precious = existsNoFollow(inner + "/precious");

    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error(), std::errc::device_or_resource_busy);
    EXPECT_EQ(movedVolume.error(), std::errc::device_or_resource_busy) << "the mount point itself";
    EXPECT_TRUE(precious);
    EXPECT_FALSE(existsNoFollow(at("moved")));
    // Rules out "moved", "volume" and any temporary name at the destination.
    EXPECT_EQ(sorted(FileManager::list(root()).value()), QList<QByteArray>({"source"}));
    EXPECT_TRUE(existsNoFollow(source + "/folder/a"));
}

// ---- Deep trees ---------------------------------------------------------------------------------

TEST_F(AcrossFileSystems, DeepTreesAreCopiedAndRemovedWithoutRecursion)
{
    const QByteArray top = at("deep");
    makeDeepTree(top, 2000);
    // Filled in on the small-stack thread and checked after it has been joined, so a failure there
    // does not cut the later steps short.
    Status copied, removedCopy, removed;
    Depth depth;
    onSmallStack([&] {
        copied = FileManager::copy(top, at("copy"));
        depth = depthOf(at("copy"));
        removedCopy = FileManager::remove(at("copy"));
        removed = FileManager::remove(top);
    });
    EXPECT_TRUE(copied) << copied.error().message();
    EXPECT_EQ(depth.levels, 2000);
    EXPECT_EQ(depth.leaf, "bottom");
    EXPECT_TRUE(removedCopy) << removedCopy.error().message();
    EXPECT_TRUE(removed) << removed.error().message();
    EXPECT_EQ(FileManager::list(root()).value(), QList<QByteArray>());
}

TEST_F(AcrossFileSystems, DeepTreesAreMovedAcrossWithoutRecursion)
{
    MOUNT_OR_SKIP(other, mountAt("other", "tmpfs"));
    const QByteArray top = at("deep");
    makeDeepTree(top, 2000);
    Status moved, removed;
    Depth depth;
    // Moving across has to copy the tree and then remove the source, so both walks run on the
    // small stack, as does the final removal.
    onSmallStack([&] {
        moved = FileManager::move(top, other + "/deep");
        depth = depthOf(other + "/deep");
        removed = FileManager::remove(other + "/deep");
    });
    EXPECT_TRUE(moved) << moved.error().message();
    EXPECT_FALSE(existsNoFollow(top));
    EXPECT_EQ(depth.levels, 2000);
    EXPECT_EQ(depth.leaf, "bottom");
    EXPECT_TRUE(removed) << removed.error().message();
}

// Deeper than the folders the walk keeps open: each folder's "._name" still finds its parent.
TEST_F(AcrossFileSystems, EveryFolderOfADeepTreeKeepsItsMetadataOnAVolumeWithoutAttributes)
{
    REQUIRE_USER_XATTRS();
    MOUNT_OR_SKIP(ram, mountAt("ram", "ramfs"));
    // Forty levels add about 440 bytes, short enough for ordinary path calls, unlike the
    // 2,000-level trees.
    QByteArray path = at("deep");
    for (int level = 0; level < 40; ++level) {
        ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
        // Neighbouring levels get different records (kOtherInfo at 0, kInfo at 1), so metadata
        // written one folder too high or too low is noticed.
        setXattr(path, "user.com.apple.FinderInfo", level % 2 ? kInfo : kOtherInfo);
        path += '/' + QByteArray(kLevel);
    }
    ASSERT_TRUE(FileManager::copy(at("deep"), ram + "/deep"));
    QByteArray copy = ram + "/deep";
    for (int level = 0; level < 40; ++level) {
        SCOPED_TRACE(level);
        const auto info = ExtendedAttributes::get(copy, "com.apple.FinderInfo");
        // The first test is for a read that failed, the second for an attribute that is not there;
        // the double dereference below needs both.
        ASSERT_TRUE(info && *info);
        EXPECT_EQ(**info, level % 2 ? kInfo : kOtherInfo);
        copy += '/' + QByteArray(kLevel);
    }
}

} // namespace
} // namespace quorvel
