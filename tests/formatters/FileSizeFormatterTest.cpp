// Size texts and FileSizeFormatter, each case with its locale pinned: the unit boundaries, rounding
// of exact halves up (where rounding to even would differ), and the locale's separators.
#include "formatters/FileSizeFormatter.h"
#include "formatters/SizeRepresentation.h"
#include "QuorvelResources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace quorvel {
namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// Sixty-four bits are needed: 2048 * GB in the table below is 2^41, far past a 32-bit int.
constexpr std::int64_t KB = 1024;
constexpr std::int64_t MB = 1024 * KB;
constexpr std::int64_t GB = 1024 * MB;

// A byte count with the text expected for it in each locale; the label names the case when a check
// fails.
struct SizeCase {
    const char* label;
    std::int64_t bytes;
    const char* english;
    const char* german;
};

// The unit is chosen from the byte count before rounding: MB - 1 is still short of a megabyte, so
// it is divided by 1024, gives 1023.999 and rounds to "1024 KB", not "1 MB". A million bytes gives
// 976.5625, which rounds to 976.56. The largest count is 2^63 - 1, a hair under 2^33 gigabytes, so
// it rounds up to 8589934592. For -1 the quotient rounds to zero, and the minus sign must go with
// it.
const SizeCase kSizes[] = {
    { "zero", 0, "0 KB", "0 KB" },
    { "half a kilobyte", 512, "0.5 KB", "0,5 KB" },
    { "one kilobyte", KB, "1 KB", "1 KB" },
    { "ten kilobytes", 10 * KB, "10 KB", "10 KB" },
    { "one and a half", 1536, "1.5 KB", "1,5 KB" },
    { "a million bytes", 1'000'000, "976.56 KB", "976,56 KB" },
    { "tie 0.125 rounds up", 128, "0.13 KB", "0,13 KB" },
    { "tie 0.625 rounds up, not to even", 640, "0.63 KB", "0,63 KB" },
    { "below a half rounds down", 5, "0 KB", "0 KB" }, // 0.0048828125
    { "above a half rounds up", 6, "0.01 KB", "0,01 KB" }, // 0.005859375
    { "one byte short of a megabyte", MB - 1, "1024 KB", "1024 KB" }, // still kilobytes, rounded
    { "one megabyte", MB, "1 MB", "1 MB" },
    { "one and a half megabytes", MB + MB / 2, "1.5 MB", "1,5 MB" },
    { "one byte short of a gigabyte", GB - 1, "1024 MB", "1024 MB" },
    { "one gigabyte", GB, "1 GB", "1 GB" },
    { "never above gigabytes, never grouped", 2048 * GB, "2048 GB", "2048 GB" },
    { "the largest count", std::numeric_limits<std::int64_t>::max(), "8589934592 GB", "8589934592 GB" },
    { "negative", -2 * KB, "-2 KB", "-2 KB" },
    { "negative rounding to zero", -1, "0 KB", "0 KB" },
};

TEST(SizeRepresentationTest, SizesInEnglishAndGerman)
{
    for (const auto& c : kSizes) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(toSizeRepresentation(c.bytes, kEnglish), QString::fromUtf8(c.english));
        EXPECT_EQ(toSizeRepresentation(c.bytes, kGerman), QString::fromUtf8(c.german));
    }
}

