// WeakReference keeps nothing alive and reads as none once its object is gone.
#include "utilities/WeakReference.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(WeakReferenceTest, ReadsAsNoneOnceTheObjectIsGone)
{
    auto object = std::make_shared<int>(5);
    const WeakReference<int> reference(object);
    ASSERT_EQ(reference.value(), object);
    EXPECT_EQ(object.use_count(), 1) << "the reference holds no share of its own";
    object.reset();
    EXPECT_EQ(reference.value(), nullptr);
}

} // namespace
} // namespace quorvel
