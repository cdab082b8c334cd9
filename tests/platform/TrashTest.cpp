// The Trash on real files, with the home trash in a temporary home folder.
#include "platform/FileAttributes.h"
#include "platform/Trash.h"

#include "support/MacContainers.h"
#include "support/Mounts.h"
#include "support/TrashHome.h"


#include <gtest/gtest.h>

#include <QFile>

#include <sys/mount.h>
#include <unistd.h>

using namespace quorvel;

namespace {

// The helpers read the trash's own folders and info files directly, so what a test checks is what
// is really on disk and not what Trash reports about itself.
class TrashTest : public test::TrashHome {
protected:
    /// The original path recorded in the trash's info file for a trashed name.
    static QByteArray recordedPath(const QByteArray& trashedName)
    {
        // The name to pass is the one the item has under files/, which can differ from its
        // original name when two items share one. For "notes.txt" the record is
        // info/notes.txt.trashinfo.
        const QByteArray info = trashFolder() + "/info/" + trashedName + ".trashinfo";
        const int fd = ::open(info.constData(), O_RDONLY | O_CLOEXEC); // raw bytes, any name
        // A missing record comes back as an empty path. No item's path is empty, so the caller's
        // comparison fails instead of passing by accident.
        if (fd < 0)
            return {};
        // The record is taken in a single read, so its Path line has to lie within the first 8192
        // bytes. An escaped byte takes three characters there, which matters for long names full
        // of unusual bytes.
        char buffer[8192];
        const ssize_t size = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        // A failed read returns -1, and QByteArray takes a negative size to mean a zero-terminated
        // string, which this buffer is not; hence the clamp to 0. The five characters of "Path="
        // are cut off before decoding, so "50%25%20off" gives "50% off".
        for (const QByteArray& line : QByteArray(buffer, size > 0 ? size : 0).split('\n'))
            if (line.startsWith("Path="))
                return QByteArray::fromPercentEncoding(line.mid(5));
        return {};
    }

