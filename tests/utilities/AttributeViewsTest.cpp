/*
 * Checks the views a file system gives of an item's attributes, on real items made in a temporary
 * tree. Each test makes its items, turns their raw byte paths into Path objects, asks the default
 * file system for a basic, POSIX, Finder or combined view, and compares what the view reports with
 * what was put on disk. Finder data goes in as extended attributes, built by finderInfo or given
 * as raw bytes. A null view means there is no such item, while an empty optional means that the
 * item lacks that one piece of data.
 */
#include "utilities/DefaultFileSystem.h"
#include "utilities/FileSystems.h"
#include "utilities/HfsResourceFork.h"

#include "support/TempTree.h"

#include <QtGlobal>

#include <unistd.h>

using namespace quorvel;

namespace {

class AttributeViewsTest : public test::TempTree {
protected:
    PathPtr path(const QByteArray& absolute) const { return Path::fromLocalPath(absolute); }
    const FileSystem& fs() const { return *FileSystems::default_(); }
};

// Builds a 32-byte Finder information block: four bytes of type, four of creator, then the two
// flag bytes. "APPLMACS" gives type "APPL" and creator "MACS".
QByteArray finderInfo(const char* typeCreator, std::uint8_t flagsHigh, std::uint8_t flagsLow = 0)
{
    QByteArray bytes(32, '\0');
    // A given string must be exactly eight bytes: replace puts in the whole string, so another
    // length would shift the flags and change the size. Null leaves the codes zero, which suits
    // tests of the flags alone.
    if (typeCreator)
        bytes.replace(0, 8, typeCreator);
    bytes[8] = char(flagsHigh);
    bytes[9] = char(flagsLow);
    return bytes;
}

} // namespace

TEST_F(AttributeViewsTest, MissingPathHasNoViews)
{
    const auto missing = path(at("nothing-here"));
    EXPECT_EQ(fs().basicAttributes(*missing), nullptr);
    EXPECT_EQ(fs().posixAttributes(*missing), nullptr);
    EXPECT_EQ(fs().finderAttributes(*missing), nullptr);
    EXPECT_EQ(fs().allAttributes(*missing), nullptr);
}

// A link whose target is missing is described itself, as every link is: its own dates and kind.
TEST_F(AttributeViewsTest, DanglingLinkHasItsOwnViews)
{
    const auto link = path(makeLink("dangling", "no-such-target"));
    // The first time is the access date and the second the modification date. They must land on
    // the link, since it has no target to take them.
    setTimes(link->url().path(), 1'400'000'000'000'000'000LL, 1'300'000'000'000'000'000LL);
    const auto basic = fs().basicAttributes(*link);
    ASSERT_NE(basic, nullptr);
    EXPECT_TRUE(basic->isSymbolicLink());
    EXPECT_EQ(basic->lastModifiedDate(), Date::fromNanoseconds(1'300'000'000'000'000'000LL));
    const auto all = fs().allAttributes(*link);
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->isSymbolicLink());
    EXPECT_EQ(fs().basicAttributes(*path(at("missing"))), nullptr) << "an item that is not there has none";
    const auto apple = fs().finderAttributes(*link);
    ASSERT_NE(apple, nullptr);
    EXPECT_TRUE(apple->isAlias());
    EXPECT_NE(fs().posixAttributes(*link), nullptr);
}

TEST_F(AttributeViewsTest, DatesKeepTheirNanoseconds)
{
    const auto file = makeFile("a.txt", "x");
    // The nine digits after the seconds differ in every group, so a view that rounded to seconds,
    // milliseconds or microseconds would fail here.
    setTimes(file, 1'600'000'000'123'456'789LL, 1'500'000'000'987'654'321LL);
    const auto basic = fs().basicAttributes(*path(file));
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->lastAccessedDate(), Date::fromNanoseconds(1'600'000'000'123'456'789LL));
    EXPECT_EQ(basic->lastModifiedDate(), Date::fromNanoseconds(1'500'000'000'987'654'321LL));
    EXPECT_TRUE(basic->isRegularFile());
    EXPECT_FALSE(basic->isOther());
}

TEST_F(AttributeViewsTest, TotalSizes)
{
    const auto empty = makeFolder("empty");
    const auto one = makeFolder("one");
    makeFile("one/data", QByteArray(1000, 'd'));
    const auto link = makeLink("link", "one");
    EXPECT_EQ(fs().basicAttributes(*path(empty))->totalSize(), (FileSize{0, 0}));
    EXPECT_EQ(fs().basicAttributes(*path(one))->totalSize(), (FileSize{1000, 1000}));
    // The link points at the folder of 1000 bytes, yet its total is unknown rather than 1000: the
    // view does not follow it.
    EXPECT_EQ(fs().basicAttributes(*path(link))->totalSize(), FileSize::Unknown);
}

