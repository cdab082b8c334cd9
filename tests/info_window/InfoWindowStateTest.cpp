/*
 * Folds hand-made events over InfoWindowState values and checks the state that comes out: the
 * paths held, the index shown and the edits still pending. A test builds a starting state, boxes
 * its events with own() or global() and passes both to fold(), so no store takes part. Edits are
 * compared with real files in a temporary tree, while tests about choosing, trashing and moving
 * use paths that need not exist. States are shared as pointers to const, so one start can serve
 * several folds without the first affecting the second.
 */
#include "info_window/InfoWindowState.h"
#include "app/ApplicationEvents.h"
#include "platform/Accounts.h"
#include "utilities/FileSystem.h"

#include "support/LogCapture.h"
#include "support/TempTree.h"

#include "InfoWindowTestSupport.h"

#include <QWidget>

#include <unistd.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Stands for an event of another window's store, one that the Info Window's reducer has no case
// for.
struct ListWindowSomething {
    int row = 0;
};

} // namespace

// A variable template can only be specialized in a namespace that encloses it, so this sits
// between the two unnamed namespaces. It must also come before the first use with this type, which
// is the global() call in the last test.
template <> inline constexpr bool quorvel::isStoreEvent<ListWindowSomething> = true;

namespace {

// All nine digits below the second are in use, so a date rounded to micro- or milliseconds on its
// way to or from the disk would no longer compare equal.
constexpr std::int64_t kAccessed = 1'600'000'000'123'456'789LL;
constexpr std::int64_t kModified = 1'500'000'000'987'654'321LL;

// Each test gets its own temporary tree from TempTree. file() and describedFile() write into it;
// item() and items() only name places in it.
class InfoWindowStateTest : public TempTree {
protected:
    /// A state showing the given items, the first displayed.
    static std::shared_ptr<const InfoWindowState> showing(
        std::vector<PathPtr> paths, int displayed = 0, InfoWindowState::Changes changes = {})
    {
        // Fills the fields directly instead of folding Initialized, so a test can start from an
        // index outside the paths or with edits already pending.
        auto s = std::make_shared<InfoWindowState>();
        s->paths = std::move(paths);
        s->displayed = displayed;
        s->changes = std::move(changes);
        return s;
    }

    // The file really exists, with one byte of content, because the reducer reads the item to
    // decide whether an edit changes anything.
    PathPtr file(const QByteArray& name) { return Path::fromLocalPath(makeFile(name, "x")); }
    /// Paths that need not exist, for events that never read the disk.
    PathPtr item(const char* name) const { return Path::fromLocalPath(at(name)); }
    std::vector<PathPtr> items(std::initializer_list<const char*> names) const
    {
        // Keeps the order of the names, which the index checks depend on. Every call makes new
        // Path objects, so a match between two calls is a match by value.
        std::vector<PathPtr> out;
        for (auto n : names)
            out.push_back(item(n));
        return out;
    }

    /// A file with known dates, codes and flags: type "TEXT", creator "ttxt", invisible, name-locked,
    /// stationery and extension hidden all set.
    PathPtr describedFile()
    {
        const auto p = makeFile("known.txt", "x");
        setTimes(p, kAccessed, kModified);
        // The four flags add up to 0x5810, which finderInfo() stores as 0x58 in byte 8 and 0x10 in
        // byte 9. Callers need a file system with user extended attributes, hence
        // REQUIRE_USER_XATTRS at the top of their tests.
        setXattr(p, finderInfoName,
            finderInfo("TEXTttxt", invisibleFlag | nameLockedFlag | stationeryFlag | extensionHiddenFlag));
        return Path::fromLocalPath(p);
    }
};

// Lists the names of all paths the state holds, in order, not just of the one shown. Comparing
// names keeps the checks independent of which Path objects the state holds.
std::vector<QString> displayedNames(const InfoWindowState& s)
{
    std::vector<QString> names;
    for (const auto& p : s.paths)
        names.push_back(p->displayName());
    return names;
}

} // namespace

