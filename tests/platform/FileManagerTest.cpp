/*
 * Runs FileManager against real files, folders, links, fifos, sockets and mounts in a temporary
 * tree, and checks both the returned error and what is left on disk. Paths are handled as raw
 * bytes throughout, so names that are not text can be tested too. Most comparisons go through
 * snapshots: describe() turns a tree into sorted lines and timesOf() records its times, both taken
 * before the call under test and compared afterwards. Two further fixtures build on the basic one,
 * one repeating the refusal checks for each pairing of file and folder, the other adding a folder
 * on a second file system. Tests that depend on mounts, extended attributes or enforced
 * permissions skip themselves, or the part concerned, where the system cannot provide them.
 */
#include "platform/FileManager.h"

#include "platform/PermissionChecksOn.h"
#include "support/Mounts.h"
#include "support/PosixAcl.h"
#include "support/TempTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// Looks at the item itself, so a link reports its own mode, times and inode rather than those of
// its target.
struct stat lstatOf(const QByteArray& path)
{
    // Zeroed because a failed lstat only records a failure and carries on: the caller then gets
    // mode 0, which matches no file type, instead of stray stack bytes.
    struct stat st {};
    EXPECT_EQ(::lstat(path.constData(), &st), 0) << path.constData();
    return st;
}

// Returns an empty array when the file cannot be opened, which looks the same as an empty file.
// The open does not use O_NOATIME, so reading through here can move the access time.
QByteArray contentsOf(const QByteArray& path)
{
    QByteArray all;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    char buf[65536];
    // Stops at end of file (0) and on a read error (-1) alike, so an error part way gives the
    // bytes read so far.
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;)
        all.append(buf, n);
    if (fd >= 0)
        ::close(fd);
    return all;
}

QByteArray linkTarget(const QByteArray& path)
{
    char buf[4096];
    // readlink adds no terminating NUL, so the length must come from its return value. A target
    // longer than the buffer would come back cut to 4096 bytes.
    const ssize_t n = ::readlink(path.constData(), buf, sizeof buf);
    return n < 0 ? QByteArray() : QByteArray(buf, n);
}

// Everything below (and at) a path, one sorted line per item: name, kind, mode and contents or link
// target. Two trees that describe alike hold the same items.
void describeInto(const QByteArray& path, const QByteArray& name, std::vector<std::string>& lines)
{
    // Fifos and sockets get no more than a name and mode: opening a fifo for reading would block
    // until a writer came.
    const struct stat st = lstatOf(path);
    // The whole st_mode goes in, type bits included, so a file replaced by a folder of the same
    // name shows up as a difference, as does a changed permission.
    std::string line = name.toStdString() + " mode=" + std::to_string(st.st_mode);
    if (S_ISREG(st.st_mode))
        line += " file=" + contentsOf(path).toStdString();
    if (S_ISLNK(st.st_mode))
        line += " link=" + linkTarget(path).toStdString();
    lines.push_back(line);
    // A link to a folder ends here as well, since the mode came from lstat. The walk therefore
    // stays inside the tree and cannot loop.
    if (!S_ISDIR(st.st_mode))
        return;
    DIR* dir = ::opendir(path.constData());
    // ASSERT_NE returns from this call alone, and works because the function returns void. The
    // callers go on with the lines gathered so far, but the test is already marked as failed.
    ASSERT_NE(dir, nullptr) << path.constData();
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            describeInto(path + '/' + e->d_name, name + '/' + e->d_name, lines);
    }
    ::closedir(dir);
}

