// MacRoman: every byte survives a round trip, the table agrees with the system converter, and text
// outside the encoding is refused rather than substituted.
#include "platform/MacRoman.h"

#include <unicode/ucnv.h>

#include <gtest/gtest.h>

#include <memory>

namespace quorvel {
namespace {

QByteArray allBytes()
{
    QByteArray bytes(256, '\0');
    // The counter is an int because an 8-bit one would wrap before 256 and the loop would not end.
    for (int i = 0; i < 256; ++i)
        bytes[i] = static_cast<char>(i);
    return bytes;
}

TEST(MacRomanTest, AllBytesRoundTripOneCharacterEach)
{
    const QString text = MacRoman::decode(allBytes());
    // One UTF-16 unit for each byte; the count also guards against a byte that is dropped or
    // becomes a surrogate pair.
    ASSERT_EQ(text.size(), 256);
    const auto back = MacRoman::encode(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, allBytes());
}

TEST(MacRomanTest, DecodeAgreesWithTheSystemConverter)
{
    UErrorCode status = U_ZERO_ERROR;
    // The deleter closes the converter even when an ASSERT below returns early.
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("macintosh", &status), ucnv_close);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const char in = static_cast<char>(b);
        UChar out[4] = {};
        // ICU functions return at once if the status already holds a failure, so it is reset for
        // each byte.
        status = U_ZERO_ERROR;
        const int32_t n = ucnv_toUChars(converter.get(), out, 4, &in, 1, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        ASSERT_EQ(n, 1);
        EXPECT_EQ(MacRoman::decode(QByteArray(1, in)), QString(QChar(out[0])));
    }
}

struct EncodeCase {
    const char* label;
    QString text;
    // nullopt means the text is refused, which differs from the empty array expected for an empty
    // text.
    std::optional<QByteArray> bytes;
};

TEST(MacRomanTest, EncodeIsExactOrNothing)
{
    // Nothing is normalized first: U+2126 is canonically equivalent to the Greek omega stored as
    // 0xBD, and e with U+0301 to the é stored as 0x8E, yet both are refused. The row with controls
    // passes its length of 5, as a C string would end at the embedded NUL.
    const EncodeCase cases[] = {
        {"empty", QString(), QByteArray()},
        {"ascii with controls", QString::fromUtf8("A\tb\0~", 5), QByteArray("A\tb\0~", 5)},
        {"high letters", QString::fromUtf8("ƒ@Ω#é"), QByteArray("\xC4\x40\xBD\x23\x8E")},
        {"euro and apple", QString::fromUtf8("€\uF8FF"), QByteArray("\xDB\xF0")},
        {"not in the encoding", QString::fromUtf8("abł"), std::nullopt},
        {"ohm sign is not omega", QString::fromUtf8("\u2126"), std::nullopt},
        {"decomposed accent", QString::fromUtf8("e\u0301"), std::nullopt},
        {"beyond the BMP", QString::fromUtf8("A😀"), std::nullopt},
        {"lone surrogate", QString(QChar(0xD800)), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(MacRoman::encode(c.text), c.bytes);
    }
}

} // namespace
} // namespace quorvel
