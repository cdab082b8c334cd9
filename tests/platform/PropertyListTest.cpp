/*
 * Feeds PropertyList with its own output and with lists built by hand, in XML and in binary. The
 * helpers build on each other: xmlPlist wraps a body, syncedPrefs nests a tag list in it, toBinary
 * converts the result through libplist, and binaryOf writes raw objects, which allows reference
 * graphs such as cycles. The decoders answer nullopt for what they refuse, and the tests keep that
 * apart from an empty text or list. The size limit is checked twice, on bytes in memory and on
 * files in a temporary tree.
 */
#include "platform/PropertyList.h"

#include "support/TempTree.h"

#include <plist/plist.h>

#include <gtest/gtest.h>

#include <cstdint>

#include <unistd.h>

using quorvel::PropertyList;
using quorvel::test::corpusSample;
using SyncedTag = PropertyList::SyncedTag;

namespace {

// The body goes in unescaped, so callers write entities such as &amp; themselves.
QByteArray xmlPlist(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">"
        + body + "</plist>\n";
}

// The same property list in the binary form, as a Mac would store it.
QByteArray toBinary(const QByteArray& xml)
{
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), static_cast<uint32_t>(xml.size()), &root);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_NE(root, nullptr) << xml.constData();
    char* raw = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &raw, &length);
    // The bytes are copied before the free below, as the buffer belongs to libplist.
    QByteArray bytes(raw, static_cast<qsizetype>(length));
    plist_to_bin_free(raw);
    plist_free(root);
    return bytes;
}

// Writes the low `width` bytes of the value, most significant first: 258 at width 4 gives 00 00 01
// 02.
void appendBigEndian(QByteArray& bytes, std::uint64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// A binary list of `count` objects, object i being `objects(i)`; references and offsets take
// four bytes each. The top object is object 0.
template <class MakeObject>
QByteArray binaryOf(int count, MakeObject objects)
{
    // The layout is header, objects, offset table, trailer. With the single object
    // arrayObject({7}) the header takes 8 bytes, the object 5 (marker and one reference), so the
    // table starts at 13, the trailer at 17, and the whole list has 49 bytes.
    QByteArray bytes = "bplist00";
    QList<std::uint64_t> offsets;
    for (int i = 0; i < count; ++i) {
        // Noted before the object is appended, so it is the position of the object's first byte;
        // the first one is 8, just after the header.
        offsets << std::uint64_t(bytes.size());
        bytes += objects(i);
    }
    const std::uint64_t table = bytes.size();
    for (auto offset : offsets)
        appendBigEndian(bytes, offset, 4);
    // The trailer has 32 bytes, and readers find it by counting back from the end: six zero bytes,
    // the widths of an offset and of a reference, then the object count, the index of the top
    // object and the start of the offset table.
    bytes += QByteArray(6, '\0');
    bytes += char(4);
    bytes += char(4);
    appendBigEndian(bytes, count, 8);
    appendBigEndian(bytes, 0, 8);
    appendBigEndian(bytes, table, 8);
    return bytes;
}

// A list of `refs` references (marker 0xA0 + count), each given.
QByteArray arrayObject(const QList<int>& refs)
{
    // The count sits in the low four bits, so at most 14 references fit; 15 there would announce a
    // separate count, which this helper does not write. Three references give the marker 0xA3 and
    // 12 bytes after it.
    QByteArray object(1, char(0xA0 | refs.size()));
    for (int ref : refs)
        appendBigEndian(object, std::uint64_t(ref), 4);
    return object;
}

// Puts the list at the end of the path values, FinderTagDict, value, FinderTags. The argument is a
// complete element of whatever type, so a test can also place a string or a dictionary where the
// array belongs.
QByteArray syncedPrefs(const QByteArray& finderTags)
{
    return xmlPlist("<dict><key>values</key><dict><key>FinderTagDict</key><dict><key>value</key><dict>"
                    "<key>FinderTags</key>"
                    + finderTags + "</dict></dict></dict></dict>");
}

} // namespace

