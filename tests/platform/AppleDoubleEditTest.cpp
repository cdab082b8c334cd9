// Edits of one "._name" by several writers at once, and edits refused because the item is locked.
#include "platform/AppleDoubleFile.h"
#include "platform/ExtendedAttributes.h"
#include "platform/FileAttributes.h"

#include "support/MacContainers.h"
#include "support/Mounts.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quorvel {
namespace {

namespace mac = test::mac;

// The last value a writer leaves is that of round 149, which is what the test reads back.
constexpr int kRounds = 150;

// One name for each writer: they compete for the container file, not for a value, so a missing
// value means that one edit overwrote another.
std::string attributeName(const std::string& writer)
{
    return "com.apple.quorvel.test." + writer;
}

QByteArray valueOf(const std::string& writer, int round)
{
    // The round is part of the value, so a lost last write shows as an older round instead of
    // passing.
    return QByteArray::fromStdString(writer + " round " + std::to_string(round));
}

// Writes its own attribute kRounds times; the number of writes that failed.
int writeRounds(const QByteArray& item, const std::string& writer)
{
    int failed = 0;
    // A failed write is counted and the rounds go on, so one failure does not take the load off
    // the other writers.
    for (int round = 0; round < kRounds; ++round)
        if (!ExtendedAttributes::set(item, attributeName(writer), valueOf(writer, round)))
            ++failed;
    return failed;
}

class AppleDoubleEditTest : public test::TempTree {
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        m_folder = makeFolder("ram");
        m_mount = std::make_unique<test::ScopedMount>(m_folder, "ramfs");
        // m_mount is set even when mounting failed, because it holds the reason. Skipping here
        // keeps the test body from running, but TearDown still runs.
        if (!m_mount->mounted())
            GTEST_SKIP() << "cannot mount a ramfs here: " << m_mount->problem();
    }
    void TearDown() override
    {
        // The mount sits on a folder inside the tree, so it has to go before the base class tears
        // the tree down.
        m_mount.reset();
        TempTree::TearDown();
    }

    QByteArray m_folder;
    std::unique_ptr<test::ScopedMount> m_mount;
};

// On a ramfs every value lives in "._item": each writer's last value must survive the others.
TEST_F(AppleDoubleEditTest, ConcurrentWritersOfOneFileNeverUndoEachOther)
{
    const QByteArray item = makeFile("ram/item");
    const std::vector<std::string> threads { "first", "second", "third" };

    // The fork comes before the first thread starts: a child forked from a threaded process could
    // inherit a lock whose holder does not exist in it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(writeRounds(item, "child") == 0 ? 0 : 1);

    std::atomic<int> failed { 0 };
    std::vector<std::thread> running;
    for (const auto& writer : threads)
        running.emplace_back([&, writer] { failed += writeRounds(item, writer); });
    // Joined ahead of the assertions that can return early, since destroying a thread that is
    // still joinable ends the process.
    for (auto& t : running)
        t.join();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child process's writes failed";
    for (const char* writer : { "first", "second", "third", "child" }) {
        SCOPED_TRACE(writer);
        const auto got = ExtendedAttributes::get(item, attributeName(writer));
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, valueOf(writer, kRounds - 1));
    }
    // Hidden is needed for "._item", and for a leftover temporary file with a dot name, to be
    // listed at all.
    const QStringList left = QDir(QFile::decodeName(m_folder))
                                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, (QStringList { "._item", "item" })) << "no temporary file left";
}

// exFAT renames neither without replacing nor by hard link: two writers that both make the item's
// first "._item" at once must still both find their value there.
class AppleDoubleOnExfat : public test::TempTree { };

TEST_F(AppleDoubleOnExfat, TwoWritersMakingTheFileAtOnceBothKeepTheirValue)
{
    const QByteArray ex = makeFolder("ex");
    test::ExfatFuseMount mount(at("ex.img"), ex, 16);
    if (!mount.mounted())
        GTEST_SKIP() << "no exFAT volume here: " << mount.problem();
    for (int round = 0; round < 100; ++round) {
        const QByteArray item = makeFile("ex/item" + QByteArray::number(round));
        std::atomic<int> ready { 0 };
        const auto write = [&](const std::string& writer) -> std::string {
            ++ready;
            while (ready < 2) { }
            const auto set = ExtendedAttributes::set(item, attributeName(writer), valueOf(writer, round));
            return set ? std::string() : set.error().message();
        };
        std::string second;
        std::thread other([&] { second = write("second"); });
        const std::string first = write("first");
        other.join();
        ASSERT_EQ(first + second, "") << "round " << round;
        for (const char* writer : { "first", "second" }) {
            const auto got = ExtendedAttributes::get(item, attributeName(writer));
            ASSERT_TRUE(got);
            EXPECT_EQ(*got, valueOf(writer, round)) << writer << "'s value lost in round " << round;
        }
    }
}

