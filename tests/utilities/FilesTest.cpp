/*
 * Checks the Files helpers against real files, folders, links and extended attributes: content
 * counts, Finder comments, item types and dates. A test builds a small tree, wraps a location as a
 * Path through the fixture, and compares what Files reports. Expected counts read as files first,
 * then folders, with the starting folder left out. Queries that have no answer are expected to
 * return an empty optional, which keeps "nothing there" apart from a real zero.
 */
#include "utilities/Files.h"
#include "utilities/FileSystems.h"

#include "support/MacContainers.h"
#include "support/TempTree.h"

using namespace quorvel;

namespace {

class FilesTest : public test::TempTree {
protected:
    // The tree helpers hand out absolute byte paths while Files takes a Path by reference, hence
    // the `*path(...)` at the calls.
    PathPtr path(const QByteArray& absolute) const { return Path::fromLocalPath(absolute); }
};

} // namespace

TEST_F(FilesTest, CountsContents)
{
    const auto top = makeFolder("top");
    makeFile("top/a");
    makeFile("top/.b");
    makeFile("top/sub/c");
    makeFile("top/sub/d");
    makeFile("top/sub/e");
    // Recursive: a, .b, c, d and e make 5 files and sub makes 1 folder, so hidden names count.
    // With false only a and .b remain; sub is neither entered nor counted.
    EXPECT_EQ(Files::countContents(*path(top), true), (ContentCounts{5, 1}));
    EXPECT_EQ(Files::countContents(*path(top), false), (ContentCounts{2, 0}));
    // An empty folder yields a real {0, 0}, whereas a plain file or a missing path yields no
    // value.
    EXPECT_EQ(Files::countContents(*path(makeFolder("empty")), true), (ContentCounts{0, 0}));
    EXPECT_FALSE(Files::countContents(*path(makeFile("file")), true).has_value());
    EXPECT_FALSE(Files::countContents(*path(at("missing")), true).has_value());
}

TEST_F(FilesTest, AnItemsAppleDoubleFileIsNotCountedAndAnOrphanIs)
{
    const auto top = makeFolder("top");
    const QByteArray appleDouble = test::mac::plainAppleDouble(QByteArray(32, '\0'), {});
    makeFile("top/photo.jpg");
    makeFile("top/._photo.jpg", appleDouble);
    makeFile("top/sub/a");
    makeFile("top/sub/._a", appleDouble);
    // No gone.txt lies beside this one, so it counts as a file. Five files are made and the two
    // paired ones drop out, leaving 3.
    makeFile("top/._gone.txt", appleDouble);
    // photo.jpg, a and the orphan ._gone.txt; sub is a folder.
    EXPECT_EQ(Files::countContents(*path(top), true), (ContentCounts{3, 1}));
}

TEST_F(FilesTest, PackagesAndLinksToFoldersCountAsFolders)
{
    const auto top = makeFolder("top");
    makeFile("top/Tool.app/Contents/Info.plist");
    // The link dangles until the next line creates outside/x; the target must exist before
    // counting, since x is reached only through this link.
    makeLink("top/elsewhere", at("outside"));
    makeFile("outside/x");
    // Tool.app, Contents and elsewhere are folders; Info.plist and x are files.
    EXPECT_EQ(Files::countContents(*path(top), true), (ContentCounts{2, 3}));
}

TEST_F(FilesTest, CountingEndsOnLinkCycles)
{
    const auto top = makeFolder("top");
    makeFile("top/a/file");
    // Both links resolve to top itself, so the walk must remember its starting folder as entered,
    // not just the folders below it.
    makeLink("top/a/up", "..");
    makeLink("top/self", ".");
    const auto counts = Files::countContents(*path(top), true);
    ASSERT_TRUE(counts.has_value());
    // a, a/up and self are counted as folders, but the two links lead to folders already entered.
    EXPECT_EQ(*counts, (ContentCounts{1, 3}));
}