TEST(PropertyList, CommentTextsRoundTripAsBinary)
{
    // The rows cover different ways to store a string: © does not fit the ASCII form, the emoji
    // need surrogate pairs, and a length of 70000 does not fit a 16-bit count.
    const QString texts[] = {
        QString(), QStringLiteral("plain"), QStringLiteral("Grün © – two\nlines"),
        QString::fromUtf8("\xF0\x9F\x93\x81 folder \xF0\x9F\x98\x80"), QString(70000, u'x'),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        const auto bytes = PropertyList::encodeBinaryText(text);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_TRUE(bytes->startsWith("bplist00"));
        EXPECT_EQ(PropertyList::decodeText(*bytes), text);
    }
}

TEST(PropertyList, TextsThatCannotBeStoredAreRefused)
{
    // Handed on as a C string, this text would end at the NUL and shrink to "a", so it is refused
    // rather than cut.
    EXPECT_EQ(PropertyList::encodeBinaryText(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), std::nullopt);
    EXPECT_EQ(PropertyList::encodeBinaryText(QString(QChar(0xD800))), std::nullopt);
    // One element that cannot be stored refuses the whole array, so the caller never gets a list
    // with a tag missing.
    EXPECT_EQ(PropertyList::encodeBinaryStringArray({QStringLiteral("ok"), QString(QChar(0xDC00))}), std::nullopt);
}

TEST(PropertyList, DecodesTextFromEitherForm)
{
    EXPECT_EQ(PropertyList::decodeText(xmlPlist("<string>from XML &amp; more</string>")), "from XML & more");
    EXPECT_EQ(PropertyList::decodeText(toBinary(xmlPlist("<string>Grün</string>"))), QStringLiteral("Grün"));
    const auto sample = corpusSample("comment_utf16_copyright.FinderComment.plist");
    // A missing sample fails the test and does not skip it, so the coverage cannot drop out
    // unnoticed.
    if (!sample)
        FAIL() << "a Mac metadata sample is missing from tests/data/mac-metadata";
    EXPECT_EQ(PropertyList::decodeText(*sample), QStringLiteral("10-2: © delpieroo/Depositphotos"));
}

TEST(PropertyList, AnythingButATopLevelStringIsNoText)
{
    // The truncated row loses its last five bytes, which breaks the trailer. Without the sample
    // the fallback is cut to "bpl", which is no list either.
    const auto sample = corpusSample("comment_utf16_copyright.FinderComment.plist").value_or("bplist00");
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"plain text", "just a comment"},
        {"signature only", "bplist00"},
        {"truncated binary", sample.left(sample.size() - 5)},
        {"number", xmlPlist("<integer>42</integer>")},
        {"array of strings", xmlPlist("<array><string>a</string></array>")},
        {"dictionary", xmlPlist("<dict><key>a</key><string>b</string></dict>")},
        {"unterminated XML", xmlPlist("<string>open").left(120)},
        {"binary data", xmlPlist("<data>AAEC</data>")},
        {"bytes 0xFF", QByteArray(64, char(0xFF))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PropertyList::decodeText(c.bytes), std::nullopt);
    }
}

TEST(PropertyList, InputOverTheSizeLimitIsRefusedUnread)
{
    const QByteArray valid = xmlPlist("<string>a</string>");
    // Blanks after the closing tag keep the XML valid, so the length alone decides: the first text
    // has exactly maxInputSize bytes and is read, the second has one more and is not.
    const QByteArray padding(PropertyList::maxInputSize - valid.size(), ' ');
    EXPECT_EQ(PropertyList::decodeText(valid + padding), "a");
    EXPECT_EQ(PropertyList::decodeText(valid + padding + ' '), std::nullopt);
}

// Shapes that make libplist 2.2 overflow its stack or expand without bound must be refused
// before it sees them, and quickly.
TEST(PropertyList, HostileShapesAreRefusedUnparsed)
{
    const int deep = 100000;
    // A chain in which array i holds only array i + 1, and array 100000 is empty; a recursive
    // reader would go 100001 calls deep.
    const QByteArray nested = binaryOf(deep + 1, [&](int i) { return i < deep ? arrayObject({i + 1}) : arrayObject({}); });
    // Each level refers twice to the next: 2^40 nodes once expanded, from a few hundred bytes.
    const QByteArray shared = binaryOf(41, [](int i) { return i < 40 ? arrayObject({i + 1, i + 1}) : QByteArray("\x51x", 2); });
    // Two arrays that hold each other: following the references comes to no end unless depth or
    // visited objects are tracked.
    const QByteArray cycle = binaryOf(2, [](int i) { return i == 0 ? arrayObject({1}) : arrayObject({0}); });
    const QByteArray xmlDeep = xmlPlist(QByteArray("<array>").repeated(1000000) + QByteArray("</array>").repeated(1000000));
    // The list has one object, so reference 7 points past the only entry of the offset table.
    const QByteArray outOfRange = binaryOf(1, [](int) { return arrayObject({7}); });
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {{"deep binary", nested}, {"shared references", shared}, {"cycle", cycle},
                 {"deep XML", xmlDeep}, {"reference out of range", outOfRange}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PropertyList::decodeStringArray(c.bytes), std::nullopt);
        EXPECT_EQ(PropertyList::decodeSyncedFinderTags(c.bytes), std::nullopt);
    }
}

