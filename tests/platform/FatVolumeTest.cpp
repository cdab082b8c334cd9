// Files on a FAT volume mounted through FUSE: dates, copies and Mac metadata where no user
// extended attributes exist.
#include "platform/ExtendedAttributes.h"
#include "platform/FileAttributes.h"
#include "platform/FileManager.h"
#include "platform/FileStatus.h"

#include "support/Mounts.h"
#include "support/TempTree.h"

using namespace quorvel;

namespace {

class FatVolumeTest : public test::TempTree {
protected:
    void SetUp() override
    {
        test::TempTree::SetUp();
        m_fat = std::make_unique<test::FuseFatMount>(at("fat.img"), makeFolder("fat"));
        if (!m_fat->mounted())
            GTEST_SKIP() << "no FAT volume here: " << m_fat->problem();
    }
    void TearDown() override
    {
        m_fat.reset();
        test::TempTree::TearDown();
    }
    QByteArray onFat(const QByteArray& name) const { return at("fat/" + name); }

private:
    std::unique_ptr<test::FuseFatMount> m_fat;
};

QByteArray finderInfo()
{
    QByteArray info(32, '\0');
    info.replace(0, 8, "TEXTttxt");
    info[8] = 0x01; // a flag, so that the record is not all zero
    return info;
}

} // namespace

TEST_F(FatVolumeTest, OneDateAloneIsKept)
{
    const QByteArray file = onFat("a.txt");
    ASSERT_TRUE(FileManager::createFile(file));
    const Date modified = Date::fromTimespec(1'600'000'000, 0);
    ASSERT_TRUE(FileAttributes::setTimes(file, std::nullopt, modified)) << "a FUSE file system must not drop it";
    EXPECT_EQ(FileStatus::of(file)->modified.seconds(), modified.seconds());

    // The kernel's FAT keeps an access day; fusefat keeps none of its own and shows the
    // modification date. Either it is kept, or the caller hears that it was not.
    const Date accessed = Date::fromTimespec(1'500'000'000, 0);
    const Status set = FileAttributes::setTimes(file, accessed, std::nullopt);
    if (set)
        EXPECT_LE(std::llabs(FileStatus::of(file)->accessed.seconds() - accessed.seconds()), 86400) << "FAT keeps the day";
    else
        EXPECT_EQ(set.error(), fileErrors::dateNotKept());
    EXPECT_EQ(FileStatus::of(file)->modified.seconds(), modified.seconds()) << "left as it was";
}

TEST_F(FatVolumeTest, MacMetadataCopiedOntoItTravelsInTheAppleDoubleFile)
{
    REQUIRE_USER_XATTRS();
    const QByteArray source = makeFile("Letter.txt", "Dear reader");
    setXattr(source, "user.com.apple.FinderInfo", finderInfo());
    setXattr(source, "user.org.example.note", "kept too");

    const QByteArray copy = onFat("Letter.txt");
    const Status copied = FileManager::copy(source, copy);
    ASSERT_TRUE(copied) << copied.error().message();
    EXPECT_EQ(readAll(copy), "Dear reader");
    EXPECT_TRUE(existsNoFollow(onFat("._Letter.txt")));
    const auto info = ExtendedAttributes::get(copy, "com.apple.FinderInfo");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->value_or(""), finderInfo());

    // Moving it back off the volume brings its metadata along.
    const QByteArray back = at("Back.txt");
    const Status moved = FileManager::move(copy, back);
    ASSERT_TRUE(moved) << moved.error().message();
    EXPECT_FALSE(existsNoFollow(copy));
    EXPECT_FALSE(existsNoFollow(onFat("._Letter.txt")));
    const auto home = ExtendedAttributes::get(back, "com.apple.FinderInfo");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->value_or(""), finderInfo());
    // Other attributes ride in the AppleDouble file's attribute block, as a Mac keeps them there.
    EXPECT_TRUE(readAll(at("._Back.txt")).contains("org.example.note"));
    EXPECT_TRUE(readAll(at("._Back.txt")).contains("kept too"));
}
