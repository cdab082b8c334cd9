/*
 * Changes attributes through mutable models, writes them back with the default file system and
 * checks the result in the inode and the extended attributes. Each test follows one path: read a
 * model from the item, set values on it, pass it to an update call, then read the item again. The
 * tests hold the update calls to writing only what differs from the item, and to throwing
 * std::system_error when a change is refused. Where a refusal can be known beforehand, they also
 * check that the other changes in the same model were not written.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/FileAttributes.h"
#include "platform/FileStatus.h"
#include "platform/PropertyList.h"
#include "utilities/FileSystems.h"
#include "utilities/FileSystem.h"
#include "utilities/Files.h"
#include "utilities/MutableAttributes.h"

#include "support/LogCapture.h"
#include "support/MacContainers.h"
#include "support/TempTree.h"

using namespace quorvel;

namespace {

// Every call to a model helper reads the item anew, so a model shows the item as it was at that
// call. The reads are dereferenced unchecked, so the item must exist first.
class WriteBackTest : public test::TempTree {
protected:
    PathPtr path(const QByteArray& absolute) const { return Path::fromLocalPath(absolute); }
    const FileSystem& fs() const { return *FileSystems::default_(); }

    MutableBasicAttributes basicModel(const QByteArray& file) const
    {
        return MutableBasicAttributes(*fs().basicAttributes(*path(file)));
    }
    MutableAppleAttributes appleModel(const QByteArray& file) const
    {
        return MutableAppleAttributes(*fs().finderAttributes(*path(file)));
    }
    static FileStatus status(const QByteArray& file) { return *FileStatus::of(file); }

    /// Locks the file; false when this system does not let the test do it.
    static bool lock(const QByteArray& file) { return FileAttributes::setImmutable(file, true).ok(); }
};

// Nanoseconds since 1970, with digits down to the last place so that any rounding shows. The two
// values differ, so access and modification dates that were swapped would show too.
constexpr std::int64_t kAccess = 1'600'000'000'123'456'789LL;
constexpr std::int64_t kModify = 1'500'000'000'987'654'321LL;

} // namespace

TEST_F(WriteBackTest, AnUnchangedModelWritesNothing)
{
    const auto file = makeFile("a.txt", "x");
    setTimes(file, kAccess, kModify);
    // The kernel moves an inode's change time on every attribute write, even one that stores the
    // same value, and no call can set it back. An equal change time therefore means that nothing
    // was written.
    const Date changedBefore = status(file).changed;
    fs().updateBasicAttributes(*path(file), basicModel(file));
    fs().updateBasicAttributes(*path(file), *fs().basicAttributes(*path(file))); // a view is no model
    fs().updateFinderAttributes(*path(file), appleModel(file));
    EXPECT_EQ(status(file).changed, changedBefore);
}

TEST_F(WriteBackTest, DatesAreWrittenWithNanoseconds)
{
    const auto file = makeFile("a.txt", "x");
    auto model = basicModel(file);
    model.setLastAccessedDate(Date::fromNanoseconds(kAccess));
    model.setLastModifiedDate(Date::fromNanoseconds(kModify));
    fs().updateBasicAttributes(*path(file), model);
    const auto after = fs().basicAttributes(*path(file));
    EXPECT_EQ(after->lastAccessedDate(), Date::fromNanoseconds(kAccess));
    EXPECT_EQ(after->lastModifiedDate(), Date::fromNanoseconds(kModify));
}

TEST_F(WriteBackTest, CreationDateCanOnlyStayAsItIs)
{
    const auto file = makeFile("a.txt", "x");
    setTimes(file, kAccess, kModify);
    const auto created = status(file).created;

    auto same = basicModel(file);
    // Setting the date the item already has is no change, so it is not refused.
    same.setCreationDate(created);
    EXPECT_NO_THROW(fs().updateBasicAttributes(*path(file), same));

    auto cleared = basicModel(file);
    cleared.setCreationDate(std::nullopt); // none leaves the item's creation date alone
    // The second change shows that the update went on to write the rest instead of stopping at the
    // missing creation date.
    cleared.setLastModifiedDate(Date::fromNanoseconds(kModify + 5));
    EXPECT_NO_THROW(fs().updateBasicAttributes(*path(file), cleared));
    EXPECT_EQ(status(file).modified, Date::fromNanoseconds(kModify + 5));

    // Pairs a change that must be refused with one that could be written. The file stands at
    // kModify + 5, so finding kModify afterwards would mean the dates were written before the
    // creation date was checked.
    auto changed = basicModel(file);
    changed.setCreationDate(Date::fromNanoseconds(1'000'000'000LL));
    changed.setLastModifiedDate(Date::fromNanoseconds(kModify));
    EXPECT_THROW(fs().updateBasicAttributes(*path(file), changed), std::system_error);
    EXPECT_EQ(status(file).modified, Date::fromNanoseconds(kModify + 5)) << "nothing written after a refusal";
}

TEST_F(WriteBackTest, DotNamesStayHidden)
{
    const auto file = makeFile(".profile", "x");
    setTimes(file, kAccess, kModify);
    auto model = basicModel(file);
    // The file is hidden by its name, and no stored flag could make it visible. The update must
    // say so instead of appearing to succeed.
    model.setIsInvisible(false);
    model.setLastModifiedDate(Date::fromNanoseconds(kModify + 1));
    // Caught by hand because the message is checked too, not only the type.
    try {
        fs().updateBasicAttributes(*path(file), model);
        FAIL() << "making a dot-name visible must fail";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("names that begin with a full stop are always hidden"), std::string::npos);
    }
    // Still without the extra nanosecond: the refusal came before the dates were written.
    EXPECT_EQ(status(file).modified, Date::fromNanoseconds(kModify));

    auto stillHidden = basicModel(file);
    stillHidden.setIsInvisible(true);
    EXPECT_NO_THROW(fs().updateBasicAttributes(*path(file), stillHidden));
}

TEST_F(WriteBackTest, FinderFlagsOfBasicAttributes)
{
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("a.txt", "x");
    QByteArray info(32, '\0');
    info[20] = 'k'; // bytes we do not understand survive every write
    setXattr(file, "user.com.apple.FinderInfo", info);

    auto model = basicModel(file);
    model.setIsInvisible(true);
    model.setIsExtensionHidden(true);
    fs().updateBasicAttributes(*path(file), model);
    const auto written = xattr(file, "user.com.apple.FinderInfo");
    ASSERT_TRUE(written.has_value());
    // The two flags live in neighbouring bytes: invisible is 0x40 in byte 8, hidden extension is
    // 0x10 in byte 9. The same 0x10 in byte 8 is the name lock, so the byte matters as much as the
    // bit.
    EXPECT_EQ(uint8_t(written->at(8)), 0x40);
    EXPECT_EQ(uint8_t(written->at(9)), 0x10);
    EXPECT_EQ(written->at(20), 'k');
    EXPECT_TRUE(fs().basicAttributes(*path(file))->isInvisible());

    auto back = basicModel(file);
    back.setIsInvisible(false);
    back.setIsExtensionHidden(false);
    fs().updateBasicAttributes(*path(file), back);
    // Clearing both flags leaves exactly the first record. It is kept, not removed, because byte
    // 20 still holds a value.
    EXPECT_EQ(xattr(file, "user.com.apple.FinderInfo"), info);

    const auto bare = makeFile("bare");
    auto cleared = basicModel(bare);
    // Clearing a flag on an item without a record asks for what is already so.
    cleared.setIsInvisible(false);
    fs().updateBasicAttributes(*path(bare), cleared);
    EXPECT_FALSE(xattr(bare, "user.com.apple.FinderInfo").has_value()) << "no empty record left behind";
}

TEST_F(WriteBackTest, Comments)
{
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("a.txt");
    auto model = appleModel(file);
    // A null QString is still a comment, an empty one. Only std::nullopt means that there is none,
    // as the last part of this test shows.
    model.setComments(QString());
    fs().updateFinderAttributes(*path(file), model);
    EXPECT_EQ(Files::comment(*path(file)), QString());
    // The empty comment is really stored, as a binary property list, and so differs from a missing
    // attribute.
    EXPECT_TRUE(xattr(file, "user.com.apple.metadata:kMDItemFinderComment")->startsWith("bplist00"));

    auto text = appleModel(file);
    text.setComments(QStringLiteral("Grüße"));
    fs().updateFinderAttributes(*path(file), text);
    EXPECT_EQ(Files::comment(*path(file)), QStringLiteral("Grüße"));
    // A comment is kept twice, as a property list under the Finder's name and as plain UTF-8 under
    // the freedesktop name. Both must be written and removed together, or programs reading one
    // would see an outdated comment.
    EXPECT_EQ(xattr(file, "user.xdg.comment"), QStringLiteral("Grüße").toUtf8());

    const Date changedBefore = status(file).changed;
    // The model still carries its set comment, so the update has to compare it with what the item
    // holds now.
    fs().updateFinderAttributes(*path(file), text); // equal comment: no write
    EXPECT_EQ(status(file).changed, changedBefore);

    auto none = appleModel(file);
    none.setComments(std::nullopt);
    fs().updateFinderAttributes(*path(file), none);
    EXPECT_FALSE(xattr(file, "user.com.apple.metadata:kMDItemFinderComment").has_value());
    EXPECT_FALSE(xattr(file, "user.xdg.comment").has_value());
}

TEST_F(WriteBackTest, Codes)
{
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("a.txt");
    QByteArray info(32, '\0');
    // The type code fills bytes 0 to 3 and the creator code bytes 4 to 7.
    info.replace(0, 8, "TEXTttxt");
    setXattr(file, "user.com.apple.FinderInfo", info);

    auto model = appleModel(file);
    // The creator is cleared while the type is set to the value it already has. Clearing one half
    // must leave the other as it was.
    model.setCreatorCode(std::nullopt);
    model.setTypeCode(QStringLiteral("TEXT"));
    fs().updateFinderAttributes(*path(file), model);
    const auto after = fs().finderAttributes(*path(file));
    EXPECT_EQ(after->typeCode(), "TEXT");
    EXPECT_FALSE(after->creatorCode().has_value());

    auto macRoman = appleModel(file);
    // A code is four bytes in Mac OS Roman, where each of these characters takes one. In UTF-8 the
    // same text would take eight, so the length must be judged after the conversion. The blank at
    // the end is part of the code and may not be trimmed.
    macRoman.setTypeCode(QStringLiteral("\u0192\u00e9\u2122 ")); // three Mac OS Roman characters and a blank
    fs().updateFinderAttributes(*path(file), macRoman);
    EXPECT_EQ(fs().finderAttributes(*path(file))->typeCode(), QStringLiteral("\u0192\u00e9\u2122 "));
}

TEST_F(WriteBackTest, ACodeThatIsNotFourBytesIsRefusedBeforeAnyWrite)
{
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("a.txt");
    // One is too short, one too long, and one has four characters of which the first does not
    // exist in Mac OS Roman.
    for (const QString& bad : {QStringLiteral("TXT"), QStringLiteral("TEXTS"), QStringLiteral("\u4e2dABC")}) {
        SCOPED_TRACE(bad.toStdString());
        auto model = appleModel(file);
        model.setTypeCode(bad);
        // A comment that could be written on its own; finding it afterwards would show that
        // writing began before the code was checked.
        model.setComments(QStringLiteral("must not be written"));
        EXPECT_THROW(fs().updateFinderAttributes(*path(file), model), std::system_error);
        EXPECT_FALSE(xattr(file, "user.com.apple.FinderInfo").has_value());
        EXPECT_FALSE(Files::comment(*path(file)).has_value());
    }
}

TEST_F(WriteBackTest, StationeryAndNameLockAreWritten)
{
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("a.txt");
    auto model = appleModel(file);
    model.setIsStationary(true);
    model.setIsNameLocked(true);
    fs().updateFinderAttributes(*path(file), model);
    // Read back through the combined view, which must report the same flags as the Finder view
    // that wrote them.
    const auto all = fs().allAttributes(*path(file));
    EXPECT_TRUE(all->isStationary());
    EXPECT_TRUE(all->isNameLocked());
}

TEST_F(WriteBackTest, LockedFlagIsTheImmutableInodeFlag)
{
    const auto file = makeFile("a.txt");
    if (!lock(file))
        GTEST_SKIP() << "this system does not let the test set the immutable flag";
    // The probe above left the file locked, and the first model has to start from an unlocked one.
    ASSERT_TRUE(FileAttributes::setImmutable(file, false));

    // The lock has to be written last, since an immutable inode refuses changes to its attributes,
    // the comment included.
    auto locking = appleModel(file);
    locking.setIsLocked(true);
    locking.setComments(QStringLiteral("written before the lock"));
    fs().updateFinderAttributes(*path(file), locking);
    EXPECT_TRUE(fs().finderAttributes(*path(file))->isLocked());
    EXPECT_EQ(Files::comment(*path(file)), QStringLiteral("written before the lock"));

    // Here the order turns round: the lock must come off before the comment can be written.
    auto unlocking = appleModel(file);
    unlocking.setIsLocked(false);
    unlocking.setComments(QStringLiteral("written after the unlock"));
    fs().updateFinderAttributes(*path(file), unlocking);
    EXPECT_FALSE(fs().finderAttributes(*path(file))->isLocked());
    EXPECT_EQ(Files::comment(*path(file)), QStringLiteral("written after the unlock"));
}

TEST_F(WriteBackTest, RefusedWritesThrowAndLog)
{
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("a.txt");
    if (!lock(file))
        GTEST_SKIP() << "this system does not let the test set the immutable flag";

    // Read while the file is locked, so the model's lock equals the item's and the update has no
    // unlocking to do first.
    auto comment = appleModel(file);
    comment.setComments(QStringLiteral("x"));
    EXPECT_THROW(fs().updateFinderAttributes(*path(file), comment), std::system_error);

    // Capturing starts after the first refusal, so the line found below comes from the attempt to
    // write the type code.
    test::LogCapture log;
    auto codes = appleModel(file);
    codes.setTypeCode(QStringLiteral("TEXT"));
    EXPECT_THROW(fs().updateFinderAttributes(*path(file), codes), std::system_error);
    // The match ends at "error=", because the reason that follows depends on the system.
    EXPECT_TRUE(log.contains("[error] failed to save attributes. path=" + file.toStdString() + " error="));

    auto dates = basicModel(file);
    dates.setLastModifiedDate(Date::fromNanoseconds(kModify));
    EXPECT_THROW(fs().updateBasicAttributes(*path(file), dates), std::system_error);
}

TEST_F(WriteBackTest, PosixWritesOnlyReadAndWriteBits)
{
    const auto file = makeFile("a.sh");
    setMode(file, 04755);
    const auto before = status(file);
    // The owner and group named here are not applied; the checks below compare both ids with those
    // from before.
    MutablePosixFileAttributes values(QStringLiteral("nobody"), QStringLiteral("nogroup"),
                                      {FilePermissions::ownerRead, FilePermissions::groupRead});
    fs().updatePosixAttributes(*path(file), values);
    const auto after = status(file);
    // Of 04755 the read and write bits are cleared, which leaves 04111. Owner and group read add
    // 0440 and give 04551, so the set-user-ID and execute bits survive.
    EXPECT_EQ(after.mode, 04551u);
    EXPECT_EQ(after.uid, before.uid);
    EXPECT_EQ(after.gid, before.gid);
}

TEST_F(WriteBackTest, DatesPastTheYear2262ReadAndWriteBackUnchanged)
{
    // The first second of the year 2400. As nanoseconds it would be about 1.36e19, more than a
    // signed 64-bit number holds, so dates have to keep seconds and nanoseconds apart.
    constexpr std::int64_t year2400 = 13'569'465'600;
    const auto file = makeFile("far.txt", "x");
    // utimensat takes the access time first and the modification time second. They are a minute
    // apart so that a mix-up shows.
    struct timespec times[2] = { { year2400, 5 }, { year2400 + 60, 7 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, file.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    // Reading back is the only sure test, as a file system may store its own limit without an
    // error.
    if (status(file).modified.seconds() != year2400 + 60)
        GTEST_SKIP() << "the temporary folder's file system keeps no dates past 2262";

    const auto view = fs().basicAttributes(*path(file));
    EXPECT_EQ(view->lastModifiedDate(), Date::fromTimespec(year2400 + 60, 7));
    EXPECT_EQ(view->lastAccessedDate(), Date::fromTimespec(year2400, 5));

    // What a failed apply does: write back a copy of what it read.
    MutableBasicAttributes readAtTheStart(*view);
    readAtTheStart.setLastModifiedDate(readAtTheStart.lastModifiedDate()); // marked changed, as the apply does
    auto model = basicModel(file);
    // Moves the file to 1970 first, so the last check passes only if the write-back really stores
    // the far date again.
    model.setLastModifiedDate(Date::fromTimespec(0, 0));
    fs().updateBasicAttributes(*path(file), model);
    fs().updateBasicAttributes(*path(file), readAtTheStart);
    EXPECT_EQ(status(file).modified, Date::fromTimespec(year2400 + 60, 7));
}

TEST_F(WriteBackTest, ADateTheFileSystemCannotKeepIsAnErrorNotAQuietLimit)
{
    // ext4 keeps dates up to 2446; the kernel would store its limit and report success.
    const auto file = makeFile("a.txt", "x");
    setTimes(file, kAccess, kModify);
    const Date year3000 = Date::fromTimespec(32'503'680'000, 0);
    // No access date is given, so the outcome depends on the modification date alone.
    const auto result = FileAttributes::setTimes(file, std::nullopt, year3000);
    if (result.ok())
        GTEST_SKIP() << "the temporary folder's file system keeps the year 3000";
    EXPECT_EQ(result.error(), std::errc::result_out_of_range);
    EXPECT_NE(result.error().message().find("did not keep the date"), std::string::npos) << result.error().message();

    auto model = basicModel(file);
    // The same refusal has to reach callers of the file system as an exception.
    model.setLastModifiedDate(year3000);
    EXPECT_THROW(fs().updateBasicAttributes(*path(file), model), std::system_error);
    EXPECT_FALSE(FileAttributes::setTimes(file, Date::earliest(), Date::latest())) << "the ends of the range too";
}

TEST_F(WriteBackTest, AFoldersWindowRectangleIsKeptAndNeverReadAsCodes)
{
    REQUIRE_USER_XATTRS();
    const auto folder = makeFolder("Folder");
    QByteArray info(32, '\0');
    // Four big-endian 16-bit numbers: 40, 48, 400 and 600. In a file's record these eight bytes
    // would be the type and creator codes. The length is given because the first byte is a NUL.
    info.replace(0, 8, QByteArray("\x00\x28\x00\x30\x01\x90\x02\x58", 8)); // top, left, bottom, right
    setXattr(folder, "user.com.apple.FinderInfo", info);

    auto model = appleModel(folder);
    // Were the rectangle read as codes, a write-back could treat it as such and damage the
    // folder's window position.
    EXPECT_FALSE(model.typeCode().has_value());
    EXPECT_FALSE(model.creatorCode().has_value());
    model.setComments(QStringLiteral("projects"));
    model.setIsNameLocked(true);
    EXPECT_NO_THROW(fs().updateFinderAttributes(*path(folder), model));

    EXPECT_EQ(Files::comment(*path(folder)), QStringLiteral("projects"));
    // Only byte 8 may differ; the rectangle in front of it must come through untouched.
    QByteArray expected = info;
    expected[8] = char(0x10); // name locked
    EXPECT_EQ(xattr(folder, "user.com.apple.FinderInfo"), expected);

    auto coded = appleModel(folder);
    // Writing a code here would overwrite the top and left of the rectangle, so the update must
    // refuse.
    coded.setTypeCode(QStringLiteral("TEXT"));
    EXPECT_THROW(fs().updateFinderAttributes(*path(folder), coded), std::system_error) << "folders have no codes";
    EXPECT_EQ(xattr(folder, "user.com.apple.FinderInfo"), expected);
}

// What was read before an edit is what a write-back restores, byte for byte: a short record, an
// all-zero one, or none.
TEST_F(WriteBackTest, WritingBackTheModelReadBeforeRestoresTheExactBytes)
{
    REQUIRE_USER_XATTRS();
    struct Case {
        const char* label;
        std::optional<QByteArray> info;
    };
    // The records are shorter than, equal to and longer than the usual 32 bytes. Restoring one
    // that was padded or cut to 32 would fail the comparison, as would leaving a record where
    // there was none.
    const Case cases[] = {
        { "sixteenBytes", QByteArray("TEXTttxt\x00\x00\x00\x00\x00\x00\x00\x07", 16) },
        { "allZero", QByteArray(32, '\0') },
        { "longer", QByteArray("TEXTttxt", 8).leftJustified(40, '\x01') },
        { "none", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto file = makeFile(c.label);
        if (c.info)
            setXattr(file, "user.com.apple.FinderInfo", *c.info);
        // Both models are read before the first edit and stay unchanged while the item moves on.
        const auto before = appleModel(file);
        const auto basicBefore = basicModel(file);

        auto changed = appleModel(file);
        changed.setIsStationary(true);
        changed.setTypeCode(QStringLiteral("APPL"));
        fs().updateFinderAttributes(*path(file), changed);
        auto hidden = basicModel(file);
        hidden.setIsInvisible(true);
        fs().updateBasicAttributes(*path(file), hidden);
        // Makes sure the edits really altered the record; otherwise the final comparison would
        // prove nothing.
        ASSERT_NE(xattr(file, "user.com.apple.FinderInfo"), c.info);

        MutableBasicAttributes restoring(basicBefore);
        // Setting the date to its own value marks it as changed, so the date is written back too.
        restoring.setLastModifiedDate(restoring.lastModifiedDate());
        fs().updateBasicAttributes(*path(file), restoring);
        // No setter was ever called on this model. It restores the record only if the update
        // compares it with the item as it is now, not with what was set on it.
        fs().updateFinderAttributes(*path(file), before);
        EXPECT_EQ(xattr(file, "user.com.apple.FinderInfo"), c.info);
    }
}

// A locked item refuses every edit, wherever the value lives: its own attributes, its dates, and
// the values kept in its "._name".
TEST_F(WriteBackTest, ALockedItemRefusesEveryEdit)
{
    const auto file = makeFile("a.txt", "x");
    const QByteArray info = QByteArray("TEXTttxt", 8).leftJustified(32, '\0');
    const QByteArray oldComment = *PropertyList::encodeBinaryText(QStringLiteral("old"));
    // The Finder record and the comment are in the companion file, which is not locked itself. The
    // system would allow writing there, so the refusal has to come from the lock on the item.
    const auto beside = makeFile(
        "._a.txt", test::mac::macAppleDouble(info, { { "com.apple.metadata:kMDItemFinderComment", oldComment } }, {}));
    setTimes(file, kAccess, kModify);
    if (!lock(file))
        GTEST_SKIP() << "this system does not let the test set the immutable flag (needs root and ext4)";
    const QByteArray container = readAll(beside);

    // The first three edits would change the container and the last one the inode, which covers
    // both places where values live.
    auto comment = appleModel(file);
    comment.setComments(QStringLiteral("x"));
    auto flags = appleModel(file);
    flags.setIsStationary(true);
    auto hidden = basicModel(file);
    hidden.setIsInvisible(true);
    auto dates = basicModel(file);
    dates.setLastModifiedDate(Date::fromNanoseconds(kModify + 1));
    EXPECT_THROW(fs().updateFinderAttributes(*path(file), comment), std::system_error);
    EXPECT_THROW(fs().updateFinderAttributes(*path(file), flags), std::system_error);
    EXPECT_THROW(fs().updateBasicAttributes(*path(file), hidden), std::system_error);
    EXPECT_THROW(fs().updateBasicAttributes(*path(file), dates), std::system_error);
    // Read before the unlocking, so that both values show what the refused edits left behind.
    const QByteArray after = readAll(beside);
    const Date modified = status(file).modified;
    ASSERT_TRUE(FileAttributes::setImmutable(file, false));

    EXPECT_EQ(after, container);
    EXPECT_EQ(modified, Date::fromNanoseconds(kModify));
    EXPECT_EQ(Files::comment(*path(file)), QStringLiteral("old"));
}

TEST_F(WriteBackTest, ALinkIsNeverGivenItsTargetsFinderInfo)
{
    REQUIRE_USER_XATTRS();
    const auto target = makeFile("target");
    // The target gets a record and the link has none, so any record that turns up in the link's
    // model must have come from following the link.
    setXattr(target, "user.com.apple.FinderInfo", QByteArray(32, '\0'));
    const auto link = makeLink("link", "target");

    auto model = appleModel(link);
    model.setComments(QStringLiteral("about the link"));
    // Must succeed although the link has no record: one taken from the target would be written
    // back to the wrong item.
    EXPECT_NO_THROW(fs().updateFinderAttributes(*path(link), model));
    EXPECT_EQ(xattr(target, "user.com.apple.FinderInfo"), QByteArray(32, '\0'));
}
