/*
 * Checks how Finder's tag list is read from a preferences file and what is returned when that file
 * is absent or malformed. Helpers assemble the property list as XML, optionally convert it to
 * binary, and the fixture writes it under a temporary root that stands in for the home folder. The
 * tests then compare tag names, colours and order with the file or with the LabelColors tables,
 * and several also check the log lines. A LogCapture has to exist before the call whose lines it
 * should hold.
 */
#include "utilities/FinderLabels.h"

#include "platform/LabelColors.h"
#include "support/LogCapture.h"
#include "support/TempTree.h"

#include <plist/plist.h>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

const char* const kPrefs = "Library/SyncedPreferences/com.apple.finder.plist";
// The names stand in label number order, from 0 for None to 7 for Orange, as the log prints them.
const std::string kDefaults = "defaults=[None, Gray, Green, Purple, Blue, Yellow, Red, Orange]";

// Wraps finderTags at the key path values, FinderTagDict, value, FinderTags. The fragment is
// inserted as it is, so a test can also put something other than an array there.
QByteArray prefsXml(const QByteArray& finderTags)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>values</key><dict>"
           "<key>FinderTagDict</key><dict><key>value</key><dict><key>FinderTags</key>"
        + finderTags + "</dict></dict></dict></dict></plist>\n";
}

// Gives the same property list in binary form by parsing the XML and writing it out again through
// libplist.
QByteArray toBinary(const QByteArray& xml)
{
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), static_cast<uint32_t>(xml.size()), &root);
    char* raw = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &raw, &length);
    // The bytes are copied here because raw belongs to libplist and is freed on the next line.
    QByteArray bytes(raw, static_cast<qsizetype>(length));
    plist_to_bin_free(raw);
    plist_free(root);
    return bytes;
}

// Builds one tag dictionary with its name under n and, if given, its label under l. The label is
// raw XML rather than a number, so tests can supply a wrong type; without it the l key is left
// out. The name is not escaped.
QByteArray entry(const QByteArray& name, const QByteArray& labelXml = {})
{
    return "<dict><key>n</key><string>" + name + "</string>"
        + (labelXml.isEmpty() ? QByteArray() : "<key>l</key>" + labelXml) + "</dict>";
}

// Takes the hex value from the LabelColors table, so expectations follow the table if its colours
// change.
Color systemColor(int label, const char* name)
{
    return Color{LabelColors::hexString(LabelColors::fileLabelColors().at(label)), QString::fromUtf8(name)};
}

QStringList namesOf(const QList<FinderTag>& tags)
{
    QStringList names;
    for (const auto& tag : tags)
        names << tag.name;
    return names;
}

class FinderLabelsTest : public test::TempTree {
protected:
    void writePrefs(const QByteArray& bytes) { makeFile(kPrefs, bytes); }
    QList<FinderTag> labels(bool customOnly) { return finderLabels(customOnly, root()); }
};

TEST_F(FinderLabelsTest, WithoutPreferencesTheSystemLabelsAreKnown)
{
    test::LogCapture log;
    const QList<FinderTag> tags = labels(false);
    // An ASSERT, because the at() calls below need all eight entries.
    ASSERT_EQ(tags.size(), 8);
    EXPECT_EQ(namesOf(tags), LabelColors::fileLabels());
    // Label 0 has white with an empty colour name, although the tag itself is called None.
    EXPECT_EQ(tags.at(0).color->name, "");
    EXPECT_EQ(tags.at(0).color->hex, "#FFFFFF");
    EXPECT_EQ(tags.at(1).color->name, "Gray");
    EXPECT_EQ(tags.at(6).color, systemColor(6, "Red"));
    EXPECT_EQ(tags.at(6).color->name, "Red");
    EXPECT_EQ(tags.at(7).color->name, "Orange");
    EXPECT_EQ(tags.at(7).color->hex, LabelColors::hexString(LabelColors::fileLabelColors().at(7)));
    EXPECT_TRUE(log.contains("[debug] trying to get labels. custom-only=[false]"));
    EXPECT_TRUE(log.contains("[info] failed to read finder's plist for custom labels. looks like we are stuck "
                             "with defaults. " + kDefaults));
}

TEST_F(FinderLabelsTest, WithoutPreferencesThereAreNoCustomLabels)
{
    test::LogCapture log;
    EXPECT_TRUE(labels(true).isEmpty());
    EXPECT_TRUE(log.contains("[debug] trying to get labels. custom-only=[true]"));
    EXPECT_TRUE(log.contains("looks like we are stuck with defaults. " + kDefaults));
}