std::vector<std::string> describe(const QByteArray& path)
{
    std::vector<std::string> lines;
    // The top item is named "", so its path stays out of the lines: "from/sub" and "to/sub" both
    // read "/sub", and trees in different places can be compared.
    describeInto(path, "", lines);
    // readdir promises no order, and a copy may list its entries differently from the original.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Finds out by trying: sets a user attribute on a throwaway file in the folder and removes the
// file again. A folder where the file cannot be made counts as keeping none.
bool keepsUserXattrs(const QByteArray& folder)
{
    const QByteArray probe = folder + "/.probe";
    const int fd = ::open(probe.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool keeps = ::fsetxattr(fd, "user.probe", "1", 1, 0) == 0;
    ::close(fd);
    ::unlink(probe.constData());
    return keeps;
}

// Binding is what creates the socket item in the file system. It stays there after the descriptor
// is closed, so nothing has to listen on it.
void makeSocket(const QByteArray& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that at least one zero byte of the cleared address is left after the path
    // as its terminator. A temporary root with a very long path fails here instead of overrunning
    // sun_path.
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ::close(fd);
}

// Times are compared with what the original had before anything read it: reading a link, or a
// folder or file without O_NOATIME, moves an old access time.
struct Times {
    struct timespec accessed;
    struct timespec modified;
};

Times timesOf(const QByteArray& path)
{
    const struct stat st = lstatOf(path);
    return {st.st_atim, st.st_mtim};
}

// Compares seconds and nanoseconds separately, so a copy that rounds to whole seconds fails. Call
// it before reading the item, because a read may move the access time being checked.
void expectTimes(const QByteArray& path, const Times& expected)
{
    const Times got = timesOf(path);
    EXPECT_EQ(got.modified.tv_sec, expected.modified.tv_sec) << path.constData();
    EXPECT_EQ(got.modified.tv_nsec, expected.modified.tv_nsec) << path.constData();
    EXPECT_EQ(got.accessed.tv_sec, expected.accessed.tv_sec) << path.constData();
    EXPECT_EQ(got.accessed.tv_nsec, expected.accessed.tv_nsec) << path.constData();
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path);
    // Zero tells nftw to go on, so one entry that cannot be removed does not keep the rest from
    // being tried.
    return 0;
}

// Adds a byte-exact cleanup and a sample tree to the temporary folder that the other fixtures and
// tests work in.
class FileManagerTest : public test::TempTree {
protected:
    // The temporary folder's own cleanup decodes names as text and leaves odd bytes behind.
    void TearDown() override
    {
        // The base cleanup goes first and the walk then takes what is left. FTW_DEPTH visits
        // children before their folder, which must be empty to be removed; FTW_PHYS keeps the walk
        // from following links out of the tree, and FTW_MOUNT keeps it off other mounted volumes.
        TempTree::TearDown();
        ::nftw(root().constData(), removeEntry, 32, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    }

    // A small tree with a hidden file, a nested folder and a link.
    QByteArray makeSampleFolder(const QByteArray& relative)
    {
        makeFile(relative + "/a.txt", "alpha");
        makeFile(relative + "/.hidden", "secret");
        // The length is passed because the content starts with a zero byte, and a plain C string
        // would end there and give an empty file.
        makeFile(relative + "/sub/deeper/b.bin", QByteArray("\x00\x01\x02", 3));
        // Relative to "sub", so it points at the a.txt of the same tree and still does so after
        // the tree is moved or copied.
        makeLink(relative + "/sub/to-a", "../a.txt");
        return at(relative);
    }
};

// ---- exists, isFolder, createFile, createFolders ------------------------------------------------

TEST_F(FileManagerTest, ExistsAndIsFolderFollowLinks)
{
    makeFile("file", "x");
    makeFolder("folder");
    makeLink("linkToFolder", "folder");
    makeLink("dangling", "nowhere");
    // "dangling" is an item on disk, yet counts as not existing because its target is missing.
    // "file/below" goes through a plain file and must give a plain false.
    const struct {
        const char* name;
        bool exists;
        bool isFolder;
    } cases[] = {
        {"file", true, false},        {"folder", true, true},      {"linkToFolder", true, true},
        {"dangling", false, false},   {"missing", false, false},   {"file/below", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileManager::exists(at(c.name)), c.exists);
        EXPECT_EQ(FileManager::isFolder(at(c.name)), c.isFolder);
    }
}

TEST_F(FileManagerTest, CreateFileNeverTruncatesAnExistingItem)
{
    const QByteArray fresh = at("fresh");
    ASSERT_TRUE(FileManager::createFile(fresh));
    EXPECT_EQ(lstatOf(fresh).st_size, 0);
    EXPECT_TRUE(S_ISREG(lstatOf(fresh).st_mode));

    // The second half uses a file with contents, since truncating an empty one would leave no
    // trace.
    const QByteArray old = makeFile("old", "keep me");
    const Status again = FileManager::createFile(old);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), std::errc::file_exists);
    EXPECT_EQ(readAll(old), "keep me");
}