TEST_F(FilesTest, CommentsRoundTripAndReadAnyPropertyListForm)
{
    REQUIRE_USER_XATTRS();
    const auto file = path(makeFile("a"));
    Files::setComment(*file, QStringLiteral("a comment\nwith two lines"));
    EXPECT_EQ(Files::comment(*file), QStringLiteral("a comment\nwith two lines"));
    // The round trip alone would pass with any encoding; the raw attribute shows that a binary
    // property list is written.
    EXPECT_TRUE(xattr(file->url().path(), "user.com.apple.metadata:kMDItemFinderComment")->startsWith("bplist00"));

    const auto xml = makeFile("xml");
    setXattr(xml, "user.com.apple.metadata:kMDItemFinderComment",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><string>from xml</string></plist>");
    EXPECT_EQ(Files::comment(*path(xml)), QStringLiteral("from xml"));

    const auto number = makeFile("number");
    // A well-formed property list whose value is not a string gives no comment, rather than the
    // text "7".
    setXattr(number, "user.com.apple.metadata:kMDItemFinderComment",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><integer>7</integer></plist>");
    EXPECT_FALSE(Files::comment(*path(number)).has_value());

    const auto garbage = makeFile("garbage");
    // The header is right but the body is broken, so parsing has to fail without a value.
    setXattr(garbage, "user.com.apple.metadata:kMDItemFinderComment", "bplist00\xff\xff\xff");
    EXPECT_FALSE(Files::comment(*path(garbage)).has_value());

    const auto plain = makeFile("plain");
    // With no Finder attribute present, the comment comes from this one, read as plain text and
    // not as a property list.
    setXattr(plain, "user.xdg.comment", "from the desktop");
    EXPECT_EQ(Files::comment(*path(plain)), QStringLiteral("from the desktop"));
}

TEST_F(FilesTest, RemovingAbsentCommentChangesNothing)
{
    const auto file = path(makeFile("a"));
    // nullopt asks for removal.
    Files::setComment(*file, std::nullopt);
    EXPECT_FALSE(Files::comment(*file).has_value());
    Files::setComment(*path(at("missing")), QStringLiteral("dropped")); // failures are silent
}

TEST_F(FilesTest, CommentFromTheCorpus)
{
    REQUIRE_USER_XATTRS();
    const auto sample = test::corpusSample("comment_utf16_copyright.FinderComment.plist");
    // FAIL returns from the test body, so `*sample` below is reached only when the sample was
    // found.
    if (!sample)
        FAIL() << "a Mac metadata sample is missing from tests/data/mac-metadata";
    const auto file = makeFile("a");
    setXattr(file, "user.com.apple.metadata:kMDItemFinderComment", *sample);
    const auto comment = Files::comment(*path(file));
    ASSERT_TRUE(comment.has_value());
    EXPECT_FALSE(comment->isEmpty());
}

TEST_F(FilesTest, TypesOfItems)
{
    // Braced initializers run in order, so file.txt exists before the link to it is made. The two
    // folders differ only in name, which is what makes Tool.app a package, and the link reports
    // its own type, not its target's.
    const struct {
        const char* label;
        QByteArray item;
        FileType type;
    } cases[] = {
        {"package", makeFolder("Tool.app"), FileType::package},
        {"folder", makeFolder("plain"), FileType::directory},
        {"file", makeFile("file.txt"), FileType::file},
        {"link", makeLink("link", "file.txt"), FileType::alias},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Files::type(*path(c.item)), c.type);
    }
}

TEST_F(FilesTest, Dates)
{
    const auto file = makeFile("a");
    // Access time comes first, then modification time. The last digits, 1 and 2, expose swapped
    // fields and any loss of nanosecond precision.
    setTimes(file, 1'600'000'000'000'000'001LL, 1'500'000'000'000'000'002LL);
    const auto dates = Files::dates(*path(file));
    ASSERT_TRUE(dates.has_value());
    EXPECT_EQ(dates->modified, Date::fromNanoseconds(1'500'000'000'000'000'002LL));
    EXPECT_EQ(dates->accessed, Date::fromNanoseconds(1'600'000'000'000'000'001LL));
    EXPECT_FALSE(Files::dates(*path(at("missing"))).has_value());
}