// Another writer that keeps replacing "._item", locking each new file before it puts it in place,
// wins the lock many times in a row: an edit waits it out instead of giving up.
TEST_F(AppleDoubleEditTest, AnEditWaitsOutAWriterThatKeepsWinningTheFile)
{
    const QByteArray item = makeFile("ram/item");
    ASSERT_TRUE(ExtendedAttributes::set(item, attributeName("greedy"), "first"));
    const QByteArray container = m_folder + "/._item";
    const QByteArray bytes = readAll(container);
    const auto lockedCopy = [&](const QByteArray& path) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        EXPECT_EQ(::fcntl(fd, F_OFD_SETLKW, &lock), 0);
        return fd;
    };
    int held = lockedCopy(m_folder + "/greedy-0");
    ASSERT_EQ(::rename((m_folder + "/greedy-0").constData(), container.constData()), 0);
    std::atomic<bool> started { false };
    std::thread greedy([&] {
        while (!started)
            std::this_thread::yield();
        for (int round = 1; round <= 3000; ++round) {
            const QByteArray next = m_folder + "/greedy-" + QByteArray::number(round);
            const int fd = lockedCopy(next);
            ::rename(next.constData(), container.constData());
            ::close(held); // the file at the path is never free
            held = fd;
        }
        ::close(held);
    });

    started = true;
    const Status set = ExtendedAttributes::set(item, attributeName("patient"), "waited");
    greedy.join();

    EXPECT_TRUE(set) << set.error().message();
    EXPECT_EQ(ExtendedAttributes::get(item, attributeName("patient")).value(), QByteArray("waited"));
}

// A writer that never lets go of the file: the edit gives up after a few seconds and says why.
TEST_F(AppleDoubleEditTest, AnEditGivesUpOnAFileHeldForeverWithTheReason)
{
    const QByteArray item = makeFile("ram/item");
    ASSERT_TRUE(ExtendedAttributes::set(item, attributeName("before"), "kept"));
    const QByteArray before = readAll(m_folder + "/._item");
    const int held = ::open((m_folder + "/._item").constData(), O_RDWR | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);

    const Status set = ExtendedAttributes::set(item, attributeName("late"), "never");
    ::close(held);

    EXPECT_EQ(set.error(), fileErrors::keptChanging());
    EXPECT_EQ(set.error().message(), "another writer kept the file busy; try again");
    EXPECT_EQ(readAll(m_folder + "/._item"), before);
}

// A value kept in "._item" is the item's own: an immutable item refuses to change it, as the
// kernel refuses the item's own attributes.
class AppleDoubleLockedItem : public test::TempTree { };

TEST_F(AppleDoubleLockedItem, RefusesEditsOfValuesKeptBesideIt)
{
    const QByteArray item = makeFile("item", "contents");
    const QByteArray beside = at("._item");
    const QByteArray info = QByteArray("TEXTttxt", 8).leftJustified(32, '\0');
    const QByteArray container = mac::macAppleDouble(info, { { "com.apple.quorvel.test.note", "kept" } }, {});
    ASSERT_TRUE(mac::writeFile(beside, container));
    // The flag goes on the item, not on "._item", which the kernel would still let be replaced. A
    // refused edit of a value kept there must therefore come from a look at the item itself.
    if (!FileAttributes::setImmutable(item, true))
        GTEST_SKIP() << "this system does not let the test set the immutable flag (needs root and ext4)";

    // The four edits run before anything is checked, and the flag is cleared first: a fatal
    // assertion in between would leave an immutable file in the tree, which cannot be deleted.
    const auto set = ExtendedAttributes::set(item, "com.apple.quorvel.test.note", "changed");
    const auto setInfo = ExtendedAttributes::set(item, "com.apple.FinderInfo", QByteArray(32, 'x'));
    const auto removed = ExtendedAttributes::remove(item, "com.apple.FinderInfo");
    const auto added = ExtendedAttributes::set(item, "com.apple.quorvel.test.other", "new");
    const QByteArray after = readAll(beside);
    ASSERT_TRUE(FileAttributes::setImmutable(item, false));

    for (const auto* status : { &set, &setInfo, &removed, &added }) {
        ASSERT_FALSE(*status);
        EXPECT_EQ(status->error(), std::errc::operation_not_permitted);
    }
    // Compared byte for byte, so an edit that reported an error after changing part of the
    // container would show.
    EXPECT_EQ(after, container);
}

} // namespace
} // namespace quorvel
