// The Info Window's flags, Finder and permissions panes, driven through the real form on real files.
#include "InfoWindowTestSupport.h"
#include "formatters/FileSizeFormatter.h"
#include "info_window/FinderAttributesController.h"
#include "info_window/InfoWindow.h"
#include "info_window/PermissionsController.h"
#include "dispatch/Dispatch.h"
#include "support/GlobalDelegate.h"
#include "support/LogCapture.h"
#include "support/ResourceForkBuilder.h"
#include "support/TempTree.h"
#include "support/WaitUntil.h"
#include "utilities/FileSystem.h"
#include "utilities/Files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::test {
namespace {

// The "user." prefix is the Linux namespace for extended attributes that ordinary processes may
// set, so the tests that write this name begin with REQUIRE_USER_XATTRS.
constexpr const char* forkName = "user.com.apple.ResourceFork";

// Each test puts real files in the temporary tree, opens windows on them and then compares three
// things: the widgets found by object name, the pending changes in the window's store, and the
// files themselves. Work reaches the widgets through the main thread's queue, so a test drains
// that queue or waits on a condition between acting and checking.
class InfoWindowPanes : public TempTree {
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        globalDelegate();
    }

    void TearDown() override
    {
        // A comment copy may still be writing to a file of the tree, so each window's copies must
        // end before it closes. finder() is null for a window whose form was never loaded, which
        // counts as nothing to wait for.
        for (const auto& w : m_windows) {
            waitUntil([&] { return !w->finder() || w->finder()->commentCopy().running() == 0; });
            if (w->window())
                w->window()->close();
        }
        // The weak pointers are taken before m_windows lets go of its references. Once the vector
        // is cleared, a window that does not expire is still held by something else, such as a
        // handler or a queued task, and the test fails. The tree is removed only after this, while
        // no window should be using its files.
        std::vector<std::weak_ptr<InfoWindow>> closed(m_windows.begin(), m_windows.end());
        m_windows.clear();
        EXPECT_TRUE(waitUntil(
            [&] { return std::all_of(closed.begin(), closed.end(), [](const auto& w) { return w.expired(); }); }));
        TempTree::TearDown();
    }

    // Opens a window the way the tests without special setup need it: the path goes into the store
    // first, then the window is shown, and the call returns once the panes are painted.
    std::shared_ptr<InfoWindow> open(const QByteArray& file)
    {
        const auto path = Path::fromLocalPath(file);
        auto window = InfoWindow::create();
        window->store()->fire(InfoWindowEvent { Initialized { { path } } });
        window->showWindow();
        // Stored before the wait, so TearDown closes the window even when the name never appears.
        m_windows.push_back(window);
        // The display name in the name field shows that the path has reached the form; the drain
        // after it lets the remaining repaints finish. This is an EXPECT because a fatal gtest
        // assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return get<QLineEdit>(*window, "nameField")->text() == path->displayName(); }));
        drainMainThread();
        return window;
    }