TEST(EditableFieldTest, TagsOutsideOneToEighteenNameNoField)
{
    // 1 and 18 are the ends of the valid range and 0 and 19 the first tags outside it. -1 covers a
    // negative tag, and 4 and 11 pin the numbering in between.
    const struct {
        int tag;
        std::optional<EditableField> field;
    } cases[] = {
        { -1, std::nullopt },
        { 0, std::nullopt },
        { 1, EditableField::name },
        { 4, EditableField::hiddenExtension },
        { 11, EditableField::accessed },
        { 18, EditableField::creatorCode },
        { 19, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(editableField(c.tag), c.field);
    }
}

// ---- edits compared with the item ----

struct ResetCase {
    // Shown through SCOPED_TRACE when a check fails, since all cases run in one loop.
    const char* label;
    EditableField field;
    FieldValue current; // the item's own value: the edit resets the field
    FieldValue other; // a different value: the edit stays pending
};

TEST_F(InfoWindowStateTest, AnEditBackToTheCurrentValueRemovesThePendingEntry)
{
    REQUIRE_USER_XATTRS();
    const auto known = describedFile();
    // A new file belongs to the effective user, so that id is the one to ask for. An id without an
    // account entry, as in some containers, falls back to its number, e.g. "1000".
    const QString owner = Accounts::userName(::geteuid()).value_or(QString::number(::geteuid()));
    const QString group = Accounts::groupName(::getegid()).value_or(QString::number(::getegid()));
    // The current values repeat what describedFile() wrote, and fileLocked is false because
    // nothing locks the file. The two dates differ from their alternatives by one nanosecond, and
    // typeCodeRemoved covers an edit that takes the code away instead of changing it.
    const ResetCase cases[] = {
        { "name", EditableField::name, QStringLiteral("known.txt"), QStringLiteral("other.txt") },
        { "hiddenExtension", EditableField::hiddenExtension, true, false },
        { "invisible", EditableField::invisible, true, false },
        { "nameLocked", EditableField::nameLocked, true, false },
        { "fileLocked", EditableField::fileLocked, false, true },
        { "stationary", EditableField::stationary, true, false },
        { "modifiedToTheNanosecond", EditableField::modified, Date::fromNanoseconds(kModified),
            Date::fromNanoseconds(kModified + 1) },
        { "accessedToTheNanosecond", EditableField::accessed, Date::fromNanoseconds(kAccessed),
            Date::fromNanoseconds(kAccessed - 1) },
        { "owner", EditableField::owner, owner, QStringLiteral("someone-else") },
        { "group", EditableField::group, group, QStringLiteral("some-other-group") },
        { "typeCode", EditableField::typeCode, QStringLiteral("TEXT"), QStringLiteral("APPL") },
        { "typeCodeRemoved", EditableField::typeCode, QStringLiteral("TEXT"), std::nullopt },
        { "creatorCode", EditableField::creatorCode, QStringLiteral("ttxt"), QStringLiteral("MSWD") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto start = showing({ known });
        // The differing edit has to be stored first. Without this step a reducer that dropped
        // every edit would pass the second half.
        const auto edited = fold(start, { own(FieldUpdated { c.field, c.other }) });
        ASSERT_NE(edited->change(c.field), nullptr);
        EXPECT_EQ(*edited->change(c.field), c.other);

        // Continues from the edited state, so there is an entry to remove. A null change() means
        // no entry at all, unlike an entry that holds no value.
        const auto back = fold(edited, { own(FieldUpdated { c.field, c.current }) });
        EXPECT_EQ(back->change(c.field), nullptr);
        EXPECT_FALSE(back->hasChanges());
    }
}

TEST_F(InfoWindowStateTest, ANameTypedPrecomposedEqualsTheSameNameStoredDecomposed)
{
    // The stored name ends its first part in "e" and the two bytes CC 81, the typed one in the two
    // bytes C3 A9. Compared byte by byte they differ; they are equal only after Unicode
    // normalization.
    const auto decomposed = file("Cafe\xCC\x81.txt"); // "e" + combining acute
    const auto s = fold(
        showing({ decomposed }), { own(FieldUpdated { EditableField::name, QString::fromUtf8("Caf\xC3\xA9.txt") }) });
    EXPECT_FALSE(s->hasChanges());
}

TEST_F(InfoWindowStateTest, ACreationDateResetsOnlyWhenTheFileHasTheSameOne)
{
    const auto f = file("born.txt");
    // The date is read back from the file because a test cannot choose it, unlike the access and
    // modification dates.
    const auto created = f->fileSystem()->basicAttributes(*f)->creationDate();
    if (!created)
        GTEST_SKIP() << "the temporary folder's file system keeps no creation dates";
    const auto same = fold(showing({ f }), { own(FieldUpdated { EditableField::created, *created }) });
    EXPECT_FALSE(same->hasChanges());
    // One nanosecond later is already another date, so this edit has to stay.
    const auto other
        = fold(showing({ f }), { own(FieldUpdated { EditableField::created, created->addingNanoseconds(1) }) });
    EXPECT_NE(other->change(EditableField::created), nullptr);
}

TEST_F(InfoWindowStateTest, EditsWithNothingToCompareWithAreAlwaysKept)
{
    const auto f = file("a.txt");
    const QString icon = f->fileSystem()->finderAttributes(*f)->icon();
    // Each value is kept for its own reason: an icon counts as an edit even when it equals the
    // item's, an empty tag set and missing permissions are still entries, and a string given for a
    // yes-or-no field equals no current value.
    const struct {
        const char* label;
        EditableField field;
        FieldValue value;
    } cases[] = {
        { "iconItAlreadyHas", EditableField::icon, icon },
        { "noTagsOnAnUntaggedFile", EditableField::tags, FinderTagSet {} },
        { "groupPermissions", EditableField::groupPermissions, std::nullopt },
        { "globalPermissions", EditableField::globalPermissions, FilePermissions {} },
        { "accessDateNone", EditableField::accessed, std::nullopt },
        { "valueOfTheWrongKind", EditableField::invisible, QStringLiteral("yes") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto s = fold(showing({ f }), { own(FieldUpdated { c.field, c.value }) });
        ASSERT_NE(s->change(c.field), nullptr);
        // The value is stored as it was given, including the empty ones and the one of the wrong
        // kind.
        EXPECT_EQ(*s->change(c.field), c.value);
    }
}

// A permission edit carries its class's read and write bits: choosing what the file has drops it.
TEST_F(InfoWindowStateTest, APermissionEditBackToTheFilesBitsIsDropped)
{
    const auto f = file("mode.txt");
    // Sets the mode explicitly, since the umask would otherwise decide which bits the file starts
    // with.
    ASSERT_EQ(::chmod(f->url().path().constData(), 0640), 0);
    // Of 0640 the owner's bits are 0600, which is exactly this edit, so nothing is left pending.
    const auto same = fold(showing({ f }), { own(FieldUpdated { EditableField::ownerPermissions, FilePermissions(0600) }) });
    EXPECT_EQ(same->change(EditableField::ownerPermissions), nullptr);
    // The group has only read, 040, and the edit asks for read and write, 060, so it stays.
    const auto other = fold(showing({ f }), { own(FieldUpdated { EditableField::groupPermissions, FilePermissions(060) }) });
    EXPECT_NE(other->change(EditableField::groupPermissions), nullptr);
}

TEST_F(InfoWindowStateTest, ALaterEditReplacesAnEarlierOne)
{
    const auto f = file("a.txt");
    // Neither name is the file's own "a.txt", so neither event counts as a reset and the second
    // has to overwrite the entry of the first.
    const auto s = fold(showing({ f }),
        { own(FieldUpdated { EditableField::name, QStringLiteral("b.txt") }),
            own(FieldUpdated { EditableField::name, QStringLiteral("c.txt") }) });
    ASSERT_NE(s->change(EditableField::name), nullptr);
    EXPECT_EQ(*s->change(EditableField::name), FieldValue(QStringLiteral("c.txt")));
}

TEST_F(InfoWindowStateTest, AnEditOfAnItemThatCannotBeReadIsKept)
{
    // No file is created here, so there is no current value to compare with. The edit must survive
    // that rather than be taken for a reset.
    const auto gone = item("deleted-behind-the-window");
    const auto s = fold(showing({ gone }), { own(FieldUpdated { EditableField::invisible, false }) });
    EXPECT_NE(s->change(EditableField::invisible), nullptr);
}

TEST_F(InfoWindowStateTest, CloningCodesComparesBothWithTheItem)
{
    REQUIRE_USER_XATTRS();
    const auto coded = describedFile();
    const auto plain = file("plain.txt");
    // Puts both codes into one event, as opposed to two FieldUpdated events in a row. Each code is
    // still compared with the item on its own.
    const auto clone = [](FieldValue type, FieldValue creator) {
        return own(FieldsUpdated { { { EditableField::typeCode, type }, { EditableField::creatorCode, creator } } });
    };

    const auto sameCodes = fold(showing({ coded }), { clone(QStringLiteral("TEXT"), QStringLiteral("ttxt")) });
    EXPECT_FALSE(sameCodes->hasChanges());

    // The item has both codes, so taking them away is a change. The size is asserted first because
    // the two lines after it dereference the entries, which hold no value but do exist.
    const auto fromFileWithout = fold(showing({ coded }), { clone(std::nullopt, std::nullopt) });
    ASSERT_EQ(fromFileWithout->changes.size(), 2u);
    EXPECT_EQ(*fromFileWithout->change(EditableField::typeCode), std::nullopt);
    EXPECT_EQ(*fromFileWithout->change(EditableField::creatorCode), std::nullopt);

    // The same event on a file without codes changes nothing, so no entries remain.
    const auto neitherHas = fold(showing({ plain }), { clone(std::nullopt, std::nullopt) });
    EXPECT_FALSE(neitherHas->hasChanges());

    // "TEXT" is the item's own type and is dropped; "R*ch" differs from "ttxt" and is the one
    // entry left.
    const auto oneDiffers = fold(showing({ coded }), { clone(QStringLiteral("TEXT"), QStringLiteral("R*ch")) });
    EXPECT_EQ(oneDiffers->changes.size(), 1u);
    EXPECT_NE(oneDiffers->change(EditableField::creatorCode), nullptr);
}

// ---- which item is shown ----

TEST_F(InfoWindowStateTest, InitializedGivesThePathsAndKeepsTheIndex)
{
    // Starts from a default state, whose index is 0, so keeping the index shows the first of the
    // new paths.
    const auto s = fold(std::make_shared<InfoWindowState>(), { own(Initialized { items({ "a", "b" }) }) });
    EXPECT_EQ(displayedNames(*s), (std::vector<QString> { "a", "b" }));
    EXPECT_EQ(s->displayed, 0);
    ASSERT_EQ(s->selectedItems().size(), 1u);
    // Compares the paths themselves, not the pointers: this item("a") is another object than the
    // one in the event.
    EXPECT_EQ(*s->selectedItems()[0], *item("a"));
}

TEST_F(InfoWindowStateTest, AnIndexOutsideThePathsShowsNothing)
{
    // With two paths the valid indexes are 0 and 1, so these are the nearest ones outside on
    // either side.
    for (int displayed : { -1, 2 }) {
        SCOPED_TRACE(displayed);
        const auto s = showing(items({ "a", "b" }), displayed);
        EXPECT_EQ(s->displayedPath(), nullptr);
        EXPECT_TRUE(s->selectedItems().empty());
    }
    // With no paths even index 0 is outside.
    EXPECT_TRUE(showing({})->selectedItems().empty());
}

TEST_F(InfoWindowStateTest, ChoosingAnItemDropsThePendingEdits)
{
    // "c" is found at index 2. "elsewhere" is not among the paths, so index 1 stays, yet the
    // pending edits go in both cases.
    const struct {
        const char* label;
        const char* chosen;
        int displayed;
    } cases[] = {
        { "heldItem", "c", 2 },
        { "notHeldKeepsTheIndex", "elsewhere", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto start = showing(items({ "a", "b", "c" }), 1, { { EditableField::icon, QStringLiteral("x") } });
        const auto s = fold(start, { own(SelectedPathUpdated { item(c.chosen) }) });
        EXPECT_EQ(s->displayed, c.displayed);
        EXPECT_FALSE(s->hasChanges());
    }
}

// One trash event against the paths a, b, c, with the index before and after it. An index of -1
// afterwards means that nothing is shown.
struct TrashCase {
    const char* label;
    int displayed;
    std::vector<const char*> trashed;
    int displayedAfter;
    std::vector<QString> pathsAfter;
    bool editsKept;
};

// The index rule keeps the index where it can, so trashing an item before the shown one shows the
// next item: its pending edits must not follow it there.
TEST_F(InfoWindowStateTest, TrashedItemsLeaveThePathsAndTheirEditsGoWithThem)
{
    // With "b" shown at 1, trashing "a" leaves b, c and index 1, which is now "c", so the edits
    // go. Trashing the shown "c" at 2 leaves two paths, so the index drops to 1. When every item
    // is trashed the paths stay and only the index becomes -1.
    const TrashCase cases[] = {
        { "beforeTheShownOne", 1, { "a" }, 1, { "b", "c" }, false },
        { "afterTheShownOne", 0, { "c" }, 0, { "a", "b" }, true },
        { "theShownLastOne", 2, { "c" }, 1, { "a", "b" }, false },
        { "every", 1, { "c", "a", "b" }, -1, { "a", "b", "c" }, false },
        { "notHeld", 1, { "elsewhere" }, 1, { "a", "b", "c" }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The pending edit is an empty tag set, which still counts as a change, so hasChanges()
        // tells whether the edits survived.
        const auto start = showing(items({ "a", "b", "c" }), c.displayed, { { EditableField::tags, FinderTagSet {} } });
        ItemsTrashed trashed;
        for (auto name : c.trashed)
            trashed.items.push_back(item(name)); // equal URLs, other objects
        const auto s = fold(start, { global(trashed) });
        EXPECT_EQ(s->displayed, c.displayedAfter);
        EXPECT_EQ(displayedNames(*s), c.pathsAfter);
        EXPECT_EQ(s->hasChanges(), c.editsKept);
        // The selection must agree with the index: it is empty exactly when the index is negative.
        EXPECT_EQ(s->selectedItems().empty(), c.displayedAfter < 0);
    }
}

TEST_F(InfoWindowStateTest, ATrashThatReportsAnErrorIsLoggedAndStillRemovesItsItems)
{
    // Has to exist before the fold, because the reducer writes the message while it handles the
    // event.
    LogCapture log;
    const auto s = fold(showing(items({ "a", "b" })),
        { global(ItemsTrashed { { item("b") }, std::make_error_code(std::errc::permission_denied) }) });
    EXPECT_EQ(displayedNames(*s), (std::vector<QString> { "a" }));
    EXPECT_TRUE(log.contains("[error] failed to delete some items. error=Permission denied"));
}

TEST_F(InfoWindowStateTest, MovedItemsAreReplacedWhereverTheyAre)
{
    const auto start = showing(items({ "a", "b" }), 1, { { EditableField::icon, QStringLiteral("x") } });
    // The keys are new Path objects, so the held "b" is found by value. The second entry names an
    // item that is not held and must add nothing.
    ItemsMoved moved;
    moved.items[item("b")] = item("renamed-b");
    moved.items[item("not-held")] = item("other");
    const auto s = fold(start, { global(moved) });
    EXPECT_EQ(displayedNames(*s), (std::vector<QString> { "a", "renamed-b" }));
    EXPECT_EQ(s->displayed, 1);
    // The shown item is still the same item under a new path, so its pending edits stay with it,
    // unlike after choosing another one.
    EXPECT_TRUE(s->hasChanges());
}

// ---- results of an apply ----

TEST_F(InfoWindowStateTest, AnApplyWithoutRenameDropsTheEditsItWroteAndKeepsThePaths)
{
    const InfoWindowState::Changes edits { { EditableField::icon, QStringLiteral("x") } };
    const auto start = showing(items({ "a", "b" }), 0, edits);
    // The event carries the item applied to, its new path and the edits written. A null new path
    // means the item was not renamed.
    const auto s = fold(start, { own(ChangesApplied { item("a"), nullptr, edits }) });
    EXPECT_EQ(displayedNames(*s), (std::vector<QString> { "a", "b" }));
    EXPECT_FALSE(s->hasChanges());
}

TEST_F(InfoWindowStateTest, EditsMadeWhileAnApplyRanStayPending)
{
    // The apply started with an icon and a name; meanwhile the name was typed again and the
    // item made invisible.
    const InfoWindowState::Changes applied { { EditableField::icon, QStringLiteral("x") },
        { EditableField::name, QStringLiteral("b") } };
    const auto start = showing(items({ "a" }), 0,
        { { EditableField::icon, QStringLiteral("x") }, { EditableField::name, QStringLiteral("c") },
            { EditableField::invisible, true } });
    // The icon is pending with the value that was written, so it is dropped. The name was written
    // as "b" but is now "c", and invisible was not written at all, so both stay.
    const auto s = fold(start, { own(ChangesApplied { item("a"), item("b"), applied }) });
    EXPECT_EQ(displayedNames(*s), (std::vector<QString> { "b" }));
    EXPECT_EQ(s->changes,
        (InfoWindowState::Changes { { EditableField::name, QStringLiteral("c") }, { EditableField::invisible, true } }));
}

TEST_F(InfoWindowStateTest, ARenameReplacesTheAppliedItemEvenWhenAnotherIsShownNow)
{
    const InfoWindowState::Changes edits { { EditableField::icon, QStringLiteral("x") } };
    // Applied on "a", then "b" was chosen and edited before the result arrived.
    const auto start = showing(items({ "a", "b" }), 1, edits);
    // The pending edits equal the applied ones, so their values cannot tell them apart. They stay
    // only because "b" is shown while the result is for "a".
    const auto s = fold(start, { own(ChangesApplied { item("a"), item("a2"), edits }) });
    EXPECT_EQ(displayedNames(*s), (std::vector<QString> { "a2", "b" }));
    EXPECT_EQ(s->displayed, 1);
    EXPECT_TRUE(s->hasChanges()) << "the edits of the item shown now are not the ones applied";

    // The counterpart: the same edits, but applied to the shown item, are dropped, and "b2" takes
    // the place of "b".
    const auto shown = fold(showing(items({ "a", "b" }), 1, edits), { own(ChangesApplied { item("b"), item("b2"), edits }) });
    EXPECT_EQ(displayedNames(*shown), (std::vector<QString> { "a", "b2" }));
    EXPECT_FALSE(shown->hasChanges());
}

TEST_F(InfoWindowStateTest, AFailedApplyIsLoggedAndKeepsTheEdits)
{
    LogCapture log;
    const auto start = showing(items({ "a" }), 0, { { EditableField::icon, QStringLiteral("x") } });
    // The log line ends in the event's own message, "disk gone", not in the text of the error code
    // beside it.
    const auto s
        = fold(start, { own(ChangesFailed { item("a"), std::make_error_code(std::errc::io_error), "disk gone" }) });
    EXPECT_TRUE(s->hasChanges());
    EXPECT_TRUE(log.contains("[error] failed to apply changes. patah=" + at("a").toStdString() + " err=disk gone"));
}

// ---- the rest ----

TEST_F(InfoWindowStateTest, RevertEmptiesTheEditsAndInvalidationOnlyRestampsTheState)
{
    const auto start = showing(items({ "a" }), 0, { { EditableField::icon, QStringLiteral("x") } });
    EXPECT_FALSE(fold(start, { own(StateReset {}) })->hasChanges());

    const auto invalidated = fold(start, { own(InterfaceInvalidated {}) });
    // Compares pointers: invalidation has to give a new state object even though no paths or edits
    // changed.
    EXPECT_NE(invalidated, start);
    EXPECT_TRUE(invalidated->hasChanges());
    // Equal is allowed because the clock may not have advanced between the two states.
    EXPECT_GE(invalidated->lastUpdate, start->lastUpdate);
}

TEST_F(InfoWindowStateTest, WindowLoadedGivesTheWindow)
{
    // A QWidget can only be made while a QApplication exists, so the test program has to provide
    // one.
    QWidget window;
    const auto s = fold(showing({}), { own(WindowLoaded { &window }) });
    EXPECT_EQ(s->window.data(), &window);
}

TEST_F(InfoWindowStateTest, AnotherStoresEventLeavesTheSameState)
{
    const auto start = showing(items({ "a" }), 0, { { EditableField::icon, QStringLiteral("x") } });
    // Compares pointers again, here for sameness: an event the reducer does not know returns the
    // very same object, not an equal copy.
    EXPECT_EQ(fold(start, { global(ListWindowSomething { 3 }) }), start);
}
