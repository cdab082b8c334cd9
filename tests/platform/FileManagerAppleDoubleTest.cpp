// An item's "._name" goes where the item goes: renamed, moved (across file systems too), copied and
// removed along, never replacing a "._name" already at the destination.
#include "platform/ExtendedAttributes.h"
#include "platform/FileManager.h"

#include "support/MacContainers.h"
#include "support/TempTree.h"

#include <sys/stat.h>

namespace quorvel {
namespace {

namespace mac = test::mac;

const QByteArray kInfo = QByteArray("TEXTttxt\x01\x00", 10).leftJustified(32, '\0');

class FileManagerAppleDoubleTest : public test::TempTree {
protected:
    // An item and its "._name", which holds its FinderInfo.
    QByteArray makeDescribedFile(const QByteArray& relative)
    {
        const QByteArray item = makeFile(relative, "contents");
        const qsizetype slash = relative.lastIndexOf('/');
        makeFile(relative.left(slash + 1) + "._" + relative.mid(slash + 1), appleDouble());
        return item;
    }
    static QByteArray appleDouble() { return mac::macAppleDouble(kInfo, {}, mac::placeholderFork()); }
    static std::optional<QByteArray> finderInfo(const QByteArray& item)
    {
        const auto got = ExtendedAttributes::get(item, "com.apple.FinderInfo");
        return got ? *got : std::nullopt;
    }
};

TEST_F(FileManagerAppleDoubleTest, RenameAndMoveTakeTheAppleDoubleFileAlong)
{
    const QByteArray item = makeDescribedFile("item");
    makeFolder("sub");
    struct Step {
        const char* to;
        const char* appleDouble;
    };
    const Step steps[] = { { "renamed", "._renamed" }, { "sub/moved", "sub/._moved" }, { "item", "._item" } };
    QByteArray from = item;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.to);
        const QByteArray oldAppleDouble = *FileManager::appleDoublePath(from);
        ASSERT_TRUE(FileManager::move(from, at(s.to)));
        EXPECT_FALSE(existsNoFollow(oldAppleDouble));
        EXPECT_EQ(readAll(at(s.appleDouble)), appleDouble());
        EXPECT_EQ(finderInfo(at(s.to)), kInfo);
        from = at(s.to);
    }
}

TEST_F(FileManagerAppleDoubleTest, AFolderTakesItsAppleDoubleFileAndItsContentsTheirs)
{
    makeFolder("folder");
    makeFile("._folder", appleDouble());
    makeDescribedFile("folder/inside");
    ASSERT_TRUE(FileManager::move(at("folder"), at("moved")));
    EXPECT_EQ(finderInfo(at("moved")), kInfo);
    EXPECT_EQ(finderInfo(at("moved/inside")), kInfo);
    EXPECT_FALSE(existsNoFollow(at("._folder")));
}

TEST_F(FileManagerAppleDoubleTest, ATakenAppleDoubleNameRefusesTheWholeMoveOrCopy)
{
    const QByteArray item = makeDescribedFile("item");
    const QByteArray stranger = makeFile("._taken", "someone else's");
    const Status moved = FileManager::move(item, at("taken"));
    EXPECT_EQ(moved.error(), std::errc::file_exists);
    const Status copied = FileManager::copy(item, at("taken"));
    EXPECT_EQ(copied.error(), std::errc::file_exists);
    EXPECT_FALSE(existsNoFollow(at("taken")));
    EXPECT_EQ(readAll(stranger), "someone else's");
    EXPECT_EQ(finderInfo(item), kInfo);
}

TEST_F(FileManagerAppleDoubleTest, CopyCarriesTheAppleDoubleFileAndLeavesTheOriginal)
{
    const QByteArray item = makeDescribedFile("item");
    ASSERT_TRUE(FileManager::copy(item, at("copy")));
    EXPECT_EQ(readAll(at("._copy")), appleDouble());
    EXPECT_EQ(finderInfo(at("copy")), kInfo);
    EXPECT_EQ(finderInfo(item), kInfo);
}

