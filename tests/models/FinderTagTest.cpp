/*
 * Pins the equality and hash rules that sets of colours and tags rest on. A Color compares by its
 * hex string alone and a FinderTag by its name and optional colour, so values that differ just in
 * a colour's label must fold into one entry.
 */
#include "models/FinderTag.h"

#include <QSet>

#include <gtest/gtest.h>

#include <unordered_set>

using quorvel::Color;
using quorvel::FinderTag;

TEST(FinderTag, ColoursAreEqualByHexAlone)
{
    const Color red{"#FF3B30", "Red"};
    const Color rot{"#FF3B30", "Rot"};
    const Color blue{"#007AFF", "Red"};
    EXPECT_EQ(red, rot);
    EXPECT_EQ(std::hash<Color>{}(red), std::hash<Color>{}(rot));
    EXPECT_EQ(qHash(red), qHash(rot));
    EXPECT_NE(red, blue);
    EXPECT_EQ((QSet<Color>{red, rot, blue}).size(), 2);
}

TEST(FinderTag, TagsAreEqualByNameAndColour)
{
    const FinderTag plain{"Work", std::nullopt};
    const FinderTag red{"Work", Color{"#FF3B30", "Red"}};
    const FinderTag renamedRed{"Work", Color{"#FF3B30", "Rouge"}};
    const FinderTag blue{"Work", Color{"#007AFF", "Blue"}};
    const FinderTag other{"Home", std::nullopt};
    EXPECT_NE(plain, red);
    EXPECT_EQ(red, renamedRed);
    EXPECT_NE(red, blue);
    EXPECT_NE(plain, other);
    EXPECT_EQ(plain, (FinderTag{"Work", std::nullopt}));
    EXPECT_EQ(std::hash<FinderTag>{}(red), std::hash<FinderTag>{}(renamedRed));
    // Unequal values may share a hash; this holds because the colour takes part in it.
    EXPECT_NE(std::hash<FinderTag>{}(plain), std::hash<FinderTag>{}(red));

    const std::unordered_set<FinderTag> set{plain, red, renamedRed, blue, other, plain};
    // Six values go in: the second plain repeats the first and renamedRed equals red, so four
    // stay.
    EXPECT_EQ(set.size(), 4u);
    EXPECT_TRUE(set.contains(FinderTag{"Work", Color{"#FF3B30", ""}}));
    EXPECT_FALSE(set.contains(FinderTag{"Home", Color{"#FF3B30", "Red"}}));
    EXPECT_EQ((QSet<FinderTag>{plain, red, renamedRed}).size(), 2);
}
