// The attribute views over Mac metadata in each container Linux keeps it in: every reader gives
// what it gives from the plain attribute, the big forks come from AppleDouble files, a move keeps
// the metadata with the file, and broken containers warn.
#include "platform/ExtendedAttributes.h"
#include "platform/FileManager.h"
#include "utilities/FileSystem.h"
#include "utilities/FileSystems.h"
#include "utilities/HfsResourceFork.h"
#include "utilities/MacMetadataWarnings.h"
#include "utilities/MutableAttributes.h"

#include "support/LogCapture.h"
#include "support/MacContainers.h"
#include "support/Mounts.h"
#include "support/TempTree.h"

#include <QCryptographicHash>

#include <sys/xattr.h>

#include <algorithm>
#include <sstream>

namespace quorvel {
namespace {

namespace mac = test::mac;
using test::corpusSample;

std::string text(const std::optional<QString>& s)
{
    return s ? s->toStdString() : "<none>";
}

std::string digest(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return "<none>";
    // Sixteen hex digits are the first 8 of the 32 hash bytes, which keeps a reading to one short
    // line even for a fork of over 200,000 bytes.
    return QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex().left(16).toStdString();
}

const FileSystem& fs()
{
    return *FileSystems::default_();
}

// Everything the views say of an item's FinderInfo, as one line.
std::string finderReading(const QByteArray& item)
{
    const auto path = Path::fromLocalPath(item);
    const auto apple = fs().finderAttributes(*path);
    const auto basic = fs().basicAttributes(*path);
    // An item that is not there, such as the old path after a move, has no views. The fixed text
    // lets a test compare for that as for any other reading.
    if (!apple || !basic)
        return "<no views>";
    std::ostringstream out;
    out << "type=" << text(apple->typeCode()) << " creator=" << text(apple->creatorCode())
        << " invisible=" << basic->isInvisible() << " extensionHidden=" << basic->isExtensionHidden()
        << " nameLocked=" << apple->isNameLocked() << " stationery=" << apple->isStationary()
        << " alias=" << apple->isAlias() << " has=" << apple->hasExtendedAttribute("com.apple.FinderInfo")
        << " bytes=" << digest(apple->extendedAttribute("com.apple.FinderInfo"));
    return out.str();
}

// Everything the views say of an item's fork, as one line.
std::string forkReading(const QByteArray& item)
{
    const auto path = Path::fromLocalPath(item);
    const auto apple = fs().finderAttributes(*path);
    const auto basic = fs().basicAttributes(*path);
    if (!apple || !basic)
        return "<no views>";
    const auto size = apple->resourceSize();
    const auto reader = apple->resourceFork();
    std::ostringstream out;
    out << "size=" << (size ? std::to_string(size->actual) + "/" + std::to_string(size->allocated) : "<none>")
        << " total=" << basic->totalSize().actual << " reader=" << (reader != nullptr)
        << " version=" << text(reader ? reader->version() : std::nullopt)
        << " vers=" << (reader ? reader->resources("vers").size() : 0)
        << " bytes=" << digest(apple->extendedAttribute("com.apple.ResourceFork"));
    return out.str();
}

// What forkReading gives for an item of four data bytes whose fork attribute holds `fork`; and for
// one with no fork at all.
std::string expectedForkReading(const std::optional<QByteArray>& fork)
{
    std::ostringstream out;
    // Builds the line from the bytes alone, with an HfsResourceFork over them in place of the
    // views. The total is the four data bytes plus the fork, so a fork of 100 bytes gives
    // "size=100/100 total=104". A fork of zero bytes is the odd case: no size and a total of 4,
    // yet reader=1, because the fork exists.
    const qsizetype n = fork ? fork->size() : 0;
    const HfsResourceFork reader([fork] { return fork; }, QStringLiteral("sample"));
    out << "size=" << (n > 0 ? std::to_string(n) + "/" + std::to_string(n) : "<none>") << " total=" << 4 + n
        << " reader=" << fork.has_value() << " version=" << text(fork ? reader.version() : std::nullopt)
        << " vers=" << (fork ? reader.resources("vers").size() : 0) << " bytes=" << digest(fork);
    return out.str();
}

class MacMetadataViewsTest : public test::TempTree {
protected:
    QByteArray itemWith(const QByteArray& folder, mac::Form form, std::string_view name, const QByteArray& value)
    {
        // Callers pass a different folder for each sample and form, so a container placed for one
        // item cannot be met by another. An empty result means that the value could not be placed
        // in this form.
        const QByteArray item = makeFile(folder + "/item", "data");
        return mac::placeValue(item, form, name, value) ? item : QByteArray();
    }
};

// ---- every reader, every container ------------------------------------------------------------

TEST_F(MacMetadataViewsTest, EveryFinderInfoReadsAlikeFromEveryContainer)
{
    REQUIRE_USER_XATTRS();
    for (const char* sample : mac::finderInfoSamples) {
        const auto info = corpusSample(sample);
        ASSERT_TRUE(info) << sample;
        // Filled in by the plainAttribute form, which therefore has to come first in
        // finderInfoForms; a form before it would be compared with an empty string.
        std::string plain;
        for (const auto& form : mac::finderInfoForms) {
            SCOPED_TRACE(std::string(sample) + " in " + form.label);
            const QByteArray item
                = itemWith(QByteArray(sample) + "-" + form.label, form.form, "com.apple.FinderInfo", *info);
            ASSERT_FALSE(item.isEmpty());
            const std::string reading = finderReading(item);
            if (form.form == mac::Form::plainAttribute)
                plain = reading;
            EXPECT_EQ(reading, plain);
            // Without this the forms could also agree on having found nothing.
            EXPECT_NE(reading.find("has=1"), std::string::npos);
        }
    }
}

TEST_F(MacMetadataViewsTest, EveryForkReadsAlikeFromEveryContainer)
{
    REQUIRE_USER_XATTRS();
    const std::string noFork = expectedForkReading(std::nullopt);
    for (const char* sample : mac::forkSamples) {
        const auto fork = corpusSample(sample);
        ASSERT_TRUE(fork) << sample;
        for (const auto& form : mac::forkForms) {
            SCOPED_TRACE(std::string(sample) + " in " + form.label);
            const QByteArray item
                = itemWith(QByteArray(sample) + "-" + form.label, form.form, "com.apple.ResourceFork", *fork);
            if (item.isEmpty())
                continue; // too big for an attribute here: the plain reading is what the bytes give
            // As macOS, containers show no fork for an empty one or for the placeholder it writes.
            const bool hidden = form.form != mac::Form::plainAttribute
                && (fork->isEmpty() || (mac::isFileForm(form.form) && *fork == mac::placeholderFork()));
            // The expected line comes from the sample's bytes and not from the plain attribute's
            // reading, because a fork too big for an attribute has no such reading to compare
            // with.
            EXPECT_EQ(forkReading(item), hidden ? noFork : expectedForkReading(*fork));
        }
    }
}

TEST_F(MacMetadataViewsTest, TheBigForksAreReadFromAppleDoubleFiles)
{
    const struct {
        const char* sample;
        qsizetype size;
    } cases[] = { { "ara_Installer.rsrc", 132324 }, { "ara_RemoteAccess.rsrc", 234344 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const auto fork = corpusSample(c.sample);
        if (!fork)
            FAIL() << "a Mac metadata sample is missing from tests/data/mac-metadata";
        ASSERT_EQ(fork->size(), c.size);
        const QByteArray item = makeFile(QByteArray(c.sample) + "/item", "data");
        // Linux limits the value of an attribute to 65536 bytes and both forks are larger, so the
        // call has to fail. What the views show below can then come only from the AppleDouble
        // file.
        EXPECT_NE(
            ::lsetxattr(item.constData(), "user.com.apple.ResourceFork", fork->constData(), size_t(fork->size()), 0), 0)
            << "no Linux attribute holds it";
        ASSERT_TRUE(mac::placeValue(item, mac::Form::macFile, "com.apple.ResourceFork", *fork));

        const auto apple = fs().finderAttributes(*Path::fromLocalPath(item));
        ASSERT_NE(apple, nullptr);
        EXPECT_EQ(apple->resourceSize(), (FileSize { c.size, c.size }));
        ASSERT_NE(apple->resourceFork(), nullptr);
        const HfsResourceFork reference([fork] { return fork; });
        EXPECT_EQ(apple->resourceFork()->version(), reference.version());
        EXPECT_EQ(apple->resourceFork()->resources("vers").size(), reference.resources("vers").size());
        // Equal counts would also hold if both readers found nothing, so at least one resource is
        // required.
        EXPECT_FALSE(apple->resourceFork()->resources("vers").empty());
        EXPECT_EQ(forkReading(item), expectedForkReading(*fork));
    }
}

TEST_F(MacMetadataViewsTest, TagsAndCommentsReadFromTheAttributeBlockAsFromPlainAttributes)
{
    REQUIRE_USER_XATTRS();
    const auto tags = corpusSample("tags_red_orange_yellow.UserTags.plist");
    const auto comment = corpusSample("comment_utf16_copyright.FinderComment.plist");
    if (!tags || !comment)
        FAIL() << "a Mac metadata sample is missing from tests/data/mac-metadata";
    const QByteArray plain = makeFile("plain/item", "data");
    setXattr(plain, "user.com.apple.metadata:_kMDItemUserTags", *tags);
    setXattr(plain, "user.com.apple.metadata:kMDItemFinderComment", *comment);
    const QByteArray inFile = makeFile("file/item", "data");
    // Here the two attributes lie inside the "._" file beside the item. FinderInfo is 32 zero
    // bytes and the fork is the placeholder, so only the tags and the comment carry content.
    makeFile("file/._item",
        mac::macAppleDouble(QByteArray(32, '\0'),
            { { "com.apple.metadata:_kMDItemUserTags", *tags },
                { "com.apple.metadata:kMDItemFinderComment", *comment } },
            mac::placeholderFork()));
    const auto expected = fs().finderAttributes(*Path::fromLocalPath(plain));
    const auto got = fs().finderAttributes(*Path::fromLocalPath(inFile));
    // Two empty lists would be equal as well, so the plain item has to show its three tags first.
    ASSERT_EQ(expected->tags().size(), 3u);
    EXPECT_EQ(got->tags(), expected->tags());
    ASSERT_TRUE(expected->comments());
    EXPECT_EQ(got->comments(), expected->comments());
}

// ---- moves ------------------------------------------------------------------------------------

TEST_F(MacMetadataViewsTest, RenamingAndMovingThroughTheFileSystemKeepTheMetadata)
{
    const auto info = corpusSample("nsb_BobWhite.finfo");
    const auto fork = corpusSample("nsb_BobWhite.rsrc");
    if (!info || !fork)
        FAIL() << "a Mac metadata sample is missing from tests/data/mac-metadata";
    const QByteArray item = makeFile("Bob White", "data");
    makeFile("._Bob White", mac::macAppleDouble(*info, {}, *fork));
    makeFolder("Sounds");
    const std::string finder = finderReading(item);
    const std::string forked = forkReading(item);
    // Makes sure that there is metadata to lose, since two readings of nothing would match after a
    // move too.
    ASSERT_NE(finder.find("type=sfil"), std::string::npos);

    // First a rename within the folder, then a move into another one. Each step starts from the
    // last target, and the metadata, which lies in a second file, has to follow both times.
    QByteArray from = item;
    for (const QByteArray& to : { at("Bob White 2"), at("Sounds/Bob White") }) {
        SCOPED_TRACE(to.toStdString());
        ASSERT_TRUE(fs().move(*Path::fromLocalPath(from), *Path::fromLocalPath(to)));
        EXPECT_EQ(finderReading(to), finder);
        EXPECT_EQ(forkReading(to), forked);
        EXPECT_EQ(finderReading(from), "<no views>");
        from = to;
    }
    // The readings look at the item alone, so a "._" file left at an old place would show only in
    // this count.
    EXPECT_EQ(FileManager::list(root()).value().size(), 1); // only the folder: nothing left behind
}

// ---- broken containers ------------------------------------------------------------------------

TEST_F(MacMetadataViewsTest, BrokenContainersReadAsAbsentAndWarn)
{
    // The reporter outlives the test, so the last line clears it. An ASSERT added in between could
    // return early and skip that.
    installMacMetadataWarnings();
    const QByteArray item = makeFile("item", "data");
    QByteArray swapped = mac::macAppleDouble(QByteArray("TEXTttxt").leftJustified(32, '\0'), {}, {});
    // The first four bytes are the AppleDouble magic number, 00 05 16 07. Reversed to 07 16 05 00
    // they are what a little-endian writer leaves, and the warning is expected to name that cause.
    std::reverse(swapped.begin(), swapped.begin() + 4); // written little-endian
    makeFile("._item", swapped);
    const test::LogCapture log;
    EXPECT_EQ(finderReading(item), finderReading(makeFile("plain", "data")));
    // Reads the item a second time, so the count of one below shows that the same problem in the
    // same container is not logged again.
    EXPECT_EQ(finderReading(item), finderReading(at("plain")));
    const std::string line
        = "[warning] Malformed Mac metadata in " + at("._item").toStdString() + ": written little-endian";
    const auto lines = log.lines();
    const auto mentions = [&](const std::string& l) { return l.find(line) != std::string::npos; };
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), mentions), 1) << "once for the container and problem";
    ExtendedAttributes::setProblemReporter(nullptr);
}

