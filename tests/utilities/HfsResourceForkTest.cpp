// HfsResourceFork: lookups by type and name and the version text on built and real forks; when the
// loader runs and the map is built; every broken layout gives nothing and one warning line; the
// reader of an item's attribute.
#include "utilities/HfsResourceFork.h"

#include "support/LogCapture.h"
#include "support/ResourceForkBuilder.h"
#include "support/TempTree.h"
#include "utilities/UrlExtendedAttributes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace quorvel {
namespace {

using test::BuiltFork;
using test::LogCapture;
using test::ResourceForkBuilder;
using test::versResource;

constexpr const char* kWarning = "[warning] Malformed resource fork of unnamed fork: ";

// The lambda holds its own copy of the bytes, so the reader gets the same fork at creation and at
// every lookup. Tests whose fork changes between lookups use CountingLoader instead.
std::shared_ptr<HfsResourceFork> readerOver(const QByteArray& bytes)
{
    return std::make_shared<HfsResourceFork>([bytes] { return std::optional<QByteArray>(bytes); });
}

std::vector<QByteArray> list(std::initializer_list<const char*> items)
{
    std::vector<QByteArray> out;
    for (const char* item : items)
        out.emplace_back(item);
    return out;
}

// Counts warning lines only, so other log output does not upset tests that expect none or exactly
// one. A test that wants to see warnings from the creation of a reader has to make its LogCapture
// before the reader.
std::size_t warningCount(const LogCapture& log)
{
    std::size_t n = 0;
    for (const auto& line : log.lines())
        n += line.rfind("[warning]", 0) == 0;
    return n;
}

// "vers" (one resource, "1.0") and "CEKI" (an unnamed comment, then two named ones, the first of
// them 200 bytes long so that the name after it is only found if it is read whole).
BuiltFork sampleFork()
{
    // A name takes one length byte plus its text, so the 200-byte name starts at offset 0 of the
    // name list and "Note …" at 201, its text at 202. Its length byte is above 127, so a signed
    // reading would turn it negative. Later tests count on the order of adding: index 0 is "vers"
    // and its one resource, type index 1 is "CEKI".
    return ResourceForkBuilder()
        .add("vers", 1, versResource("1.0", "1.0, a test"))
        .add("CEKI", 128, "unnamed")
        .add("CEKI", 129, "long-named", QByteArray(200, 'n'))
        .add("CEKI", 130, "noted", QByteArray("Note \xC9", 6))
        .build();
}

// The absent types probe for loose matching: a reader that cut "vers " to four characters,
// accepted a prefix such as "ver" or ignored case would return resources here. An absent type is
// an ordinary answer, so it gives an empty list and no warning.
TEST(HfsResourceForkTest, FindsEachTypeOfTheTypeListAndNothingElse)
{
    const auto reader = readerOver(sampleFork().bytes);
    const LogCapture log;
    EXPECT_EQ(reader->resources("vers"), std::vector<QByteArray> { versResource("1.0", "1.0, a test") });
    EXPECT_EQ(reader->resources("CEKI"), list({ "unnamed", "long-named", "noted" }));
    for (const char* absent : { "STR ", "vers ", "ver", "VERS", "CEK", "" }) {
        SCOPED_TRACE(absent);
        EXPECT_TRUE(reader->resources(absent).empty());
    }
    EXPECT_EQ(warningCount(log), 0u);
}

// A reference entry keeps the attributes byte and the 24-bit data offset in one 4-byte word, so
// the byte has to be masked off: with 0x20 in front, an offset of 26 would read as 0x2000001A. The
// "STR " resource added in between shows that entries are taken by type, not in the order of the
// data.
TEST(HfsResourceForkTest, ReturnsEachResourceFromItsOwnEntryInReferenceListOrder)
{
    // IDs out of order and a non-zero attributes byte (0x20, purgeable) before a data offset.
    const auto fork = ResourceForkBuilder()
                          .add("snd ", 300, "third-id")
                          .add("STR ", 1, "other type")
                          .add("snd ", 100, "first-id", std::nullopt, 0x20)
                          .add("snd ", 200, "second-id", std::nullopt, 0xFF)
                          .build();
    EXPECT_EQ(readerOver(fork.bytes)->resources("snd "), list({ "third-id", "first-id", "second-id" }));
}

TEST(HfsResourceForkTest, TypeCodesAreMacOsRomanText)
{
    // The literals are split because A, B and C are hex digits and would be drawn into the escape.
    // In Mac OS Roman 0xA9 is © and 0xC3 is √, so the UTF-8 bytes of é spell "√©", and asking for
    // "éAB" finds nothing.
    const auto fork = ResourceForkBuilder().add("\xA9" "ABC", 1, "roman").add("\xC3\xA9" "AB", 1, "utf8").build();
    const auto reader = readerOver(fork.bytes);
    EXPECT_EQ(reader->resources(QString::fromUtf8("©ABC")), list({ "roman" }));
    EXPECT_EQ(reader->resources(QString::fromUtf8("√©AB")), list({ "utf8" }));
    EXPECT_TRUE(reader->resources(QString::fromUtf8("éAB")).empty());
}

struct NameCase {
    const char* label;
    const char* type;
    QString name;
    std::vector<QByteArray> expected;
};

// Names are compared as decoded text: the stored byte 0xC9 is … in Mac OS Roman but É in Latin-1,
// so only the first reading finds "noted". An empty name is still a name to look for; it must not
// fall back to all resources of the type.
TEST(HfsResourceForkTest, NameLookupKeepsOnlyResourcesWithExactlyThatName)
{
    const auto reader = readerOver(sampleFork().bytes);
    const NameCase cases[] = {
        { "Mac OS Roman name", "CEKI", QString::fromUtf8("Note …"), list({ "noted" }) },
        { "200-byte name read whole", "CEKI", QString(200, 'n'), list({ "long-named" }) },
        { "prefix of a name", "CEKI", QStringLiteral("Note"), {} },
        { "its bytes read as Latin-1 are another name", "CEKI", QString::fromLatin1("Note \xC9"), {} },
        { "empty name matches no unnamed resource", "CEKI", QString(), {} },
        { "name of another type", "vers", QString::fromUtf8("Note …"), {} },
        { "absent type", "TEXT", QString::fromUtf8("Note …"), {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(reader->resources(c.type, c.name), c.expected);
    }
}

TEST(HfsResourceForkTest, NameOffsetThatIsNotTheStartOfANameMatchesNothing)
{
    auto fork = sampleFork();
    // The entry pointed to 201. At 202 stands the letter N, 0x4E, which taken as a length would
    // claim 78 bytes where 5 are left. An offset that is not the start of a name counts as no
    // match, not as damage, so no warning follows.
    fork.put16(fork.nameOffsetField(1, 2), 202); // the text of "Note …", past its length byte
    const LogCapture log;
    EXPECT_TRUE(readerOver(fork.bytes)->resources("CEKI", QString::fromUtf8("Note …")).empty());
    EXPECT_EQ(readerOver(fork.bytes)->resources("CEKI").size(), 3u);
    EXPECT_EQ(warningCount(log), 0u);
}

// One set of resources and what version() makes of it. An expected empty string differs from none:
// the first is a version resource whose short string has length 0, the second no version at all.
// The flag warns separates a damaged resource from a missing one.
struct VersionCase {
    const char* label;
    std::vector<test::ForkResource> resources;
    std::optional<QString> expected;
    bool warns;
};

test::ForkResource res(
    const char* type, std::int16_t id, const QByteArray& data, std::optional<QByteArray> name = std::nullopt)
{
    return test::ForkResource { type, id, data, std::move(name), 0 };
}

// Six bytes come before the short string's length byte, so its text starts at byte 7. In the
// ten-byte example the length is 3 and 7 + 3 = 10 just fits; with length 4 the text would end at
// 11, which gives no version and one warning. Seven bytes are the least that can be read, since
// six leave no length byte. With several resources the order of the reference list decides, so ID
// 2 listed before ID 1 wins.
TEST(HfsResourceForkTest, VersionIsTheShortVersionStringOfTheFirstVersResource)
{
    // Literals with zero bytes carry their length, because a plain const char* would end at the
    // first zero. The splits before "1992" and "1.0" keep those digits out of the hex escape in
    // front of them.
    const VersionCase cases[] = {
        { "ten bytes of the format's example",
            { res("vers", 1, QByteArray("\x01\x00\x80\x00\x00\x00\x03\x31\x2E\x30", 10)) }, QStringLiteral("1.0"),
            false },
        { "first character kept", { res("vers", 1, versResource("2.5b3", "2.5b3, long")) }, QStringLiteral("2.5b3"),
            false },
        { "Mac OS Roman text",
            { res("vers", 1,
                versResource("\xA9"
                             "1992 \xC9")) },
            QString::fromUtf8("©1992 …"), false },
        { "255 characters", { res("vers", 1, versResource(QByteArray(255, 'x'))) }, QString(255, 'x'), false },
        { "eight bytes, empty short string", { res("vers", 1, QByteArray("\x01\x00\x80\x00\x00\x00\x00\x00", 8)) },
            QString(), false },
        { "seven bytes, empty short string", { res("vers", 1, QByteArray("\x01\x00\x80\x00\x00\x00\x00", 7)) },
            QString(), false },
        { "first in the reference list, not the lowest ID",
            { res("vers", 2, versResource("package 2")), res("vers", 1, versResource("file 1")) },
            QStringLiteral("package 2"), false },
        { "no vers resource", { res("STR ", 1, "1.0") }, std::nullopt, false },
        { "a TMPL named vers is no version", { res("TMPL", 50, versResource("1.0"), QByteArray("vers")) }, std::nullopt,
            false },
        { "six bytes", { res("vers", 1, QByteArray("\x01\x00\x80\x00\x00\x00", 6)) }, std::nullopt, true },
        { "short string runs past the resource",
            { res("vers", 1,
                QByteArray("\x01\x00\x80\x00\x00\x00\x04"
                           "1.0",
                    10)) },
            std::nullopt, true },
        { "empty resource", { res("vers", 1, QByteArray()) }, std::nullopt, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ResourceForkBuilder builder;
        for (const auto& r : c.resources)
            builder.add(r);
        const auto reader = readerOver(builder.build().bytes);
        const LogCapture log;
        EXPECT_EQ(reader->version(), c.expected);
        EXPECT_EQ(log.contains(std::string(kWarning) + "version resource too short for its version text"), c.warns);
        EXPECT_EQ(warningCount(log), c.warns ? 1u : 0u);
    }
}

// A loader that counts its calls and hands out whatever bytes the test puts in it.
struct CountingLoader {
    // The fields are shared pointers because the reader keeps its own copy of the loader: when the
    // test changes *bytes later, that copy sees the change. bytes starts as none, which stands for
    // no fork, not for an empty one.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::optional<QByteArray>> bytes = std::make_shared<std::optional<QByteArray>>();

    HfsResourceFork::Loader loader() const
    {
        // Copies the two pointers instead of capturing this, so the loader does not depend on the
        // CountingLoader staying alive.
        return [calls = calls, bytes = bytes] {
            ++*calls;
            return *bytes;
        };
    }
};

// Creation loads once, the two resource lookups bring the count to 3, and version() adds a single
// load although it has both to find the resource and to decode it.
TEST(HfsResourceForkTest, LoaderRunsOnceAtCreationAndOncePerLookup)
{
    CountingLoader source;
    *source.bytes = sampleFork().bytes;
    const HfsResourceFork reader(source.loader());
    EXPECT_EQ(*source.calls, 1);
    reader.resources("CEKI");
    reader.resources("CEKI", QStringLiteral("x"));
    EXPECT_EQ(*source.calls, 3);
    EXPECT_EQ(reader.version(), QStringLiteral("1.0"));
    EXPECT_EQ(*source.calls, 4);
}

// After the first lookup the types and offsets come from the kept map, while the resource data
// comes from freshly loaded bytes. The new type name is thus not noticed: "vers" is still found
// and "VERS" is not.
TEST(HfsResourceForkTest, MapIsKeptFromTheFirstLookupWhileDataIsReadAnew)
{
    CountingLoader source;
    auto first = sampleFork();
    *source.bytes = first.bytes;
    const HfsResourceFork reader(source.loader());
    ASSERT_EQ(reader.version(), QStringLiteral("1.0"));

    // The same layout with the type renamed in the map and new data of the same size.
    auto second = first;
    second.bytes.replace(qsizetype(second.typeEntries[0]), 4, "VERS");
    // dataLengths[0] is the position of the 4-byte length before the first resource. Adding 4
    // reaches the data, and 7 more skip the six version bytes and the string's length byte, so
    // "1.0" becomes "2.0".
    second.put8(second.dataLengths[0] + 4 + 7, '2');
    *source.bytes = second.bytes;
    EXPECT_EQ(reader.version(), QStringLiteral("2.0"));
    EXPECT_TRUE(reader.resources("VERS").empty());
}

// Only a map that could be built is kept. If the failure were remembered too, a fork repaired
// during the life of its reader would go on showing no version.
TEST(HfsResourceForkTest, FailedMapBuildIsTriedAgainAtTheNextLookup)
{
    CountingLoader source;
    const auto good = sampleFork();
    auto broken = good;
    broken.put16(broken.typeListOffsetField(), -2);
    *source.bytes = broken.bytes; // the header is the same in both
    const HfsResourceFork reader(source.loader());
    {
        const LogCapture log;
        EXPECT_FALSE(reader.version());
        EXPECT_TRUE(log.contains(std::string(kWarning) + "type list or name list outside the map"));
    }
    *source.bytes = good.bytes;
    EXPECT_EQ(reader.version(), QStringLiteral("1.0"));
}

struct LaterForkCase {
    const char* label;
    std::function<void(std::optional<QByteArray>&, const BuiltFork&)> change;
    const char* warning; // empty for none
};

// With a map kept the header is not checked again, so even an empty fork is reported by its
// reference list and not as shorter than the header. The kept offsets belong to the old layout and
// have to be checked against the size of the new bytes. A reference entry takes 12 bytes, so the
// cut 6 bytes into the first leaves half of it. A fork that is gone is no damage and logs nothing.
TEST(HfsResourceForkTest, ForkThatChangesUnderAKeptMapIsReadWithinItsBounds)
{
    const LaterForkCase cases[] = {
        { "gone", [](auto& bytes, const auto&) { bytes.reset(); }, "" },
        { "now empty", [](auto& bytes, const auto&) { bytes = QByteArray(); },
            "reference list past the end of the fork" },
        { "cut inside the reference list",
            [](auto& bytes, const auto& f) { bytes->truncate(qsizetype(f.references[0][0] + 6)); },
            "reference list past the end of the fork" },
        { "replaced by a smaller fork",
            [](auto& bytes, const auto&) { bytes = ResourceForkBuilder().add("STR ", 1, "x").build().bytes; },
            "reference list past the end of the fork" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CountingLoader source;
        const auto fork = sampleFork();
        *source.bytes = fork.bytes;
        const HfsResourceFork reader(source.loader());
        ASSERT_EQ(reader.resources("CEKI").size(), 3u); // builds and keeps the map
        c.change(*source.bytes, fork);
        const LogCapture log;
        EXPECT_TRUE(reader.resources("vers").empty());
        if (*c.warning) {
            EXPECT_TRUE(log.contains(std::string(kWarning) + c.warning));
        }
        EXPECT_LE(warningCount(log), 1u);
    }
}

TEST(HfsResourceForkTest, LookupsFromSeveralThreadsAtOnceAgree)
{
    const auto reader = readerOver(sampleFork().bytes); // no lookup yet: the threads race to build the map
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The lambda refers to locals of the test, which holds only because the threads are joined
        // before the function ends. Wrong answers are counted, out of 800 comparisons, and judged
        // after the joins.
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                wrong += reader->version() != QStringLiteral("1.0");
                wrong += reader->resources("CEKI", QString::fromUtf8("Note …")) != list({ "noted" });
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

struct BrokenCase {
    const char* label;
    std::function<void(BuiltFork&)> breakIt;
    const char* warning;
};

// Offsets are tried at the edge where they stop being valid. The header has 16 bytes, so a fork of
// 15 is too short and a map at 8 overlaps it; the two list offsets end at byte 28 of the map, so a
// size of 27 fails. An offset and a size of 0x7FFFFFF0 add up to 0xFFFFFFE0, which is -32 in
// signed 32 bits and would pass as small, so they must not be added in that width.
TEST(HfsResourceForkTest, ForkThatBreaksTheLayoutGivesNothingAndOneWarning)
{
    using F = BuiltFork;
    // Counts are stored one less than they are: -1 means none, -2 is the first invalid value and
    // 32767 stands for 32768. A stored 2 claims a third type, whose 8-byte entry would cover the
    // start of the reference lists. A list starting 11 bytes before the name list ends one byte
    // inside it, as an entry takes 12. The last name has 6 bytes, so a length of 7 passes the
    // map's end; its final byte 0xC9, read as a length, asks for 201 bytes.
    const BrokenCase cases[] = {
        { "empty fork", [](F& f) { f.truncate(0); }, "shorter than the fork header" },
        { "shorter than the header", [](F& f) { f.truncate(15); }, "shorter than the fork header" },
        { "negative data offset", [](F& f) { f.put32(F::dataOffsetField, -1); },
            "negative offset or length in the fork header" },
        { "negative map offset", [](F& f) { f.put32(F::mapOffsetField, -16); },
            "negative offset or length in the fork header" },
        { "negative data size", [](F& f) { f.put32(F::dataSizeField, -1); },
            "negative offset or length in the fork header" },
        { "negative map size", [](F& f) { f.put32(F::mapSizeField, -1); },
            "negative offset or length in the fork header" },
        { "map overlaps the header", [](F& f) { f.put32(F::mapOffsetField, 8); },
            "data area or map overlaps the fork header" },
        { "data area overlaps the header", [](F& f) { f.put32(F::dataOffsetField, 0); },
            "data area or map overlaps the fork header" },
        { "map too short for its offsets", [](F& f) { f.put32(F::mapSizeField, 27); },
            "map too short to hold its list offsets" },
        { "map offset past the end", [](F& f) { f.put32(F::mapOffsetField, f.size() + 1); },
            "data area or map past the end of the fork" },
        { "map one byte past the end", [](F& f) { f.put32(F::mapSizeField, f.mapSize + 1); },
            "data area or map past the end of the fork" },
        { "huge map size", [](F& f) { f.put32(F::mapSizeField, 0x7FFFFFFF); },
            "data area or map past the end of the fork" },
        { "map offset plus size overflows 32 bits",
            [](F& f) { f.put32(F::mapOffsetField, 0x7FFFFFF0).put32(F::mapSizeField, 0x7FFFFFF0); },
            "data area or map past the end of the fork" },
        { "data area past the end", [](F& f) { f.put32(F::dataOffsetField, f.size() + 1); },
            "data area or map past the end of the fork" },
        { "fork cut short of its map", [](F& f) { f.truncate(f.size() - 1); },
            "data area or map past the end of the fork" },
        { "negative type list offset", [](F& f) { f.put16(f.typeListOffsetField(), -2); },
            "type list or name list outside the map" },
        { "name list offset past the map", [](F& f) { f.put16(f.nameListOffsetField(), f.mapSize + 1); },
            "type list or name list outside the map" },
        { "negative name list offset", [](F& f) { f.put16(f.nameListOffsetField(), -1); },
            "type list or name list outside the map" },
        { "type list offset beyond the name list offset",
            [](F& f) { f.put16(f.typeListOffsetField(), f.nameListFromMap() + 2); },
            "type list or name list outside the map" },
        { "negative number of types", [](F& f) { f.put16(f.typeList, -2); }, "negative number of types" },
        { "number of types 32767 + 1", [](F& f) { f.put16(f.typeList, 32767); }, "type list runs into the name list" },
        { "one type more than the list holds", [](F& f) { f.put16(f.typeList, 2); },
            "reference list outside the type list" },
        { "negative resource count", [](F& f) { f.put16(f.resourceCountField(0), -2); }, "negative resource count" },
        { "resource count 32767 + 1", [](F& f) { f.put16(f.resourceCountField(0), 32767); },
            "reference list outside the type list" },
        { "reference list over the type entries", [](F& f) { f.put16(f.referenceListOffsetField(0), 2); },
            "reference list outside the type list" },
        { "negative reference list offset", [](F& f) { f.put16(f.referenceListOffsetField(0), -100); },
            "reference list outside the type list" },
        { "reference list into the name list",
            [](F& f) { f.put16(f.referenceListOffsetField(0), f.nameList - f.typeList - 11); },
            "reference list outside the type list" },
        { "name runs past the map", [](F& f) { f.put8(f.nameLengths.back(), 7); },
            "name runs past the end of the map" },
        { "name list offset leaves a byte that reads as a long name",
            [](F& f) { f.put16(f.nameListOffsetField(), f.mapSize - 1); }, "name runs past the end of the map" },
        { "resource data offset past the end", [](F& f) { f.put24(f.dataOffsetFieldOf(0, 0), 0xFFFFFF); },
            "resource data past the end of the fork" },
        { "resource length field cut by the end",
            [](F& f) { f.put24(f.dataOffsetFieldOf(0, 0), f.size() - f.dataOffset - 2); },
            "resource data past the end of the fork" },
        { "negative resource length", [](F& f) { f.put32(f.dataLengths[0], -1); }, "negative resource length" },
        { "huge resource length", [](F& f) { f.put32(f.dataLengths[0], 0x7FFFFFFF); },
            "resource data runs past the end of the fork" },
        { "resource one byte past the end",
            [](F& f) { f.put32(f.dataLengths[0], f.size() - f.dataLengths[0] - 4 + 1); },
            "resource data runs past the end of the fork" },
    };
    {
        // The untouched fork has to read without a warning first, so that a failure below comes
        // from the case's own change.
        const LogCapture log;
        const auto intact = readerOver(sampleFork().bytes);
        ASSERT_EQ(intact->version(), QStringLiteral("1.0"));
        ASSERT_EQ(warningCount(log), 0u);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto fork = sampleFork();
        c.breakIt(fork);
        // Made before the reader, because creation already loads the fork and damage to the header
        // may be logged then, ahead of the first lookup.
        const LogCapture log;
        const auto reader = readerOver(fork.bytes);
        EXPECT_TRUE(reader->resources("vers").empty());
        EXPECT_TRUE(log.contains(std::string(kWarning) + c.warning)) << (log.lines().empty() ? "" : log.lines().back());
        EXPECT_FALSE(reader->version());
    }
}

// A resource's length matters only to a lookup that returns this resource, so -1 in the "vers"
// data leaves "CEKI" readable. Damage to the map reaches further: in the cases above, an overlong
// name of a "CEKI" resource makes even the "vers" lookup fail.
TEST(HfsResourceForkTest, BrokenResourceSpoilsOnlyTheLookupsThatReachIt)
{
    auto fork = sampleFork();
    fork.put32(fork.dataLengths[0], -1); // the "vers" resource
    const auto reader = readerOver(fork.bytes);
    const LogCapture log;
    EXPECT_FALSE(reader->version());
    EXPECT_EQ(reader->resources("CEKI").size(), 3u);
    EXPECT_EQ(warningCount(log), 1u);
}

// None and an empty QByteArray are different answers from a loader: none is an item without a fork
// and stays silent, also at creation, while empty bytes are a fork too short for its header and
// warn.
TEST(HfsResourceForkTest, MissingForkGivesNothingWithoutAWarning)
{
    CountingLoader source; // the loader answers none: no fork at all
    const LogCapture log;
    const HfsResourceFork reader(source.loader());
    EXPECT_TRUE(reader.resources("vers").empty());
    EXPECT_FALSE(reader.version());
    EXPECT_EQ(warningCount(log), 0u);
}

// version is none both for a sound fork without a version resource and for a malformed one;
// malformed tells the two apart by the log.
struct SampleCase {
    const char* sample;
    std::optional<QString> version;
    bool malformed;
};

// The short version strings as read from the samples' bytes (length byte at offset 6).
TEST(HfsResourceForkTest, RealForksLoadAndShowTheVersionAMacShows)
{
    const SampleCase cases[] = {
        { "ara_AppleModem2400.rsrc", QStringLiteral("1.0"), false },
        { "ara_Desktop.rsrc", std::nullopt, false },
        { "ara_Installer.rsrc", QStringLiteral("3.2"), false },
        { "ara_ReadMeSerialSwitch.rsrc", std::nullopt, false },
        { "ara_RemoteAccess.rsrc", QStringLiteral("1.0"), false },
        { "ara_RemoteAccessScript.rsrc", std::nullopt, false },
        { "ara_SerialSwitch.rsrc", QStringLiteral("1.1"), false },
        { "cp2_gshk_iigs_fork.rsrc", std::nullopt, true },
        { "db_DBP_MenuItem_proto.rsrc", std::nullopt, false },
        { "db_LArrow.rsrc", std::nullopt, false },
        { "db_README_emptyfork.rsrc", std::nullopt, true },
        { "db_extras2GC.rsrc", QStringLiteral("3.2.1"), false }, // its only vers has ID 2
        { "nsb_BobWhite.rsrc", QStringLiteral("Pro 2.0"), false },
        { "nsb_ClipboardMagicianDA.rsrc", std::nullopt, false },
        { "nsb_ClipboardMagicianShell.rsrc", std::nullopt, false },
        { "nsb_IconCR.rsrc", std::nullopt, false },
        { "nsb_Juggler.rsrc", QString::fromUtf8("©1992 Ziff Communications Company"), false },
        { "nsb_MagicWand.rsrc", std::nullopt, false },
        { "nsb_MonacoForNewton.rsrc", QStringLiteral("Monaco for Newton"), false },
        { "nsb_PMT20Stack.rsrc", std::nullopt, false },
        { "nsb_packageTemplates.rsrc", std::nullopt, false },
        { "samba_osx_adouble_w_xattr.rsrc", std::nullopt, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const auto bytes = test::corpusSample(c.sample);
        ASSERT_TRUE(bytes) << "sample missing";
        const LogCapture log;
        const auto reader = readerOver(*bytes);
        EXPECT_EQ(reader->version(), c.version);
        // These lookups are made for their warnings, not their results: they run the type and name
        // searches on forks without a version too, and a sound fork has to stay silent throughout.
        // A malformed one may warn at several lookups, so the check asks for more than none.
        reader->resources("CEKI");
        reader->resources("STR ", QStringLiteral("x"));
        EXPECT_EQ(warningCount(log) > 0, c.malformed);
    }
}

struct SampleLookup {
    const char* sample;
    const char* type;
    std::optional<QString> name;
    std::size_t count;
    qsizetype firstSize;
    const char* firstBytes; // the first resource's first four bytes, in hex
};

TEST(HfsResourceForkTest, RealForksGiveTheirResourcesByTypeAndName)
{
    // Where a type appears with and without a name, the name has to narrow the result: the first
    // of the two "pkg " resources has 3292 bytes, but the one found by name has 162088, so it is
    // not simply the first.
    const SampleLookup cases[] = {
        { "nsb_packageTemplates.rsrc", "pkg ", std::nullopt, 2, 3292, "7061636b" },
        { "nsb_packageTemplates.rsrc", "pkg ", QStringLiteral("packageTemplateFat"), 1, 162088, "7061636b" },
        { "nsb_MagicWand.rsrc", "CNVT", std::nullopt, 91, 706, "4efa0002" },
        { "nsb_MagicWand.rsrc", "CNVT", QString::fromUtf8("____Read PICT File…"), 1, 706, "4efa0002" },
        { "nsb_MagicWand.rsrc", "TMPL", QStringLiteral("vers"), 1, 140, "0e566572" },
        { "nsb_PMT20Stack.rsrc", "XFCN", QStringLiteral("FileList"), 1, 2040, "600e0000" },
        { "ara_Desktop.rsrc", "ICN#", std::nullopt, 12, 256, "7ffffff0" },
        { "db_LArrow.rsrc", "PICT", QStringLiteral("LArrowEnabled"), 1, 144, "00900000" },
        { "ara_AppleModem2400.rsrc", "vers", std::nullopt, 2, 60, "01008010" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sample) + " " + c.type);
        const auto bytes = test::corpusSample(c.sample);
        ASSERT_TRUE(bytes) << "sample missing";
        const auto found = readerOver(*bytes)->resources(c.type, c.name);
        ASSERT_EQ(found.size(), c.count);
        EXPECT_EQ(found.front().size(), c.firstSize);
        EXPECT_EQ(found.front().left(4).toHex(), c.firstBytes);
    }
}

class HfsResourceForkItemTest : public test::TempTree {
protected:
    static constexpr const char* kAttribute = "user.com.apple.ResourceFork";
};

// Without the attribute, or without the file, there is no reader at all, while an attribute of
// zero length gives a reader whose lookups fail with a warning. A reader that is not null
// therefore says that a fork exists, not that it is sound.
TEST_F(HfsResourceForkItemTest, ItemWithoutAForkHasNoReaderAndAnEmptyForkReadsAsBroken)
{
    REQUIRE_USER_XATTRS();
    EXPECT_EQ(HfsResourceFork::forItem(FileUrl::fromPath(makeFile("plain"))), nullptr);
    EXPECT_EQ(HfsResourceFork::forItem(FileUrl::fromPath(at("missing"))), nullptr);

    const auto empty = makeFile("empty");
    setXattr(empty, kAttribute, QByteArray());
    const LogCapture log;
    const auto reader = HfsResourceFork::forItem(FileUrl::fromPath(empty));
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(reader->version());
    EXPECT_TRUE(
        log.contains("[warning] Malformed resource fork of " + empty.toStdString() + ": shorter than the fork header"));
}

// The reader loads the attribute anew for each lookup, so a changed value shows without a new
// reader. Once the attribute is removed, the reader stays usable but has nothing to give.
TEST_F(HfsResourceForkItemTest, ItemsForkIsReadAgainForEachLookup)
{
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("with fork");
    const auto first = ResourceForkBuilder().add("vers", 1, versResource("1.0")).build();
    setXattr(file, kAttribute, first.bytes);
    const auto url = FileUrl::fromPath(file);
    const auto reader = HfsResourceFork::forItem(url);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->version(), QStringLiteral("1.0"));

    auto second = first;
    second.put8(second.dataLengths[0] + 4 + 7, '7');
    setXattr(file, kAttribute, second.bytes);
    EXPECT_EQ(reader->version(), QStringLiteral("7.0"));

    removeExtendedAttribute(url, AttributeNames::resourceFork);
    EXPECT_FALSE(reader->version());
}

} // namespace
} // namespace quorvel
