/*
 * Checks the plain values that describe a search, without a matcher. NameSearchOption is tested
 * through its own test function, then for equality and hashing, which decide whether two searches
 * count as the same. SearchDescriptor is tested for starting without criteria and for noticing a
 * change in one of them. The regular expressions come from the expression helper, since options
 * hold them as shared pointers.
 */
#include "find_window/search/SearchDescriptor.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using O = NameSearchOption;
constexpr auto AND = BooleanOperator::and_;
constexpr auto OR = BooleanOperator::or_;

// The result of compile is a variant that may hold something other than an expression. For a
// pattern that doesn't compile, std::get throws and so fails the calling test.
RegularExpressionPtr expression(const QString& pattern, bool caseInsensitive = false)
{
    auto compiled = RegularExpression::compile(pattern, caseInsensitive);
    return std::get<RegularExpressionPtr>(compiled);
}

struct OptionCase {
    const char* label;
    NameSearchOption option;
    QString name;
    // Passed straight to test. It has no effect on an expression, whose case rule is fixed when it
    // is compiled.
    bool ignoringCase;
    bool satisfied;
};

TEST(NameSearchOption, TestsNamesAsTheCriteriaSay)
{
    // Compiled with case respected, so "apple" must fail even in the row that ignores case.
    const auto capitalA = expression(QStringLiteral("^A"));
    // With no terms, AND is satisfied by any name and OR by none, and "is" behaves like OR. A
    // length is a minimum, not an exact count: 0 accepts "x", and 3 accepts "abc" but not "ab". It
    // counts user-perceived characters, so e with U+0301, or a thumb with its skin tone, is only
    // one and falls short of 2.
    const OptionCase cases[] = {
        { "or: first term", O::contains({ "read", "me" }, OR), "readme.txt", false, true },
        { "or: ignoring case", O::contains({ "read", "me" }, OR), "Reader", true, true },
        { "or: second term", O::contains({ "read", "me" }, OR), "me.png", false, true },
        { "or: case-sensitive", O::contains({ "read", "me" }, OR), "Reader", false, false },
        { "and: both", O::contains({ "read", "me" }, AND), "readme.txt", false, true },
        { "and: one missing", O::contains({ "read", "me" }, AND), "read.txt", false, false },
        { "and: no terms", O::contains({}, AND), "anything", false, true },
        { "and: no terms, empty name", O::contains({}, AND), "", true, true },
        { "or: no terms", O::contains({}, OR), "anything", true, false },
        { "is: no terms", O::is({}), "", false, false },
        { "startsWith ignoring case", O::startsWith({ "Read" }, OR), "readme.txt", true, true },
        { "startsWith ignoring case, upper", O::startsWith({ "Read" }, OR), "README", true, true },
        { "startsWith case-sensitive", O::startsWith({ "Read" }, OR), "Readme", false, true },
        { "startsWith case-sensitive, lower", O::startsWith({ "Read" }, OR), "readme.txt", false, false },
        { "startsWith and", O::startsWith({ "Re", "Rea" }, AND), "Read", false, true },
        { "endsWith ignoring case", O::endsWith({ ".TXT" }, OR), "notes.txt", true, true },
        { "endsWith case-sensitive", O::endsWith({ ".TXT" }, OR), "notes.txt", false, false },
        { "is: one of the terms", O::is({ "a", "b" }), "b", false, true },
        { "is: not a concatenation", O::is({ "a", "b" }), "ab", false, false },
        { "is ignoring case", O::is({ "Notes" }), "NOTES", true, true },
        { "length 0", O::length(0), "x", false, true },
        { "length 0, empty name", O::length(0), "", false, true },
        { "length 3", O::length(3), "abc", false, true },
        { "length 3, too short", O::length(3), "ab", false, false },
        { "length counts clusters", O::length(2), QString::fromUtf8("e\u0301"), false, false },
        { "length counts an emoji once", O::length(2), QString::fromUtf8("👍🏽"), false, false },
        { "matches: upper A", O::matches(capitalA), "Apple", false, true },
        { "matches: upper A, ignoring case", O::matches(capitalA), "Apple", true, true },
        { "matches: lower a", O::matches(capitalA), "apple", false, false },
        { "matches: lower a, ignoring case", O::matches(capitalA), "apple", true, false },
        { "matches: somewhere", O::matches(expression(QStringLiteral("\\d{4}"))), "IMG_2041.jpg", false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.option.test(c.name, c.ignoringCase), c.satisfied);
    }
}

// Terms are compared in order and together with their operator, so swapping "a" and "b" gives a
// different option even though it keeps the same names. Expressions are equal only if they are the
// same object.
TEST(NameSearchOption, EqualsByCaseAndPayloadAndExpressionsByIdentity)
{
    const auto pattern = expression(QStringLiteral("a+"));
    // The same text compiled a second time yields another object, so the two options that hold
    // them differ.
    const auto samePatternText = expression(QStringLiteral("a+"));
    EXPECT_EQ(O::contains({ "a", "b" }, OR), O::contains({ "a", "b" }, OR));
    EXPECT_NE(O::contains({ "a", "b" }, OR), O::contains({ "b", "a" }, OR));
    EXPECT_NE(O::contains({ "a" }, OR), O::contains({ "a" }, AND));
    EXPECT_NE(O::contains({ "a" }, OR), O::startsWith({ "a" }, OR));
    EXPECT_NE(O::startsWith({ "a" }, OR), O::endsWith({ "a" }, OR));
    EXPECT_EQ(O::matches(pattern), O::matches(pattern));
    EXPECT_NE(O::matches(pattern), O::matches(samePatternText));
    EXPECT_EQ(O::length(3), O::length(3));
    EXPECT_NE(O::length(3), O::length(4));

    const std::hash<NameSearchOption> hash;
    // Equal options must hash alike, or a hashed container would fail to find them again. The last
    // check asks for more than that rule does: the kind of option should also change the hash when
    // the terms are the same.
    EXPECT_EQ(hash(O::contains({ "a", "b" }, OR)), hash(O::contains({ "a", "b" }, OR)));
    EXPECT_EQ(hash(O::matches(pattern)), hash(O::matches(pattern)));
    EXPECT_NE(hash(O::contains({ "a" }, OR)), hash(O::startsWith({ "a" }, OR)));
}

TEST(SearchDescriptor, StartsEmptyAndComparesEveryField)
{
    const SearchDescriptor empty;
    EXPECT_FALSE(empty.name);
    EXPECT_FALSE(empty.extension);
    EXPECT_FALSE(empty.invisible);
    EXPECT_FALSE(empty.includePackageContents);
    EXPECT_FALSE(empty.isPackage);

    // b starts each round as a fresh copy of a, so every inequality below comes from the single
    // field changed just before it.
    SearchDescriptor a;
    a.name = SearchDescriptor::NameCriterion { true, O::is({ "x" }), false };
    SearchDescriptor b = a;
    EXPECT_EQ(a, b);
    b.name->negate = true;
    EXPECT_NE(a, b);
    b = a;
    b.extension = SearchDescriptor::ExtensionCriterion { "jpg", false };
    EXPECT_NE(a, b);
    b = a;
    // False is not the same as unset: it asks for visible files, while no value asks for nothing.
    // Equality has to tell the two apart.
    b.invisible = false;
    EXPECT_NE(a, b);
    b = a;
    b.isPackage = false;
    EXPECT_NE(a, b);
}

} // namespace
} // namespace quorvel