TEST_F(FileManagerTest, CreateFoldersMakesMissingParentsAndAcceptsExistingFolders)
{
    makeFile("plain", "x");
    makeFolder("there");
    // Success is written as the zero errc. The paths cover several missing levels, a folder that
    // is already there, doubled and trailing slashes, and a plain file both as the last part and
    // as a parent.
    const struct {
        const char* path;
        std::errc error; // {} for success
    } cases[] = {
        {"new/a/b/c", {}},        {"there", {}},
        {"there/x//y/", {}},      {"plain", std::errc::file_exists},
        {"plain/below", std::errc::not_a_directory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Status made = FileManager::createFolders(at(c.path));
        if (c.error == std::errc{}) {
            ASSERT_TRUE(made) << made.error().message();
            EXPECT_TRUE(FileManager::isFolder(at(c.path)));
        } else {
            ASSERT_FALSE(made);
            EXPECT_EQ(made.error(), c.error);
        }
    }
    EXPECT_EQ(readAll(at("plain")), "x");
}

// ---- list -------------------------------------------------------------------------------------

TEST_F(FileManagerTest, ListGivesEveryNameAsBytesInSystemOrder)
{
    // Includes a hidden name, one that is not valid UTF-8 and one with a line break, each of which
    // would be lost or changed by filtering, decoding or splitting into lines.
    const QByteArray names[] = {"plain", ".hidden", "\xff\xfe-not-utf8", "new\nline", "sub"};
    for (const QByteArray& name : names)
        makeFile("folder/" + name, "x");

    const auto listed = FileManager::list(at("folder"));
    ASSERT_TRUE(listed) << listed.error().message();

    // Reads the folder directly for comparison and leaves the names unsorted, so a list() that
    // sorted its result could fail here.
    QList<QByteArray> systemOrder;
    DIR* dir = ::opendir(at("folder").constData());
    ASSERT_NE(dir, nullptr);
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            systemOrder.append(e->d_name);
    }
    ::closedir(dir);
    EXPECT_EQ(*listed, systemOrder);
    // Pins the count as well, because two readings that both missed a name would still be equal.
    EXPECT_EQ(listed->size(), 5);
}

TEST_F(FileManagerTest, ListOfAnEmptyFolderIsEmpty)
{
    const auto listed = FileManager::list(makeFolder("empty"));
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->isEmpty());
}

TEST_F(FileManagerTest, ListFailsOnFilesMissingAndUnreadableFolders)
{
    makeFile("file", "x");
    const QByteArray locked = makeFolder("locked");
    makeFile("locked/inside", "x");
    // The mode comes last: with mode 0 in place, an ordinary user could no longer make the file
    // inside.
    setMode(locked, 0);
    const test::PermissionChecksOn checks;

    const struct {
        const char* name;
        std::errc error;
    } cases[] = {
        {"file", std::errc::not_a_directory},
        {"missing", std::errc::no_such_file_or_directory},
        {"locked", std::errc::permission_denied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error == std::errc::permission_denied && !checks.applies())
            continue; // as root with the override kept, nothing is unreadable
        const auto listed = FileManager::list(at(c.name));
        ASSERT_FALSE(listed);
        EXPECT_EQ(listed.error(), c.error);
    }
}

// ---- remove -----------------------------------------------------------------------------------

TEST_F(FileManagerTest, RemoveTakesAFolderWithEverythingBelow)
{
    const QByteArray folder = makeSampleFolder("tree");
    // A fifo has to be unlinked by name; a removal that opened each item could hang on it.
    ASSERT_TRUE(::mkfifo(at("tree/sub/fifo").constData(), 0600) == 0);
    ASSERT_TRUE(FileManager::remove(folder));
    EXPECT_FALSE(existsNoFollow(folder));
}

TEST_F(FileManagerTest, RemoveNeverFollowsLinks)
{
    const QByteArray outside = makeFolder("outside");
    makeFile("outside/precious", "keep");
    makeFile("tree/own", "x");
    // The link target is a full path outside the tree being removed, so following it would delete
    // "precious".
    makeLink("tree/toOutside", outside);
    const QByteArray linkAlone = makeLink("linkAlone", outside);

    ASSERT_TRUE(FileManager::remove(at("tree")));
    ASSERT_TRUE(FileManager::remove(linkAlone));

    EXPECT_FALSE(existsNoFollow(at("tree")));
    EXPECT_FALSE(existsNoFollow(linkAlone));
    EXPECT_EQ(readAll(at("outside/precious")), "keep");
}

TEST_F(FileManagerTest, PathsThatNameAnotherItemThanWrittenAreRefusedOrTrimmed)
{
    makeFile("w/a/keep", "x");
    makeFile("w/a/b/inner", "y");
    const QByteArray target = makeFolder("target");
    makeFile("target/precious", "keep");
    const QByteArray link = makeLink("w/link", target);

    // The system would resolve "w/a/b/.." to "w/a", so removing it would take "keep" along with
    // "inner", although the path as written speaks of "b". "w/a/." and "/" are refused with the
    // same error.
    for (const QByteArray& path : { at("w/a/b/.."), at("w/a/."), QByteArray("/") }) {
        SCOPED_TRACE(path.toStdString());
        const Status removed = FileManager::remove(path);
        ASSERT_FALSE(removed);
        EXPECT_EQ(removed.error(), std::errc::invalid_argument);
        EXPECT_FALSE(FileManager::copy(path, at("copy")));
        EXPECT_FALSE(FileManager::move(path, at("moved")));
    }
    EXPECT_EQ(readAll(at("w/a/keep")), "x");
    EXPECT_EQ(readAll(at("w/a/b/inner")), "y");
    EXPECT_FALSE(existsNoFollow(at("copy")));

    // A trailing slash names the link itself, never what it points to.
    ASSERT_TRUE(FileManager::remove(link + "//"));
    EXPECT_FALSE(existsNoFollow(link));
    EXPECT_EQ(readAll(at("target/precious")), "keep");
}

