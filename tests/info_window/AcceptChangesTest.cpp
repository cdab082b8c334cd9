/*
 * Runs AcceptChanges and SaveAndClose on files in a temporary folder, then checks both the disk
 * and the window's state. A test puts one path and a map of pending edits into an InfoWindowState,
 * wraps it in a Store and performs the action on that store. RecordingFileSystem notes the writes
 * by name and refuses chosen calls, so a test can pin the order of writes, fail at a given point
 * and follow the write-back. FileFacts, taken with plain system calls before and after, shows what
 * really changed on disk. Tests that need root, user xattrs or an exFAT mount skip where these are
 * lacking.
 */
#include "support/WaitUntil.h"
#include "info_window/AcceptChanges.h"
#include "info_window/InfoWindowEvent.h"
#include "info_window/InfoWindowState.h"
#include "platform/FileAttributes.h"
#include "platform/FileStatus.h"
#include "platform/Ownership.h"
#include "store/Store.h"

#include "support/LogCapture.h"
#include "support/Mounts.h"
#include "support/TempTree.h"

#include "InfoWindowTestSupport.h"
#include "RecordingFileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Both dates go down to single nanoseconds, so a write that keeps only seconds or microseconds
// shows up, and they differ from each other, so swapping the two would show as well.
constexpr std::int64_t kAccessed = 1'600'000'000'123'456'789LL;
constexpr std::int64_t kModified = 1'500'000'000'987'654'321LL;
constexpr const char* kPlainComment = "user.xdg.comment";
constexpr const char* kListComment = "user.com.apple.metadata:kMDItemFinderComment";
constexpr const char* kTags = "user.xdg.tags";

/// What the test itself reads of a file, without the code under test.
struct FileFacts {
    // Stays false when the item cannot be examined; the other fields then keep their defaults, so
    // two missing files compare equal.
    bool exists = false;
    std::int64_t accessed = 0, modified = 0;
    unsigned uid = 0, gid = 0;
    // An absent attribute is nullopt and differs from one that is present but empty.
    std::optional<QByteArray> finderInfo, plainComment, listComment, tags;

    // Compares field by field, dates included, so a field added here joins every before-and-after
    // check without further work.
    friend bool operator==(const FileFacts&, const FileFacts&) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. The Finder
// info is binary, so it is printed in hex.
void PrintTo(const FileFacts& f, std::ostream* os)
{
    *os << "{exists " << f.exists << ", atime " << f.accessed << ", mtime " << f.modified << ", uid " << f.uid
        << ", gid " << f.gid << ", FinderInfo " << (f.finderInfo ? f.finderInfo->toHex().toStdString() : "none")
        << ", comment " << (f.plainComment ? f.plainComment->toStdString() : "none") << "}";
}

// The ids asked for in one call of the owner writer; nullopt means that half was to be left alone.
struct OwnerCall {
    std::optional<std::uint32_t> uid, gid;
    friend bool operator==(const OwnerCall&, const OwnerCall&) = default;
};

// Looked up at run time because the number behind a name such as "nobody" differs between systems.
// The name must exist in the user database.
std::uint32_t userNamed(const char* name)
{
    return ::getpwnam(name)->pw_uid;
}
// The group counterpart of userNamed, with the same precondition: the name must exist in the group
// database.
std::uint32_t groupNamed(const char* name)
{
    return ::getgrnam(name)->gr_gid;
}

using test::waitUntil;

/// While alive, this thread may not give files away, even as root (CAP_CHOWN is dropped).
class NoChown {
public:
    NoChown()
    {
        // Without root there is nothing to drop: the thread is taken to lack the right already.
        // m_dropped stays false, so the destructor leaves the capabilities alone.
        if (::geteuid() != 0) {
            m_applies = true;
            return;
        }
        // On failure both flags stay false, so applies() tells the test to skip.
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // Only the effective set is lowered. The permitted set keeps CAP_CHOWN, which is what lets
        // the destructor raise it again. CAP_CHOWN is capability 0, so its bit lies in the first
        // of the two words.
        __user_cap_data_struct lowered[2] = { m_saved[0], m_saved[1] };
        lowered[0].effective &= ~(1u << CAP_CHOWN);
        m_dropped = ::syscall(SYS_capset, &m_header, lowered) == 0;
        m_applies = m_dropped;
    }
    // A copy would restore the saved capabilities when it died, possibly while the original was
    // still meant to hold them down.
    NoChown(const NoChown&) = delete;
    NoChown& operator=(const NoChown&) = delete;
    ~NoChown()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    // True when the refusal is in force, either by the drop or because the test does not run as
    // root. Check it before relying on a refused chown.
    bool applies() const { return m_applies; }

private:
    // Version 3 of the interface passes 64 capability bits as two 32-bit words, hence the arrays
    // of two. Pid 0 means the calling thread, so construct, use and destroy the object on one
    // thread.
    __user_cap_header_struct m_header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct m_saved[2] {};
    bool m_dropped = false;
    bool m_applies = false;
};

// Gives each test a temporary folder, a recording file system and the helpers that turn a file and
// its edits into a store.
class AcceptChangesTest : public TempTree {
protected:
    void SetUp() override
    {
        // The base class sets up first, so that the temporary folder is there; the new file system
        // then starts with no writes noted and no failures planned.
        TempTree::SetUp();
        m_fs = std::make_shared<RecordingFileSystem>();
    }

    // Binds the path to the file system m_fs points to now. After m_fs is replaced, paths made
    // earlier still lead to the old one, so a test that swaps it must make its paths again.
    PathPtr onTestFs(const QByteArray& absolute) const { return Path::make(m_fs, FileUrl::fromPath(absolute)); }

