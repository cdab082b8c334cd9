// Copies and moves where the file systems make it easy to lose an item: a folder reached through a
// bind mount or another spelling of its name, a source written to while it is moved. Each case is
// checked by content: the bytes at each path afterwards are the bytes that started there.
#include "platform/FileManager.h"

#include "support/Mounts.h"
#include "support/TempTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quorvel {
namespace {

// Every item below `path` by its relative path: a file by its bytes, a folder as "/", a link by
// its target. Two trees alike hold the same items.
using Contents = std::map<std::string, std::string>;

void describeInto(const QByteArray& path, const std::string& relative, Contents& out)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return;
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target);
        out[relative] = "-> " + std::string(target, n > 0 ? size_t(n) : 0);
    } else if (S_ISDIR(st.st_mode)) {
        out[relative + '/'] = "";
        DIR* dir = ::opendir(path.constData());
        for (const dirent* e = dir ? ::readdir(dir) : nullptr; e; e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                describeInto(path + '/' + e->d_name, relative + '/' + name, out);
        }
        if (dir)
            ::closedir(dir);
    } else {
        std::string bytes;
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        char buf[4096];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;)
            bytes.append(buf, size_t(n));
        if (fd >= 0)
            ::close(fd);
        out[relative] = bytes;
    }
}

Contents contentsOf(const QByteArray& path)
{
    Contents out;
    describeInto(path, "", out);
    return out;
}

class FileManagerSafetyTest : public test::TempTree {
protected:
    void TearDown() override
    {
        while (!m_mounts.empty())
            m_mounts.pop_back(); // the last mounted goes first
        TempTree::TearDown();
    }

    // The mount, kept for the test's life; a skip when the machine cannot mount.
    bool keep(std::unique_ptr<test::Mount> mount)
    {
        if (!mount->mounted()) {
            m_problem = mount->problem();
            return false;
        }
        m_mounts.push_back(std::move(mount));
        return true;
    }

    bool bind(const QByteArray& folder, const QByteArray& at)
    {
        return keep(std::make_unique<test::ScopedMount>(makeFolder(at), nullptr, folder.constData(), MS_BIND));
    }

    std::string m_problem;

private:
    std::vector<std::unique_ptr<test::Mount>> m_mounts;
};

// ---- Into itself, by identity ------------------------------------------------------------------

struct IntoItself {
    const char* label;
    const char* folder; // the folder copied and moved
    const char* destination; // through the other path
    const char* bound; // the folder bind-mounted at `view`; none: an exFAT volume there
    const char* view;
};

const IntoItself kIntoItself[] = {
    {"a bind mount of the folder", "folder", "view/inside", "folder", "view"},
    {"a bind mount of its parent", "home/folder", "mnt/folder/sub/inside", "home", "mnt"},
    {"a bind mount of a folder inside it", "folder", "view/inside", "folder/sub", "view"},
    // exfat-fuse gives each spelling its own inode number: "photos" is "Photos" all the same.
    {"another spelling on a case-folding volume", "ex/Photos", "ex/photos/sub/inside", nullptr, "ex"},
};

void PrintTo(const IntoItself& c, std::ostream* out)
{
    *out << c.label;
}

class IntoItselfTest : public FileManagerSafetyTest, public ::testing::WithParamInterface<IntoItself> { };