TEST_F(FileManagerTest, RemovingAMountPointLeavesTheVolumeAlone)
{
    const QByteArray mountPoint = makeFolder("mnt");
    test::ScopedMount volume(mountPoint, "tmpfs");
    if (!volume.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << volume.problem();
    // Written after the mount, so the file lies on the mounted volume and not in the folder
    // beneath it.
    makeFile("mnt/volfile", "theirs");

    const Status removed = FileManager::remove(mountPoint);
    ASSERT_FALSE(removed);
    // The error alone is not enough: a removal that emptied the folder first and failed only on
    // the mount point itself would report busy too, which is why the file is read back next.
    EXPECT_EQ(removed.error(), std::errc::device_or_resource_busy);
    EXPECT_EQ(readAll(at("mnt/volfile")), "theirs");
}

TEST_F(FileManagerTest, RemoveOfAMissingItemFails)
{
    const Status removed = FileManager::remove(at("missing"));
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error(), std::errc::no_such_file_or_directory);
}

// ---- move -------------------------------------------------------------------------------------

struct OccupiedCase {
    const char* label;
    bool sourceIsFolder;
    bool destinationIsFolder;
};

// A plain rename would silently replace the file in the first pairing and fail with differing
// errors in the others. All four must give file_exists here.
const OccupiedCase kOccupied[] = {
    {"fileOntoFile", false, false},
    {"fileOntoFolder", false, true},
    {"folderOntoFile", true, false},
    {"folderOntoFolder", true, true},
};

class OccupiedDestination : public FileManagerTest, public ::testing::WithParamInterface<OccupiedCase> {
protected:
    // Fills from, to and before for the current pairing. The test must call it before the
    // operation, since expectBothUnchanged() compares with the snapshots taken at its end.
    void makeBoth()
    {
        from = GetParam().sourceIsFolder ? makeSampleFolder("from") : makeFile("from", "new");
        if (GetParam().destinationIsFolder) {
            makeFile("to/old.txt", "old");
            to = at("to");
        } else {
            to = makeFile("to", "old");
        }
        before = {describe(from), describe(to)};
    }
    // Takes the finished result, so the operation has already run when the two trees are described
    // again.
    void expectBothUnchanged(const Status& result)
    {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), std::errc::file_exists);
        EXPECT_EQ(describe(from), before.first);
        EXPECT_EQ(describe(to), before.second);
    }

    QByteArray from;
    QByteArray to;
    std::pair<std::vector<std::string>, std::vector<std::string>> before;
};

TEST_P(OccupiedDestination, MoveRefusesAndChangesNothing)
{
    makeBoth();
    expectBothUnchanged(FileManager::move(from, to));
}

TEST_P(OccupiedDestination, CopyRefusesAndChangesNothing)
{
    makeBoth();
    expectBothUnchanged(FileManager::copy(from, to));
}

// The labels become part of the test names, which GoogleTest limits to letters, digits and
// underscores; that is why they hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(, OccupiedDestination, ::testing::ValuesIn(kOccupied),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(FileManagerTest, MoveOntoALinkRefusesAndKeepsTheLink)
{
    const QByteArray from = makeFile("from", "new");
    // The target does not exist, so a check that follows links would call the destination free.
    // The link itself occupies the name and must survive.
    const QByteArray to = makeLink("to", "dangling-target");
    const Status moved = FileManager::move(from, to);
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error(), std::errc::file_exists);
    EXPECT_EQ(linkTarget(to), "dangling-target");
    EXPECT_EQ(readAll(from), "new");
}

TEST_F(FileManagerTest, MoveRenamesAFolderWithItsContents)
{
    const QByteArray from = makeSampleFolder("before");
    const auto contents = describe(from);
    // Contents alone could not tell a rename from a copy followed by a removal; the same inode
    // number can.
    const ino_t inode = lstatOf(from).st_ino;

    ASSERT_TRUE(FileManager::move(from, at("after")));
    EXPECT_FALSE(existsNoFollow(from));
    EXPECT_EQ(describe(at("after")), contents);
    EXPECT_EQ(lstatOf(at("after")).st_ino, inode); // renamed in place, not copied
}

