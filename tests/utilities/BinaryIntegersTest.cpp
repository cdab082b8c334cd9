// Integer readers: both byte orders, short and empty buffers, and the offset readers' bounds.
#include "utilities/BinaryIntegers.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace quorvel {
namespace {

// Taking unsigned char lets values such as 0xFF stand in the braces without a narrowing error, and
// zero bytes are kept.
QByteArray bytes(std::initializer_list<unsigned char> list)
{
    QByteArray out;
    for (unsigned char b : list)
        out.append(static_cast<char>(b));
    return out;
}

// Expected values are signed; the unsigned ones are the same bits, so they are cast from these
// instead of listed.
struct ReadCase {
    const char* label;
    QByteArray data;
    std::int16_t big16, little16;
    std::int32_t big32, little32;
};

TEST(BinaryIntegersTest, ReadsTheFirstBytesInEitherOrder)
{
    if constexpr (std::endian::native != std::endian::little)
        GTEST_SKIP() << "the little-endian column assumes a little-endian machine";
    // Missing bytes count as zeros after the data, so a single 01 reads as 0x0100 big-endian but
    // 0x0001 little-endian. In the last row FF FE is 0xFFFE or -2 in big-endian order, and 0xFEFF
    // or -257 in little-endian order; all four bytes in little-endian order give 0x8000FEFF, the
    // smallest int32 plus 0xFEFF.
    const ReadCase cases[] = {
        {"empty", QByteArray(), 0, 0, 0, 0},
        {"01 02", bytes({0x01, 0x02}), 0x0102, 0x0201, 0x01020000, 0x00000201},
        {"one byte pads at the end", bytes({0x01}), 0x0100, 0x0001, 0x01000000, 0x00000001},
        {"three bytes", bytes({0x01, 0x02, 0x03}), 0x0102, 0x0201, 0x01020300, 0x00030201},
        {"four bytes", bytes({0x01, 0x02, 0x03, 0x04}), 0x0102, 0x0201, 0x01020304, 0x04030201},
        {"only the first bytes count", bytes({0x01, 0x02, 0x03, 0x04, 0x05, 0x06}), 0x0102, 0x0201,
         0x01020304, 0x04030201},
        {"negative", bytes({0xFF, 0xFE, 0x00, 0x80}), -2, -257, std::int32_t(0xFFFE0080),
         std::numeric_limits<std::int32_t>::min() + 0xFEFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(readInt16(c.data, true), c.big16);
        EXPECT_EQ(readInt16(c.data, false), c.little16);
        EXPECT_EQ(readInt32(c.data, true), c.big32);
        EXPECT_EQ(readInt32(c.data, false), c.little32);
        EXPECT_EQ(readUInt16(c.data, true), std::uint16_t(c.big16));
        EXPECT_EQ(readUInt16(c.data, false), std::uint16_t(c.little16));
        EXPECT_EQ(readUInt32(c.data, true), std::uint32_t(c.big32));
        EXPECT_EQ(readUInt32(c.data, false), std::uint32_t(c.little32));
    }
}

// Unlike the readers above, these never pad: with 8 bytes the last valid offsets are 4, 6 and 7
// for widths of four, two and one.
TEST(BinaryIntegersTest, OffsetReadersRefuseAnythingOutOfRange)
{
    const QByteArray data = bytes({0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xFF});
    constexpr auto huge = std::numeric_limits<std::int64_t>::max();
    constexpr auto tiny = std::numeric_limits<std::int64_t>::min();

    EXPECT_EQ(readUInt32BE(data, 0), 0x00010203u);
    EXPECT_EQ(readUInt32BE(data, 4), 0x040506FFu);   // the last four bytes
    EXPECT_EQ(readUInt32BE(data, 5), std::nullopt);
    EXPECT_EQ(readUInt16BE(data, 6), 0x06FFu);
    EXPECT_EQ(readUInt16BE(data, 7), std::nullopt);
    EXPECT_EQ(readUInt8(data, 7), 0xFFu);
    EXPECT_EQ(readUInt8(data, 8), std::nullopt);
    // Adding a width to the largest offsets would overflow, so a bounds check written as offset
    // plus width could wrap round and pass.
    for (std::int64_t bad : {std::int64_t(-1), huge, huge - 2, tiny}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(readUInt32BE(data, bad), std::nullopt);
        EXPECT_EQ(readUInt16BE(data, bad), std::nullopt);
        EXPECT_EQ(readUInt8(data, bad), std::nullopt);
    }
    // With no data even offset 0 is past the end.
    EXPECT_EQ(readUInt8(QByteArray(), 0), std::nullopt);
}

} // namespace
} // namespace quorvel