TEST_F(FileManagerAppleDoubleTest, RemoveTakesTheAppleDoubleFileToo)
{
    const QByteArray item = makeDescribedFile("item");
    ASSERT_TRUE(FileManager::remove(item));
    EXPECT_FALSE(existsNoFollow(at("._item")));
    const QByteArray lone = makeFile("lone");
    ASSERT_TRUE(FileManager::remove(lone)); // an item without one
}

TEST_F(FileManagerAppleDoubleTest, AppleDoublePathIsTheRegularFileBesideTheItem)
{
    const QByteArray item = makeDescribedFile("dir/item");
    EXPECT_EQ(FileManager::appleDoublePath(item), at("dir/._item"));
    EXPECT_EQ(FileManager::appleDoublePath(item + "/"), at("dir/._item"));
    EXPECT_FALSE(FileManager::appleDoublePath(at("dir/._item"))) << "an AppleDouble file has none";
    EXPECT_FALSE(FileManager::appleDoublePath(makeFile("plain")));
    makeFolder("._folderInTheWay");
    EXPECT_FALSE(FileManager::appleDoublePath(makeFile("folderInTheWay")));
    makeLink("._linked", "dir/._item");
    EXPECT_FALSE(FileManager::appleDoublePath(makeFile("linked")));
    EXPECT_FALSE(FileManager::appleDoublePath("/"));
}

// A ramfs keeps no user attributes: an AppleDouble file that carries some cannot go there.
TEST_F(FileManagerAppleDoubleTest, WhereTheAppleDoubleFileCannotGoTheCopyIsUndoneAndTheMoveSaysSo)
{
    REQUIRE_USER_XATTRS();
    const QByteArray item = makeDescribedFile("item");
    setXattr(at("._item"), "user.quorvel.note", "kept");
    const QByteArray ram = makeFolder("ram");
    const mac::ScopedMount mount(ram, "ramfs");
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a ramfs here (needs root)";

    const Status copied = FileManager::copy(item, ram + "/copy");
    EXPECT_EQ(copied.error(), std::errc::not_supported);
    EXPECT_FALSE(existsNoFollow(ram + "/copy")) << "a copy without its metadata is no copy";
    EXPECT_FALSE(existsNoFollow(ram + "/._copy"));

    // The item goes; its AppleDouble file stays where it was, whole, and the error says so.
    const Status moved = FileManager::move(item, ram + "/moved");
    EXPECT_EQ(moved.error(), std::errc::not_supported);
    EXPECT_EQ(readAll(ram + "/moved"), "contents");
    EXPECT_FALSE(existsNoFollow(item));
    EXPECT_EQ(readAll(at("._item")), appleDouble());
    EXPECT_EQ(xattr(at("._item"), "user.quorvel.note"), QByteArray("kept"));
}

// /dev/shm, when it is another file system: across file systems a move copies, and the
// AppleDouble file goes the same way.
TEST_F(FileManagerAppleDoubleTest, AMoveAcrossFileSystemsTakesTheAppleDoubleFileAlong)
{
    char pattern[] = "/dev/shm/quorvel-adouble-XXXXXX";
    struct stat shm { };
    struct stat here { };
    if (::stat("/dev/shm", &shm) != 0 || ::stat(root().constData(), &here) != 0 || shm.st_dev == here.st_dev
        || !::mkdtemp(pattern))
        GTEST_SKIP() << "no second file system at /dev/shm";
    const QByteArray other = pattern;
    const QByteArray item = makeDescribedFile("item");
    const Status there = FileManager::move(item, other + "/item");
    const bool arrived = existsNoFollow(other + "/._item");
    const auto info = finderInfo(other + "/item");
    const Status back = FileManager::move(other + "/item", at("back"));
    (void)FileManager::remove(other);
    ASSERT_TRUE(there);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(info, kInfo);
    ASSERT_TRUE(back);
    EXPECT_FALSE(existsNoFollow(at("._item")));
    EXPECT_EQ(readAll(at("._back")), appleDouble());
}

} // namespace
} // namespace quorvel