TEST_F(AttributeViewsTest, ResourceForkSizes)
{
    REQUIRE_USER_XATTRS();
    const auto plain = makeFile("plain", QByteArray(1000, 'd'));
    const auto forked = makeFile("forked", QByteArray(1000, 'd'));
    setXattr(forked, "user.com.apple.ResourceFork", QByteArray(286, 'r'));

    const auto plainView = fs().finderAttributes(*path(plain));
    EXPECT_FALSE(plainView->resourceSize().has_value());
    const auto forkedView = fs().allAttributes(*path(forked));
    ASSERT_TRUE(forkedView->resourceSize().has_value());
    EXPECT_EQ(forkedView->resourceSize()->actual, 286);
    EXPECT_EQ(forkedView->dataSize().actual, 1000);
    // The total is the data and the resource fork together: 1000 + 286 = 1286.
    EXPECT_EQ(forkedView->totalSize().actual, 1286);
}

TEST_F(AttributeViewsTest, PermissionsKeepOnlyReadAndWriteBits)
{
    // The expected value is the mode with all but the read and write bits masked out: 0755 & 0666
    // = 0644, and 04777 loses its set-user-ID and execute bits to become 0666. Mode 0 shows that
    // the view needs no right to read the file's contents.
    const struct {
        unsigned mode;
        int expected;
    } cases[] = {{0755, 0644}, {04777, 0666}, {0, 0}, {0640, 0640}};
    const auto file = makeFile("p");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        setMode(file, c.mode);
        EXPECT_EQ(fs().posixAttributes(*path(file))->permissions().rawValue, c.expected);
    }
    const auto posix = fs().posixAttributes(*path(file));
    EXPECT_FALSE(posix->owner().isEmpty());
    EXPECT_FALSE(posix->group().isEmpty());
}

TEST_F(AttributeViewsTest, FinderInformation)
{
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("app.bin");
    // The high byte 0x18 joins 0x10 and 0x08, of which 0x08 is the stationery bit the next test
    // sets alone. The 0x10 in the low byte is what makes the extension hidden.
    setXattr(file, "user.com.apple.FinderInfo", finderInfo("APPLMACS", 0x18, 0x10)); // name-locked, stationery
    const auto apple = fs().allAttributes(*path(file));
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->typeCode(), "APPL");
    EXPECT_EQ(apple->creatorCode(), "MACS");
    EXPECT_TRUE(apple->isStationary());
    EXPECT_TRUE(apple->isNameLocked());
    EXPECT_TRUE(apple->isExtensionHidden());
    EXPECT_FALSE(apple->isInvisible());

    // A file without the attribute has no codes at all, which differs from having empty ones.
    const auto plain = fs().finderAttributes(*path(makeFile("plain")));
    EXPECT_FALSE(plain->typeCode().has_value());
    EXPECT_FALSE(plain->creatorCode().has_value());
    EXPECT_FALSE(plain->isStationary());
}