    /// A file with known dates, codes, flags and a comment, owned by whoever runs the test.
    PathPtr preparedFile(const QByteArray& name = "doc.txt")
    {
        const auto p = makeFile(name, "contents");
        setXattr(p, finderInfoName, finderInfo("TEXTttxt", stationeryFlag));
        setXattr(p, kPlainComment, "a comment");
        setXattr(p, kTags, "Work");
        // The dates go on after the contents, since writing contents would set the modified date
        // anew.
        setTimes(p, kAccessed, kModified);
        return onTestFs(p);
    }

    FileFacts facts(const QByteArray& path) const
    {
        // Uses lstat, so a symbolic link is described itself and not its target.
        FileFacts f;
        struct stat st { };
        if (::lstat(path.constData(), &st) != 0)
            return f;
        f.exists = true;
        // Joins seconds and nanoseconds into one count: 1'600'000'000 s and 123'456'789 ns give
        // 1'600'000'000'123'456'789, which is kAccessed.
        f.accessed = st.st_atim.tv_sec * 1'000'000'000LL + st.st_atim.tv_nsec;
        f.modified = st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec;
        f.uid = st.st_uid;
        f.gid = st.st_gid;
        f.finderInfo = xattr(path, finderInfoName);
        f.plainComment = xattr(path, kPlainComment);
        f.listComment = xattr(path, kListComment);
        f.tags = xattr(path, kTags); // contents are not read: that would change the access date
        return f;
    }

    // Builds a window state that shows one item with the given edits still pending. Nothing is
    // written until a test performs an action on the store.
    std::shared_ptr<Store> storeShowing(const PathPtr& item, InfoWindowState::Changes changes)
    {
        auto s = std::make_shared<InfoWindowState>();
        s->paths = { item };
        s->changes = std::move(changes);
        return Store::create(std::move(s));
    }

    // The reference is to the state the store holds at the time of the call. Ask again after an
    // action, since an event can put a new state in its place.
    static const InfoWindowState& stateOf(const std::shared_ptr<Store>& store)
    {
        return stateAs<InfoWindowState>(*store->state());
    }

    /// An owner writer that records its calls among the writes and changes nothing on disk (changing
    /// an owner needs root; the tests that need the real change say so).
    AcceptChanges recordingOwners(bool really = false)
    {
        // The lambda captures the fixture and reads m_fs when it is called, so it must not outlive
        // the test, and it follows a file system that was swapped in before the call.
        return AcceptChanges { [this, really](const Path& p, std::optional<std::uint32_t> uid,
                                   std::optional<std::uint32_t> gid) -> Status {
            // Recorded before the failure check, so a refused call is listed too.
            m_ownerCalls.push_back({ uid, gid });
            if (m_fs->fails("setOwner"))
                return std::make_error_code(std::errc::operation_not_permitted);
            // A default Status means success: unless the real change is asked for, AcceptChanges
            // goes on as if the owner had changed.
            return really ? Ownership::setOwner(p.url().path(), uid, gid) : Status();
        } };
    }

    /// Every kind of edit that is written, a rename included.
    static InfoWindowState::Changes everyEdit()
    {
        // Each value differs from what preparedFile sets up: the dates move by 7 ns, the
        // stationery flag goes off, the type changes and the creator code is cleared by nullopt. A
        // new map is built on each call, so a test can also compare it with the edits left in a
        // store.
        return {
            { EditableField::name, QStringLiteral("renamed.txt") },
            { EditableField::modified, Date::fromNanoseconds(kModified + 7) },
            { EditableField::accessed, Date::fromNanoseconds(kAccessed - 7) },
            { EditableField::invisible, true },
            { EditableField::hiddenExtension, true },
            { EditableField::nameLocked, true },
            { EditableField::stationary, false },
            { EditableField::typeCode, QStringLiteral("APPL") },
            { EditableField::creatorCode, std::nullopt },
            { EditableField::owner, QStringLiteral("nobody") },
            { EditableField::group, QStringLiteral("nogroup") },
        };
    }

    // Shared with the paths made by onTestFs. Some loops replace it for each case, which starts
    // its call counts again.
    std::shared_ptr<RecordingFileSystem> m_fs;
    std::vector<OwnerCall> m_ownerCalls;
};

using Writes = std::vector<std::string>;

} // namespace

TEST_F(AcceptChangesTest, EveryEditIsWrittenInOrderAndTheWindowLearnsTheNewPath)
{
    REQUIRE_USER_XATTRS();
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const auto item = preparedFile();
    const auto store = storeShowing(item, everyEdit());

    store->perform(recordingOwners(/*really*/ true));

    // The rename comes last, so the earlier writes can still use the old path. Owner and group
    // travel in one setOwner call, not two.
    EXPECT_EQ(m_fs->writes, (Writes { "updateBasicAttributes", "updateFinderAttributes", "setOwner", "move" }));
    EXPECT_EQ(m_ownerCalls, (std::vector<OwnerCall> { { userNamed("nobody"), groupNamed("nogroup") } }));
    // Taken before readAll below, because reading the contents could change the access date that
    // is checked here.
    const auto after = facts(at("renamed.txt"));
    EXPECT_FALSE(existsNoFollow(at("doc.txt")));
    EXPECT_EQ(readAll(at("renamed.txt")), "contents");
    EXPECT_EQ(after.modified, kModified + 7);
    EXPECT_EQ(after.accessed, kAccessed - 7);
    EXPECT_EQ(after.uid, userNamed("nobody"));
    EXPECT_EQ(after.gid, groupNamed("nogroup"));
    // The type becomes APPL and the cleared creator becomes four zero bytes. The length 8 is given
    // because the literal contains zero bytes, at which a plain C string would end. The stationery
    // flag is missing from the expected set since that edit turned it off.
    EXPECT_EQ(after.finderInfo,
        finderInfo(QByteArray("APPL\0\0\0\0", 8), invisibleFlag | nameLockedFlag | extensionHiddenFlag));
    EXPECT_EQ(after.plainComment, QByteArray("a comment"));

    const auto& s = stateOf(store);
    ASSERT_EQ(s.paths.size(), 1u);
    // The window must follow the renamed file and stay on the same file system; otherwise its next
    // apply would look for doc.txt.
    EXPECT_EQ(s.paths[0]->url().path(), at("renamed.txt"));
    EXPECT_EQ(s.paths[0]->fileSystem(), m_fs);
    EXPECT_FALSE(s.hasChanges());
}