    static QByteArray readAll(const QByteArray& path)
    {
        // decodeName need not preserve a name that is not valid text in the current encoding, so
        // use this helper for plainly named files. A file that cannot be opened reads as empty, so
        // compare against content that is not.
        QFile file(QFile::decodeName(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The content matters as much as the "._" name: a file so named with ordinary text in it is
    // expected to stay behind.
    static QByteArray appleDouble() { return test::mac::plainAppleDouble(QByteArray(32, '\0'), "fork"); }
};

} // namespace

TEST_F(TrashTest, EveryKindOfItemGoesWhateverItsNameAndIsRecordedByItsBytes)
{
    struct Case {
        const char* label;
        QByteArray name;
        std::function<void(const QByteArray& path)> make;
    };
    // Cases pass a full path while makeFile wants one relative to the items folder. The extra 1
    // drops the slash: with items() as "/t/items", "/t/items/notes.txt" becomes "notes.txt".
    const auto file = [this](const QByteArray& path) { makeFile(path.mid(items().size() + 1)); };
    // All cases share one trash that is not emptied between them, so their names must differ: each
    // item is expected under files/ with its name unchanged.
    const Case cases[] = {
        {"plain file", "notes.txt", file},
        {"name that is not UTF-8", QByteArray("caf\xe9 \xff\xfe.txt"), file},
        {"name with percent and blanks", "50% off  now", file},
        {"dangling link", "gone-link",
         [](const QByteArray& path) { ASSERT_EQ(::symlink("/no/such/target", path.constData()), 0); }},
        {"folder with contents", "folder",
         [](const QByteArray& path) {
             ASSERT_TRUE(FileManager::createFolders(path + "/inner"));
             ASSERT_TRUE(FileManager::createFile(path + "/inner/leaf"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray path = item(c.name);
        c.make(path);
        // An ASSERT inside a case's lambda leaves only that lambda, so this check is what stops
        // the test when the item could not be made. It must not follow links, or the dangling one
        // would count as missing.
        ASSERT_TRUE(existsNoFollow(path));

        const auto outcome = Trash::moveToTrash({path});
        EXPECT_TRUE(outcome.failures.empty()) << (outcome.failures.empty() ? "" : outcome.failures[0].reason.toStdString());
        // The outcome lists the paths that were asked for, not the new places in the trash.
        EXPECT_EQ(outcome.trashed, std::vector<QByteArray>{path});
        EXPECT_FALSE(existsNoFollow(path));
        ASSERT_TRUE(existsNoFollow(trashFolder() + "/files/" + c.name));
        EXPECT_EQ(recordedPath(c.name), path);
    }
    // stat would follow the link and fail on its missing target; lstat looks at the link itself.
    struct stat st;
    ASSERT_EQ(::lstat((trashFolder() + "/files/gone-link").constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link itself went, not its (missing) target";
    EXPECT_TRUE(existsNoFollow(trashFolder() + "/files/folder/inner/leaf"));
}

TEST_F(TrashTest, AnItemsAppleDoubleFileGoesWithItOnce)
{
    const QByteArray alone = makeFile("alone.txt");
    const QByteArray alonesSide = makeFile("._alone.txt", appleDouble());
    const QByteArray listed = makeFile("listed.txt");
    // This side file is both requested by name and the companion of the item just before it. It
    // must neither fail at its own turn nor be reported twice.
    const QByteArray listedSide = makeFile("._listed.txt", appleDouble());
    const QByteArray notAppleDouble = makeFile("._other.txt", "just a file with such a name");
    const QByteArray other = makeFile("other.txt");

    const auto outcome = Trash::moveToTrash({alone, listed, listedSide, other});
    EXPECT_TRUE(outcome.failures.empty());
    // Five files move but four are reported: the side file of alone.txt was not asked for, so it
    // appears only in the trash and in a record of its own.
    EXPECT_EQ(outcome.trashed, (std::vector<QByteArray>{alone, listed, listedSide, other}));
    for (const auto& gone : {alone, alonesSide, listed, listedSide, other})
        EXPECT_FALSE(existsNoFollow(gone)) << gone.toStdString();
    EXPECT_TRUE(existsNoFollow(notAppleDouble)) << "a file that is not AppleDouble is its own item";
    EXPECT_EQ(recordedPath("._alone.txt"), alonesSide);
    // Sorting makes the check independent of the order in which the folder is listed. The "._"
    // names come first because '.' sorts before letters.
    auto names = trashedNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray>{"._alone.txt", "._listed.txt", "alone.txt", "listed.txt", "other.txt"}));
}

TEST_F(TrashTest, AFailureIsNamedWithItsReasonAndTheRestStillGoWithProgress)
{
    const QByteArray first = makeFile("first");
    // item() only builds the path here; nothing is created at it.
    const QByteArray missing = item("missing");
    const QByteArray last = makeFile("last");
    std::vector<std::pair<std::size_t, std::size_t>> steps;
    const auto outcome = Trash::moveToTrash({first, missing, last},
                                            [&](std::size_t done, std::size_t total) { steps.emplace_back(done, total); });
    EXPECT_EQ(outcome.trashed, (std::vector<QByteArray>{first, last}));
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0].path, missing);
    EXPECT_EQ(outcome.failures[0].error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(outcome.failures[0].reason.isEmpty());
    // Progress counts items dealt with, not items moved: the missing one still yields the step {2,
    // 3}.
    EXPECT_EQ(steps, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {2, 3}, {3, 3}}));
}

// Trashing an item again from inside a trash folder would give it a record whose origin is the
// Trash and orphan the one that says where it came from: refused, however the path reaches it.
TEST_F(TrashTest, AnItemInATrashFolderIsRefusedWithTheReason)
{
    const QByteArray original = makeFile("letter.txt", "Dear reader");
    ASSERT_TRUE(Trash::moveToTrash({original}).failures.empty());
    const QByteArray trashed = trashFolder() + "/files/letter.txt";
    // Through this link the path reads items/shortcut/letter.txt, with no trash folder in its
    // text, yet it leads to files/letter.txt in the trash.
    ASSERT_EQ(::symlink((trashFolder() + "/files").constData(), item("shortcut").constData()), 0);
    // The user number is fixed at 1000 whoever runs the test, so the refusal must not depend on it
    // being the current user's.
    const QByteArray volumeTrash = item("volume/.Trash-1000/files");
    const QByteArray sharedTrash = item("volume/.Trash/1000/files");
    ASSERT_TRUE(FileManager::createFolders(volumeTrash));
    ASSERT_TRUE(FileManager::createFolders(sharedTrash));
    const QByteArray inVolumeTrash = makeFile("volume/.Trash-1000/files/old.txt", "old");
    const QByteArray inSharedTrash = makeFile("volume/.Trash/1000/files/older.txt", "older");
    const std::vector<QByteArray> refused {
        trashed, item("shortcut/letter.txt"), trashFolder(), inVolumeTrash, inSharedTrash};

    const auto outcome = Trash::moveToTrash(refused);

    EXPECT_TRUE(outcome.trashed.empty());
    // Failures are expected in the order of the request, and the loop indexes both lists, so a
    // different count has to end the test here.
    ASSERT_EQ(outcome.failures.size(), refused.size());
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(outcome.failures[i].path, refused[i]);
        EXPECT_EQ(outcome.failures[i].reason, "it is in the Trash already") << refused[i].toStdString();
    }
    EXPECT_EQ(trashedNames(), QList<QByteArray>{"letter.txt"});
    EXPECT_EQ(recordedPath("letter.txt"), original) << "the record of where it came from stays";
    EXPECT_EQ(readAll(trashed), "Dear reader");
    EXPECT_EQ(readAll(inVolumeTrash), "old");
    EXPECT_EQ(readAll(inSharedTrash), "older");
    // This part comes last because it does put a second item in the trash, which would upset the
    // check of trashedNames() above.
    ASSERT_TRUE(FileManager::createFolders(item("volume/.Trash-notes")));
    const QByteArray notATrash = makeFile("volume/.Trash-notes/kept.txt");
    EXPECT_TRUE(Trash::moveToTrash({notATrash}).failures.empty()) << "only a trash's own names count";
}

TEST_F(TrashTest, TwoItemsOfOneNameBothGoAndBothAreRecorded)
{
    ASSERT_TRUE(FileManager::createFolders(item("a")));
    ASSERT_TRUE(FileManager::createFolders(item("b")));
    const QByteArray one = makeFile("a/same");
    const QByteArray two = makeFile("b/same");
    const auto outcome = Trash::moveToTrash({one, two});
    EXPECT_TRUE(outcome.failures.empty());
    const auto names = trashedNames();
    ASSERT_EQ(names.size(), 2);
    // Which of the two keeps the plain name is left open, so the recorded origins are compared as
    // a sorted pair: a/same, then b/same.
    QList<QByteArray> recorded = {recordedPath(names[0]), recordedPath(names[1])};
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ(recorded, (QList<QByteArray>{one, two})) << "the second never replaces the first in the Trash";
}

TEST_F(TrashTest, AReadOnlyTrashFolderFailsAtOnceAndLeavesTheItem)
{
    // Both folders must exist before the mount turns read-only; otherwise the failure could come
    // from creating them.
    ASSERT_TRUE(FileManager::createFolders(trashFolder() + "/files"));
    ASSERT_TRUE(FileManager::createFolders(trashFolder() + "/info"));
    // A read-only bind mount of the trash folder over itself: read-only even for root.
    test::ScopedMount bind(trashFolder(), nullptr, trashFolder().constData(), MS_BIND);
    if (!bind.mounted())
        GTEST_SKIP() << "cannot bind-mount the trash folder (needs root): " << bind.problem();
    // Linux ignores the read-only flag when a bind mount is first made, so a second call sets it.
    // MS_BIND with MS_REMOUNT limits the change to this mount, and the items folder stays
    // writable.
    ASSERT_EQ(::mount(nullptr, trashFolder().constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);

    const QByteArray path = makeFile("kept.txt");
    const auto outcome = Trash::moveToTrash({path});
    EXPECT_TRUE(outcome.trashed.empty());
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0].error, std::errc::read_only_file_system);
    EXPECT_TRUE(outcome.failures[0].reason.contains(QStringLiteral("Read-only"))) << outcome.failures[0].reason.toStdString();
    EXPECT_TRUE(existsNoFollow(path)) << "an item the Trash cannot take is never deleted";
}

TEST_F(TrashTest, AnItemOnAVolumeWithoutATrashFailsAtOnce)
{
    ASSERT_TRUE(FileManager::createFolders(item("volume")));
    // The tmpfs is a file system of its own, so a plain rename cannot take the item from it to the
    // home trash.
    test::ScopedMount tmpfs(item("volume"), "tmpfs");
    if (!tmpfs.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs (needs root): " << tmpfs.problem();
    const QByteArray path = makeFile("volume/kept.txt");
    const auto outcome = Trash::moveToTrash({path});
    EXPECT_TRUE(outcome.trashed.empty());
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_FALSE(outcome.failures[0].reason.isEmpty());
    EXPECT_TRUE(existsNoFollow(path));
    // The failed attempt must not leave a trash folder on the volume either. Run as root, the name
    // checked is volume/.Trash-0.
    EXPECT_FALSE(existsNoFollow(item("volume/.Trash-" + QByteArray::number(::geteuid()))));
}

TEST_F(TrashTest, AnAppleDoubleFileThatCannotFollowIsNamedAndStays)
{
    const QByteArray path = makeFile("item.txt");
    const QByteArray side = makeFile("._item.txt", appleDouble());
    // An immutable file cannot be renamed or deleted even by root, while its neighbour item.txt
    // still can.
    if (!FileAttributes::setImmutable(side, true))
        GTEST_SKIP() << "cannot set the immutable flag here (needs CAP_LINUX_IMMUTABLE and a file system with it): "
                     << std::strerror(errno);
    // The flag is cleared right after the call, before any ASSERT can end the test early and leave
    // a file that cleanup cannot delete.
    const auto outcome = Trash::moveToTrash({path});
    (void)FileAttributes::setImmutable(side, false);
    EXPECT_EQ(outcome.trashed, std::vector<QByteArray>{path}) << "the item itself is in the Trash";
    // The item counts as trashed although there is a failure, because that failure carries the
    // side file's path and not the item's.
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0].path, side);
    EXPECT_TRUE(outcome.failures[0].reason.contains(QStringLiteral("stayed"))) << outcome.failures[0].reason.toStdString();
    EXPECT_TRUE(existsNoFollow(side));
    EXPECT_FALSE(existsNoFollow(path));
}