TEST_F(FinderLabelsTest, ReadsTheTagListInEitherForm)
{
    // Project has no l key and so no colour at all, while label 6 on Work resolves to Red.
    const QByteArray xml = prefsXml("<array>" + entry("Project") + entry("Work", "<integer>6</integer>") + "</array>");
    // Both passes write to the same path, so the second also shows that the file is read again on
    // each call.
    for (const QByteArray& bytes : {xml, toBinary(xml)}) {
        SCOPED_TRACE(bytes.left(8).constData());
        writePrefs(bytes);
        test::LogCapture log;
        const QList<FinderTag> tags = labels(false);
        ASSERT_EQ(tags.size(), 2);
        EXPECT_EQ(tags.at(0), (FinderTag{"Project", std::nullopt}));
        EXPECT_EQ(tags.at(1).name, "Work");
        ASSERT_TRUE(tags.at(1).color.has_value());
        EXPECT_EQ(tags.at(1).color->name, "Red");
        EXPECT_EQ(tags.at(1).color->hex, LabelColors::hexString(LabelColors::fileLabelColors().at(6)));
        EXPECT_TRUE(log.contains("[debug] extracted data from plist. labels=[{n=Project}, {n=Work, l=6}]"));
        EXPECT_FALSE(log.contains("failed to read"));
    }
}

TEST_F(FinderLabelsTest, CustomOnlyDropsSystemLabelNames)
{
    // System names are dropped by exact, case-sensitive match on the name, whether or not the
    // entry has a label: None goes without one, while lower-case red stays. The remaining tags
    // keep their order in the file.
    writePrefs(prefsXml("<array>" + entry("Red", "<integer>6</integer>") + entry("Project") + entry("None")
                        + entry("Gray", "<integer>1</integer>") + entry("red") + "</array>"));
    test::LogCapture log;
    EXPECT_EQ(namesOf(labels(true)), (QStringList{"Project", "red"}));
    EXPECT_TRUE(log.contains("[debug] removing default labels from results. default-labels=[None, Gray, Green, "
                             "Purple, Blue, Yellow, Red, Orange]"));
    EXPECT_EQ(namesOf(labels(false)), (QStringList{"Red", "Project", "None", "Gray", "red"}));
}

TEST_F(FinderLabelsTest, OddEntriesNeverBreakTheList)
{
    // Valid labels run from 0 to 7, so 8 and -1 lie just outside. 1099511627782 is 2^40 + 6 and
    // would pass for Red if cut to 32 bits. Entries with a usable name but a bad label stay
    // without a colour; the two dictionaries lacking a string under n disappear.
    writePrefs(prefsXml("<array>" + entry("Zero", "<integer>0</integer>") + entry("Eight", "<integer>8</integer>")
                        + entry("Negative", "<integer>-1</integer>") + entry("Huge", "<integer>1099511627782</integer>")
                        + entry("Text label", "<string>6</string>") + "<dict><key>l</key><integer>2</integer></dict>"
                        + "<dict><key>n</key><integer>5</integer></dict>" + entry("Last", "<integer>7</integer>")
                        + "</array>"));
    const QList<FinderTag> tags = labels(false);
    EXPECT_EQ(namesOf(tags), (QStringList{"Zero", "Eight", "Negative", "Huge", "Text label", "Last"}));
    ASSERT_EQ(tags.size(), 6);
    EXPECT_EQ(tags.at(0).color, (Color{"#FFFFFF", ""}));
    EXPECT_EQ(tags.at(0).color->name, "");
    // Indexes 1 to 4 are Eight, Negative, Huge and Text label.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(tags.at(i).color, std::nullopt) << tags.at(i).name.toStdString();
    EXPECT_EQ(tags.at(5).color, systemColor(7, "Orange"));
}

TEST_F(FinderLabelsTest, AnUnexpectedFileFallsBackToTheSystemLabels)
{
    // Damage to the structure discards the whole file: one string among the tags loses the valid
    // Work tag too, unlike a dictionary with a bad name, which drops only itself. Chopping 10
    // bytes cuts into the 32-byte trailer that a binary property list needs to be read.
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"empty file", {}},
        {"not a property list", "values.FinderTagDict.value.FinderTags = Red"},
        {"truncated binary", toBinary(prefsXml("<array>" + entry("Work") + "</array>")).chopped(10)},
        {"tags not a list", prefsXml(entry("Work"))},
        {"a tag not a dictionary", prefsXml("<array>" + entry("Work") + "<string>Home</string></array>")},
        {"wrong key path", "<plist version=\"1.0\"><dict><key>values</key><dict><key>FinderTagDict</key>"
                           "<array/></dict></dict></plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writePrefs(c.bytes);
        test::LogCapture log;
        EXPECT_EQ(namesOf(labels(false)), LabelColors::fileLabels());
        EXPECT_TRUE(labels(true).isEmpty());
        EXPECT_TRUE(log.contains("[info] failed to read finder's plist for custom labels."));
    }
}

TEST_F(FinderLabelsTest, TheShortFormReadsTheUsersHome)
{
    writePrefs(prefsXml("<array>" + entry("Home tag") + "</array>"));
    const QByteArray oldHome = qgetenv("HOME");
    // The overload without a root finds the home folder through HOME, so the variable points at
    // the temporary tree just for this call and is put back before the check.
    qputenv("HOME", root());
    const QList<FinderTag> tags = finderLabels(false);
    qputenv("HOME", oldHome);
    EXPECT_EQ(namesOf(tags), QStringList{"Home tag"});
}

} // namespace
} // namespace quorvel