TEST_F(MacMetadataViewsTest, ALittleEndianForkInASoundContainerIsRefusedByTheForkReader)
{
    const auto fork = corpusSample("cp2_gshk_iigs_fork.rsrc");
    if (!fork)
        FAIL() << "a Mac metadata sample is missing from tests/data/mac-metadata";
    const QByteArray item = makeFile("item", "data");
    ASSERT_TRUE(mac::placeValue(item, mac::Form::macFile, "com.apple.ResourceFork", *fork));
    const test::LogCapture log;
    const auto reader = fs().finderAttributes(*Path::fromLocalPath(item))->resourceFork();
    // The container itself is in order, so it hands out the fork and a reader exists; the damage
    // is found one level down, by the checks of the fork reader. In the test before, the container
    // is refused and the item reads like one without metadata.
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(reader->version());
    EXPECT_TRUE(reader->resources("vers").empty());
    EXPECT_TRUE(log.contains("[warning] Malformed resource fork of"));
}

// ---- writing back -------------------------------------------------------------------------------

TEST_F(MacMetadataViewsTest, WritingBackGoesIntoTheAppleDoubleFileWhereNoAttributesAre)
{
    const auto info = corpusSample("ara_Installer.finfo");
    const auto fork = corpusSample("ara_Installer.rsrc");
    if (!info || !fork)
        FAIL() << "a Mac metadata sample is missing from tests/data/mac-metadata";
    const QByteArray folder = makeFolder("ram");
    // A ramfs keeps no user attributes, so the changes have to go into the "._" file. The mount
    // must come before the files are made, or it would cover them. Mounting usually needs extra
    // rights, so the test is skipped where it fails.
    const test::ScopedMount ram(folder, "ramfs");
    if (!ram.mounted())
        GTEST_SKIP() << "cannot mount a ramfs here: " << ram.problem();
    const QByteArray item = makeFile("ram/Installer", "data");
    const QByteArray before = mac::macAppleDouble(*info, {}, *fork);
    const QByteArray file = makeFile("ram/._Installer", before);

    // The model starts from the item's present values, so whatever is not set below is written
    // back as it was.
    MutableAppleAttributes model(*fs().finderAttributes(*Path::fromLocalPath(item)));
    model.setTypeCode(QStringLiteral("APPL"));
    model.setCreatorCode(QStringLiteral("quor"));
    model.setIsNameLocked(true);
    fs().updateFinderAttributes(*Path::fromLocalPath(item), model);

    // FinderInfo holds the type in bytes 0 to 3, the creator in 4 to 7 and the big-endian flags
    // from byte 8, so the flag 0x1000 appears as 0x10 there. Setting the type changes nothing, as
    // the sample already has "APPL".
    QByteArray expected = QByteArray(*info).replace(4, 4, "quor");
    expected[8] = char(expected[8] | 0x10); // name locked
    // A header of 26 bytes and two entries of 12 put FinderInfo at offset 50. Everything outside
    // its 32 bytes, the entry table and the fork included, has to come through byte for byte.
    EXPECT_EQ(readAll(file), QByteArray(before).replace(50, 32, expected));
    const auto after = fs().finderAttributes(*Path::fromLocalPath(item));
    EXPECT_EQ(after->creatorCode(), QStringLiteral("quor"));
    EXPECT_TRUE(after->isNameLocked());
    EXPECT_EQ(after->resourceSize(), (FileSize { fork->size(), fork->size() }));
}

} // namespace
} // namespace quorvel
