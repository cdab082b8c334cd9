/*
 * Pins the fixed label table and the conversion of colours to hex text. The names and colours are
 * read as two parallel lists, and hexString is checked on its rounding and its fallback. White
 * serves twice, as the colour of entry 0 and as the answer for an invalid colour.
 */
#include "platform/LabelColors.h"

#include <gtest/gtest.h>

#include <limits>

using quorvel::LabelColors;
using quorvel::RgbColor;

TEST(LabelColors, EightLabelsInTheFindersOrderEachWithAColour)
{
    EXPECT_EQ(LabelColors::fileLabels(),
              (QStringList{"None", "Gray", "Green", "Purple", "Blue", "Yellow", "Red", "Orange"}));
    // Fatal on a mismatch, since at(0) below needs a non-empty list.
    ASSERT_EQ(LabelColors::fileLabelColors().size(), LabelColors::count);
    EXPECT_EQ(LabelColors::hexString(LabelColors::fileLabelColors().at(0)), "#FFFFFF");
    QStringList hexes;
    for (const RgbColor& color : LabelColors::fileLabelColors()) {
        EXPECT_TRUE(color.isValid());
        // Compared as hex text, so two colours that round to the same three bytes count as
        // duplicates.
        EXPECT_FALSE(hexes.contains(LabelColors::hexString(color)));
        hexes << LabelColors::hexString(color);
    }
}

TEST(LabelColors, HexStringRoundsHalvesAwayFromZero)
{
    const struct {
        RgbColor color;
        const char* hex;
    } cases[] = {
        {{0, 0, 0}, "#000000"},
        {{1, 1, 1}, "#FFFFFF"},
        {{0.5, 0.25, 0.75}, "#8040BF"},                   // 127.5 up, 63.75 up, 191.25 down
        {{2.5 / 255, 10.5 / 255, 0.49 / 255}, "#030B00"}, // even halves go up too, not to even
        {{0x8E / 255.0, 0x3B / 255.0, 0xC7 / 255.0}, "#8E3BC7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(LabelColors::hexString(c.color), c.hex);
    }
}

TEST(LabelColors, AColourThatIsNotRgbGivesWhite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN fails every ordered comparison, so a check for "below 0 or above 1" alone would let it
    // through.
    for (const RgbColor color : {RgbColor::invalid(), RgbColor{0, nan, 0}, RgbColor{inf, 0, 0}, RgbColor{0, 0, 1.2},
                                 RgbColor{-0.1, 0, 0}}) {
        EXPECT_FALSE(color.isValid());
        EXPECT_EQ(LabelColors::hexString(color), "#FFFFFF");
    }
}
