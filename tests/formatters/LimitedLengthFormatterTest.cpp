// LimitedLengthFormatter: cuts to maxLength characters as people count them, never inside one.
#include "formatters/LimitedLengthFormatter.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(LimitedLengthFormatterTest, CutsLongTextsOnly)
{
    // Two UTF-16 units for one visible character, as is the emoji below, so a limit counted in
    // QString units would give other results.
    const QString accentedE = QStringLiteral("e\u0301"); // e + combining acute: one character
    const QString grin = QString::fromUtf8("\U0001F600"); // a surrogate pair: one character
    struct Case {
        const char* label;
        int maxLength;
        QString text;
        QString expected;
    };
    // Three accented letters are six units; a limit of 2 keeps two letters, thus four units. Three
    // of the four emoji are six units, while a cut after three units would split the second pair.
    const Case cases[] = {
        { "eight letters to five", 5, QStringLiteral("abcdefgh"), QStringLiteral("abcde") },
        { "three letters kept", 5, QStringLiteral("abc"), QStringLiteral("abc") },
        { "exactly the length", 5, QStringLiteral("abcde"), QStringLiteral("abcde") },
        { "empty", 5, QString(), QString() },
        { "combining marks stay with their letter", 2, accentedE.repeated(3), accentedE.repeated(2) },
        { "no half surrogate pair", 3, grin.repeated(4), grin.repeated(3) },
        { "zero keeps nothing", 0, QStringLiteral("abc"), QString() },
        { "negative keeps nothing", -1, QStringLiteral("abc"), QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const LimitedLengthFormatter formatter(c.maxLength);
        EXPECT_EQ(formatter.string(c.text), c.expected);
        // Text wrapped in a QVariant has to give the same result as the direct call.
        EXPECT_EQ(formatter.string(QVariant(c.text)), c.expected);
    }
}

TEST(LimitedLengthFormatterTest, AnythingButTextGivesNone)
{
    const LimitedLengthFormatter formatter(5);
    EXPECT_EQ(formatter.string(QVariant()), std::nullopt);
    // As text this number would exceed the limit, and Qt could convert it; the formatter still
    // gives no value instead of a shortened number.
    EXPECT_EQ(formatter.string(QVariant(12345678)), std::nullopt);
    EXPECT_EQ(formatter.string(QVariant(QByteArray("abcdefgh"))), std::nullopt);
}

TEST(LimitedLengthFormatterTest, TheObjectOfATextIsTheText)
{
    QVariant object;
    // The limit of 2 is not applied in this direction: all six letters come back.
    EXPECT_TRUE(LimitedLengthFormatter(2).getObjectValue(object, QStringLiteral("abcdef")));
    EXPECT_EQ(object, QVariant(QStringLiteral("abcdef")));
}

} // namespace
} // namespace quorvel