TEST_P(IntoItselfTest, NeitherCopyNorMoveGoesIntoTheFolderItself)
{
    const IntoItself& c = GetParam();
    const bool mounted = c.bound
        ? bind(makeFolder(c.bound), c.view)
        : keep(std::make_unique<test::ExfatFuseMount>(at("ex.img"), makeFolder(c.view), 16));
    if (!mounted)
        GTEST_SKIP() << "cannot mount here: " << m_problem;
    const QByteArray folder = at(c.folder);
    makeFile(c.folder + QByteArray("/a.txt"), "alpha");
    makeFile(c.folder + QByteArray("/sub/b.txt"), "bravo");
    const Contents before = contentsOf(folder);
    const Contents all = contentsOf(root());
    SCOPED_TRACE(c.label);

    const Status copied = FileManager::copy(folder, at(c.destination));
    const Status moved = FileManager::move(folder, at(c.destination));

    EXPECT_EQ(copied.error(), fileErrors::intoItself());
    EXPECT_EQ(moved.error(), fileErrors::intoItself());
    EXPECT_EQ(moved.error(), std::errc::invalid_argument);
    EXPECT_EQ(contentsOf(folder), before);
    EXPECT_EQ(contentsOf(root()), all) << "nothing made anywhere";
}

INSTANTIATE_TEST_SUITE_P(, IntoItselfTest, ::testing::ValuesIn(kIntoItself),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// On a volume that keeps case, another spelling is another folder.
TEST_F(FileManagerSafetyTest, AFolderOfAnotherSpellingIsNotItselfWhereCaseCounts)
{
    makeFile("Photos/a.txt", "alpha");
    makeFolder("photos/sub");
    ASSERT_TRUE(FileManager::copy(at("Photos"), at("photos/sub/copy")));
    ASSERT_TRUE(FileManager::move(at("Photos"), at("photos/sub/moved")));
    EXPECT_EQ(readAll(at("photos/sub/copy/a.txt")), "alpha");
    EXPECT_EQ(readAll(at("photos/sub/moved/a.txt")), "alpha");
}

// ---- What `cp -a` copies ----------------------------------------------------------------------------

// Hashes the file in chunks: a 1 GiB file of holes reads fast and is compared whole.
std::vector<std::size_t> chunkHashes(const QByteArray& path)
{
    std::vector<std::size_t> hashes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    std::string chunk(1 << 20, '\0');
    for (ssize_t n; fd >= 0 && (n = ::read(fd, chunk.data(), chunk.size())) > 0;)
        hashes.push_back(std::hash<std::string_view>()(std::string_view(chunk.data(), size_t(n))));
    if (fd >= 0)
        ::close(fd);
    return hashes;
}

TEST_F(FileManagerSafetyTest, ASparseFileKeepsItsHoles)
{
    const QByteArray small = makeFolder("small");
    if (!keep(std::make_unique<test::ScopedMount>(small, "tmpfs", nullptr, 0, "size=64m")))
        GTEST_SKIP() << "cannot mount a tmpfs here: " << m_problem;
    const QByteArray sparse = makeFile("sparse", "start");
    const int fd = ::open(sparse.constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(::pwrite(fd, "middle", 6, off_t(512) << 20), 6);
    ASSERT_EQ(::pwrite(fd, "end", 3, (off_t(1) << 30) - 3), 3);
    ::close(fd);

    ASSERT_TRUE(FileManager::copy(sparse, small + "/copied"));
    ASSERT_TRUE(FileManager::move(sparse, small + "/moved"));

    for (const char* name : {"/copied", "/moved"}) {
        SCOPED_TRACE(name);
        struct stat st {};
        ASSERT_EQ(::stat((small + name).constData(), &st), 0);
        EXPECT_EQ(st.st_size, off_t(1) << 30);
        EXPECT_LT(st.st_blocks * 512, 1 << 20) << "the holes stay holes";
    }
    EXPECT_EQ(chunkHashes(small + "/copied"), chunkHashes(small + "/moved"));
    makeFile("again", "start");
    const int again = ::open(at("again").constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(::pwrite(again, "middle", 6, off_t(512) << 20), 6);
    ASSERT_EQ(::pwrite(again, "end", 3, (off_t(1) << 30) - 3), 3);
    ::close(again);
    EXPECT_EQ(chunkHashes(small + "/copied"), chunkHashes(at("again"))) << "the same bytes";
}

// A FIFO, a socket and a device node are made as `cp -a` makes them where the volume keeps them;
// where it keeps none (exFAT) each one is left out and named, and the rest of the folder copies.
// A move leaves them where they were, and says so.
TEST_F(FileManagerSafetyTest, SpecialItemsAreMadeAnewOrLeftOutByName)
{
    const QByteArray folder = makeFolder("folder");
    makeFile("folder/file", "contents");
    ASSERT_EQ(::mkfifo(at("folder/fifo").constData(), 0640), 0);
    ASSERT_EQ(::mknod(at("folder/socket").constData(), S_IFSOCK | 0644, 0), 0);
    const bool device = ::mknod(at("folder/device").constData(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;
    const Contents before = contentsOf(folder);
    const QByteArray tmp = makeFolder("tmp");
    if (!keep(std::make_unique<test::ScopedMount>(tmp, "tmpfs")))
        GTEST_SKIP() << "cannot mount a tmpfs here: " << m_problem;

    std::vector<FileManager::LeftOut> leftOut;
    ASSERT_TRUE(FileManager::copyLeavingOut(folder, tmp + "/copy", leftOut));
    EXPECT_TRUE(leftOut.empty());
    const auto kind = [](const QByteArray& path) {
        struct stat st {};
        ::lstat(path.constData(), &st);
        return st.st_mode & S_IFMT;
    };
    EXPECT_EQ(kind(tmp + "/copy/fifo"), S_IFIFO);
    EXPECT_EQ(kind(tmp + "/copy/socket"), S_IFSOCK);
    EXPECT_EQ(readAll(tmp + "/copy/file"), "contents");
    if (device) {
        struct stat st {};
        ASSERT_EQ(::lstat((tmp + "/copy/device").constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(st.st_rdev, ::makedev(1, 3));
    }

    const QByteArray ex = makeFolder("ex");
    if (!keep(std::make_unique<test::ExfatFuseMount>(at("ex.img"), ex, 16)))
        GTEST_SKIP() << "no exFAT volume here: " << m_problem;
    ASSERT_TRUE(FileManager::copyLeavingOut(folder, ex + "/copy", leftOut));
    std::vector<QByteArray> named;
    for (const auto& item : leftOut) {
        named.push_back(item.path);
        EXPECT_TRUE(item.reason) << item.path.constData();
    }
    std::sort(named.begin(), named.end());
    std::vector<QByteArray> expected {folder + "/fifo", folder + "/socket"};
    if (device)
        expected.insert(expected.begin(), folder + "/device");
    EXPECT_EQ(named, expected);
    EXPECT_EQ(contentsOf(ex + "/copy"), (Contents {{"/", ""}, {"/file", "contents"}}));

    leftOut.clear();
    const Status moved = FileManager::moveLeavingOut(folder, ex + "/moved", leftOut);
    EXPECT_TRUE(fileErrors::isOriginalKept(moved.error()));
    EXPECT_EQ(fileErrors::reasonOf(moved.error()), fileErrors::itemsLeftOut());
    EXPECT_EQ(leftOut.size(), expected.size());
    EXPECT_EQ(readAll(ex + "/moved/file"), "contents");
    Contents stayed = before;
    stayed.erase("/file");
    EXPECT_EQ(contentsOf(folder), stayed) << "what could not go stays";
}

// exFAT keeps no links and refuses names with characters such as "?" or ":" and bytes that are not
// UTF-8: each such item is left out and named, with the reason, and the rest of the folder copies;
// a move leaves them where they were. An item copied alone under such a name fails with the reason.
TEST_F(FileManagerSafetyTest, NamesAndLinksExfatCannotHoldAreLeftOutByName)
{
    const QByteArray ex = makeFolder("ex");
    if (!keep(std::make_unique<test::ExfatFuseMount>(at("ex.img"), ex, 16)))
        GTEST_SKIP() << "no exFAT volume here: " << m_problem;
    const QByteArray folder = makeFolder("folder");
    makeFile("folder/plain", "plain");
    ASSERT_EQ(::symlink("plain", at("folder/link").constData()), 0);
    struct Refused {
        QByteArray name;
        bool folder;
    };
    const Refused refused[] = {
        {"what?.txt", false}, {"a:b", false}, {"quote\"d", false}, {"not utf-8 \xff\xfe", false}, {"why?", true}};
    for (const Refused& r : refused)
        makeFile("folder/" + r.name + (r.folder ? "/inside" : ""), "refused");
    const Contents before = contentsOf(folder);

    std::vector<FileManager::LeftOut> leftOut;
    const Status copied = FileManager::copyLeavingOut(folder, ex + "/copy", leftOut);

    ASSERT_TRUE(copied) << copied.error().message();
    std::map<QByteArray, std::error_code> named;
    for (const auto& item : leftOut)
        named[item.path] = item.reason;
    ASSERT_EQ(named.size(), std::size(refused) + 1);
    EXPECT_TRUE(named[folder + "/link"]) << "the link is named";
    for (const Refused& r : refused)
        EXPECT_EQ(named[folder + '/' + r.name], fileErrors::nameNotAllowed()) << r.name.constData();
    EXPECT_EQ(contentsOf(ex + "/copy"), (Contents {{"/", ""}, {"/plain", "plain"}}));

    leftOut.clear();
    const Status moved = FileManager::moveLeavingOut(folder, ex + "/moved", leftOut);
    EXPECT_EQ(fileErrors::reasonOf(moved.error()), fileErrors::itemsLeftOut());
    EXPECT_EQ(leftOut.size(), std::size(refused) + 1);
    EXPECT_EQ(readAll(ex + "/moved/plain"), "plain");
    Contents stayed = before;
    stayed.erase("/plain");
    EXPECT_EQ(contentsOf(folder), stayed) << "what could not go stays";

    EXPECT_EQ(FileManager::copy(at("folder/what?.txt"), ex + "/what?.txt").error(), fileErrors::nameNotAllowed());
    EXPECT_EQ(contentsOf(ex), (Contents {{"/", ""}, {"/copy/", ""}, {"/copy/plain", "plain"}, {"/moved/", ""},
                                  {"/moved/plain", "plain"}}))
        << "nothing else made";
}

// On exFAT an item's Mac metadata goes into its "._name"; where the person keeps a note of their
// own under that name, the item is left out and named, the note is copied as it is, and the rest
// of the folder copies.
TEST_F(FileManagerSafetyTest, AnItemWhoseMetadataHasNoPlaceIsLeftOutByName)
{
    REQUIRE_USER_XATTRS();
    const QByteArray folder = makeFolder("folder");
    for (const char* item : {"folder/x", "folder/d/inner"})
        makeFile(item, "data");
    for (const char* item : {"folder/x", "folder/d"}) {
        setXattr(at(item), "user.xdg.comment", "a comment");
        makeFile(QByteArray(item).replace("folder/", "folder/._"), "my own note");
    }
    makeFile("folder/y", "plain");
    const QByteArray ex = makeFolder("ex");
    if (!keep(std::make_unique<test::ExfatFuseMount>(at("ex.img"), ex, 16)))
        GTEST_SKIP() << "no exFAT volume here: " << m_problem;

    std::vector<FileManager::LeftOut> leftOut;
    const Status copied = FileManager::copyLeavingOut(folder, ex + "/copy", leftOut);

    ASSERT_TRUE(copied) << copied.error().message();
    ASSERT_EQ(leftOut.size(), 2u);
    std::sort(leftOut.begin(), leftOut.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    EXPECT_EQ(leftOut[0].path, folder + "/d");
    EXPECT_EQ(leftOut[1].path, folder + "/x");
    EXPECT_EQ(leftOut[1].reason, fileErrors::noPlaceForMetadata());
    EXPECT_EQ(contentsOf(ex + "/copy"),
        (Contents {{"/", ""}, {"/._d", "my own note"}, {"/._x", "my own note"}, {"/y", "plain"}}));
}

// ---- Temporary names ------------------------------------------------------------------------------

// FAT keeps a name longer than 13 bytes in several long-name entries, which fusefat corrupts on
// renames: every name a copy makes on its way, its own and its "._name"'s, fits one.
TEST_F(FileManagerSafetyTest, EveryNameACopyMakesOnItsWayFitsOneFatLongNameEntry)
{
    const QByteArray ram = makeFolder("ram");
    if (!keep(std::make_unique<test::ScopedMount>(ram, "ramfs")))
        GTEST_SKIP() << "cannot mount a ramfs here: " << m_problem;
    const QByteArray file = makeFile("file", "contents");
    makeFile("folder/inside", "inner");
    if (hasUserXattrs())
        setXattr(file, "user.xdg.comment", "kept beside it on a ramfs");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, ram.constData(), IN_CREATE | IN_MOVED_TO), 0);

    ASSERT_TRUE(FileManager::copy(file, ram + "/copied"));
    ASSERT_TRUE(FileManager::move(at("folder"), ram + "/moved"));

    std::vector<std::string> names;
    alignas(inotify_event) char buf[65536];
    for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            names.emplace_back(e->len ? e->name : "");
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    ::close(watch);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        if (name == "copied" || name == "moved" || name == "._copied")
            continue;
        EXPECT_LE(name.size(), 13u) << name;
    }
    EXPECT_EQ(readAll(ram + "/copied"), "contents");
    EXPECT_EQ(readAll(ram + "/moved/inside"), "inner");
}

// fusefat loses a folder's entries when it renames the folder: a copy or move of a folder onto it
// either holds everything at the new name or fails, and a move that fails leaves the source whole.
TEST_F(FileManagerSafetyTest, AFolderIsNeverToldCopiedOrMovedWhereTheVolumeLostItsContents)
{
    const QByteArray folder = makeFolder("folder");
    makeFile("folder/a.txt", "alpha");
    makeFile("folder/sub/b.txt", "bravo");
    const Contents before = contentsOf(folder);
    const QByteArray fat = makeFolder("fat");
    if (!keep(std::make_unique<test::FuseFatMount>(at("fat.img"), fat)))
        GTEST_SKIP() << "no FAT volume here: " << m_problem;

    if (FileManager::copy(folder, fat + "/copy"))
        EXPECT_EQ(contentsOf(fat + "/copy"), before);
    else
        EXPECT_FALSE(existsNoFollow(fat + "/copy"));
    if (FileManager::move(folder, fat + "/moved"))
        EXPECT_EQ(contentsOf(fat + "/moved"), before);
    else
        EXPECT_EQ(contentsOf(folder), before);
}

// ---- Two writers at once -------------------------------------------------------------------------

// exFAT through FUSE renames neither without replacing nor by hard link: two copies racing to one
// new name must not both succeed, the second replacing the first.
TEST_F(FileManagerSafetyTest, TwoCopiesToOneNameOnExfatNeverBothSucceed)
{
    const QByteArray ex = makeFolder("ex");
    if (!keep(std::make_unique<test::ExfatFuseMount>(at("ex.img"), ex, 16)))
        GTEST_SKIP() << "no exFAT volume here: " << m_problem;
    const QByteArray first = makeFile("first", "first writer");
    const QByteArray second = makeFile("second", "second writer");
    int both = 0;
    for (int round = 0; round < 200; ++round) {
        const QByteArray to = ex + "/copy" + QByteArray::number(round);
        std::atomic<int> ready {0};
        const auto race = [&](const QByteArray& from, Status& done) {
            ++ready;
            while (ready < 2) { }
            done = FileManager::copy(from, to);
        };
        Status a, b;
        std::thread other(race, std::cref(second), std::ref(b));
        race(first, a);
        other.join();
        ASSERT_TRUE(a || b) << "one of them places its copy";
        if (a && b) {
            ++both;
            continue;
        }
        EXPECT_EQ((a ? b : a).error(), std::errc::file_exists);
        EXPECT_EQ(readAll(to), a ? "first writer" : "second writer");
    }
    EXPECT_EQ(both, 0) << "the later copy replaced the earlier one";
}

// ---- A source that changes while it moves --------------------------------------------------------

// Holds the copy at its first read of `file` (a fanotify permission event) and runs `meanwhile`
// before letting it go on.
class HeldRead {
public:
    HeldRead(const QByteArray& file, std::function<void()> meanwhile)
    {
        m_fd = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_LARGEFILE);
        if (m_fd < 0 || ::fanotify_mark(m_fd, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, file.constData()) != 0) {
            m_problem = std::string("fanotify: ") + std::strerror(errno);
            return;
        }
        m_thread = std::thread([this, meanwhile = std::move(meanwhile)] {
            pollfd ready {m_fd, POLLIN, 0};
            while (!m_stop && ::poll(&ready, 1, 50) >= 0) {
                fanotify_event_metadata event {};
                if (::read(m_fd, &event, sizeof event) != sizeof event || event.fd < 0)
                    continue;
                if (!m_held)
                    meanwhile();
                m_held = true;
                const fanotify_response allow {event.fd, FAN_ALLOW};
                (void)::write(m_fd, &allow, sizeof allow);
                ::close(event.fd);
            }
        });
    }
    ~HeldRead() { stop(); }
    /// Lets go of the file; true when a read was held.
    bool stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return m_held;
    }
    const std::string& problem() const { return m_problem; }

private:
    int m_fd = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_held {false};
    std::string m_problem;
};

// What appeared in the source, or changed after it was read, stays there; what was copied whole
// goes; the move says the original could not be removed, and why.
TEST_F(FileManagerSafetyTest, AMoveAcrossFileSystemsLeavesWhatWasWrittenIntoTheSourceMeanwhile)
{
    const QByteArray other = makeFolder("other");
    if (!keep(std::make_unique<test::ScopedMount>(other, "tmpfs")))
        GTEST_SKIP() << "cannot mount a tmpfs here: " << m_problem;
    const QByteArray folder = makeFolder("folder");
    makeFile("folder/sub/a.txt", "alpha");
    const QByteArray held = makeFile("folder/b.txt", "bravo");
    HeldRead read(held, [&] {
        makeFile("folder/new.txt", "written meanwhile");
        makeFile("folder/sub/also-new.txt", "also meanwhile");
        const int fd = ::open(held.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        EXPECT_EQ(::write(fd, " and more", 9), 9);
        ::close(fd);
    });
    if (!read.problem().empty())
        GTEST_SKIP() << read.problem();

    const Status moved = FileManager::move(folder, other + "/moved");
    ASSERT_TRUE(read.stop()) << "the copy never read the file";

    ASSERT_FALSE(moved);
    EXPECT_TRUE(fileErrors::isOriginalKept(moved.error()));
    EXPECT_EQ(fileErrors::reasonOf(moved.error()), fileErrors::changedWhileCopied());
    EXPECT_EQ(moved.error().message(), "copied, the original could not be removed: it changed while it was copied");
    EXPECT_EQ(contentsOf(folder),
        (Contents {{"/", ""}, {"/b.txt", "bravo and more"}, {"/new.txt", "written meanwhile"}, {"/sub/", ""},
            {"/sub/also-new.txt", "also meanwhile"}}));
    EXPECT_EQ(readAll(other + "/moved/sub/a.txt"), "alpha");
    EXPECT_FALSE(existsNoFollow(other + "/moved/new.txt"));
}

} // namespace
} // namespace quorvel
