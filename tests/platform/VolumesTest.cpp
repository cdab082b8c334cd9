// Volumes: the mount table as the kernel writes it, and the name and place of an item's volume.
#include "platform/Volumes.h"

#include "support/LogCapture.h"
#include "support/Mounts.h"
#include "support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace quorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// The kernel escapes only space, tab, newline and backslash: every other byte is part of its field,
// and a line that cannot be read is skipped with a warning rather than ending the program.
TEST(MountInfoText, FieldsAreSplitOnSpacesAloneAndBadLinesAreSkippedWithAWarning)
{
    const auto text = test::testDataFile("mountinfo/odd-names.txt");
    ASSERT_TRUE(text);
    const test::LogCapture log;
    const std::vector<MountEntry> mounts = parseMountInfo(*text);
    std::vector<QByteArray> points;
    for (const auto& m : mounts)
        points.push_back(m.mountPoint);
    EXPECT_THAT(points,
        ElementsAre("/proc", "/mnt/odd/a\vb", "/mnt/odd/a\fb", "/mnt/odd/ends-in-cr\r",
            "/mnt/odd/sp ace\ttab\nnl\\bs", "/mnt/odd/last"));
    ASSERT_EQ(mounts.size(), 6u);
    EXPECT_EQ(mounts.back().device, "8:17");
    EXPECT_EQ(mounts.back().fsType, "ext4");
    EXPECT_EQ(mounts.back().source, "/dev/sdz1");
    EXPECT_EQ(mounts.back().superOptions, "rw,errors=remount-ro");
    std::vector<std::string> warnings;
    for (const auto& line : log.lines())
        if (line.find("mount table line skipped") != std::string::npos)
            warnings.push_back(line);
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_THAT(warnings[0], StartsWith("[warning] mount table line skipped: it could not be read. line=6 "));
    EXPECT_THAT(warnings[3], StartsWith("[warning] mount table line skipped: it could not be read. line=9 "));
}

// A second volume: its label as written, then the path inside it; never the mount point's own path
// glued to the name ("work/<mount point>/work").
class VolumeLocationTest : public test::TempTree { };

TEST_F(VolumeLocationTest, AVolumeIsItsLabelFollowedByThePathInsideIt)
{
    makeFolder("work");
    makeFolder("plain");
    const test::LoopExt4Image labelled(at("work.img"), at("work"), 4, 0, "Work");
    if (!labelled.mounted())
        GTEST_SKIP() << labelled.problem();
    const test::LoopExt4Image unlabelled(at("plain.img"), at("plain"), 4);
    if (!unlabelled.mounted())
        GTEST_SKIP() << unlabelled.problem();
    makeFile("work/photos/2026/a.jpg");
    makeFile("plain/docs/b.txt");

    const auto volume = Volumes::volumeOf(at("work/photos/2026/a.jpg"));
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->name, "Work");
    EXPECT_EQ(volume->mountPoint, at("work"));
    struct Case {
        QByteArray folder;
        QString location;
    };
    const Case cases[] = {
        { at("work/photos/2026"), "Work/photos/2026" },
        { at("work"), "Work" },
        { at("plain/docs"), "plain/docs" }, // no label: the mount point's last name
        { root(), QString::fromUtf8(root()) }, // the root volume as it was
        { "/", "/" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(Volumes::locationOf(c.folder), c.location);
    }
    EXPECT_EQ(Volumes::locationOf(at("missing")), std::nullopt);
}

// Showing a link must not read it: that would change its own access date. Its volume is the one it
// lives on, also when it dangles or points to another volume.
TEST_F(VolumeLocationTest, ALinksVolumeIsFoundWithoutReadingTheLink)
{
    makeFolder("work");
    const test::LoopExt4Image labelled(at("work.img"), at("work"), 4, 0, "Work");
    if (!labelled.mounted())
        GTEST_SKIP() << labelled.problem();
    makeFile("work/target.txt");
    const QByteArray links[] = { makeLink("toWork", at("work/target.txt")), makeLink("dangling", at("nowhere")) };
    for (const QByteArray& link : links) {
        SCOPED_TRACE(link.toStdString());
        // An access date older than the change date: relatime would move it on the next read.
        const struct timespec old[2] = { { 1000000000, 0 }, { UTIME_OMIT, 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, link.constData(), old, AT_SYMLINK_NOFOLLOW), 0);
        const auto volume = Volumes::volumeOf(link);
        ASSERT_TRUE(volume);
        EXPECT_NE(volume->name, "Work") << "the link lives in the temporary folder, not on the volume it points to";
        struct stat after {};
        ASSERT_EQ(::lstat(link.constData(), &after), 0);
        EXPECT_EQ(after.st_atim.tv_sec, 1000000000) << "the link was read";
    }
}

} // namespace
} // namespace quorvel