struct FailureCase {
    const char* label;
    // Maps the name of a write to the numbers of its calls that are refused, counted from 1 and
    // including write-back calls: { basic, { 1, 2, 3 } } refuses the apply's own call and two more
    // during the write-back.
    std::map<std::string, std::set<int>> failing;
    // The full sequence expected, in which the refused call itself appears, followed by the
    // write-back.
    Writes writes;
    std::vector<std::string> logged;
    bool finderRestored = true; // false where the Finder write-back itself is made to fail
};

// Whatever fails, the item ends as it was, the edits stay, and the failure reported is the first.
TEST_F(AcceptChangesTest, EveryFailurePointWritesBackWhatWasRead)
{
    REQUIRE_USER_XATTRS();
    const std::string basic = "updateBasicAttributes", finder = "updateFinderAttributes";
    // The write-back depends on how far the apply got. If setOwner is refused, the owner is not
    // given back, as it had not changed. If the move is refused, setOwner is called a second time,
    // and updatePosixAttributes follows it because a change of owner can clear mode bits. In
    // basicWriteBackToo the basic attributes are tried again after the Finder ones, so calls 1, 2
    // and 3 are refused; the log names call 3 for the rollback, while the reported error stays
    // that of call 1.
    const FailureCase cases[] = {
        { "basicUpdate", { { basic, { 1 } } }, { basic, basic, finder },
            { "err=updateBasicAttributes call 1 refused" } },
        { "finderUpdate", { { finder, { 1 } } }, { basic, finder, basic, finder },
            { "err=updateFinderAttributes call 1 refused" } },
        { "ownerAndGroup", { { "setOwner", { 1 } } }, { basic, finder, "setOwner", basic, finder },
            { "err=cannot change the owner or group: Operation not permitted" } },
        { "rename", { { "move", { 1 } } },
            { basic, finder, "setOwner", "move", basic, "setOwner", "updatePosixAttributes", finder },
            { "[error] unable to rename file. path=" + at("doc.txt").toStdString()
                    + " destination=" + at("renamed.txt").toStdString() + " error=Input/output error",
                "err=cannot rename the item: Input/output error" } },
        { "basicWriteBackToo", { { basic, { 1, 2, 3 } } }, { basic, basic, finder, basic },
            { "[error] failed to rollback basic attributes. path=" + at("doc.txt").toStdString()
                    + " error=updateBasicAttributes call 3 refused",
                "err=updateBasicAttributes call 1 refused" } },
        { "finderWriteBackToo", { { "move", { 1 } }, { finder, { 2 } } },
            { basic, finder, "setOwner", "move", basic, "setOwner", "updatePosixAttributes", finder },
            { "[error] failed to rollback finder attributes. path=" + at("doc.txt").toStdString()
                    + " error=updateFinderAttributes call 2 refused",
                "err=cannot rename the item: Input/output error" },
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto item = preparedFile();
        // Read from the new file before the action; the equality check below covers its dates,
        // owner and attributes.
        const FileFacts before = facts(at("doc.txt"));
        // A new file system for each case makes call numbers count from 1 again. The path under
        // test is created after this, so that it is bound to the new object and not to the one
        // preparedFile used.
        m_fs = std::make_shared<RecordingFileSystem>();
        m_fs->failing = c.failing;
        m_ownerCalls.clear();
        const auto shown = onTestFs(at("doc.txt"));
        const auto store = storeShowing(shown, everyEdit());
        LogCapture log;

        store->perform(recordingOwners());

        EXPECT_EQ(m_fs->writes, c.writes);
        FileFacts after = facts(at("doc.txt"));
        // With the Finder write-back refused, the edited Finder info must still be on disk. That
        // one field is then evened out so the comparison below can cover the others.
        if (!c.finderRestored) {
            EXPECT_NE(after.finderInfo, before.finderInfo);
            after.finderInfo = before.finderInfo; // the rest, dates included, was still written back
        }
        EXPECT_EQ(after, before);
        EXPECT_FALSE(existsNoFollow(at("renamed.txt")));
        // After a failure the edits must be exactly those entered, so the user can try again.
        EXPECT_EQ(stateOf(store).changes, everyEdit());
        EXPECT_EQ(*stateOf(store).paths[0], *shown);
        EXPECT_TRUE(log.contains("[error] failed to apply changes. patah=" + at("doc.txt").toStdString()));
        for (const auto& line : c.logged)
            EXPECT_TRUE(log.contains(line)) << line;
        // Removed so the next case starts from a newly made file, with nothing left over from this
        // one.
        ASSERT_EQ(::unlink(at("doc.txt").constData()), 0);
    }
}

TEST_F(AcceptChangesTest, AFailedRenameGivesTheItemBackToItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const auto item = preparedFile();
    const FileFacts before = facts(at("doc.txt"));
    m_fs->failing = { { "move", { 1 } } };
    const auto store = storeShowing(item,
        { { EditableField::name, QStringLiteral("renamed.txt") }, { EditableField::owner, QStringLiteral("nobody") } });

    store->perform(recordingOwners(/*really*/ true));

    // The first call hands the file to nobody, the second gives it back to the user id read
    // beforehand. The group is nullopt in both, since only the owner was edited.
    EXPECT_EQ(
        m_ownerCalls, (std::vector<OwnerCall> { { userNamed("nobody"), std::nullopt }, { before.uid, std::nullopt } }));
    EXPECT_EQ(facts(at("doc.txt")), before);
}

// Covers a rename whose target is taken, together with a date edit that is written first and
// therefore has to be undone.
TEST_F(AcceptChangesTest, ARenameOntoAnExistingItemFailsAndBothSurvive)
{
    const auto item = preparedFile();
    makeFile("taken.txt", "the other file");
    const FileFacts before = facts(at("doc.txt"));
    const auto store = storeShowing(item,
        { { EditableField::name, QStringLiteral("taken.txt") },
            { EditableField::modified, Date::fromNanoseconds(kModified + 1) } });
    LogCapture log;

    store->perform(AcceptChanges {});

    // The batch's check refuses it before any move.
    EXPECT_EQ(m_fs->writes, (Writes { "updateBasicAttributes", "updateBasicAttributes", "updateFinderAttributes" }));
    // Facts come before the contents are read, as reading could change the access date compared
    // here.
    EXPECT_EQ(facts(at("doc.txt")), before);
    EXPECT_EQ(readAll(at("taken.txt")), "the other file");
    EXPECT_EQ(readAll(at("doc.txt")), "contents");
    EXPECT_EQ(stateOf(store).changes.size(), 2u);
    EXPECT_TRUE(log.contains(" destination=" + at("taken.txt").toStdString()
        + " error=An item named \"taken.txt\" is already there and keeps its name."));
}

// As the List Window's change of case: through a temporary name where case folds, so "Doc.txt"
// is not taken for "doc.txt" already there; letters beyond ASCII included.
TEST_F(AcceptChangesTest, ACaseOnlyRenameWorksOnAVolumeThatFoldsCase)
{
    // The image file lies beside the mount folder in the temporary tree, and the mount lasts as
    // long as this object. Without exFAT support the test skips.
    test::ExfatFuseMount volume(at("exfat.img"), makeFolder("exfat"));
    if (!volume.mounted())
        GTEST_SKIP() << "no exFAT volume here: " << volume.problem();
    // The second pair is the same kind of rename in Cyrillic, so folding only the ASCII letters
    // would not be enough.
    const std::pair<QByteArray, QByteArray> renames[] = { { "doc.txt", "Doc.txt" },
        { "\xd1\x84\xd0\xbe\xd1\x82\xd0\xbe", "\xd0\xa4\xd0\x9e\xd0\xa2\xd0\x9e" } }; // фото, ФОТО
    for (const auto& [from, to] : renames) {
        SCOPED_TRACE(to.toStdString());
        // The file contains its own old name, which lets the check below prove that this very file
        // was renamed.
        const auto item = onTestFs(makeFile("exfat/" + from, from));
        const auto store = storeShowing(item, { { EditableField::name, QString::fromUtf8(to) } });
        LogCapture log;
        store->perform(AcceptChanges {});
        EXPECT_FALSE(log.contains("failed to apply"));
        EXPECT_FALSE(stateOf(store).hasChanges());
        EXPECT_EQ(stateOf(store).paths[0]->url().path(), at("exfat/" + to));
        // Lists the folder because an existence check cannot tell the spellings apart on a volume
        // that folds case. Exactly one entry also shows that no temporary name was left behind.
        EXPECT_EQ(QDir(QString::fromUtf8(at("exfat"))).entryList(QDir::Files | QDir::Hidden),
            QStringList { QString::fromUtf8(to) });
        EXPECT_EQ(readAll(at("exfat/" + to)), from);
        ASSERT_EQ(::unlink(at("exfat/" + to).constData()), 0);
    }
}

TEST_F(AcceptChangesTest, BadNamesAreRefusedBeforeAnythingIsWritten)
{
    // The length limit counts UTF-8 bytes, not characters: 128 times a two-byte letter is 256
    // bytes and is refused although it is only 128 characters long. The NUL case passes its length
    // explicitly, as the literal would otherwise end after "a".
    const struct {
        const char* label;
        QByteArray name;
        const char* reason;
    } cases[] = {
        { "empty", "", "A name cannot be empty." },
        { "dot", ".", "\".\" cannot be used as a name." },
        { "dotDot", "..", "\"..\" cannot be used as a name." },
        { "slash", "a/b", "A name cannot contain \"/\"." },
        { "nul", QByteArray("a\0b", 3), "A name cannot contain a NUL character." },
        { "tooLong", QByteArray(256, 'x'), "A name can be at most 255 bytes long; this one has 256." },
        { "tooLongInUtf8", QByteArray("\xC3\xA9").repeated(128), "this one has 256." },
        { "macMetadata", "._doc.txt", "A name cannot begin with \"._\"" },
    };
    const auto item = preparedFile();
    const FileFacts before = facts(at("doc.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        m_fs->writes.clear();
        // The invisible edit is valid by itself. It comes along to show that one bad name holds
        // back the other edits too.
        const auto store = storeShowing(
            item, { { EditableField::name, QString::fromUtf8(c.name) }, { EditableField::invisible, true } });
        LogCapture log;
        store->perform(AcceptChanges {});
        EXPECT_TRUE(m_fs->writes.empty());
        EXPECT_EQ(facts(at("doc.txt")), before);
        EXPECT_TRUE(stateOf(store).hasChanges());
        EXPECT_TRUE(log.contains(c.reason)) << c.reason;
    }
    // The accepted side of the limits: 255 bytes is still allowed, and three dots are an ordinary
    // name, unlike one or two.
    EXPECT_EQ(refusedNameReason(QByteArray(255, 'x')), std::nullopt);
    EXPECT_EQ(refusedNameReason("..."), std::nullopt);
}

TEST_F(AcceptChangesTest, ANameThatIsNotUtf8IsNeverRewrittenWithReplacementCharacters)
{
    const QByteArray oldName("caf\xE9-\xFF.txt"); // Latin-1 bytes, as an old archive leaves them
    const QString shown = QString::fromUtf8(oldName);
    // The test rests on this: decoding must really have lost the original bytes, or the cases
    // below would prove nothing.
    ASSERT_TRUE(shown.contains(QChar::ReplacementCharacter));
    const struct {
        const char* label;
        QString typed;
        bool renamed;
    } cases[] = {
        { "one letter added", shown + QStringLiteral("x"), false },
        { "extension changed", QString(shown).replace(QStringLiteral(".txt"), QStringLiteral(".md")), false },
        { "whole name typed", QStringLiteral("café.txt"), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto item = onTestFs(makeFile(oldName, "x"));
        const auto store = storeShowing(item, { { EditableField::name, c.typed } });
        LogCapture log;
        store->perform(AcceptChanges {});
        if (c.renamed) {
            EXPECT_FALSE(existsNoFollow(at(oldName)));
            EXPECT_TRUE(existsNoFollow(at(c.typed.toUtf8())));
            EXPECT_FALSE(stateOf(store).hasChanges());
            ::unlink(at(c.typed.toUtf8()).constData());
        } else {
            EXPECT_TRUE(existsNoFollow(at(oldName))) << "the original bytes stay";
            EXPECT_FALSE(existsNoFollow(at(c.typed.toUtf8())));
            EXPECT_TRUE(m_fs->writes.empty());
            EXPECT_TRUE(stateOf(store).hasChanges());
            EXPECT_TRUE(log.contains("not valid UTF-8"));
            ::unlink(at(oldName).constData());
        }
        // The cases share one file system, so the writes are cleared before the next one checks
        // that there were none.
        m_fs->writes.clear();
    }
}

TEST_F(AcceptChangesTest, NoPendingEditsWriteNothingAndStillReportSuccess)
{
    const auto item = preparedFile();
    const auto store = storeShowing(item, {});
    LogCapture log;

    // Calls apply directly, because perform does not hand back the Outcome.
    EXPECT_EQ(recordingOwners().apply(stateOf(store), store), AcceptChanges::Outcome::applied);

    EXPECT_TRUE(m_fs->writes.empty());
    EXPECT_EQ(*stateOf(store).paths[0], *item);
    EXPECT_FALSE(log.contains("failed to apply"));
}

TEST_F(AcceptChangesTest, NothingShownIsNoApplyAtAll)
{
    auto s = std::make_shared<InfoWindowState>();
    s->paths = { preparedFile() };
    // No item is displayed, although the list of paths is not empty and an edit is pending.
    s->displayed = -1;
    s->changes = { { EditableField::invisible, true } };
    const auto store = Store::create(s);
    EXPECT_EQ(AcceptChanges {}.apply(*s, store), AcceptChanges::Outcome::nothingShown);
    EXPECT_TRUE(m_fs->writes.empty());
    // Compares pointers, not contents: the store still holds the very object it was created with.
    // That is why s was passed to Store::create without being moved.
    EXPECT_EQ(store->state(), s) << "no event was fired";
}

TEST_F(AcceptChangesTest, EditsWithNowhereToGoAreLoggedAndStayPending)
{
    const auto item = preparedFile();
    // Neither edit leads to a write: an icon has no place to go, and an access date of nullopt
    // gives no date to set. The second is logged with the value nil.
    const auto store = storeShowing(item,
        { { EditableField::icon, QStringLiteral("text-x-generic") }, { EditableField::accessed, std::nullopt } });
    LogCapture log;

    store->perform(AcceptChanges {});

    EXPECT_TRUE(m_fs->writes.empty());
    EXPECT_TRUE(stateOf(store).hasChanges()) << "nothing was written, so nothing is shown as applied";
    const std::string path = at("doc.txt").toStdString();
    EXPECT_TRUE(log.contains("[warning] unhandled update. item=" + path + " field=icon value=text-x-generic"));
    EXPECT_TRUE(log.contains("[warning] unhandled update. item=" + path + " field=accessed value=nil"));
}

// Each class's read and write bits come from its edit; the execute bits and the other classes stay.
TEST_F(AcceptChangesTest, PermissionEditsChangeOnlyTheirClassesBits)
{
    struct Case {
        const char* label;
        mode_t before;
        InfoWindowState::Changes edits;
        mode_t after;
    };
    // Values are octal and sit at the bits of their own class. With 0640 a group edit of 060 gives
    // 0660. With 0751 the edit 04 lets others read and keeps their execute bit, so 1 becomes 5. In
    // the last case the owner goes from 6 to 2 and the group from 4 to 0, while others keep 4,
    // which gives 0204.
    const Case cases[] = {
        { "groupGetsWrite", 0640, { { EditableField::groupPermissions, FilePermissions(060) } }, 0660 },
        { "everyoneReadsKeepingExecute", 0751, { { EditableField::globalPermissions, FilePermissions(04) } }, 0755 },
        { "ownerWriteOnlyAndGroupNone", 0644,
            { { EditableField::ownerPermissions, FilePermissions(0200) },
                { EditableField::groupPermissions, FilePermissions(0) } },
            0204 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto item = onTestFs(makeFile(QByteArray(c.label) + ".txt", "x"));
        ASSERT_EQ(::chmod(item->url().path().constData(), c.before), 0);
        const auto store = storeShowing(item, c.edits);

        store->perform(AcceptChanges {});

        struct stat st { };
        ASSERT_EQ(::stat(item->url().path().constData(), &st), 0);
        // The mask drops the file type bits that st_mode also carries.
        EXPECT_EQ(st.st_mode & 07777, c.after);
        EXPECT_FALSE(stateOf(store).hasChanges());
    }
}

TEST_F(AcceptChangesTest, APermissionWriteThatFailsIsReportedAndWrittenBack)
{
    const auto item = preparedFile();
    ASSERT_EQ(::chmod(at("doc.txt").constData(), 0640), 0);
    // Only the first call is refused, so the second, made by the write-back, can restore the mode.
    m_fs->failing = { { "updatePosixAttributes", { 1 } } };
    const InfoWindowState::Changes edits { { EditableField::invisible, true },
        { EditableField::globalPermissions, FilePermissions(06) } };
    const auto store = storeShowing(item, edits);

    store->perform(AcceptChanges {});

    // The invisible edit goes out with updateBasicAttributes, then the permission write is
    // refused. The remaining three calls are the write-back of the basic attributes, the mode and
    // the Finder attributes.
    EXPECT_EQ(m_fs->writes,
        (Writes { "updateBasicAttributes", "updatePosixAttributes", "updateBasicAttributes", "updatePosixAttributes",
            "updateFinderAttributes" }));
    struct stat st { };
    ASSERT_EQ(::stat(at("doc.txt").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(stateOf(store).changes, edits) << "the edits stay for another try";
    ASSERT_TRUE(stateOf(store).lastFailure);
    EXPECT_TRUE(stateOf(store).lastFailure->reason.startsWith("updatePosixAttributes call 1 refused"));
}

// exfat-fuse takes a chmod and keeps 777; a volume may take a chown and keep its own owner.
TEST_F(AcceptChangesTest, AValueTheVolumeDidNotKeepFailsTheApplyWithTheReason)
{
    makeFolder("volume");
    const ExfatFuseMount exfat(at("exfat.img"), at("volume"));
    if (!exfat.mounted())
        GTEST_SKIP() << exfat.problem();
    const auto onExfat = onTestFs(makeFile("volume/doc.txt", "x"));
    // Asks for others to read only. The write is accepted but the mode stays 777, so the
    // difference can be found only by reading the mode back.
    const auto permissions = storeShowing(onExfat, { { EditableField::globalPermissions, FilePermissions(04) } });

    permissions->perform(AcceptChanges {});

    ASSERT_TRUE(stateOf(permissions).lastFailure);
    EXPECT_EQ(stateOf(permissions).lastFailure->reason,
        "the volume did not keep the permissions (the mode stays 777): Operation not supported");
    EXPECT_TRUE(stateOf(permissions).hasChanges());

    const auto owner = storeShowing(preparedFile(), { { EditableField::owner, QStringLiteral("nobody") } });
    // The writer reports success and changes nothing, which imitates such a volume on an ordinary
    // file. checkedOwnership wraps it and must turn that success into a failure.
    const auto acceptsAndKeepsItsOwn = checkedOwnership([](const Path&, auto, auto) { return Status(); });

    owner->perform(AcceptChanges { acceptsAndKeepsItsOwn });

    ASSERT_TRUE(stateOf(owner).lastFailure);
    EXPECT_EQ(stateOf(owner).lastFailure->reason,
        "cannot change the owner or group: the volume keeps its own owner and group");
    EXPECT_TRUE(stateOf(owner).hasChanges());
}

// A change of group clears the set-ID bits; a failed apply gives the whole mode back.
TEST_F(AcceptChangesTest, AFailedApplyThatChangedTheGroupGivesBackTheSetIdBits)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another group needs root";
    const struct {
        const char* label;
        InfoWindowState::Changes edits;
    } cases[] = {
        { "group", { { EditableField::group, QStringLiteral("nogroup") } } },
        { "groupAndPermissions",
            { { EditableField::group, QStringLiteral("nogroup") },
                { EditableField::globalPermissions, FilePermissions(06) } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto item = onTestFs(makeFile("tool", "x"));
        // 06755 is set-user-ID (04000) and set-group-ID (02000) on top of 0755.
        ASSERT_EQ(::chmod(at("tool").constData(), 06755), 0);
        const FileFacts before = facts(at("tool"));
        m_fs = std::make_shared<RecordingFileSystem>();
        m_fs->failing = { { "move", { 1 } } };
        auto edits = c.edits;
        // The rename is added to each case because the move is the call that is refused, and it
        // comes after the group change.
        edits.emplace(EditableField::name, QStringLiteral("renamed"));
        const auto store = storeShowing(onTestFs(at("tool")), edits);

        store->perform(AcceptChanges {});

        struct stat st { };
        ASSERT_EQ(::stat(at("tool").constData(), &st), 0);
        // The mode is checked separately because FileFacts does not contain it.
        EXPECT_EQ(st.st_mode & 07777, 06755u);
        EXPECT_EQ(facts(at("tool")), before);
        EXPECT_TRUE(stateOf(store).hasChanges());
        ASSERT_EQ(::unlink(at("tool").constData()), 0);
    }
}

TEST_F(AcceptChangesTest, AnOwnerEditAloneChangesOnlyTheOwner)
{
    const auto item = preparedFile();
    const auto store = storeShowing(item, { { EditableField::owner, QStringLiteral("nobody") } });

    store->perform(recordingOwners());

    // No date or Finder edit is pending, so the owner call is the only write. The missing group id
    // below means the group is left alone.
    EXPECT_EQ(m_fs->writes, (Writes { "setOwner" }));
    EXPECT_EQ(m_ownerCalls, (std::vector<OwnerCall> { { userNamed("nobody"), std::nullopt } }));
    EXPECT_FALSE(stateOf(store).hasChanges());
}

TEST_F(AcceptChangesTest, AnOwnerChangeTheSystemRefusesFailsTheApplyAndWritesBack)
{
    REQUIRE_USER_XATTRS();
    const auto item = preparedFile();
    const FileFacts before = facts(at("doc.txt"));
    const auto store = storeShowing(item,
        { { EditableField::owner, QStringLiteral("nobody") }, { EditableField::invisible, true },
            { EditableField::modified, Date::fromNanoseconds(kModified + 3) } });
    LogCapture log;
    {
        // The inner scope gives the capability back before the checks run. The action has to be
        // performed on this same thread, since the drop applies to it alone. Leaving through
        // GTEST_SKIP restores it as well.
        NoChown refused;
        if (!refused.applies())
            GTEST_SKIP() << "cannot take away the right to give files away";
        store->perform(AcceptChanges {});
    }

    EXPECT_EQ(facts(at("doc.txt")), before);
    EXPECT_TRUE(stateOf(store).hasChanges());
    EXPECT_TRUE(log.contains("err=cannot change the owner or group: Operation not permitted"));
}

TEST_F(AcceptChangesTest, AnOwnerTheSystemDoesNotKnowFailsBeforeAnyWrite)
{
    const auto item = preparedFile();
    const auto store = storeShowing(
        item, { { EditableField::group, QStringLiteral("no-such-group-here") }, { EditableField::invisible, true } });
    LogCapture log;

    // The group name is looked up before the first write, so the invisible edit, valid by itself,
    // is not written either.
    store->perform(recordingOwners());

    EXPECT_TRUE(m_fs->writes.empty());
    EXPECT_TRUE(stateOf(store).hasChanges());
    EXPECT_TRUE(log.contains("err=There is no group named \"no-such-group-here\"."));
}

TEST_F(AcceptChangesTest, AnItemThatIsGoneOrCannotBeReadIsAFailureThatSaysWhich)
{
    const struct {
        const char* label;
        QByteArray path;
        bool unreadable;
        const char* reason;
    } cases[] = {
        { "gone", at("deleted-behind-the-window"), false, "The item is no longer there." },
        { "unreadable", makeFile("there.txt"), true, "The item cannot be read." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Set for each case, both on and off, since the cases share one file system.
        m_fs->unreadableFinderAttributes = c.unreadable;
        const auto store = storeShowing(onTestFs(c.path), { { EditableField::invisible, true } });

        store->perform(AcceptChanges {});

        EXPECT_TRUE(m_fs->writes.empty());
        EXPECT_TRUE(stateOf(store).hasChanges());
        ASSERT_TRUE(stateOf(store).lastFailure);
        EXPECT_EQ(stateOf(store).lastFailure->reason, c.reason);
    }
}

TEST_F(AcceptChangesTest, RenamingAnItemAtTheRootUsesTheFileSystemsRootPath)
{
    // A file in the temporary folder supplies the attributes that would otherwise be read from
    // "/".
    preparedFile("stand-in");
    m_fs->rootFolder = root();
    m_fs->readsFrom["/"] = at("stand-in"); // never walk the real root
    // The move is recorded without being carried out, so the real root is not touched.
    m_fs->pretendMoves = true;
    const auto store = storeShowing(onTestFs("/"), { { EditableField::name, QStringLiteral("moved") } });

    store->perform(AcceptChanges {});

    EXPECT_EQ(m_fs->writes, (Writes { "move" }));
    // "/" has no parent folder to take a new path from, so the new name is joined to the file
    // system's root folder: "moved" ends up directly inside root().
    EXPECT_EQ(stateOf(store).paths[0]->url().path(), at("moved"));
}

// ---- save and close ----

TEST_F(AcceptChangesTest, SaveAndCloseClosesOnlyAfterASuccessfulApply)
{
    const auto item = preparedFile();
    int closed = 0;
    const SaveAndClose save { [&] { ++closed; }, AcceptChanges {} };

    // Only call 1 is refused. The second apply below uses the same file system, but its calls have
    // higher numbers and go through.
    m_fs->failing = { { "updateBasicAttributes", { 1 } } };
    const auto failing = storeShowing(item, { { EditableField::invisible, true } });
    failing->perform(save);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(stateOf(failing).hasChanges()) << "the edits are still there to apply again";

    const auto working = storeShowing(item, { { EditableField::invisible, true } });
    working->perform(save);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(stateOf(working).hasChanges());
}

TEST_F(AcceptChangesTest, SaveAndCloseClosesOnTheMainThread)
{
    const auto store = storeShowing(preparedFile(), { { EditableField::invisible, true } });
    // Three states: 0 means not closed yet, 1 closed on the main thread, -1 closed on another one.
    // It is atomic because the closing callback may run on a different thread from the one that
    // reads it.
    std::atomic<int> closedOnMain { 0 };
    const SaveAndClose save { [&] { closedOnMain = QThread::currentThread() == qApp->thread() ? 1 : -1; },
        AcceptChanges {} };

    std::thread worker([&] { store->perform(save); });
    // The join ends the apply but not necessarily the close: what was queued for the main thread
    // may still be outstanding, so the test waits for it afterwards.
    worker.join();

    EXPECT_TRUE(waitUntil([&] { return closedOnMain != 0; }));
    EXPECT_EQ(closedOnMain, 1);
}

namespace {

// Also false when the status cannot be read, for example when the file is gone.
bool isLocked(const QByteArray& path)
{
    const auto status = FileStatus::of(path);
    return status && status->immutable;
}

/// Unlocks what the test locked, so that the temporary folder can go.
struct Unlocker {
    std::vector<QByteArray> paths;
    // Runs when the test body ends, even after a failed assertion, and so before the fixture's
    // teardown. Results are ignored because a listed path may no longer exist, or not exist yet.
    ~Unlocker()
    {
        for (const auto& p : paths)
            (void)FileAttributes::setImmutable(p, false);
    }
};

} // namespace

// Locked, the item refuses every other write: an apply that unlocks it unlocks first, one that
// locks it locks last (after the rename), and one that leaves it locked changes nothing.
TEST_F(AcceptChangesTest, LockingAndUnlockingFrameTheOtherWrites)
{
    const auto item = preparedFile();
    // Both names are listed because the last apply renames the file and locks it under the new
    // name.
    Unlocker unlock { { at("doc.txt"), at("renamed.txt") } };
    if (!FileAttributes::setImmutable(at("doc.txt"), true))
        GTEST_SKIP() << "this system does not let the test set the immutable flag (needs root and ext4)";

    // The three applies set the date to +1, +2 and +3 ns, so the date found on disk tells which of
    // them took effect.
    const auto stays = storeShowing(item, { { EditableField::modified, Date::fromNanoseconds(kModified + 1) } });
    stays->perform(AcceptChanges {});
    EXPECT_TRUE(stateOf(stays).hasChanges()) << "a locked item refuses the date";
    EXPECT_EQ(facts(at("doc.txt")).modified, kModified);
    EXPECT_TRUE(isLocked(at("doc.txt")));

    const auto unlocking = storeShowing(item,
        { { EditableField::fileLocked, false }, { EditableField::modified, Date::fromNanoseconds(kModified + 2) } });
    unlocking->perform(AcceptChanges {});
    EXPECT_FALSE(stateOf(unlocking).hasChanges());
    EXPECT_FALSE(isLocked(at("doc.txt")));
    EXPECT_EQ(facts(at("doc.txt")).modified, kModified + 2);

    // Starts from the unlocked file the previous apply left. The date and the new name could not
    // be written once the lock was on, so finding both together with the lock shows that the lock
    // came last.
    const auto locking = storeShowing(item,
        { { EditableField::fileLocked, true }, { EditableField::modified, Date::fromNanoseconds(kModified + 3) },
            { EditableField::name, QStringLiteral("renamed.txt") } });
    locking->perform(AcceptChanges {});
    EXPECT_FALSE(stateOf(locking).hasChanges());
    EXPECT_FALSE(existsNoFollow(at("doc.txt")));
    EXPECT_TRUE(isLocked(at("renamed.txt")));
    EXPECT_EQ(facts(at("renamed.txt")).modified, kModified + 3);
}

TEST_F(AcceptChangesTest, AFailedApplyGivesBackTheFinderInfoBytesAsTheyWere)
{
    REQUIRE_USER_XATTRS();
    // One value is 16 bytes long, the other 32 bytes of zeros. Exact bytes must return: the short
    // one not padded, the zero one not removed as if it were empty. The explicit length keeps the
    // zero bytes inside the literal.
    const QByteArray kinds[] = { QByteArray("TEXTttxt\0\0\0\0\0\0\0\x05", 16), QByteArray(32, '\0') };
    for (const auto& info : kinds) {
        SCOPED_TRACE(info.toHex().toStdString());
        const auto item = preparedFile();
        // Replaces the Finder info that preparedFile has just written.
        setXattr(at("doc.txt"), finderInfoName, info);
        // Occupies the target name, so the rename fails after the flag edits and the write-back
        // has to run.
        makeFile("taken.txt");
        const auto store = storeShowing(item,
            { { EditableField::stationary, true }, { EditableField::invisible, true },
                { EditableField::name, QStringLiteral("taken.txt") } });

        store->perform(AcceptChanges {});

        EXPECT_TRUE(stateOf(store).hasChanges()) << "the rename fails";
        EXPECT_EQ(xattr(at("doc.txt"), finderInfoName), info);
        ASSERT_EQ(::unlink(at("doc.txt").constData()), 0);
        ASSERT_EQ(::unlink(at("taken.txt").constData()), 0);
    }
}

TEST_F(AcceptChangesTest, ATagEditHasNoWriteYetAndIsLoggedAsUnhandled)
{
    const auto item = preparedFile();
    const FileFacts before = facts(at("doc.txt"));
    const auto store
        = storeShowing(item, { { EditableField::tags, FinderTagSet { FinderTag { QStringLiteral("Home"), std::nullopt } } } });
    LogCapture log;

    store->perform(AcceptChanges {});

    EXPECT_TRUE(m_fs->writes.empty());
    EXPECT_EQ(facts(at("doc.txt")), before);
    EXPECT_TRUE(log.contains("[warning] unhandled update. item=" + at("doc.txt").toStdString() + " field=tags value="));
    // The edit is still pending in the state, so the window does not show a tag as saved that is
    // not on disk.
    EXPECT_NE(stateOf(store).change(EditableField::tags), nullptr) << "an edit not written is not applied";
}

TEST_F(AcceptChangesTest, ALockThatFailsAfterTheRenameUndoesTheRenameAndWritesBack)
{
    const auto item = preparedFile();
    const FileFacts before = facts(at("doc.txt"));
    // Call 1 writes the ordinary Finder attributes before the rename. Call 2 is the lock, made
    // after it.
    m_fs->failing = { { "updateFinderAttributes", { 2 } } };
    const auto store = storeShowing(item,
        { { EditableField::fileLocked, true }, { EditableField::modified, Date::fromNanoseconds(kModified + 1) },
            { EditableField::name, QStringLiteral("renamed.txt") } });
    LogCapture log;

    store->perform(AcceptChanges {});

    // After the refused lock the second move takes the file back to doc.txt, and only then are the
    // basic and Finder attributes written back, at the old path.
    EXPECT_EQ(m_fs->writes,
        (Writes { "updateBasicAttributes", "updateFinderAttributes", "move", "updateFinderAttributes", "move",
            "updateBasicAttributes", "updateFinderAttributes" }));
    EXPECT_TRUE(stateOf(store).hasChanges());
    EXPECT_FALSE(existsNoFollow(at("renamed.txt")));
    EXPECT_EQ(facts(at("doc.txt")), before);
    EXPECT_FALSE(isLocked(at("doc.txt")));
    EXPECT_TRUE(log.contains("err=updateFinderAttributes call 2 refused"));
}