TEST(PropertyList, SharedObjectsAndModestNestingStillRead)
{
    // One string object referred to three times, as Apple's writer shares equal values.
    const QByteArray shared = binaryOf(2, [](int i) { return i == 0 ? arrayObject({1, 1, 1}) : QByteArray("\x53Tag", 4); });
    // The marker 0x53 is an ASCII string of three characters. Sharing alone is no reason to
    // refuse: three references expand to three elements, while the doubling chain above grows with
    // each level.
    EXPECT_EQ(PropertyList::decodeStringArray(shared), (QStringList{"Tag", "Tag", "Tag"}));

    // The nested arrays sit under a key beside "values", off the path that leads to the tags.
    // Their depth counts all the same: with 100 levels the tag is read, with 200 the whole list is
    // refused, so the limit lies in between and holds for both forms.
    const auto withNesting = [](int levels) {
        return xmlPlist("<dict><key>deep</key>" + QByteArray("<array>").repeated(levels) + QByteArray("</array>").repeated(levels)
                        + "<key>values</key><dict><key>FinderTagDict</key><dict><key>value</key><dict><key>FinderTags</key>"
                          "<array><dict><key>n</key><string>Kept</string></dict></array></dict></dict></dict></dict>");
    };
    const QList<SyncedTag> kept{{QStringLiteral("Kept"), std::nullopt}};
    EXPECT_EQ(PropertyList::decodeSyncedFinderTags(withNesting(100)), kept);
    EXPECT_EQ(PropertyList::decodeSyncedFinderTags(toBinary(withNesting(100))), kept);
    EXPECT_EQ(PropertyList::decodeSyncedFinderTags(withNesting(200)), std::nullopt); // deeper than any real list
    EXPECT_EQ(PropertyList::decodeSyncedFinderTags(toBinary(withNesting(200))), std::nullopt);
}

TEST(PropertyList, StringArraysRoundTripAndRejectOtherShapes)
{
    // At this level the strings are plain text: the newline with its number and the empty string
    // must come back untouched, and it is TagList that gives them a meaning.
    const QStringList texts{QStringLiteral("Red\n6"), QStringLiteral("•Todo"), QString()};
    const auto bytes = PropertyList::encodeBinaryStringArray(texts);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->startsWith("bplist00"));
    EXPECT_EQ(PropertyList::decodeStringArray(*bytes), texts);
    EXPECT_EQ(PropertyList::decodeStringArray(*PropertyList::encodeBinaryStringArray({})), QStringList());

    // A single element that is not a string refuses the array; it is not left out.
    EXPECT_EQ(PropertyList::decodeStringArray(xmlPlist("<array><string>a</string><integer>1</integer></array>")),
              std::nullopt);
    EXPECT_EQ(PropertyList::decodeStringArray(xmlPlist("<string>a</string>")), std::nullopt);
    EXPECT_EQ(PropertyList::decodeStringArray("garbage"), std::nullopt);
}

TEST(PropertyList, ToleratesTheNulByteSambaStreamsAppend)
{
    const auto sample = corpusSample("tags_blue_foo_samba_streams_nul.UserTags.plist");
    if (!sample)
        FAIL() << "a Mac metadata sample is missing from tests/data/mac-metadata";
    // Keeps the test honest: if the sample lost its final NUL, the check below would pass without
    // covering it. The byte matters because it shifts the trailer away from the end of the data.
    ASSERT_TRUE(sample->endsWith('\0'));
    EXPECT_EQ(PropertyList::decodeStringArray(*sample), (QStringList{QStringLiteral("Blue\n4"), QStringLiteral("foo")}));
}

