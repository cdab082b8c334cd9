/*
 * Checks how FinderInfo reads and edits a block of bytes: type code in bytes 0 to 3, creator code
 * in 4 to 7, flags as a big-endian 16-bit word in 8 and 9. Short input must still give at least 32
 * bytes, and longer input keeps its tail.
 */
#include "platform/FinderInfo.h"

#include <gtest/gtest.h>

using quorvel::FinderInfo;

TEST(FinderInfo, ReadsCodesAndFlagsBigEndian)
{
    QByteArray bytes(32, '\0');
    bytes.replace(0, 8, "TEXTttxt");
    bytes[8] = char(0x48); // invisible 0x4000 and stationery 0x0800
    bytes[9] = char(0x10); // hidden extension
    const FinderInfo info(bytes);
    EXPECT_EQ(info.typeCode(), 0x54455854u);
    EXPECT_EQ(info.creatorCode(), 0x74747874u);
    EXPECT_TRUE(info.hasFlag(FinderInfo::invisible));
    EXPECT_TRUE(info.hasFlag(FinderInfo::stationery));
    EXPECT_TRUE(info.hasFlag(FinderInfo::extensionHidden));
    EXPECT_FALSE(info.hasFlag(FinderInfo::alias));
}

TEST(FinderInfo, AnyLengthIsSafe)
{
    // The lengths straddle field edges. With 8 bytes the flag word reads as zero; with 9 its high
    // byte, which holds the alias bit, is present.
    for (int length : {0, 1, 8, 9, 31, 32, 33, 100}) {
        SCOPED_TRACE(length);
        const FinderInfo info(QByteArray(length, char(0xFF)));
        EXPECT_GE(info.bytes().size(), 32);
        EXPECT_EQ(info.hasFlag(FinderInfo::alias), length >= 9);
        EXPECT_EQ(info.typeCode() == 0xFFFFFFFFu, length >= 4);
    }
}

TEST(FinderInfo, ChangesOnlyWhatIsAsked)
{
    QByteArray bytes(40, '\0');
    // Varied bytes make a write to a wrong offset, or a lost tail beyond 32, show up in the
    // comparison.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + 1);
    FinderInfo info(bytes);
    info.setFlag(FinderInfo::nameLocked, true);
    info.setTypeCode(0x41424344);
    QByteArray expected = bytes;
    expected.replace(0, 4, "ABCD");
    // nameLocked falls in the high byte of the flag word, hence byte 8.
    expected[8] = char(uint8_t(expected[8]) | 0x10);
    EXPECT_EQ(info.bytes(), expected);
    info.setFlag(FinderInfo::nameLocked, false);
    EXPECT_FALSE(info.hasFlag(FinderInfo::nameLocked));
    EXPECT_TRUE(FinderInfo().isEmpty());
}
