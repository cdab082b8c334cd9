// ChangeTracker: modified means "differs from the original", so changing a value back is no change.
#include "utilities/ChangeTracker.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

TEST(ChangeTrackerTest, ModifiedWhileTheValueDiffersFromTheOriginal)
{
    ChangeTracker<std::string> tracker(std::string("a"));
    EXPECT_FALSE(tracker.isModified());
    tracker.setValue("b");
    EXPECT_TRUE(tracker.isModified());
    EXPECT_EQ(tracker.originalValue(), "a");
    tracker.setValue("a");
    EXPECT_FALSE(tracker.isModified());
    tracker.value().reset();
    EXPECT_TRUE(tracker.isModified()) << "none differs from a value";
}

TEST(ChangeTrackerTest, StartingWithNone)
{
    ChangeTracker<int> tracker;
    EXPECT_EQ(tracker.value(), std::nullopt);
    EXPECT_FALSE(tracker.isModified());
    tracker.setValue(0);
    EXPECT_TRUE(tracker.isModified());
}

} // namespace
} // namespace quorvel
