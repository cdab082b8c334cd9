// Writing and removing Mac metadata where it lives: into the container that holds it, else the
// plain attribute, else (no user attributes, or a value too big for one) "._name" as macOS writes
// it; every other byte kept, the file replaced whole, and no AppleDouble file left holding nothing.
#include "platform/AppleDouble.h"
#include "platform/Errors.h"
#include "platform/ExtendedAttributes.h"
#include "platform/FileManager.h"

#include "support/MacContainers.h"
#include "support/Mounts.h"
#include "support/TempTree.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>

namespace quorvel {
namespace {

namespace mac = test::mac;
using test::corpusSample;

constexpr std::string_view kFinderInfo = "com.apple.FinderInfo";
constexpr std::string_view kFork = "com.apple.ResourceFork";
constexpr std::string_view kTags = "com.apple.metadata:_kMDItemUserTags";
constexpr std::string_view kComment = "com.apple.metadata:kMDItemFinderComment";

// The explicit length of 10 keeps the trailing NUL byte, which a plain C string would lose: eight
// letters and two more bytes, padded to the 32 bytes FinderInfo always has. The two samples
// differ, so a test can tell which copy it read.
const QByteArray kInfoA = QByteArray("TEXTttxt\x01\x00", 10).leftJustified(32, '\0');
const QByteArray kInfoB = QByteArray("APPLaplt\x20\x00", 10).leftJustified(32, '\0');
// All zeros counts as no FinderInfo: removal leaves this value behind in containers that stay, and
// reading it back then gives nothing.
const QByteArray kZeroInfo(32, '\0');
const QByteArray kTagsName(kTags.data(), qsizetype(kTags.size()));

// Tells a file that was replaced from one rewritten in place, since a rename over the path brings
// a new inode. A path that cannot be examined gives 0, and a symbolic link gives its own inode.
ino_t inodeOf(const QByteArray& path)
{
    struct stat st { };
    return ::lstat(path.constData(), &st) == 0 ? st.st_ino : 0;
}

// Folds a failed read and an absent value into the same nullopt. Tests that care which of the two
// happened call get() themselves.
std::optional<QByteArray> value(const QByteArray& item, std::string_view name)
{
    auto got = ExtendedAttributes::get(item, name);
    return got ? *got : std::nullopt;
}

// The bytes of one entry or attribute of a container.
QByteArray partOf(const QByteArray& container, std::string_view name)
{
    const auto parsed = AppleDouble::parse(container, container.size());
    if (!std::holds_alternative<AppleDouble>(parsed))
        return "<broken>";
    const auto& layout = std::get<AppleDouble>(parsed);
    // The fork is an entry of its own in the container's table, while the other names are looked
    // up among the attributes of the ATTR block.
    if (name == kFork) {
        const auto fork = layout.entry(AppleDouble::resourceForkId);
        return fork ? container.mid(fork->offset, fork->length) : QByteArray("<none>");
    }
    for (const auto& a : layout.attributes())
        if (a.name == QByteArray(name.data(), qsizetype(name.size())))
            return container.mid(a.offset, a.length);
    return "<none>";
}

class AppleDoubleWriteTest : public test::TempTree {
protected:
    // The names in a folder: a write leaves no temporary file behind.
    QList<QByteArray> namesIn(const QByteArray& folder) const
    {
        // Directory order is not defined, so names are sorted by byte before comparing: "._item"
        // comes before "item" because '.' sorts below 'i'.
        auto names = FileManager::list(folder).value();
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A ramfs in the tree: a file system that keeps no user attributes at all.
class NoUserAttributes : public AppleDoubleWriteTest {
protected:
    void SetUp() override
    {
        AppleDoubleWriteTest::SetUp();
        m_folder = makeFolder("ram");
        m_mount = std::make_unique<test::ScopedMount>(m_folder, "ramfs");
        if (!m_mount->mounted())
            GTEST_SKIP() << "cannot mount a ramfs here: " << m_mount->problem();
        // The mount is only useful if it really refuses user attributes. Were this call to
        // succeed, values would land in plain attributes and the tests below would check the wrong
        // path.
        ASSERT_NE(::setxattr((m_folder + "/.").constData(), "user.x", "1", 1, 0), 0);
    }
    void TearDown() override
    {
        // The unmount has to come before the base class clears the tree, as the mount point lies
        // inside it.
        m_mount.reset(); // a ramfs takes its files with it
        AppleDoubleWriteTest::TearDown();
    }
    QByteArray ram(const QByteArray& name) const { return m_folder + '/' + name; }
    // Takes a name relative to the mount, as makeFile() takes one relative to the tree; ram()
    // builds the absolute path of the same file.
    QByteArray makeRamFile(const QByteArray& name, const QByteArray& contents = {})
    {
        return makeFile("ram/" + name, contents);
    }

    QByteArray m_folder;
    std::unique_ptr<test::ScopedMount> m_mount;
};

// ---- where the value goes ---------------------------------------------------------------------

TEST_F(AppleDoubleWriteTest, AValueFoundNowhereGoesToThePlainAttribute)
{
    REQUIRE_USER_XATTRS();
    const QByteArray item = makeFile("item");
    ASSERT_TRUE(ExtendedAttributes::set(item, kFinderInfo, kInfoA));
    // Linux lets ordinary programs name attributes only under "user.", so the Mac name is stored
    // with that prefix and read back through ExtendedAttributes without it.
    EXPECT_EQ(xattr(item, "user.com.apple.FinderInfo"), kInfoA);
    EXPECT_EQ(namesIn(root()), QList<QByteArray> { "item" });
}

TEST_F(AppleDoubleWriteTest, AValueGoesWhereItWasFoundKeepingEveryOtherByte)
{
    REQUIRE_USER_XATTRS();
    struct Case {
        const char* label;
        const char* attribute; // or a file beside the item
        QByteArray before;
        QByteArray after; // the container once kInfoB is written
    };
    const QByteArray afpInfo = mac::streamValue(mac::afpInfo(kInfoA));
    const QByteArray metadata = mac::netatalkMetadata(kInfoA);
    const QByteArray macFile = mac::macAppleDouble(kInfoA, { { kTagsName, "bplist00tags" } }, {});
    const QByteArray netatalkFile = mac::netatalkAppleDouble(kInfoA, "fork bytes");
    // Each replace() swaps the 32 FinderInfo bytes at the offset its format uses. In the macOS
    // file that is 50: a 26-byte header plus two 12-byte table entries, 26 + 24. In the AFP stream
    // it is 16, after four 4-byte fields.
    const Case cases[] = {
        { "afpInfo", "user.DosStream.AFP_AfpInfo:$DATA", afpInfo, QByteArray(afpInfo).replace(16, 32, kInfoB) },
        { "netatalkMetadata", "user.org.netatalk.Metadata", metadata, QByteArray(metadata).replace(122, 32, kInfoB) },
        { "macFile", "._item", macFile, QByteArray(macFile).replace(50, 32, kInfoB) },
        { "netatalkFile", ".AppleDouble/item", netatalkFile, QByteArray(netatalkFile).replace(653, 32, kInfoB) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A folder for each case, because the item has the same name every time and a container
        // left by one case would otherwise be found by the next.
        const QByteArray folder = makeFolder(c.label);
        const QByteArray item = makeFile(QByteArray(c.label) + "/item");
        // Both container files have names starting with a dot, while the attribute names start
        // with "user.", so the first character tells them apart.
        const bool inFile = c.attribute[0] == '.';
        const QByteArray file = folder + '/' + c.attribute;
        if (inFile)
            makeFile(QByteArray(c.label) + '/' + c.attribute, c.before);
        else
            setXattr(item, c.attribute, c.before);

        ASSERT_TRUE(ExtendedAttributes::set(item, kFinderInfo, kInfoB));
        EXPECT_EQ(value(item, kFinderInfo), kInfoB);
        // The whole container is compared, not just the value, so a change to any byte outside the
        // 32 replaced ones fails the case.
        EXPECT_EQ(inFile ? readAll(file) : xattr(item, c.attribute).value_or("<none>"), c.after);
        EXPECT_FALSE(xattr(item, "user.com.apple.FinderInfo")) << "no second copy in the plain attribute";
        // FinderInfo has a fixed size: five bytes are refused with invalid_argument instead of
        // being padded.
        EXPECT_EQ(ExtendedAttributes::set(item, kFinderInfo, "short").error(), std::errc::invalid_argument);
    }
}

TEST_F(AppleDoubleWriteTest, AForkInSambasStreamStaysThere)
{
    REQUIRE_USER_XATTRS();
    const QByteArray item = makeFile("item");
    setXattr(item, "user.DosStream.AFP_Resource:$DATA", mac::streamValue("old fork"));
    // The new fork is longer than the old one, so the stream has to be rewritten as a whole;
    // overwriting the old length would cut it short.
    ASSERT_TRUE(ExtendedAttributes::set(item, kFork, "the new fork, longer"));
    EXPECT_EQ(xattr(item, "user.DosStream.AFP_Resource:$DATA"), mac::streamValue("the new fork, longer"));
    ASSERT_TRUE(ExtendedAttributes::remove(item, kFork));
    EXPECT_FALSE(xattr(item, "user.DosStream.AFP_Resource:$DATA"));
    EXPECT_FALSE(value(item, kFork));
}

// ext4 keeps about 4 KiB per value and Linux at most 64 KiB: a real fork goes where macOS would
// keep it on such a volume.
TEST_F(AppleDoubleWriteTest, AForkTooBigForAnAttributeGoesIntoTheAppleDoubleFile)
{
    REQUIRE_USER_XATTRS();
    const auto fork = corpusSample("ara_RemoteAccess.rsrc");
    if (!fork)
        FAIL() << "a Mac metadata sample is missing from tests/data/mac-metadata";
    const QByteArray item = makeFile("item");
    ASSERT_TRUE(ExtendedAttributes::set(item, kFork, *fork));
    // The attempt that did not fit must leave no plain attribute behind, or a later read could
    // find a second, wrong fork.
    EXPECT_FALSE(xattr(item, "user.com.apple.ResourceFork"));
    EXPECT_EQ(partOf(readAll(at("._item")), kFork), *fork);
    EXPECT_EQ(value(item, kFork), *fork);
    // The length and the list of names must agree with the file as well, not only the value:
    // callers see the same fork wherever it is stored.
    EXPECT_EQ(*ExtendedAttributes::length(item, kFork).value(), fork->size());
    EXPECT_TRUE(ExtendedAttributes::names(item)->contains("com.apple.ResourceFork"));
}

// ---- removing --------------------------------------------------------------------------------

TEST_F(AppleDoubleWriteTest, RemovingTakesTheValueOutOfEveryPlaceAndTheEmptiedFileWithIt)
{
    REQUIRE_USER_XATTRS();
    const QByteArray item = makeFile("item");
    // Two places hold different FinderInfo, A in the attribute and B in the file. Clearing only
    // the one that is read first would bring the other to light.
    setXattr(item, "user.com.apple.FinderInfo", kInfoA);
    makeFile("._item", mac::macAppleDouble(kInfoB, { { kTagsName, "bplist00tags" } }, mac::placeholderFork()));

    ASSERT_TRUE(ExtendedAttributes::remove(item, kFinderInfo));
    EXPECT_FALSE(value(item, kFinderInfo)) << "no older copy shows once the value is removed";
    EXPECT_FALSE(xattr(item, "user.com.apple.FinderInfo"));
    // The tags still need the file, so FinderInfo is blanked in place: its 32 bytes start at 50,
    // right after the header and the two-entry table.
    EXPECT_EQ(readAll(at("._item")).mid(50, 32), kZeroInfo) << "cleared as macOS clears it";
    EXPECT_EQ(value(item, kTags), QByteArray("bplist00tags"));

    ASSERT_TRUE(ExtendedAttributes::remove(item, kTags));
    EXPECT_FALSE(existsNoFollow(at("._item"))) << "the placeholder fork is nothing to keep a file for";
    // With the value gone from every place, removing it again reports ENODATA rather than success.
    EXPECT_EQ(ExtendedAttributes::remove(item, kTags).error().value(), ENODATA);
}

TEST_F(AppleDoubleWriteTest, AnAfpInfoStreamGoesOnceItHoldsNothing)
{
    REQUIRE_USER_XATTRS();
    const QByteArray plain = makeFile("plain");
    setXattr(plain, "user.DosStream.AFP_AfpInfo:$DATA", mac::streamValue(mac::afpInfo(kInfoA)));
    ASSERT_TRUE(ExtendedAttributes::remove(plain, kFinderInfo));
    EXPECT_FALSE(xattr(plain, "user.DosStream.AFP_AfpInfo:$DATA"));

    // Byte 48 is the first one after FinderInfo, 16 + 32. Setting it gives the stream content
    // besides FinderInfo, so removal may only blank the 32 bytes and must keep the attribute. The
    // value is stored here without streamValue() and is expected back in that same form.
    QByteArray prodos = mac::afpInfo(kInfoA);
    prodos[48] = '\x04'; // a ProDOS file type: more than the server makes anew
    const QByteArray typed = makeFile("typed");
    setXattr(typed, "user.DosStream.AFP_AfpInfo:$DATA", prodos);
    ASSERT_TRUE(ExtendedAttributes::remove(typed, kFinderInfo));
    EXPECT_EQ(xattr(typed, "user.DosStream.AFP_AfpInfo:$DATA"), QByteArray(prodos).replace(16, 32, kZeroInfo));
    EXPECT_FALSE(value(typed, kFinderInfo));
}

TEST_F(AppleDoubleWriteTest, NetatalksMetadataStaysWithItsIdsAndDates)
{
    REQUIRE_USER_XATTRS();
    const QByteArray item = makeFile("item");
    const QByteArray metadata = mac::netatalkMetadata(kInfoA);
    setXattr(item, "user.org.netatalk.Metadata", metadata);
    // Unlike an AFP stream that has become empty, this attribute is not deleted: only the 32 bytes
    // at 122 are zeroed. The read that follows finds nothing because zeros count as no value.
    ASSERT_TRUE(ExtendedAttributes::remove(item, kFinderInfo));
    EXPECT_EQ(xattr(item, "user.org.netatalk.Metadata"), QByteArray(metadata).replace(122, 32, kZeroInfo));
    EXPECT_FALSE(value(item, kFinderInfo));
}

// ---- a file system without user attributes ---------------------------------------------------

TEST_F(NoUserAttributes, TheNewAppleDoubleFileIsTheOneMacOsCreates)
{
    const QByteArray item = makeRamFile("item");
    setMode(item, 0640);
    ASSERT_TRUE(ExtendedAttributes::set(item, kFinderInfo, kInfoA));
    // The expected bytes depend on the inode of the finished file, so they can be built only after
    // the write. The tag is a 32-bit field, hence the cast. A rename keeps the inode, so a tag
    // written into the temporary file is still right once that file is in place.
    const QByteArray file = ram("._item");
    // macOS tags the ATTR header with the container's own file id.
    EXPECT_EQ(readAll(file), mac::macAppleDouble(kInfoA, {}, mac::placeholderFork(), std::uint32_t(inodeOf(file))));
    struct stat st { };
    ASSERT_EQ(::stat(file.constData(), &st), 0);
    // The mask drops the file type bits that stat() puts in the same field.
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the item's read and write bits";
    EXPECT_EQ(namesIn(m_folder), (QList<QByteArray> { "._item", "item" }));
    EXPECT_EQ(value(item, kFinderInfo), kInfoA);
    EXPECT_EQ(*ExtendedAttributes::names(item), QList<QByteArray> { "com.apple.FinderInfo" });
}

TEST_F(NoUserAttributes, EditsKeepEveryOtherByteOfTheFileOsXWrote)
{
    const auto tags = corpusSample("samba_osx_adouble_w_xattr_german.UserTags.plist");
    const auto fork = corpusSample("samba_osx_adouble_w_xattr.rsrc");
    const auto comment = corpusSample("comment_utf16_copyright.FinderComment.plist");
    if (!tags || !fork || !comment)
        FAIL() << "a Mac metadata sample is missing from tests/data/mac-metadata";
    const QByteArray item = makeRamFile("item");
    const QByteArray osx = mac::osxAppleDouble(*tags, *fork);
    const QByteArray file = makeRamFile("._item", osx);
    // Taken before the first edit, as afterwards the path leads to another file.
    const ino_t first = inodeOf(file);

    // Same size: only those bytes change, the unzeroed padding OS X left included.
    ASSERT_TRUE(ExtendedAttributes::set(item, kFinderInfo, kInfoB));
    EXPECT_EQ(readAll(file), QByteArray(osx).replace(50, 32, kInfoB));
    EXPECT_NE(inodeOf(file), first) << "a new file renamed over the old one";

    // A new attribute moves the others; their bytes, the fork and the header stay.
    ASSERT_TRUE(ExtendedAttributes::set(item, kComment, *comment));
    // The checks follow the layout. The header and table fill 0 to 49, FinderInfo 50 to 81, then
    // come two bytes of padding, the 4-byte magic and the 4-byte tag up to 91. Bytes 92 to 103 are
    // left out on purpose: they hold the block's total size, data start and data length, which a
    // new attribute may change. From 104 come 12 reserved bytes and 2 of flags; the attribute
    // count after them changes too.
    QByteArray now = readAll(file);
    EXPECT_EQ(now.left(50), osx.left(50));
    EXPECT_EQ(now.mid(50, 32), kInfoB);
    EXPECT_EQ(now.mid(82, 10), osx.mid(82, 10)) << "pad, magic, debug tag";
    EXPECT_EQ(now.mid(104, 14), osx.mid(104, 14)) << "reserved words, flags";
    EXPECT_EQ(partOf(now, kTags), *tags);
    EXPECT_EQ(partOf(now, "foo:bar"), QByteArray("baz"));
    EXPECT_EQ(partOf(now, kComment), *comment);
    EXPECT_EQ(partOf(now, kFork), *fork);
    EXPECT_EQ(now.size(), 4096) << "the entry keeps its size while the values fit";

    // Taking out an attribute from among others must not disturb its neighbours, so both remaining
    // values are read again.
    ASSERT_TRUE(ExtendedAttributes::remove(item, kTags));
    now = readAll(file);
    EXPECT_EQ(partOf(now, kTags), QByteArray("<none>"));
    EXPECT_EQ(partOf(now, "foo:bar"), QByteArray("baz"));
    EXPECT_EQ(partOf(now, kComment), *comment);

    // What is left that macOS would not show ("foo:bar") keeps the file.
    ASSERT_TRUE(ExtendedAttributes::remove(item, kComment));
    ASSERT_TRUE(ExtendedAttributes::remove(item, kFinderInfo));
    EXPECT_EQ(partOf(readAll(file), "foo:bar"), QByteArray("baz"));
    // The public list is empty although the file still holds "foo:bar", so an empty list of names
    // does not mean that the file can go.
    EXPECT_TRUE(ExtendedAttributes::names(item)->isEmpty());
    EXPECT_EQ(namesIn(m_folder), (QList<QByteArray> { "._item", "item" }));
}

TEST_F(NoUserAttributes, AGrowingAttributeBlockPushesTheForkDownIntact)
{
    const auto fork = corpusSample("ara_Installer.rsrc");
    const auto big = corpusSample("nsb_Juggler.rsrc");
    if (!fork || !big)
        FAIL() << "a Mac metadata sample is missing from tests/data/mac-metadata";
    const QByteArray item = makeRamFile("item");
    // The fork goes in first, so that it already sits behind the attribute block when the large
    // value arrives and the block has to grow into its place.
    ASSERT_TRUE(ExtendedAttributes::set(item, kFork, *fork));
    ASSERT_TRUE(ExtendedAttributes::set(item, "com.apple.big", *big));
    const QByteArray now = readAll(ram("._item"));
    // A new file has its fork at 3810. One step of growth moves it to 3810 + 4096 = 7906, and the
    // file ends where the fork does, with nothing after it.
    EXPECT_EQ(now.size(), 3810 + 4096 + fork->size()) << "grown in a step of 4096 bytes";
    EXPECT_EQ(partOf(now, kFork), *fork);
    EXPECT_EQ(value(item, "com.apple.big"), *big);
    // Removing the fork must leave the grown block before it readable.
    ASSERT_TRUE(ExtendedAttributes::remove(item, kFork));
    EXPECT_EQ(value(item, "com.apple.big"), *big);
    EXPECT_FALSE(value(item, kFork));
}

TEST_F(NoUserAttributes, RemovingTheLastValueRemovesTheFile)
{
    const QByteArray item = makeRamFile("item");
    ASSERT_TRUE(ExtendedAttributes::set(item, kFinderInfo, kInfoA));
    ASSERT_TRUE(ExtendedAttributes::set(item, kTags, "bplist00tags"));
    ASSERT_TRUE(ExtendedAttributes::set(item, kFork, "a fork"));
    for (auto name : { kTags, kFinderInfo, kFork }) {
        // Checked before each removal, so the file has to last as long as one value is left: after
        // the tags and FinderInfo are gone, the fork alone still keeps it.
        EXPECT_TRUE(existsNoFollow(ram("._item")));
        ASSERT_TRUE(ExtendedAttributes::remove(item, name));
    }
    EXPECT_EQ(namesIn(m_folder), QList<QByteArray> { "item" });
    // Absence is reported as ENODATA here too, even though the file system itself would answer
    // that it has no user attributes.
    EXPECT_EQ(ExtendedAttributes::remove(item, kTags).error().value(), ENODATA);
}

TEST_F(NoUserAttributes, AllZeroFinderInfoMakesNoFile)
{
    const QByteArray item = makeRamFile("item");
    // Setting zeros succeeds but stores nothing, since a container holding only zeros would count
    // as empty.
    ASSERT_TRUE(ExtendedAttributes::set(item, kFinderInfo, kZeroInfo));
    EXPECT_EQ(namesIn(m_folder), QList<QByteArray> { "item" });
}

// A broken table may put a fork of no bytes where the FinderInfo entry starts, before the ATTR
// block, whose offsets are absolute: growing the fork in place would move the block and lose its
// values. The fork's bytes go to the end instead.
TEST(AppleDoubleEdits, AForkOfNoBytesBeforeTheAttributeBlockGrowsWithoutMovingIt)
{
    // Works on bytes in memory, with no file or mount involved. Each withValue() returns a new
    // container, or an error, so every step is checked before its result is used.
    auto made = AppleDouble::withValue(AppleDouble::created(0), kComment, "a comment");
    ASSERT_TRUE(made);
    made = AppleDouble::withValue(*made, kFinderInfo, kInfoA);
    ASSERT_TRUE(made);
    QByteArray broken = *made;
    // Position 42 is the offset field of the second table entry: the 26-byte header, 12 bytes of
    // first entry and the 4-byte id of the second. The eight bytes are big-endian: offset 0x32,
    // which is 50, then length 0.
    broken.replace(42, 8, QByteArray("\x00\x00\x00\x32\x00\x00\x00\x00", 8)); // the fork: at 50, no bytes
    ASSERT_EQ(partOf(broken, kComment), "a comment");
    ASSERT_EQ(partOf(broken, kFork), "");

    const QByteArray fork(300, 'r');
    const auto edited = AppleDouble::withValue(broken, kFork, fork);
    ASSERT_TRUE(edited);
    EXPECT_EQ(partOf(*edited, kFork), fork);
    EXPECT_EQ(partOf(*edited, kComment), "a comment");
    // From 50 to the old end nothing may change; the 300 new bytes can only come after that. The
    // first 50 bytes are left out because the fork's table entry has to get its new offset and
    // length.
    EXPECT_EQ(edited->left(broken.size()).mid(50), broken.mid(50)) << "the FinderInfo entry moved";
}

TEST_F(NoUserAttributes, ABrokenFileIsNeverRewritten)
{
    const QByteArray item = makeRamFile("item");
    // The length of 8 keeps the NUL bytes of magic and version. The 18 zeros complete the 26-byte
    // header, 16 of filler and 2 of entry count, so the table claims no entries although "rest"
    // follows.
    const QByteArray broken = QByteArray("\x00\x05\x16\x07\x00\x02\x00\x00", 8) + QByteArray(18, '\0') + "rest";
    const QByteArray file = makeRamFile("._item", broken);
    EXPECT_EQ(ExtendedAttributes::set(item, kFinderInfo, kInfoA).error(), std::errc::bad_message);
    // A refused edit has to leave the bytes as they were: whatever could not be understood might
    // still be of use to its owner.
    EXPECT_EQ(readAll(file), broken);
    EXPECT_EQ(namesIn(m_folder), (QList<QByteArray> { "._item", "item" }));
}

TEST_F(NoUserAttributes, OtherNamesKeepThePlainAttributeAlone)
{
    const QByteArray item = makeRamFile("item");
    // A name that is not a Mac one has no fallback file, so the file system's own refusal reaches
    // the caller, for reading as for writing. It is an error, not an absent value.
    EXPECT_TRUE(errors::isUnsupported(ExtendedAttributes::set(item, "org.example.note", "x").error().value()));
    EXPECT_TRUE(errors::isUnsupported(ExtendedAttributes::get(item, "org.example.note").error().value()));
    // The desktop's copy of the comment goes beside the item only with the comment itself.
    EXPECT_TRUE(errors::isUnsupported(ExtendedAttributes::set(item, "xdg.comment", "x").error().value()));
    // None of the three calls may leave a "._item" behind, not even an empty one.
    EXPECT_EQ(namesIn(m_folder), QList<QByteArray> { "item" });
}

TEST_F(NoUserAttributes, AnItemNamedLikeAnAppleDoubleFileCannotTakeOne)
{
    // The item's own name already has the "._" prefix that marks a container, so no second one is
    // made for it. The caller gets the unsupported error, and the folder still holds just the
    // item.
    const QByteArray item = makeRamFile("._item");
    EXPECT_TRUE(errors::isUnsupported(ExtendedAttributes::set(item, kFinderInfo, kInfoA).error().value()));
    EXPECT_EQ(namesIn(m_folder), QList<QByteArray> { "._item" });
}

} // namespace
} // namespace quorvel