TEST_F(FileManagerTest, MoveHandlesNamesThatAreNotText)
{
    const struct {
        const char* label;
        QByteArray from;
        QByteArray to;
    } cases[] = {
        {"notUtf8", "caf\xe9", "\xff\xfe\xfd"},
        {"newline", "line\none", "line\ntwo\n"},
        {"plainToOdd", "plain", "\x80\n\x81"},
    };
    // The label doubles as the file's contents, which shows that the item now under the new name
    // is the one that was moved. The listing then proves that the name arrived byte for byte.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray from = makeFile(c.from, c.label);
        ASSERT_TRUE(FileManager::move(from, at(c.to)));
        EXPECT_FALSE(existsNoFollow(from));
        EXPECT_EQ(contentsOf(at(c.to)), c.label);
        const auto listed = FileManager::list(root());
        ASSERT_TRUE(listed);
        EXPECT_TRUE(listed->contains(c.to));
    }
}

TEST_F(FileManagerTest, MoveOfAFolderIntoItselfFails)
{
    const QByteArray folder = makeSampleFolder("folder");
    const auto contents = describe(folder);
    // The destination's parent exists, so the refusal cannot come from a missing folder but has to
    // come from the destination lying inside the source.
    const Status moved = FileManager::move(folder, at("folder/sub/inside"));
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error(), std::errc::invalid_argument);
    EXPECT_EQ(describe(folder), contents);
}

// A second file system: /dev/shm when it is one. Items go there and back again by copying.
class CrossFileSystemMove : public FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        char pattern[] = "/dev/shm/quorvel-move-XXXXXX";
        struct stat shm;
        // The order matters: shm is read only after stat has filled it, and the folder is made
        // only once the device is known to differ from that of the root. Sharing a device would
        // let a move be a mere rename.
        if (::stat("/dev/shm", &shm) != 0 || shm.st_dev == lstatOf(root()).st_dev || !::mkdtemp(pattern))
            GTEST_SKIP() << "no second file system at /dev/shm";
        // mkdtemp has written the real name into pattern. When the test is skipped above, m_other
        // stays empty and TearDown() has nothing to remove.
        m_other = pattern;
    }
    void TearDown() override
    {
        // This folder lies outside root(), so the base cleanup would not reach it.
        if (!m_other.isEmpty())
            (void)FileManager::remove(m_other);
        FileManagerTest::TearDown();
    }
    QByteArray m_other;
};

TEST_F(CrossFileSystemMove, FileGoesThereAndBackWithItsMetadata)
{
    const QByteArray file = makeFile("moving.txt", "contents");
    setMode(file, 0640);
    setTimes(file, 1'500'000'000'123'456'789, 1'400'000'000'987'654'321);
    // Both file systems must keep user attributes, because the note has to survive a stay on the
    // other one. If either does not, that check alone is dropped and the rest still runs.
    const bool xattrs = hasUserXattrs() && keepsUserXattrs(m_other);
    if (xattrs)
        setXattr(file, "user.quorvel.note", "kept");
    const Times times = timesOf(file);

    const QByteArray there = m_other + "/moved.txt";
    ASSERT_TRUE(FileManager::move(file, there));
    EXPECT_FALSE(existsNoFollow(file));
    ASSERT_TRUE(FileManager::move(there, file));
    EXPECT_FALSE(existsNoFollow(there));

    // Checked before readAll(), whose read could move the access time.
    expectTimes(file, times);
    EXPECT_EQ(readAll(file), "contents");
    // The mask keeps the permission, set-ID and sticky bits and drops the file type.
    EXPECT_EQ(lstatOf(file).st_mode & 07777, 0640u);
    if (xattrs) {
        EXPECT_EQ(xattr(file, "user.quorvel.note"), QByteArray("kept"));
    }
}

TEST_F(CrossFileSystemMove, FolderGoesAcrossWhole)
{
    const QByteArray folder = makeSampleFolder("folder");
    const auto contents = describe(folder);
    ASSERT_TRUE(FileManager::move(folder, m_other + "/folder"));
    EXPECT_FALSE(existsNoFollow(folder));
    EXPECT_EQ(describe(m_other + "/folder"), contents);
}

TEST_F(CrossFileSystemMove, OccupiedDestinationThereIsRefused)
{
    // A rename cannot cross file systems, so the refusal has to hold on the copying route as well.
    const QByteArray file = makeFile("moving.txt", "new");
    const QByteArray there = m_other + "/taken";
    // Covers both calls at once: if open fails it gives -1, and closing -1 fails too.
    ASSERT_EQ(::close(::open(there.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600)), 0);
    const Status moved = FileManager::move(file, there);
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error(), std::errc::file_exists);
    EXPECT_EQ(readAll(file), "new");
    EXPECT_EQ(lstatOf(there).st_size, 0);
}

