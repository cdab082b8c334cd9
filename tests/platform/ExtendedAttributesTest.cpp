/*
 * Checks ExtendedAttributes against real files: the mapping of names to the "user." namespace,
 * values of different sizes, and failures returned as errors.
 */
#include "platform/ExtendedAttributes.h"

#include "support/TempTree.h"

using quorvel::ExtendedAttributes;

using ExtendedAttributesTest = quorvel::test::TempTree;

TEST_F(ExtendedAttributesTest, MapsMacNamesToUserAttributes)
{
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("a.txt");
    ASSERT_TRUE(ExtendedAttributes::set(file, "com.apple.FinderInfo", QByteArray(32, 'x')));
    // Read back under the full name, past the class, to show where the value really went.
    EXPECT_EQ(xattr(file, "user.com.apple.FinderInfo"), QByteArray(32, 'x'));
    const auto names = ExtendedAttributes::names(file);
    ASSERT_TRUE(names);
    EXPECT_TRUE(names->contains("com.apple.FinderInfo"));
}

TEST_F(ExtendedAttributesTest, AbsentEmptyAndLargeValues)
{
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("a.txt");
    auto absent = ExtendedAttributes::get(file, "com.apple.ResourceFork");
    ASSERT_TRUE(absent);
    // A missing attribute is a success without a value, so callers can tell it from a failed read
    // and from the empty value below.
    EXPECT_FALSE(absent->has_value());

    setXattr(file, "user.empty", {});
    auto empty = ExtendedAttributes::get(file, "empty");
    ASSERT_TRUE(empty);
    ASSERT_TRUE(empty->has_value());
    EXPECT_TRUE((*empty)->isEmpty());

    const QByteArray big(3000, 'r'); // within what ext4 keeps in one block
    ASSERT_TRUE(ExtendedAttributes::set(file, "big", big));
    EXPECT_EQ(*ExtendedAttributes::get(file, "big").value(), big);
    EXPECT_EQ(*ExtendedAttributes::length(file, "big").value(), 3000);
}

TEST_F(ExtendedAttributesTest, ErrorsAreValues)
{
    const auto missing = at("missing");
    const auto got = ExtendedAttributes::get(missing, "x");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(ExtendedAttributes::set(missing, "x", "1").error(), std::errc::no_such_file_or_directory);
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("a.txt");
    // Removing is stricter than reading: an attribute that was never set gives an error here.
    EXPECT_EQ(ExtendedAttributes::remove(file, "never.set").error().value(), ENODATA);
}
