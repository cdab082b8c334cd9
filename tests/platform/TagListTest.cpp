/*
 * Checks TagList on its two storage forms: a property list of strings that join a name and a label
 * number with a newline, and comma-separated UTF-8 text. Samples and split cases show how a stored
 * string becomes an entry, and round trips cover the way back. Reading drops nameless tags, while
 * encodeUserTags refuses an entry without a name.
 */
#include "platform/TagList.h"

#include "platform/PropertyList.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

using quorvel::TagList;
using Entry = TagList::Entry;

TEST(TagList, ReadsEveryTagSampleAsAMacShowsIt)
{
    // Label numbers are positions in LabelColors::fileLabels, so 6 is Red and 2 is Green. The
    // German sample shows that the number does not depend on the name: "Grün" carries 2 as well.
    const struct {
        const char* sample;
        QList<Entry> expected;
    } cases[] = {
        {"tags_red_orange_yellow.UserTags.plist",
         {{QStringLiteral("Red"), 6}, {QStringLiteral("Orange"), 7}, {QStringLiteral("Yellow"), 5}}},
        {"tags_chat_collaboration_nolabel.UserTags.plist",
         {{QStringLiteral("Chat"), std::nullopt}, {QStringLiteral("Collaboration"), std::nullopt}}},
        {"tags_bullet_todo_utf16.UserTags.plist", {{QStringLiteral("•Todo"), 6}}},
        {"tags_blue_foo_samba_streams_nul.UserTags.plist",
         {{QStringLiteral("Blue"), 4}, {QStringLiteral("foo"), std::nullopt}}},
        {"samba_osx_adouble_w_xattr_german.UserTags.plist",
         {{QStringLiteral("test"), std::nullopt}, {QStringLiteral("Grün"), 2}, {QStringLiteral("Lila"), 3},
          {QStringLiteral("Gelb"), 5}, {QStringLiteral("Blau"), 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const auto bytes = quorvel::test::corpusSample(c.sample);
        if (!bytes)
            FAIL() << "a Mac metadata sample is missing from tests/data/mac-metadata";
        EXPECT_EQ(TagList::parseUserTags(*bytes), c.expected);
    }
}

TEST(TagList, SplitsNameAndLabel)
{
    // The split is at the last newline, and only if digits or nothing follow it: "a\nb\n3" gives
    // "a\nb" with label 3, while "Two\nparts" stays whole. Digits that are too large still leave
    // the name, but yield no label.
    const struct {
        const char* text;
        Entry expected;
    } cases[] = {
        {"Red\n6", {QStringLiteral("Red"), 6}},
        {"Plain", {QStringLiteral("Plain"), std::nullopt}},
        {"Trailing\n", {QStringLiteral("Trailing"), std::nullopt}},
        {"Two\nparts", {QStringLiteral("Two\nparts"), std::nullopt}},
        {"a\nb\n3", {QStringLiteral("a\nb"), 3}},
        {"Huge\n99999999999", {QStringLiteral("Huge"), std::nullopt}},
        {"Signed\n-1", {QStringLiteral("Signed\n-1"), std::nullopt}},
        {"\n2", {QString(), 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TagList::parseEntry(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(TagList, UserTagsRoundTripAndDropNamelessEntries)
{
    const QList<Entry> entries{{QStringLiteral("Work"), 6}, {QStringLiteral("Projekt Ä"), std::nullopt}};
    const auto bytes = TagList::encodeUserTags(entries);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->startsWith("bplist00"));
    EXPECT_EQ(TagList::parseUserTags(*bytes), entries);

    // parseEntry does return "\n2" as an entry with an empty name and label 2; parseUserTags is
    // where such entries are dropped.
    const auto withNameless = quorvel::PropertyList::encodeBinaryStringArray({"\n2", "", "Kept"});
    EXPECT_EQ(TagList::parseUserTags(*withNameless), (QList<Entry>{{QStringLiteral("Kept"), std::nullopt}}));
    EXPECT_EQ(TagList::parseUserTags("not a plist"), std::nullopt);
    EXPECT_EQ(TagList::parseUserTags(*quorvel::PropertyList::encodeBinaryText("Red\n6")), std::nullopt);
}

TEST(TagList, RefusesEntriesItCannotStore)
{
    EXPECT_EQ(TagList::encodeUserTags({{QString(), 1}}), std::nullopt);
    EXPECT_EQ(TagList::encodeUserTags({{QStringLiteral("a\nb"), std::nullopt}}), std::nullopt);
    // Written as "a\n-3" this would read back as one long name, since a minus sign is not a digit.
    EXPECT_EQ(TagList::encodeUserTags({{QStringLiteral("a"), -3}}), std::nullopt);
    // The comma separates tags in this form, so "a,b" would come back as two.
    EXPECT_EQ(TagList::encodeXdgTags({QStringLiteral("a,b")}), std::nullopt);
}

TEST(TagList, XdgTagsAreTrimmedCommaSeparatedUtf8)
{
    EXPECT_EQ(TagList::parseXdgTags(" Red , ,Grün,,\tWork in progress \n"),
              (QStringList{QStringLiteral("Red"), QStringLiteral("Grün"), QStringLiteral("Work in progress")}));
    EXPECT_EQ(TagList::parseXdgTags(""), QStringList());
    EXPECT_EQ(TagList::parseXdgTags(" , "), QStringList());
    // 0xE9 opens a three-byte UTF-8 sequence that never completes, so it becomes U+FFFD and the
    // rest of the tag is kept.
    EXPECT_EQ(TagList::parseXdgTags("caf\xe9"), QStringList{QStringLiteral("caf\uFFFD")});

    // Encoding trims and drops empty tags just as parsing does, and does not refuse them.
    EXPECT_EQ(TagList::encodeXdgTags({QStringLiteral(" Red "), QString(), QStringLiteral("Grün")}), "Red,Gr\xc3\xbcn");
    EXPECT_EQ(TagList::encodeXdgTags({}), QByteArray());
}