// ---- copy -------------------------------------------------------------------------------------

TEST_F(FileManagerTest, CopyOfAFileKeepsModeTimesAndAttributes)
{
    REQUIRE_USER_XATTRS();
    const QByteArray big(300'000, 'q'); // more than one read-and-write chunk
    const QByteArray file = makeFile("file", big);
    // The literal is split because "\x00b" would be read as one escape, b being a hex digit. Its 4
    // + 7 = 11 bytes are counted out since it holds zeros, and 300 repeats make 3300 bytes.
    const QByteArray fork = QByteArray("\x00\x00\x01\x00" "binary\xff", 11).repeated(300);
    setXattr(file, "user.com.apple.ResourceFork", fork);
    setXattr(file, "user.empty", "");
    // Includes the set-group-ID bit, which Linux may clear when a file is written or changes
    // owner, so the copy must get its mode after those steps.
    setMode(file, 02751);
    setTimes(file, 1'600'000'000'000'000'001, 1'000'000'000'999'999'999);
    const Times times = timesOf(file);

    ASSERT_TRUE(FileManager::copy(file, at("copy")));
    const QByteArray copy = at("copy");
    expectTimes(copy, times);
    expectTimes(file, times); // the copy read it without touching its access time
    EXPECT_EQ(readAll(copy), big);
    EXPECT_EQ(lstatOf(copy).st_mode & 07777, 02751u);
    EXPECT_EQ(xattr(copy, "user.com.apple.ResourceFork"), fork);
    EXPECT_EQ(xattr(copy, "user.empty"), QByteArray(""));
    EXPECT_NE(lstatOf(copy).st_ino, lstatOf(file).st_ino);
}

TEST_F(FileManagerTest, CopyOfAReadOnlyFolderKeepsItsMetadataAfterTheChildren)
{
    REQUIRE_USER_XATTRS();
    const QByteArray folder = makeSampleFolder("folder");
    setXattr(folder, "user.com.apple.FinderInfo", QByteArray(32, '\x01'));
    setXattr(at("folder/sub/deeper/b.bin"), "user.quorvel.tag", "deep");
    setMode(at("folder/sub/deeper/b.bin"), 0444); // attributes must go on before the mode
    setTimes(at("folder/sub"), 1'200'000'000'111'111'111, 1'300'000'000'222'222'222);
    setTimes(folder, 1'100'000'000'000'000'007, 1'100'000'000'000'000'009);
    setMode(at("folder/sub"), 0555); // children must go in before the mode
    setMode(folder, 0750);
    const Times folderTimes = timesOf(folder);
    const Times subTimes = timesOf(at("folder/sub"));

    {
        const test::PermissionChecksOn checks; // so that the read-only modes bind root too
        const Status copied = FileManager::copy(folder, at("copy"));
        ASSERT_TRUE(copied) << copied.error().message();
    }
    // Adding children moves a folder's modification time, so these hold only if a folder's times
    // are set after its contents are in. They are checked before describe(), which lists the
    // folders and may move their access times.
    expectTimes(at("copy"), folderTimes);
    expectTimes(at("copy/sub"), subTimes);
    EXPECT_EQ(describe(at("copy")), describe(folder));
    EXPECT_EQ(xattr(at("copy"), "user.com.apple.FinderInfo"), QByteArray(32, '\x01'));
    EXPECT_EQ(xattr(at("copy/sub/deeper/b.bin"), "user.quorvel.tag"), QByteArray("deep"));
}

TEST_F(FileManagerTest, CopyOfALinkCopiesTheLinkItself)
{
    makeFile("target", "contents");
    const struct {
        const char* name;
        // The second target has no item behind it and ends in a byte that is not UTF-8, so the
        // copy can neither follow nor decode it.
        const char* target;
    } links[] = {{"toFile", "target"}, {"dangling", "../nowhere/\xff"}};
    for (const auto& l : links) {
        SCOPED_TRACE(l.name);
        const QByteArray link = makeLink(l.name, l.target);
        setTimes(link, 1'000'000'000'000'000'011, 1'000'000'000'000'000'022);
        const Times times = timesOf(link);
        const QByteArray copy = at(QByteArray(l.name) + "-copy");
        ASSERT_TRUE(FileManager::copy(link, copy));
        // Has to come before linkTarget(), as reading a link can move its access time.
        expectTimes(copy, times);
        EXPECT_TRUE(S_ISLNK(lstatOf(copy).st_mode));
        EXPECT_EQ(linkTarget(copy), l.target);
    }
    EXPECT_EQ(readAll(at("target")), "contents");
}

// As `cp -a` makes them: by name, never opened.
TEST_F(FileManagerTest, CopyMakesFifosAndSocketsAnew)
{
    const QByteArray fifo = at("fifo");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0640), 0);
    ASSERT_TRUE(FileManager::copy(fifo, at("fifo-copy")));
    EXPECT_TRUE(S_ISFIFO(lstatOf(at("fifo-copy")).st_mode));
    EXPECT_EQ(lstatOf(at("fifo-copy")).st_mode & 07777, 0640u);

    const QByteArray socket = at("socket");
    makeSocket(socket);
    ASSERT_TRUE(FileManager::copy(socket, at("socket-copy")));
    EXPECT_TRUE(S_ISSOCK(lstatOf(at("socket-copy")).st_mode));
}

