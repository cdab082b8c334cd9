// The desktop's plain copy of the comment ("xdg.comment") goes where the comment went, and a copy
// that cannot be written never turns a written comment into a failure.
#include "platform/AppleDoubleFile.h"
#include "utilities/FileSystem.h"
#include "utilities/FileSystems.h"
#include "utilities/Files.h"
#include "utilities/MutableAttributes.h"

#include "support/MacContainers.h"
#include "support/Mounts.h"
#include "support/TempTree.h"

#include <sys/vfs.h>

#include <memory>

namespace quorvel {
namespace {

namespace mac = test::mac;

// The type number that statfs reports for ext4; ext2 and ext3 report the same one.
constexpr long kExt4Magic = 0xEF53;
const QString kLong = QString(5000, QLatin1Char('c')); // more than one ext4 attribute value holds

// A failed statfs counts as "not ext4", which sends ext4Folder on to the loop image.
bool isExt4(const QByteArray& folder)
{
    struct statfs fs { };
    return ::statfs(folder.constData(), &fs) == 0 && fs.f_type == kExt4Magic;
}

// The tests write comments through the file system class and then look at each place a copy may
// be: the attribute, the "._name" file and the comment as read back.
class CommentMirrorTest : public test::TempTree {
protected:
    const FileSystem& fs() const { return *FileSystems::default_(); }

    // The model starts from the file's present attributes, so only the comment changes; passing
    // none removes it.
    void writeComment(const QByteArray& file, const std::optional<QString>& text) const
    {
        MutableAppleAttributes model(*fs().finderAttributes(*Path::fromLocalPath(file)));
        model.setComments(text);
        fs().updateFinderAttributes(*Path::fromLocalPath(file), model);
    }
    static std::optional<QString> comment(const QByteArray& file) { return Files::comment(*Path::fromLocalPath(file)); }

    // The value of an entry of the "._name" beside the item; none when it is not there.
    static std::optional<QByteArray> besideValue(const QByteArray& item, std::string_view name)
    {
        const auto r = AppleDoubleFile::read(*AppleDoubleFile::besidePath(item), name, AppleDoubleFile::Want::value);
        return r.state == AppleDoubleFile::Reading::State::found ? std::optional(r.value) : std::nullopt;
    }

    /// A folder on ext4 without large attribute values: the temporary folder, or a loop image in it.
    QByteArray ext4Folder()
    {
        if (isExt4(root()))
            return root();
        const QByteArray folder = makeFolder("ext4");
        // An empty result is returned only after m_image has been set, so callers may ask it for
        // the problem when they skip.
        m_image = std::make_unique<test::LoopExt4Image>(at("ext4.img"), folder, 4, 4096);
        return m_image->mounted() ? folder : QByteArray();
    }

    // Held by the fixture so that the image stays mounted until the test is over.
    std::unique_ptr<test::LoopExt4Image> m_image;
};

} // namespace

TEST_F(CommentMirrorTest, ACommentTooLongForAnAttributeIsWrittenAndNoStaleCopyRemains)
{
    const QByteArray folder = ext4Folder();
    if (folder.isEmpty())
        GTEST_SKIP() << "no ext4 here, and no loop image can be mounted: " << m_image->problem();
    // The bare file shows that a long comment can be written at all; the commented one has a short
    // copy that could be left behind.
    for (const bool hadComment : { false, true }) {
        SCOPED_TRACE(hadComment ? "over a short comment" : "on a bare file");
        const QByteArray file = folder + (hadComment ? "/commented" : "/bare");
        ASSERT_TRUE(mac::writeFile(file, "x"));
        if (hadComment) {
            writeComment(file, QStringLiteral("old"));
            // Without this copy in place the check for a stale one would prove nothing.
            ASSERT_EQ(xattr(file, "user.xdg.comment"), QByteArray("old"));
        }

        EXPECT_NO_THROW(writeComment(file, kLong));

        EXPECT_EQ(comment(file), kLong);
        const auto plain = xattr(file, "user.xdg.comment");
        // Either no attribute or the new text will do; what must not remain is "old".
        EXPECT_TRUE(!plain || *plain == kLong.toUtf8()) << "the desktop must not show the old comment";
        EXPECT_EQ(besideValue(file, "xdg.comment"), kLong.toUtf8()) << "the copy goes where the comment went";

        // Removing the comment must clear both places, and the "._name" file goes as well once it
        // is empty.
        writeComment(file, std::nullopt);
        EXPECT_EQ(comment(file), std::nullopt);
        EXPECT_FALSE(xattr(file, "user.xdg.comment").has_value());
        EXPECT_FALSE(existsNoFollow(*AppleDoubleFile::besidePath(file))) << "nothing left to keep";
    }
}

// A ramfs stands in for a volume that takes no user attributes, so both copies have to go into
// "._note.txt".
TEST_F(CommentMirrorTest, WithoutUserAttributesBothCopiesGoIntoTheAppleDoubleFile)
{
    const QByteArray folder = makeFolder("ram");
    const test::ScopedMount ram(folder, "ramfs");
    if (!ram.mounted())
        GTEST_SKIP() << "cannot mount a ramfs here: " << ram.problem();
    const QByteArray file = makeFile("ram/note.txt", "x");

    EXPECT_NO_THROW(writeComment(file, QStringLiteral("Grüße")));

    EXPECT_EQ(comment(file), QStringLiteral("Grüße"));
    EXPECT_EQ(besideValue(file, "xdg.comment"), QStringLiteral("Grüße").toUtf8());
    // The Finder's copy is a binary property list, which begins with "bplist00", while the
    // desktop's copy is the bare UTF-8 text.
    EXPECT_TRUE(besideValue(file, "com.apple.metadata:kMDItemFinderComment")->startsWith("bplist00"));

    EXPECT_NO_THROW(writeComment(file, std::nullopt));
    EXPECT_EQ(comment(file), std::nullopt);
    EXPECT_FALSE(existsNoFollow(folder + "/._note.txt"));
}

// Here the main comment still fits an attribute and only the plain copy does not. The character
// takes two bytes in UTF-16 and three in UTF-8, hence 2,600 and 3,900 bytes for 1,300 of them.
TEST_F(CommentMirrorTest, ACopyTooBigForAnAttributeIsDroppedNotLeftStale)
{
    REQUIRE_USER_XATTRS();
    const QByteArray folder = ext4Folder();
    if (folder.isEmpty())
        GTEST_SKIP() << "no ext4 here, and no loop image can be mounted: " << m_image->problem();
    const QByteArray file = folder + "/wide";
    ASSERT_TRUE(mac::writeFile(file, "x"));
    // This leaves a plain copy in place that would be out of date if the new one were merely not
    // written.
    writeComment(file, QStringLiteral("old"));
    // 1,300 CJK characters: 2,600 bytes as a property list fit an attribute, 3,900 of UTF-8 do not
    // fit beside it.
    const QString wide(1300, QChar(0x4E2D));

    EXPECT_NO_THROW(writeComment(file, wide));

    EXPECT_EQ(comment(file), wide);
    const auto plain = xattr(file, "user.xdg.comment");
    EXPECT_TRUE(!plain || *plain == wide.toUtf8()) << "the desktop must not show the old comment";
}

} // namespace quorvel
