// anySatisfy: the answer, and that it stops at the first match.
#include "utilities/SequenceExtensions.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace quorvel {
namespace {

TEST(SequenceExtensionsTest, AnySatisfy)
{
    const auto isEven = [](int n) { return n % 2 == 0; };
    EXPECT_FALSE(anySatisfy(std::vector<int> {}, isEven));
    EXPECT_FALSE(anySatisfy(std::vector<int> { 1, 3, 5 }, isEven));
    // A std::list has no indexing, so this also shows that plain iteration is enough.
    EXPECT_TRUE(anySatisfy(std::list<int> { 1, 4 }, isEven));
}

TEST(SequenceExtensionsTest, AnySatisfyLooksAtNothingAfterTheFirstMatch)
{
    // Records what the predicate is given. The result alone would be true even if 3 and 4 had been
    // visited too.
    std::vector<int> looked;
    EXPECT_TRUE(anySatisfy(std::vector<int> { 1, 2, 3, 4 }, [&](int n) {
        looked.push_back(n);
        return n == 2;
    }));
    EXPECT_EQ(looked, (std::vector<int> { 1, 2 }));
}

} // namespace
} // namespace quorvel
