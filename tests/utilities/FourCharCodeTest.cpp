// FourCharCode: the literal rule (warning line and "????"), the lossless writer's rule, and the
// round trip between codes and text for every byte value.
#include "utilities/FourCharCode.h"

#include <gtest/gtest.h>

#include <random>

namespace quorvel {
namespace {

constexpr std::uint32_t kQuestionMarks = 0x3F3F3F3F;

std::string warningFor(const std::string& text)
{
    return "FourCharCode: Can't initialize with '" + text +
           "', only printable ASCII allowed. Setting to '?\?\?\?'.\n";
}

struct LiteralCase {
    const char* label;
    QString text;
    std::uint32_t code;
    bool warns;
};

TEST(FourCharCodeTest, LiteralAcceptsOnlyFourPrintableAsciiCharacters)
{
    // Printable ASCII runs from space (0x20) to '~' (0x7E), and the second row uses both ends: 20
    // 7E 20 61. Tab and 0x7F lie just outside that range. "TéXT" has four characters, but é is not
    // ASCII.
    const LiteralCase cases[] = {
        {"TEXT", QStringLiteral("TEXT"), 0x54455854, false},
        {"printable edges", QStringLiteral(" ~ a"), 0x207E2061, false},
        {"three", QStringLiteral("TEX"), kQuestionMarks, true},
        {"five", QStringLiteral("TEXTS"), kQuestionMarks, true},
        {"empty", QString(), kQuestionMarks, true},
        {"two-byte UTF-8 character", QString::fromUtf8("TéXT"), kQuestionMarks, true},
        {"tab", QStringLiteral("TE\tT"), kQuestionMarks, true},
        {"delete", QString::fromUtf8("TE\x7FT"), kQuestionMarks, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing::internal::CaptureStdout();
        const FourCharCode code = FourCharCode::fromLiteral(c.text);
        // Ends the capture before the checks, so that their own failure messages still reach the
        // console.
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code.value, c.code);
        EXPECT_EQ(out, c.warns ? warningFor(c.text.toStdString()) : std::string());
    }
}

TEST(FourCharCodeTest, TextIsStoredMostSignificantByteFirst)
{
    const FourCharCode text = FourCharCode::fromLiteral(QStringLiteral("TEXT"));
    EXPECT_EQ(text.bytes(), QByteArray("\x54\x45\x58\x54"));
    EXPECT_EQ(FourCharCode::fromBytes(text.bytes()), text);
    EXPECT_EQ(text.string(), QStringLiteral("TEXT"));
}

struct TextCase {
    const char* label;
    QString text;
    // Empty when fromText() must refuse the text.
    std::optional<std::uint32_t> code;
};

TEST(FourCharCodeTest, FromTextTakesExactlyFourMacRomanBytesAndNeverWarns)
{
    // In Mac Roman ƒ is 0xC4 and Ω is 0xBD, so "ƒ@Ω#" gives C4 40 BD 23. The emoji takes two
    // UTF-16 units, which makes "ab😀" four units long; checking the length alone would let it
    // through. The text with a NUL needs an explicit length, or it would end there.
    const TextCase cases[] = {
        {"ascii", QStringLiteral("APPL"), 0x4150504C},
        {"Mac Roman letters", QString::fromUtf8("ƒ@Ω#"), 0xC440BD23},
        {"controls and NUL are bytes too", QString::fromUtf8("a\t\0b", 4), 0x61090062},
        {"trailing spaces kept", QStringLiteral("ab  "), 0x61622020},
        {"three", QStringLiteral("abc"), std::nullopt},
        {"five", QString::fromUtf8("ƒ@Ω#x"), std::nullopt},
        {"empty", QString(), std::nullopt},
        {"outside Mac Roman", QString::fromUtf8("abłc"), std::nullopt},
        {"four UTF-16 units, one emoji", QString::fromUtf8("ab😀"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing::internal::CaptureStdout();
        const auto code = FourCharCode::fromText(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_EQ(code.has_value(), c.code.has_value());
        if (code) {
            EXPECT_EQ(code->value, *c.code);
        }
    }
}

TEST(FourCharCodeTest, FromBytesPadsShortBuffersAndIgnoresExtraBytes)
{
    EXPECT_EQ(FourCharCode::fromBytes(QByteArray()).value, 0u);
    // Missing bytes are filled with zeros on the right: "AB" becomes 41 42 00 00, not 00 00 41 42.
    EXPECT_EQ(FourCharCode::fromBytes(QByteArray("AB")).value, 0x41420000u);
    EXPECT_EQ(FourCharCode::fromBytes(QByteArray("\xFF\x00\x01\x80\x7F", 5)).value, 0xFF000180u);
}

TEST(FourCharCodeTest, OnlyTheZeroCodeHasNoText)
{
    EXPECT_EQ(FourCharCode{0}.string(), std::nullopt);
    // Leading zero bytes become NUL characters instead of being dropped, so the text still has
    // four characters.
    EXPECT_EQ(FourCharCode{0x00000041}.string(), QString::fromUtf8("\0\0\0A", 4));
    EXPECT_EQ(FourCharCode{0x20202020}.string(), QStringLiteral("    "));
}

TEST(FourCharCodeTest, EveryCodeRoundTripsThroughItsText)
{
    std::vector<std::uint32_t> codes;
    for (std::uint32_t b = 0; b < 256; ++b)   // each byte value in each position, among others
        for (int shift = 0; shift < 32; shift += 8)
            codes.push_back((b << shift) | (0x41424344u & ~(0xFFu << shift)));
    // The fixed seed makes each run test the same codes, so a failure can be repeated.
    std::mt19937 random(20240517);
    for (int i = 0; i < 20000; ++i)
        codes.push_back(static_cast<std::uint32_t>(random()));
    codes.push_back(0xFFFFFFFF);
    codes.push_back(0x00000001);

    for (const std::uint32_t value : codes) {
        const FourCharCode code{value};
        const auto text = code.string();
        // A random code could be zero, the one value without text, which the assertions below
        // would reject.
        if (value == 0) {
            EXPECT_FALSE(text);
            continue;
        }
        ASSERT_TRUE(text) << std::hex << value;
        // Each byte must become exactly one UTF-16 unit, including those above 0x7F.
        ASSERT_EQ(text->size(), 4) << std::hex << value;
        // Getting the same code back requires that no two bytes share a character, since
        // fromText() could not tell them apart.
        const auto back = FourCharCode::fromText(*text);
        ASSERT_TRUE(back) << std::hex << value;
        EXPECT_EQ(*back, code) << std::hex << value;
        EXPECT_EQ(FourCharCode::fromBytes(code.bytes()), code) << std::hex << value;
    }
}

} // namespace
} // namespace quorvel