TEST_F(AttributeViewsTest, StationeryNeedsItsBitAndNineBytes)
{
    REQUIRE_USER_XATTRS();
    // The stationery bit is 0x08 of the byte at index 8. Eight bytes of 0xFF therefore end just
    // before it and count as unset, while nine bytes are enough although a full block has 32.
    const struct {
        const char* label;
        QByteArray info;
        bool stationery;
    } cases[] = {
        {"bit set", finderInfo(nullptr, 0x08), true},
        {"other bit", finderInfo(nullptr, 0x04), false},
        {"short", QByteArray(8, char(0xFF)), false},
        {"nine bytes", QByteArray(9, char(0x08)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto file = makeFile(c.label);
        setXattr(file, "user.com.apple.FinderInfo", c.info);
        EXPECT_EQ(fs().finderAttributes(*path(file))->isStationary(), c.stationery);
    }
}

TEST_F(AttributeViewsTest, InvisibleByDotNameOrFinderFlag)
{
    EXPECT_TRUE(fs().basicAttributes(*path(makeFile(".hidden")))->isInvisible());
    EXPECT_FALSE(fs().basicAttributes(*path(makeFile("shown")))->isInvisible());
    // The dot-name checks come before this requirement because they need no extended attributes.
    REQUIRE_USER_XATTRS();
    const auto flagged = makeFile("flagged");
    setXattr(flagged, "user.com.apple.FinderInfo", finderInfo(nullptr, 0x40));
    EXPECT_TRUE(fs().basicAttributes(*path(flagged))->isInvisible());
}

TEST_F(AttributeViewsTest, KindsAndPackages)
{
    const auto app = makeFolder("Tool.app");
    makeFile("Tool.app/Contents/Info.plist");
    const auto folder = path(makeFolder("plain folder"));
    EXPECT_TRUE(fs().finderAttributes(*path(app))->isPackage());
    EXPECT_FALSE(fs().finderAttributes(*folder)->isPackage());
    EXPECT_EQ(fs().finderAttributes(*path(makeFile("mystery.qqzzxx")))->kind(), "Unrecognized File Type");
    // The text of a known kind is left open; it just must not be the fallback.
    EXPECT_NE(fs().finderAttributes(*path(makeFile("notes.txt")))->kind(), "Unrecognized File Type");
    EXPECT_FALSE(fs().finderAttributes(*folder)->icon().isEmpty());
}

TEST_F(AttributeViewsTest, TagsMatchKnownLabelsOnly)
{
    REQUIRE_USER_XATTRS();
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", root()); // no synced preferences here: the system labels are the known tags
    const auto file = makeFile("tagged");
    setXattr(file, "user.com.apple.metadata:_kMDItemUserTags",
             QByteArray::fromBase64("YnBsaXN0MDCiAQJVUmVkCjZXVW5rbm93bggLEQAAAAAAAAEBAAAAAAAAAAMAAAAAAAAAAAAAAAAAAAAZ"));
    const auto tags = fs().finderAttributes(*path(file))->tags();
    // HOME belongs to the whole process, so it is put back before the first ASSERT, which would
    // leave the test at once and let later tests run with the wrong home.
    qputenv("HOME", oldHome);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags.begin()->name, "Red");
    ASSERT_TRUE(tags.begin()->color.has_value());
    EXPECT_EQ(tags.begin()->color->name, "Red");
}

TEST_F(AttributeViewsTest, ContentsOfAFolder)
{
    const auto folder = makeFolder("f");
    makeFile("f/.hidden");
    // The byte 0xE9 alone is not valid UTF-8, so the name survives only if it is carried as raw
    // bytes from the folder to the entry.
    makeFile(QByteArray("f/caf\xe9"));
    makeFolder("f/sub");
    const auto entries = fs().contentsOf(*path(folder));
    ASSERT_TRUE(entries.has_value());
    QList<QByteArray> names;
    for (const auto& e : *entries) {
        names << e->name();
        EXPECT_EQ(e->fileSystem(), FileSystems::default_());
    }
    // A folder is listed in no particular order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray>{".hidden", QByteArray("caf\xe9"), "sub"}));

    // An empty folder gives an empty list; a file or a missing item gives no list at all.
    EXPECT_EQ(fs().contentsOf(*path(makeFolder("empty")))->size(), 0u);
    EXPECT_FALSE(fs().contentsOf(*path(makeFile("file"))).has_value());
    EXPECT_FALSE(fs().contentsOf(*path(at("missing"))).has_value());
    // Unlike the views, which describe the link itself, isDirectory follows a link to its target.
    EXPECT_TRUE(fs().isDirectory(*path(makeLink("to-folder", "f"))));
    EXPECT_FALSE(fs().isDirectory(*path(at("missing"))));
}

TEST_F(AttributeViewsTest, VolumeName)
{
    const auto name = fs().volumeName(*path(makeFile("v")));
    ASSERT_TRUE(name.has_value());
    EXPECT_FALSE(name->isEmpty());
    EXPECT_FALSE(fs().volumeName(*path(at("missing"))).has_value());
}

TEST_F(AttributeViewsTest, ResourceForkReaderOfTheView)
{
    REQUIRE_USER_XATTRS();
    const auto sample = test::corpusSample("samba_osx_adouble_w_xattr.rsrc");
    // FAIL leaves the test, so the sample is dereferenced below only when it was found.
    if (!sample)
        FAIL() << "a Mac metadata sample is missing from tests/data/mac-metadata";
    const auto file = makeFile("forked");
    setXattr(file, "user.com.apple.ResourceFork", *sample);
    const auto view = fs().allAttributes(*path(file));
    ASSERT_NE(view->resourceFork(), nullptr);
    EXPECT_EQ(fs().finderAttributes(*path(makeFile("plain")))->resourceFork(), nullptr);
}
