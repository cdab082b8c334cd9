#include "platform/TemporaryName.h"

#include <gtest/gtest.h>

#include <set>

namespace quorvel {
namespace {

// One FAT long-name entry holds 13 characters: a longer name (or "._name") is what fusefat corrupts.
TEST(TemporaryNameTest, NamesFitOneLongNameEntryAndDiffer)
{
    std::set<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        const std::string name = temporaryName();
        EXPECT_LE(("._" + name).size(), 13u) << name;
        EXPECT_TRUE(isTemporaryName(name)) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 1000u);
}

TEST(TemporaryNameTest, OnlyOurOwnNamesAreRecognised)
{
    for (const char* name : { ".qv", ".qvabcdefg", ".qvabcdefghi", ".qvABCDEFGH", "._.qvabcdefgh", "qvabcdefgh0",
             ".qvabc-efgh", "photo.jpg" })
        EXPECT_FALSE(isTemporaryName(name)) << name;
    EXPECT_TRUE(isTemporaryName(".qvabc0ef9h"));
}

} // namespace
} // namespace quorvel