TEST(PropertyList, ReadsTheSyncedTagListInBothForms)
{
    // A name must be a string and a label an integer; a value of another type counts as absent,
    // but its entry stays. The third entry has the types swapped and ends up with neither, and the
    // fifth loses only its label 2.5. The unknown key v is passed over, and -1 is handed on
    // without a range check.
    const QByteArray xml = syncedPrefs("<array>"
                                       "<dict><key>n</key><string>Project</string></dict>"
                                       "<dict><key>n</key><string>Work</string><key>l</key><integer>6</integer></dict>"
                                       "<dict><key>n</key><integer>3</integer><key>l</key><string>2</string></dict>"
                                       "<dict><key>l</key><integer>-1</integer><key>v</key><true/></dict>"
                                       "<dict><key>n</key><string>Half</string><key>l</key><real>2.5</real></dict>"
                                       "</array>");
    const QList<SyncedTag> expected{
        {QStringLiteral("Project"), std::nullopt}, {QStringLiteral("Work"), 6}, {std::nullopt, std::nullopt},
        {std::nullopt, -1}, {QStringLiteral("Half"), std::nullopt},
    };
    EXPECT_EQ(PropertyList::decodeSyncedFinderTags(xml), expected);
    EXPECT_EQ(PropertyList::decodeSyncedFinderTags(toBinary(xml)), expected);
    // An empty array is a valid list with no tags, unlike the nullopt that a wrong shape gives.
    EXPECT_EQ(PropertyList::decodeSyncedFinderTags(syncedPrefs("<array/>")), QList<SyncedTag>());
}

TEST(PropertyList, SyncedTagListOfTheWrongShapeIsNone)
{
    // The rows break the path at different steps. An element that is not a dictionary refuses the
    // whole list, whereas a wrong type inside an element costs just that field.
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"not a plist", "{ values = 1; }"},
        {"top-level array", xmlPlist("<array><dict/></array>")},
        {"no values", xmlPlist("<dict><key>other</key><dict/></dict>")},
        {"values not a dictionary", xmlPlist("<dict><key>values</key><string>x</string></dict>")},
        {"no FinderTags", xmlPlist("<dict><key>values</key><dict><key>FinderTagDict</key><dict><key>value</key>"
                                   "<dict/></dict></dict></dict>")},
        {"FinderTags a dictionary", syncedPrefs("<dict><key>n</key><string>a</string></dict>")},
        {"FinderTags a string", syncedPrefs("<string>a</string>")},
        {"an element not a dictionary", syncedPrefs("<array><dict><key>n</key><string>a</string></dict>"
                                                    "<string>b</string></array>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PropertyList::decodeSyncedFinderTags(c.bytes), std::nullopt);
    }
}

// A suite name of its own is needed, since googletest does not let TEST and TEST_F share one
// suite.
class PropertyListFile : public quorvel::test::TempTree {};

TEST_F(PropertyListFile, ReadsRegularFilesWholeAndNothingElse)
{
    const QByteArray contents = syncedPrefs("<array/>");
    // prefs.plist has to exist before the last check, which reads it through a link. An empty file
    // counts as read and gives an empty array, as the bytes are not parsed here.
    EXPECT_EQ(PropertyList::readFile(makeFile("prefs.plist", contents)), contents);
    EXPECT_EQ(PropertyList::readFile(makeFile("empty.plist")), QByteArray());
    EXPECT_EQ(PropertyList::readFile(at("missing.plist")), std::nullopt);
    EXPECT_EQ(PropertyList::readFile(makeFolder("folder.plist")), std::nullopt);
    EXPECT_EQ(PropertyList::readFile(makeLink("link.plist", "prefs.plist")), contents);
}

TEST_F(PropertyListFile, AFileOverTheSizeLimitIsUnreadable)
{
    const QByteArray big = makeFile("big.plist");
    // truncate extends the empty file to one byte over the limit without writing any data.
    ASSERT_EQ(::truncate(big.constData(), PropertyList::maxInputSize + 1), 0);
    EXPECT_EQ(PropertyList::readFile(big), std::nullopt);
    ASSERT_EQ(::truncate(big.constData(), PropertyList::maxInputSize), 0);
    // If the read fails, value_or turns it into size 0, so the check reports a mismatch and no
    // empty optional is dereferenced.
    EXPECT_EQ(PropertyList::readFile(big).value_or(QByteArray()).size(), PropertyList::maxInputSize);
}
