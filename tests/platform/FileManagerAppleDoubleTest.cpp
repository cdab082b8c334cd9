// An item's "._name" goes where the item goes: renamed, moved (across file systems too), copied and
// removed along, never replacing a "._name" already at the destination.
#include "platform/ExtendedAttributes.h"
#include "platform/FileManager.h"

#include "support/MacContainers.h"
#include "support/Mounts.h"
#include "support/TempTree.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include <functional>

namespace quorvel {
namespace {

namespace mac = test::mac;

// Ten bytes are given by explicit length, because the literal holds a NUL. They are then padded
// with NULs to 32, the fixed size of a FinderInfo.
const QByteArray kInfo = QByteArray("TEXTttxt\x01\x00", 10).leftJustified(32, '\0');

class FileManagerAppleDoubleTest : public test::TempTree {
protected:
    // An item and its "._name", which holds its FinderInfo.
    QByteArray makeDescribedFile(const QByteArray& relative)
    {
        const QByteArray item = makeFile(relative, "contents");
        // Without a slash lastIndexOf gives -1, so left(0) is empty and mid(0) is the whole name:
        // "item" pairs with "._item". For "dir/item" the slash is at 3, which gives "dir/" + "._"
        // + "item".
        const qsizetype slash = relative.lastIndexOf('/');
        makeFile(relative.left(slash + 1) + "._" + relative.mid(slash + 1), appleDouble());
        return item;
    }
    static QByteArray appleDouble() { return mac::macAppleDouble(kInfo, {}, mac::placeholderFork()); }
    static std::optional<QByteArray> finderInfo(const QByteArray& item)
    {
        // A failed read and an absent attribute both come back as nullopt, so a comparison with
        // kInfo fails in either case.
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
    // A rename within one folder, a move into another folder, and a move back that also restores
    // the first name. Each step starts where the one before ended.
    const Step steps[] = { { "renamed", "._renamed" }, { "sub/moved", "sub/._moved" }, { "item", "._item" } };
    QByteArray from = item;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.to);
        // Looked up before the move, since afterwards nothing is left at the old path to look
        // beside. The dereference relies on the item having its "._name", which makeDescribedFile
        // and the previous step's checks establish.
        const QByteArray oldAppleDouble = *FileManager::appleDoublePath(from);
        // Fatal on failure, because the next step would start from a path that was never made.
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
    // A folder's own "._folder" lies beside it, not in it, so it has to be moved separately.
    // "folder/._inside" lies within and travels with the folder.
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
    // The name "taken" itself is free. What stands in the way is the file that would become its
    // metadata.
    const QByteArray stranger = makeFile("._taken", "someone else's");
    const Status moved = FileManager::move(item, at("taken"));
    EXPECT_EQ(moved.error(), std::errc::file_exists);
    const Status copied = FileManager::copy(item, at("taken"));
    EXPECT_EQ(copied.error(), std::errc::file_exists);
    // The refusal covers the item as well: nothing may appear at the destination without its
    // "._name".
    EXPECT_FALSE(existsNoFollow(at("taken")));
    EXPECT_EQ(readAll(stranger), "someone else's");
    // After two refusals the source must still have its own metadata beside it.
    EXPECT_EQ(finderInfo(item), kInfo);
}

TEST_F(FileManagerAppleDoubleTest, CopyCarriesTheAppleDoubleFileAndLeavesTheOriginal)
{
    const QByteArray item = makeDescribedFile("item");
    ASSERT_TRUE(FileManager::copy(item, at("copy")));
    // Compared byte for byte, so the resource fork in the file counts too and not just the
    // FinderInfo read below.
    EXPECT_EQ(readAll(at("._copy")), appleDouble());
    EXPECT_EQ(finderInfo(at("copy")), kInfo);
    EXPECT_EQ(finderInfo(item), kInfo);
}

TEST_F(FileManagerAppleDoubleTest, RemoveTakesTheAppleDoubleFileToo)
{
    const QByteArray item = makeDescribedFile("item");
    ASSERT_TRUE(FileManager::remove(item));
    EXPECT_FALSE(existsNoFollow(at("._item")));
    // The absence of a "._name" must not turn a successful removal into an error.
    const QByteArray lone = makeFile("lone");
    ASSERT_TRUE(FileManager::remove(lone)); // an item without one
}

TEST_F(FileManagerAppleDoubleTest, AppleDoublePathIsTheRegularFileBesideTheItem)
{
    const QByteArray item = makeDescribedFile("dir/item");
    EXPECT_EQ(FileManager::appleDoublePath(item), at("dir/._item"));
    // A trailing slash is dropped before the name is split off. Otherwise the last component would
    // be empty.
    EXPECT_EQ(FileManager::appleDoublePath(item + "/"), at("dir/._item"));
    EXPECT_FALSE(FileManager::appleDoublePath(at("dir/._item"))) << "an AppleDouble file has none";
    EXPECT_FALSE(FileManager::appleDoublePath(makeFile("plain")));
    // A folder can hold the name "._folderInTheWay" but no metadata, so the answer is none, not
    // the folder's path.
    makeFolder("._folderInTheWay");
    EXPECT_FALSE(FileManager::appleDoublePath(makeFile("folderInTheWay")));
    // The link leads to a genuine AppleDouble file, so it is being a link that rules it out, not
    // what would be read through it.
    makeLink("._linked", "dir/._item");
    EXPECT_FALSE(FileManager::appleDoublePath(makeFile("linked")));
    // The root has no name to put "._" before.
    EXPECT_FALSE(FileManager::appleDoublePath("/"));
}

// A ramfs keeps no user attributes: an AppleDouble file that carries some cannot go there, and
// so neither can its item.
TEST_F(FileManagerAppleDoubleTest, WhereTheAppleDoubleFileCannotGoNeitherCopyNorMoveHappens)
{
    REQUIRE_USER_XATTRS();
    const QByteArray item = makeDescribedFile("item");
    // The attribute sits on "._item", not on the item. The item alone could be written to the
    // ramfs, so its metadata file is what stops the copy.
    setXattr(at("._item"), "user.quorvel.note", "kept");
    const QByteArray ram = makeFolder("ram");
    const test::ScopedMount mount(ram, "ramfs");
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a ramfs here: " << mount.problem();

    // The copy is tried first because it leaves the source in place for the move that follows.
    const Status copied = FileManager::copy(item, ram + "/copy");
    EXPECT_EQ(copied.error(), std::errc::not_supported);
    const Status moved = FileManager::move(item, ram + "/moved");
    EXPECT_EQ(moved.error(), std::errc::not_supported);

    // An empty listing rules out the items, their "._" files and leftovers under any other name,
    // for both calls at once.
    EXPECT_EQ(FileManager::list(ram).value(), QList<QByteArray>()) << "a copy without its metadata is no copy";
    EXPECT_EQ(readAll(item), "contents");
    EXPECT_EQ(readAll(at("._item")), appleDouble());
    EXPECT_EQ(xattr(at("._item"), "user.quorvel.note"), QByteArray("kept"));
}

// A "._name" that cannot follow (here a mount point, which no rename takes) brings the item back:
// the caller's path still names it, and its metadata is still beside it.
TEST_F(FileManagerAppleDoubleTest, AnItemWhoseAppleDoubleFileCannotFollowGoesBack)
{
    const QByteArray item = makeDescribedFile("item");
    makeFolder("sub");
    // The file is bound onto itself, so it still reads as before while being a mount point.
    const test::ScopedMount bind(at("._item"), nullptr, at("._item").constData(), MS_BIND);
    if (!bind.mounted())
        GTEST_SKIP() << "cannot bind-mount a file here: " << bind.problem();
    const Status moved = FileManager::move(item, at("sub/moved"));
    // Both halves matter: the item is at its old path again, and no second copy of it stays at the
    // new one.
    const bool movedBack = existsNoFollow(item) && !existsNoFollow(at("sub/moved"));

    ASSERT_FALSE(moved);
    // The caller gets the reason why "._item" could not follow, although bringing the item back
    // succeeded.
    EXPECT_EQ(moved.error(), std::errc::device_or_resource_busy);
    EXPECT_TRUE(movedBack);
    EXPECT_EQ(readAll(item), "contents");
    EXPECT_EQ(finderInfo(item), kInfo);
    EXPECT_FALSE(existsNoFollow(at("sub/._moved")));
}

// A file that merely has the name is someone's own file: it stays where it is, whatever happens
// to the item it seems to belong to.
TEST_F(FileManagerAppleDoubleTest, OnlyAnAppleDoubleFileIsTakenForTheItemsOwn)
{
    const QByteArray note = makeFile("._y", "my note, not metadata");
    // The length is explicit because the first byte is a NUL. Two bytes are too few for an
    // AppleDouble header, so a truncated file does not count either.
    makeFile("._short", QByteArray("\x00\x05", 2));
    const QByteArray item = makeFile("y", "contents");
    EXPECT_FALSE(FileManager::appleDoublePath(item));
    EXPECT_FALSE(FileManager::appleDoublePath(makeFile("short")));

    // Copy, remove and move are each tried beside a note, since each has to decide for itself
    // whether a "._name" belongs to the item.
    ASSERT_TRUE(FileManager::copy(item, at("copy")));
    EXPECT_FALSE(existsNoFollow(at("._copy")));
    ASSERT_TRUE(FileManager::remove(item));
    EXPECT_EQ(readAll(note), "my note, not metadata");
    const QByteArray other = makeFile("._z", "another note");
    ASSERT_TRUE(FileManager::move(makeFile("z"), at("moved")));
    EXPECT_FALSE(existsNoFollow(at("._moved")));
    EXPECT_EQ(readAll(other), "another note");
}

// Whatever sits under the destination's "._name", a stranger's metadata or a person's own
// file, the destination is taken: the item would otherwise adopt it.
TEST_F(FileManagerAppleDoubleTest, AnythingUnderTheDestinationsAppleDoubleNameMakesItTaken)
{
    const QByteArray item = makeFile("item", "plain, without metadata");
    struct Case {
        const char* what;
        std::function<void(const QByteArray&)> make;
    };
    // Each maker receives the "._name" to occupy. The link leads nowhere, so a check that follows
    // links would take that name for free.
    const Case cases[] = {
        {"an AppleDouble file", [&](const QByteArray& p) { makeFile(p, appleDouble()); }},
        {"a note", [&](const QByteArray& p) { makeFile(p, "note"); }},
        {"a folder", [&](const QByteArray& p) { makeFolder(p); }},
        {"a dangling link", [&](const QByteArray& p) { makeLink(p, "nowhere"); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Names run from "taken1" to "taken4", so one case's obstacle cannot cause the refusal in
        // the next.
        const QByteArray name = "taken" + QByteArray::number(++n);
        c.make("._" + name);
        // One item serves all the cases, because a refused move leaves it where it was.
        EXPECT_EQ(FileManager::move(item, at(name)).error(), std::errc::file_exists);
        EXPECT_EQ(FileManager::copy(item, at(name)).error(), std::errc::file_exists);
        EXPECT_FALSE(existsNoFollow(at(name)));
    }
    EXPECT_EQ(readAll(item), "plain, without metadata");
    // "taken2" belongs to the second case, the note, which must keep its contents.
    EXPECT_EQ(readAll(at("._taken2")), "note");
}

// /dev/shm, when it is another file system: across file systems a move copies, and the
// AppleDouble file goes the same way.
TEST_F(FileManagerAppleDoubleTest, AMoveAcrossFileSystemsTakesTheAppleDoubleFileAlong)
{
    // A writable array, since mkdtemp puts the final name in place of the X characters.
    char pattern[] = "/dev/shm/quorvel-adouble-XXXXXX";
    struct stat shm { };
    struct stat here { };
    // mkdtemp comes last in the chain, so the folder is made only once the two device numbers are
    // known to differ, and a skip on equal numbers leaves nothing behind.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(root().constData(), &here) != 0 || shm.st_dev == here.st_dev
        || !::mkdtemp(pattern))
        GTEST_SKIP() << "no second file system at /dev/shm";
    const QByteArray other = pattern;
    const QByteArray item = makeDescribedFile("item");
    const Status there = FileManager::move(item, other + "/item");
    // Results are collected first and checked after the folder in /dev/shm is removed. An
    // assertion here would return early and leave that folder, which lies outside the test's own
    // tree.
    const bool arrived = existsNoFollow(other + "/._item");
    const auto info = finderInfo(other + "/item");
    // The new name "back" makes sure that a "._back" can only have come from this move.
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