// Halves are decided on the number's shortest decimal form, the way people read it: 1.005 and 2.675
// are just below the half in binary, yet read as halves and round up.
TEST(SizeRepresentationTest, PrecisionTextRoundsHalvesUpOnTheDecimalForm)
{
    struct Case {
        double number;
        const char* text;
    };
    // A negative half moves away from zero, so -0.125 gives -0.13. Rounding 99.995 carries through
    // to 100.00, whose trailing zeros are then dropped. 1234567.5 shows no group separators,
    // although the English locale has them.
    const Case cases[] = {
        { 1.005, "1.01" },
        { 2.675, "2.68" },
        { 0.125, "0.13" },
        { 1.0, "1" },
        { 10.10, "10.1" },
        { 99.995, "100" },
        { 0.994, "0.99" },
        { -0.125, "-0.13" },
        { 1234567.5, "1234567.5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(formatting::precisionText(c.number, 2, kEnglish), QString::fromUtf8(c.text));
    }
}

TEST(SizeRepresentationTest, UsesTheLocaleDigits)
{
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    // 1536 / 1024 is 1.5, so the expected text is put together from the locale's own 1, decimal
    // point and 5; the unit stays in Latin letters.
    const QString expected = arabic.toString(1) + arabic.decimalPoint() + arabic.toString(5) + QStringLiteral(" KB");
    EXPECT_EQ(toSizeRepresentation(1536, arabic), expected);
    // Guards the test itself: if the locale wrote 1 as a Latin digit, the comparison above would
    // hold even for a formatter that ignores the locale's digits.
    EXPECT_FALSE(expected.contains(QLatin1Char('1'))) << "the locale has digits of its own";
}

struct FormatterCase {
    const char* label;
    // The bytes used come first, the bytes allocated second.
    FileSize size;
    bool actualBytesOnly;
    QLocale locale;
    const char* text;
};

// The allocated size supplies the leading figure and the used bytes the count in brackets: { 1234,
// 4096 } gives 4096 / 1024 = 4 KB and 1,234. An allocated size of -1 by itself does not make the
// whole size unknown; it shows as 0 KB.
const FormatterCase kFormatterCases[] = {
    { "size and bytes used", { 1234, 4096 }, false, kEnglish, "4 KB (1,234 bytes used)" },
    { "actual bytes only", { 1234, 4096 }, true, kEnglish, "1,234 bytes" },
    { "German grouping", { 1234, 4096 }, false, kGerman, "4 KB (1.234 bytes used)" },
    { "German actual only", { 1'234'567, 4096 }, true, kGerman, "1.234.567 bytes" },
    { "C locale still groups", { 1234, 4096 }, true, QLocale::c(), "1,234 bytes" },
    { "large", { 1'610'612'736, 1'610'616'832 }, false, kEnglish, "1.5 GB (1,610,612,736 bytes used)" },
    { "unknown", FileSize::Unknown, false, kEnglish, "Unknown File Size" },
    { "unknown, actual only", FileSize::Unknown, true, kEnglish, "Unknown File Size" },
    { "allocated unknown alone", { 1234, -1 }, false, kEnglish, "0 KB (1,234 bytes used)" },
    { "one byte", { 1, 4096 }, false, kEnglish, "4 KB (1 byte used)" },
    { "one byte, actual only", { 1, 4096 }, true, kEnglish, "1 byte" },
    { "no bytes", { 0, 0 }, false, kEnglish, "0 KB (0 bytes used)" },
    { "a thousand and one bytes", { 1001, 4096 }, true, kEnglish, "1,001 bytes" },
};

TEST(FileSizeFormatterTest, Texts)
{
    initQuorvelResources(); // the English tables hold the singular
    for (const auto& c : kFormatterCases) {
        SCOPED_TRACE(c.label);
        // A new formatter for each case, so no setting carries over from the one before.
        FileSizeFormatter formatter;
        formatter.setActualBytesOnly(c.actualBytesOnly);
        formatter.setLocale(c.locale);
        EXPECT_EQ(formatter.string(c.size), QString::fromUtf8(c.text));
        // The same size wrapped in a QVariant goes through the generic overload and must give the
        // same text.
        EXPECT_EQ(formatter.string(QVariant::fromValue(c.size)), QString::fromUtf8(c.text));
    }
}

TEST(FileSizeFormatterTest, AnythingButAFileSizeGivesTheNilValue)
{
    FileSizeFormatter formatter;
    EXPECT_FALSE(formatter.actualBytesOnly());
    EXPECT_EQ(formatter.nilReturnValue(), std::nullopt);
    // The integer matters most here: a number that could pass for a byte count is still not a
    // FileSize.
    const QVariant others[] = { QVariant(), QVariant(QStringLiteral("4096")), QVariant(qint64(4096)) };
    for (const auto& other : others) {
        // An empty QVariant may have no type name, and a null pointer gives no text to trace.
        SCOPED_TRACE(other.typeName() ? other.typeName() : "nothing");
        // The previous round left the dash in this shared formatter, so "no value" has to be set
        // again.
        formatter.setNilReturnValue(std::nullopt);
        EXPECT_EQ(formatter.string(other), std::nullopt);
        formatter.setNilReturnValue(QStringLiteral("–"));
        EXPECT_EQ(formatter.string(other), QStringLiteral("–"));
    }
}

// Without a locale of its own, the formatter reads the user's locale at each call.
TEST(FileSizeFormatterTest, FollowsTheUsersLocaleAtEachCall)
{
    // Takes the default locale in force now. That default belongs to the whole process, so it is
    // put back below before the texts are compared, and later tests find it unchanged.
    const QLocale saved;
    FileSizeFormatter formatter;
    QLocale::setDefault(kGerman);
    // One formatter serves both calls, so a locale remembered from the first would make the second
    // text German. 1536 brings out the decimal separator and 1234 the grouping one.
    const QString german = formatter.string(FileSize { 1234, 1536 });
    QLocale::setDefault(kEnglish);
    const QString english = formatter.string(FileSize { 1234, 1536 });
    QLocale::setDefault(saved);
    EXPECT_EQ(german, QStringLiteral("1,5 KB (1.234 bytes used)"));
    EXPECT_EQ(english, QStringLiteral("1.5 KB (1,234 bytes used)"));
}

TEST(FileSizeFormatterTest, TheObjectOfATextIsTheText)
{
    // The text comes back unparsed: the object is the string "4 KB", not a FileSize.
    QVariant object;
    EXPECT_TRUE(FileSizeFormatter().getObjectValue(object, QStringLiteral("4 KB")));
    EXPECT_EQ(object, QVariant(QStringLiteral("4 KB")));
}

} // namespace
} // namespace quorvel