    // findChild matches on class as well as object name, so a widget of another class under the
    // same name counts as not found. The default of QWidget suits checks such as isVisible() and
    // isEnabled(), which need no particular class.
    template <class T = QWidget> static T* get(const InfoWindow& w, const char* name)
    {
        T* found = w.window()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static std::shared_ptr<const InfoWindowState> state(const InfoWindow& w)
    {
        return std::dynamic_pointer_cast<const InfoWindowState>(w.store()->state());
    }

    // Every repaint that is due has run.
    static void drainMainThread()
    {
        // The flag is set by a task handed to onMainThread, so seeing it true means the main
        // thread has got as far as that task.
        bool done = false;
        onMainThread([&] { done = true; });
        waitUntil([&] { return done; });
    }

    // Paints again without touching any field, so whatever changes after this call was caused by
    // painting alone.
    static void repaint(const InfoWindow& w)
    {
        w.store()->fire(InfoWindowEvent { InterfaceInvalidated {} });
        drainMainThread();
    }

    static void choose(QComboBox* popUp, int index)
    {
        // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user. It
        // is emitted by hand so that handlers of a user's choice run as well.
        popUp->setCurrentIndex(index);
        emit popUp->activated(index);
        drainMainThread();
    }

    static QString sizeText(const FileSize& size) { return FileSizeFormatter().string(size); }

    // Keeps every opened window alive until TearDown, so widget pointers obtained from get() stay
    // usable through the whole test, even when the caller drops the pointer that open() returned.
    std::vector<std::shared_ptr<InfoWindow>> m_windows;
};

// ---- the Finder pane ----

TEST_F(InfoWindowPanes, APlainFileWithoutForkOrCodesShowsTheFixedTexts)
{
    const auto file = makeFile("plain.txt", "hello");
    const auto w = open(file);
    EXPECT_EQ(get<QLabel>(*w, "versionField")->text(), "<no version information available>");
    EXPECT_EQ(get<QLabel>(*w, "resourceForkSizeField")->text(), "No resource fork");
    EXPECT_EQ(get<QComboBox>(*w, "typeCodeField")->currentText(), "----");
    EXPECT_EQ(get<QComboBox>(*w, "creatorCodeField")->currentText(), "----");
    EXPECT_EQ(get<QComboBox>(*w, "backupDatePopup")->itemText(0), "No Backup Date");
    // The expected size is read from the same file system instead of being written out, since the
    // space a file takes up on disk differs between file systems.
    const auto finder = Path::fromLocalPath(file)->fileSystem()->finderAttributes(*Path::fromLocalPath(file));
    EXPECT_EQ(get<QLabel>(*w, "dataForkSizeField")->text(), sizeText(finder->dataSize()));
    EXPECT_TRUE(get(*w, "versionField")->isVisible());
}

TEST_F(InfoWindowPanes, AFileWithAForkShowsItsVersionAndBothForkSizesApart)
{
    REQUIRE_USER_XATTRS();
    const auto fork = corpusSample("ara_AppleModem2400.rsrc"); // small enough for any file system's xattr
    ASSERT_TRUE(fork);
    const auto file = makeFile("Apple Modem 2400", "data bytes");
    setXattr(file, forkName, *fork);
    // The first four characters are the type code and the next four the creator code: "FFILDMOV"
    // must show up as FFIL and DMOV in the two checks at the end.
    setXattr(file, finderInfoName, finderInfo("FFILDMOV", 0));
    const auto w = open(file);
    EXPECT_EQ(get<QLabel>(*w, "versionField")->text(), "1.0");
    // Both numbers of the expected size are the byte count of the attribute's value.
    const FileSize forkSize { fork->size(), fork->size() };
    EXPECT_EQ(get<QLabel>(*w, "resourceForkSizeField")->text(), sizeText(forkSize));
    const auto path = Path::fromLocalPath(file);
    const auto finder = path->fileSystem()->finderAttributes(*path);
    EXPECT_EQ(get<QLabel>(*w, "dataForkSizeField")->text(), sizeText(finder->dataSize()));
    EXPECT_NE(get<QLabel>(*w, "dataForkSizeField")->text(),
        sizeText(path->fileSystem()->basicAttributes(*path)->totalSize()))
        << "the data fork alone, not data and resource fork together";
    EXPECT_EQ(get<QComboBox>(*w, "typeCodeField")->currentText(), "FFIL");
    EXPECT_EQ(get<QComboBox>(*w, "creatorCodeField")->currentText(), "DMOV");
}

TEST_F(InfoWindowPanes, AFolderHidesTheForkLinesAndHasNoCodes)
{
    const auto folder = makeFolder("Folder");
    const auto w = open(folder);
    for (const char* hidden : { "versionField", "versionLabel", "dataForkSizeField", "resourceForkSizeLabel" })
        EXPECT_FALSE(get(*w, hidden)->isVisible()) << hidden;
    // Unlike the fork lines, the code fields are not checked for being hidden: they hold the
    // placeholder and are disabled, so no code can be entered for a folder.
    for (const char* code : { "typeCodeField", "creatorCodeField" }) {
        EXPECT_EQ(get<QComboBox>(*w, code)->currentText(), "----") << code;
        EXPECT_FALSE(get(*w, code)->isEnabled()) << code;
    }
}

TEST_F(InfoWindowPanes, ACodePendingFromACloneShowsWithItsMarkerUntilReverted)
{
    const auto w = open(makeFile("doc.txt", "x"));
    // Both codes arrive in one event fired straight at the store, with no typing in the fields.
    // The fields and markers must therefore follow the store's pending changes, not only their own
    // input.
    w->store()->fire(InfoWindowEvent { FieldsUpdated {
        { { EditableField::typeCode, QStringLiteral("TEXT") }, { EditableField::creatorCode, QStringLiteral("ttxt") } } } });
    drainMainThread();
    EXPECT_EQ(get<QComboBox>(*w, "typeCodeField")->currentText(), "TEXT");
    EXPECT_EQ(get<QComboBox>(*w, "creatorCodeField")->currentText(), "ttxt");
    EXPECT_TRUE(get(*w, "typeCodeChangedMarker")->isVisible());
    EXPECT_TRUE(get(*w, "creatorCodeChangedMarker")->isVisible());

    get<QPushButton>(*w, "revertButton")->click();
    drainMainThread();
    EXPECT_EQ(get<QComboBox>(*w, "typeCodeField")->currentText(), "----");
    EXPECT_FALSE(get(*w, "typeCodeChangedMarker")->isVisible());
}

// Each editable flag box of both panes: a click is a pending edit with its marker; a second click
// gives the value on disk back and removes the edit.
TEST_F(InfoWindowPanes, FlagClicksArePendingEditsAndClickingBackRemovesThem)
{
    const struct {
        const char* box;
        const char* marker;
        EditableField field;
    } flags[] = {
        { "invisibleCheckbox", "invisibleMarker", EditableField::invisible },
        { "extensionHiddenCheckbox", "extensionHiddenMarker", EditableField::hiddenExtension },
        { "nameLockedCheckbox", "nameLockedMarker", EditableField::nameLocked },
        { "lockedCheckbox", "lockedMarker", EditableField::fileLocked },
        { "stationaryCheckbox", "stationaryMarker", EditableField::stationary },
    };
    const auto w = open(makeFile("flags.txt", "x"));
    for (const auto& f : flags) {
        SCOPED_TRACE(f.box);
        auto* box = get<QCheckBox>(*w, f.box);
        // A click toggles the box, so the steps below hold only when it starts unchecked. Were it
        // already checked, the first click would record false instead of true.
        ASSERT_FALSE(box->isChecked());
        box->click();
        drainMainThread();
        const FieldValue* pending = state(*w)->change(f.field);
        ASSERT_NE(pending, nullptr);
        EXPECT_EQ(*fieldAs<bool>(*pending), true);
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(get(*w, f.marker)->isVisible());
        box->click();
        drainMainThread();
        // The second click gives false, which is what the file already has. The entry must be gone
        // altogether, not kept as a pending false, or applying would count an edit that changes
        // nothing.
        EXPECT_EQ(state(*w)->change(f.field), nullptr);
        EXPECT_FALSE(get(*w, f.marker)->isVisible());
    }
}

TEST_F(InfoWindowPanes, RepaintsNeverRecordAnEdit)
{
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("quiet.txt", "x");
    // Flags are set on disk so that painting has to move the boxes away from their unchecked
    // state. If setting a box from code were taken for a click, an entry would appear in changes.
    setXattr(file, finderInfoName, finderInfo("TEXTttxt", nameLockedFlag | invisibleFlag | 0x0400));
    // Owner may only read, group may only write, and everyone else may only execute, so the three
    // access pop-ups each have a different case to paint.
    ASSERT_EQ(::chmod(file.constData(), 0421), 0);
    const auto w = open(file);
    for (int i = 0; i < 3; ++i)
        repaint(*w);
    EXPECT_TRUE(state(*w)->changes.empty());
    // These two checks show that the flags did reach the boxes; without them, an empty list of
    // changes could also come from a pane that was never painted.
    EXPECT_TRUE(get<QCheckBox>(*w, "nameLockedCheckbox")->isChecked());
    EXPECT_TRUE(get<QCheckBox>(*w, "invisibleCheckbox")->isChecked());
}

TEST_F(InfoWindowPanes, TheCustomIconBoxShowsTheItemsBitAndCannotBeChanged)
{
    REQUIRE_USER_XATTRS();
    const auto sample = corpusSample("db_LArrow.finfo"); // has the custom-icon bit
    ASSERT_TRUE(sample);
    const auto with = makeFile("with", "x");
    setXattr(with, finderInfoName, *sample);
    const auto without = makeFile("without", "x");
    setXattr(without, finderInfoName, finderInfo("TEXTttxt", 0));
    const auto a = open(with);
    auto* box = get<QCheckBox>(*a, "customIconCheckbox");
    EXPECT_TRUE(box->isChecked());
    // Sends real press and release events to the box, as a user's click would, instead of calling
    // its click() slot.
    QTest::mouseClick(box, Qt::LeftButton);
    drainMainThread();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(state(*a)->changes.empty());
    EXPECT_FALSE(get<QCheckBox>(*open(without), "customIconCheckbox")->isChecked());
}

// ---- the old comment kept in the resource fork ----

QByteArray forkWithComment(const QByteArray& text)
{
    // The fork holds a single resource whose data is the given text. Callers store the resulting
    // bytes under forkName.
    return ResourceForkBuilder().add("CEKI", 128, text).build().bytes;
}

TEST_F(InfoWindowPanes, AnOldForkCommentIsCopiedOnceIntoAnEmptyFinderComment)
{
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("noted.txt", "x");
    setXattr(file, forkName, forkWithComment("Hello"));
    // Capturing starts before the window opens, because the copy and its log line follow from the
    // first paint.
    LogCapture log;
    const auto w = open(file);
    const auto path = Path::fromLocalPath(file);
    // The copy runs apart from the paint that starts it, so the field fills in some time after
    // open() has returned.
    ASSERT_TRUE(waitUntil([&] { return get<QLineEdit>(*w, "commentsField")->text() == "Hello"; }));
    EXPECT_EQ(Files::comment(*path), "Hello");
    EXPECT_TRUE(log.contains("[info] copying attached comments to finder metadata since attached comments are no "
                             "longer supported. path="
        + file.toStdString()));

    // The user removes the copy: this window does not put it back on the next repaints.
    Files::setComment(*path, std::nullopt);
    repaint(*w);
    repaint(*w);
    // No copy may have been started by the two repaints, although the fork still holds its comment
    // and the Finder comment is empty again, the same condition that led to the first copy.
    EXPECT_EQ(w->finder()->commentCopy().running(), 0);
    EXPECT_EQ(Files::comment(*path), std::nullopt);
    EXPECT_EQ(get<QLineEdit>(*w, "commentsField")->text(), "");
}

TEST_F(InfoWindowPanes, AnExistingFinderCommentIsNeverReplacedByTheOldOne)
{
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("kept.txt", "x");
    setXattr(file, forkName, forkWithComment("Old"));
    Files::setComment(*Path::fromLocalPath(file), QStringLiteral("Mine"));
    LogCapture log;
    const auto w = open(file);
    repaint(*w);
    EXPECT_EQ(Files::comment(*Path::fromLocalPath(file)), "Mine");
    EXPECT_FALSE(log.contains("copying attached comments"));
}

TEST_F(InfoWindowPanes, AnItemOfAnotherUserGetsNoUnaskedWrite)
{
    REQUIRE_USER_XATTRS();
    // Only root may give a file away, and root could also write to it afterwards. A missing
    // comment therefore shows that the window itself held back, not that the file system refused
    // the write.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const auto file = makeFile("theirs.txt", "x");
    setXattr(file, forkName, forkWithComment("Hello"));
    ASSERT_EQ(::chown(file.constData(), 65534, 65534), 0);
    const auto w = open(file);
    ASSERT_TRUE(waitUntil([&] { return w->finder()->commentCopy().running() == 0; }));
    EXPECT_EQ(Files::comment(*Path::fromLocalPath(file)), std::nullopt);
}

TEST_F(InfoWindowPanes, AFailedCopyIsLoggedOnceAndNotTriedOnEachRepaint)
{
    REQUIRE_USER_XATTRS();
    const auto file = makeFile("refusing.txt", "x");
    setXattr(file, forkName, forkWithComment("Hello"));
    // Atomic because the writer may be called on another thread than the one that reads the count.
    std::atomic<int> tries { 0 };
    // The window's pane exists only once the form loads: the writer is set before the first repaint.
    auto window = InfoWindow::create();
    m_windows.push_back(window);
    // Loads the form without showing the window, which makes finder() available while no path has
    // been set and nothing can be copied yet.
    window->ui();
    window->finder()->commentCopy().setWriter([&](const Path&, const QString&) {
        ++tries;
        throw std::system_error(std::make_error_code(std::errc::read_only_file_system), "refused");
    });
    LogCapture log;
    window->store()->fire(InfoWindowEvent { Initialized { { Path::fromLocalPath(file) } } });
    window->showWindow();
    drainMainThread();
    for (int i = 0; i < 3; ++i)
        repaint(*window);
    // Besides settling the count, this wait keeps tries alive for as long as a copy may use it,
    // since the writer captured it by reference.
    ASSERT_TRUE(waitUntil([&] { return window->finder()->commentCopy().running() == 0; }));
    // The opening paint and the three repaints each met the same uncopied comment, yet only one
    // attempt is allowed.
    EXPECT_EQ(tries, 1);
    int warnings = 0;
    // Each matching line adds one. Only the fixed start of the message is searched for, so the
    // details after it may vary.
    for (const auto& line : log.lines())
        warnings += line.find("[warning] failed to copy the attached comment") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

// ---- the permissions pane ----

TEST_F(InfoWindowPanes, EachAccessPopUpShowsItsClassesBits)
{
    using A = PermissionsController::Access;
    // In each octal digit 4 is read, 2 is write and 1 is execute. 0406 gives the owner read only,
    // the group nothing and everyone read and write. 0777 shows that the execute bit plays no
    // part: 7 is displayed just like 6.
    const struct {
        const char* label;
        mode_t mode;
        A owner, group, everyone;
    } modes[] = {
        { "mode0640", 0640, A::readWrite, A::readOnly, A::noAccess },
        { "mode0220", 0220, A::writeOnly, A::writeOnly, A::noAccess },
        { "mode0406", 0406, A::readOnly, A::noAccess, A::readWrite },
        { "mode0777", 0777, A::readWrite, A::readWrite, A::readWrite },
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.label);
        const auto file = makeFile(m.label, "x");
        ASSERT_EQ(::chmod(file.constData(), m.mode), 0);
        const auto w = open(file);
        // The enum values double as item positions in the pop-up, so the order of the items and of
        // the enum must change together. The title check after the loop ties one position to its
        // text.
        EXPECT_EQ(get<QComboBox>(*w, "ownerPermissionsPopup")->currentIndex(), m.owner);
        EXPECT_EQ(get<QComboBox>(*w, "groupPermissionsPopup")->currentIndex(), m.group);
        EXPECT_EQ(get<QComboBox>(*w, "globalPermissionsPopup")->currentIndex(), m.everyone);
    }
    const auto w = open(makeFile("titles", "x"));
    EXPECT_EQ(get<QComboBox>(*w, "groupPermissionsPopup")->itemText(A::writeOnly), "Write only");
}

TEST_F(InfoWindowPanes, TheOwnerPopUpListsTheOwnerRootAndTheOtherLocalUsers)
{
    // Covers each kind of account: root, which has its own place in the menu, a name with a
    // leading underscore, which is left out, and two others that are listed in the order of the
    // file.
    const QByteArray passwd = makeFile("passwd",
        "root:x:0:0:root:/root:/bin/sh\n"
        "daemon:x:1:1::/:/bin/false\n"
        "_service:x:2:2::/:/bin/false\n"
        "alice:x:1000:1000::/home/alice:/bin/sh\n");
    const QByteArray group = makeFile("group", "wheel:x:10:\nstaff:x:20:\n_hidden:x:30:\n");
    const auto file = makeFile("owned", "x");
    const auto path = Path::fromLocalPath(file);
    const QString owner = path->fileSystem()->posixAttributes(*path)->owner();
    const QString fileGroup = path->fileSystem()->posixAttributes(*path)->group();

    auto window = InfoWindow::create();
    m_windows.push_back(window);
    window->ui();
    // The account files are replaced after the form has loaded and before a path is set, so the
    // first paint already fills the menus from these files and not from the machine's own
    // accounts.
    window->permissions()->setAccountFiles(passwd, group);
    window->store()->fire(InfoWindowEvent { Initialized { { path } } });
    window->showWindow();
    drainMainThread();

    auto* owners = get<QComboBox>(*window, "ownerPopup");
    QStringList titles;
    for (int i = 0; i < owners->count(); ++i)
        titles << owners->itemText(i);
    // Separators count as items with empty text. The owner comes first and root always has its own
    // entry, so root appears twice when it owns the file.
    QStringList expected { owner, "", "root", "" };
    for (const char* user : { "daemon", "alice" })
        if (owner != user)
            expected << user;
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(owners->currentIndex(), 0);
    auto* groups = get<QComboBox>(*window, "groupPopup");
    QStringList groupTitles;
    for (int i = 0; i < groups->count(); ++i)
        groupTitles << groups->itemText(i);
    // Groups are sorted by name, unlike the users: wheel stands before staff in the file but after
    // it in the menu. The name with a leading underscore is left out.
    EXPECT_EQ(groupTitles, (QStringList { "staff", "wheel" }));
    // findText gives -1 when the file's group is not in the list, and the pop-up must then have no
    // selection, which is also -1.
    EXPECT_EQ(groups->currentIndex(), groups->findText(fileGroup));

    choose(owners, owners->findText("alice"));
    EXPECT_EQ(owners->currentText(), "alice");
    EXPECT_TRUE(get(*window, "ownerChangedMarker")->isVisible());
    // Item 0 is the owner on disk, so choosing it takes the pending change back instead of
    // recording a new one.
    choose(owners, 0);
    EXPECT_EQ(state(*window)->change(EditableField::owner), nullptr);
    EXPECT_FALSE(get(*window, "ownerChangedMarker")->isVisible());

    // Without the account files: the owner, root and the separators; the file's group alone.
    window->permissions()->setAccountFiles(at("missing-passwd"), at("missing-group"));
    repaint(*window);
    // The four items are the owner, a separator, root and a second separator, which stays even
    // with no users after it.
    EXPECT_EQ(owners->count(), 4);
    EXPECT_EQ(groups->count(), 1);
    EXPECT_EQ(groups->itemText(0), fileGroup);
}

TEST_F(InfoWindowPanes, AnAccessChoiceIsPendingUntilAppliedToTheFile)
{
    const auto file = makeFile("shared.txt", "x");
    ASSERT_EQ(::chmod(file.constData(), 0640), 0);
    const auto w = open(file);
    auto* everyone = get<QComboBox>(*w, "globalPermissionsPopup");
    // Only the last digit of 0640 may change: read only for everyone turns 0 into 4, so the file
    // must end up as 0644 with the owner and group bits as they were.
    choose(everyone, PermissionsController::readOnly);
    EXPECT_TRUE(get(*w, "globalPermissionsChangedMarker")->isVisible());
    get<QPushButton>(*w, "applyButton")->click();
    struct stat st { };
    // st_mode also holds the file type, so it is masked down to the permission bits before
    // comparing.
    ASSERT_TRUE(waitUntil([&] { return ::stat(file.constData(), &st) == 0 && (st.st_mode & 0777) == 0644; }));
    // The new mode can be on disk before the window has painted the result, so the marker gets a
    // wait of its own.
    ASSERT_TRUE(waitUntil([&] { return !get(*w, "globalPermissionsChangedMarker")->isVisible(); }));
    EXPECT_EQ(everyone->currentIndex(), PermissionsController::readOnly);
}

} // namespace
} // namespace quorvel::test