TEST_F(FileManagerTest, CopyOfAFolderIntoItselfIsRefusedAndMakesNothing)
{
    const QByteArray folder = makeSampleFolder("folder");
    makeLink("alias", "folder");
    const auto contents = describe(folder);
    // Comparing the path text would catch the first two but not "alias/copy", which reaches the
    // folder through a link.
    const char* destinations[] = {"folder/copy", "folder/sub/deeper/copy", "alias/copy", "folder/../folder/x"};
    for (const char* destination : destinations) {
        SCOPED_TRACE(destination);
        const Status copied = FileManager::copy(folder, at(destination));
        ASSERT_FALSE(copied);
        EXPECT_EQ(copied.error(), std::errc::invalid_argument);
        EXPECT_EQ(describe(folder), contents);
    }
}

TEST_F(FileManagerTest, CopyBesideTheFolderIsNotIntoItself)
{
    const QByteArray folder = makeSampleFolder("folder");
    ASSERT_TRUE(FileManager::copy(folder, at("folder-copy"))); // shares the name's start only
    EXPECT_EQ(describe(at("folder-copy")), describe(folder));
}

// The failure comes after a read-only sub-folder was copied whole (the listing order tells which
// sub-folder the copy meets first), so the cleanup must undo a finished read-only copy too.
TEST_F(FileManagerTest, CopyThatFailsMidwayLeavesNoPartialCopy)
{
    const QByteArray folder = makeFolder("folder");
    makeFile("folder/p/file", "p");
    makeFile("folder/q/file", "q");
    const auto order = FileManager::list(folder);
    ASSERT_TRUE(order);
    ASSERT_EQ(order->size(), 2);
    // The sub-folder listed second gets the file that fails, and the first is made read-only. If
    // the listing is q, p, then q is copied whole with mode 0555 before the copy fails in p.
    const QByteArray unreadable = makeFile("folder/" + order->at(1) + "/unreadable", "secret");
    setMode(folder + '/' + order->at(0), 0555);
    // Taken while the file can still be read, as the snapshot holds its contents and mode. The
    // 0644 set after the copy must match the mode recorded here.
    const auto contents = describe(folder);
    setMode(unreadable, 0); // cannot be copied

    const test::PermissionChecksOn checks; // so that the modes bind root too
    if (!checks.applies())
        GTEST_SKIP() << "running as root without a way to give up the permission override";
    const Status copied = FileManager::copy(folder, at("copy"));
    setMode(unreadable, 0644);
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error(), std::errc::permission_denied);
    EXPECT_FALSE(existsNoFollow(at("copy")));
    EXPECT_EQ(describe(folder), contents);
}

TEST_F(FileManagerTest, CopyWithAnUnreadableSubFolderFailsAndLeavesNoPartialCopy)
{
    const QByteArray folder = makeSampleFolder("folder");
    makeFile("folder/locked/inside", "x");
    setMode(at("folder/sub"), 0555); // the partial copy's read-only folder must still go
    setMode(at("folder/locked"), 0);
    const test::PermissionChecksOn checks;
    if (!checks.applies())
        GTEST_SKIP() << "running as root without a way to give up the permission override";

    const Status copied = FileManager::copy(folder, at("copy"));
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error(), std::errc::permission_denied);
    EXPECT_FALSE(existsNoFollow(at("copy")));
}

