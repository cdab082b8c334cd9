// Volumes: the mount table as the kernel writes it, and the name and place of an item's volume.
#include "platform/Volumes.h"

#include "support/LogCapture.h"
#include "support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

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

} // namespace
} // namespace quorvel