// ramfs keeps no extended attributes at all. Mac metadata then goes into "._name" (see
// FileManagerAcrossFileSystemsTest); what that file cannot hold fails the copy, and leaves nothing.
TEST_F(FileManagerTest, AnAttributeWithNowhereToGoFailsTheCopyAndTheMove)
{
    const QByteArray mountPoint = makeFolder("ram");
    const test::ScopedMount ram(mountPoint, "ramfs");
    if (!ram.mounted())
        GTEST_SKIP() << "cannot mount a ramfs here: " << ram.problem();
    struct Case {
        const char* name;
        const char* attribute;
        QByteArray value;
        std::errc error;
    };
    // The ten-byte value is refused for its length; the folder test above uses 32 bytes for the
    // same attribute. The ACL names an extra user, which the mode bits have no room for.
    const Case cases[] = {
        {"short FinderInfo", "user.com.apple.FinderInfo", "ten bytes!", std::errc::invalid_argument},
        {"ACL", "system.posix_acl_access",
            test::posixAccessAcl({.owner = 6, .namedUser = 4, .group = 4, .mask = 4, .others = 0}),
            std::errc::not_supported},
    };
    const QByteArray plain = makeFile("plain", "no attributes");
    // Shows that the mount accepts an ordinary copy, so the failures below come from the
    // attributes. This file is also the one entry expected in each later listing.
    EXPECT_TRUE(FileManager::copy(plain, mountPoint + "/plain"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray item = makeFile(c.name, "with an attribute");
        // The attribute is set directly so that a refusal by the source file system is reported by
        // name, and the loop can go on to the other case.
        if (::setxattr(item.constData(), c.attribute, c.value.constData(), c.value.size(), 0) != 0) {
            ADD_FAILURE() << "this file system takes no " << c.attribute << ": " << std::strerror(errno);
            continue;
        }
        EXPECT_EQ(FileManager::copy(item, mountPoint + "/copy").error(), c.error);
        EXPECT_EQ(FileManager::move(item, mountPoint + "/moved").error(), c.error);
        EXPECT_EQ(readAll(item), "with an attribute");
        // Also proves that no "._copy" or "._moved" was left beside the missing copy.
        EXPECT_EQ(FileManager::list(mountPoint).value(), QList<QByteArray>({"plain"}));
    }
}

// No system call takes a path with a NUL byte whole: every call refuses it rather than act on
// the part before it.
TEST_F(FileManagerTest, APathWithANulByteIsRefusedByEveryCall)
{
    const QByteArray file = makeFile("a", "kept");
    makeFile("._a", QByteArray("\x00\x05\x16\x07\x00\x02\x00\x00", 8));
    const QByteArray folder = makeFolder("f");
    // The length of 2 keeps the leading zero byte. Added to the path of "a" it gives "a", NUL,
    // "b", which a system call would read as plain "a", so an unchecked remove would delete the
    // real file.
    const QByteArray nul("\0b", 2);
    EXPECT_FALSE(FileManager::exists(file + nul));
    EXPECT_FALSE(FileManager::isFolder(folder + nul));
    EXPECT_FALSE(FileManager::appleDoublePath(file + nul));
    // All eight calls run while this array is being built, before the first status is looked at.
    // The checks after the loop therefore see the combined effect of them all.
    const std::pair<const char*, Status> calls[] = {
        {"createFile", FileManager::createFile(folder + "/new" + nul)},
        {"createFolders", FileManager::createFolders(folder + "/new" + nul)},
        {"list", Status(FileManager::list(folder + nul).error())},
        {"remove", FileManager::remove(file + nul)},
        {"copy from", FileManager::copy(file + nul, at("copy"))},
        {"copy to", FileManager::copy(file, at("copy") + nul)},
        {"move from", FileManager::move(file + nul, at("moved"))},
        {"move to", FileManager::move(file, at("moved") + nul)},
    };
    for (const auto& [name, status] : calls) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error(), std::errc::invalid_argument);
        // The wording is checked as well as the code, because other refusals share
        // invalid_argument.
        EXPECT_EQ(status.error().message(), "the path holds a NUL byte");
    }
    EXPECT_EQ(readAll(file), "kept");
    EXPECT_TRUE(existsNoFollow(at("._a")));
    // An empty folder shows that neither createFile nor createFolders made "new", the part of the
    // name before the NUL.
    EXPECT_EQ(FileManager::list(folder).value(), QList<QByteArray>());
    EXPECT_FALSE(existsNoFollow(at("copy")));
    EXPECT_FALSE(existsNoFollow(at("moved")));
}

TEST_F(FileManagerTest, CopyOfAMissingSourceFails)
{
    const Status copied = FileManager::copy(at("missing"), at("copy"));
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error(), std::errc::no_such_file_or_directory);
    // The source must be found missing before anything is made at the destination, or whatever was
    // made must be gone again.
    EXPECT_FALSE(existsNoFollow(at("copy")));
}

} // namespace
} // namespace quorvel
