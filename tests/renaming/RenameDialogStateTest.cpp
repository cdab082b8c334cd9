/*
 * Each test folds a list of dialog events through `reduce()` and checks what the resulting state
 * derives from its settings: a strategy or the reason there is none, a preview row per listed
 * item, and the renames to carry out. The helpers at the top build the items and the events. The
 * items are paths under one folder unless a test needs two, and new names are computed from those
 * paths. Most tests read a state's fields, while two table-driven ones run many small settings
 * through the same checks.
 */
#include "renaming/RenameDialogState.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace quorvel;

namespace {

// Names are appended as raw bytes, so a test can list one that is not valid UTF-8. They all share
// one folder, which matters where two new names collide.
std::vector<PathPtr> paths(std::initializer_list<const char*> names)
{
    std::vector<PathPtr> out;
    for (const char* name : names)
        out.push_back(Path::fromLocalPath(QByteArray("/tmp/renaming/") + name));
    return out;
}

const RenameDialogState& fold(std::vector<PathPtr> items, std::initializer_list<RenameDialogEvent> events)
{
    // Kept alive for the test's duration: each test folds a handful of states.
    static thread_local std::vector<std::shared_ptr<const StoreState>> keep;
    std::shared_ptr<const StoreState> state = std::make_shared<const RenameDialogState>(std::move(items));
    for (const auto& e : events)
        state = state->reduce(BoxedEvent<RenameDialogEvent>(e));
    // Only the final state is stored. The vector may reallocate as it grows, but it moves the
    // pointers and not the states, so references from earlier calls stay valid when a test folds
    // several times.
    keep.push_back(state);
    return stateAs<RenameDialogState>(*state);
}

const RenameDialogState& fold(std::initializer_list<RenameDialogEvent> events)
{
    return fold(paths({ "banana.txt" }), events);
}

// The tag must be 0 to 5: `fromTag()` gives an empty optional for 6 and -1, and it is dereferenced
// here without a check.
RenameDialogEvent mode(int tag)
{
    return NameChangeModeUpdated { *ChangeMode::fromTag(tag) };
}

} // namespace

TEST(RenameDialogState, InitialStateHasNoStrategyAndSaysWhy)
{
    const auto& s = fold({});
    EXPECT_EQ(s.mode, (ChangeMode { ChangeMode::Kind::replace, false }));
    EXPECT_EQ(s.prefix, QString());
    EXPECT_EQ(s.suffix, QString());
    EXPECT_FALSE(s.includeFolders);
    EXPECT_FALSE(s.isValid());
    EXPECT_EQ(s.strategy(), nullptr);
    EXPECT_TRUE(s.whyNoStrategy().has_value());
    ASSERT_EQ(s.preview().size(), 1u);
    EXPECT_FALSE(s.preview()[0].newName);
    EXPECT_TRUE(s.renames().empty());
}

TEST(RenameDialogState, TheSettingsMakeAStrategyOnlyWhenComplete)
{
    // Rows next to each other mark the boundaries. With trimming on, a limit of 7 is refused and 8
    // accepted; with trimming off, 7 no longer matters. "e" plus a combining accent is two code
    // points but one cluster, so it pairs with the single "e". The event lists live as long as
    // this array, but a row copied elsewhere would not keep its events alive.
    const struct {
        const char* label;
        std::initializer_list<RenameDialogEvent> events;
        bool valid;
    } cases[] = {
        { "none", { mode(5) }, true },
        { "replaceWithoutReplacement", { PatternUpdated { "a" } }, false },
        { "replaceWithReplacement", { PatternUpdated { "a" }, ReplacementValueUpdated { "b" } }, true },
        { "deleteText", { mode(1), PatternUpdated { "a" } }, true },
        { "deleteTextEmpty", { mode(1) }, false },
        { "replaceCharactersUneven", { mode(2), PatternUpdated { "abc" }, ReplacementValueUpdated { "xy" } }, false },
        { "replaceCharactersEven", { mode(2), PatternUpdated { "abc" }, ReplacementValueUpdated { "xyz" } }, true },
        { "replaceCharactersCountsClusters",
            { mode(2), PatternUpdated { QString::fromUtf8("e\xCC\x81") }, ReplacementValueUpdated { "e" } }, true },
        { "deleteCharacters", { mode(3), PatternUpdated { "-" } }, true },
        { "regexDoesNotCompile", { mode(4), PatternUpdated { "(" }, ReplacementValueUpdated { "x" } }, false },
        { "regexEmptyTemplate", { mode(4), PatternUpdated { "a+" }, ReplacementValueUpdated { "" } }, true },
        { "regexNoTemplate", { mode(4), PatternUpdated { "a+" } }, false },
        { "regexMissingGroup", { mode(4), PatternUpdated { "(a)" }, ReplacementValueUpdated { "$2" } }, false },
        { "regexTemplateGroup", { mode(4), PatternUpdated { "(a)" }, ReplacementValueUpdated { "$1$1" } }, true },
        { "limitSeven", { mode(5), MaxNameLengthUpdated { 7 } }, false },
        { "limitEight", { mode(5), MaxNameLengthUpdated { 8 } }, true },
        { "limitSevenNotTrimming", { mode(5), MaxNameLengthUpdated { 7 }, TrimNameToggled { false } }, true },
        { "regexTimesOut", { mode(4), PatternUpdated { "(a+)+$" }, ReplacementValueUpdated { "x" } }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The long run of "a" ending in "b" is for the time-out row: `(a+)+$` can never match up
        // to the end there, and a backtracking engine tries exponentially many ways to split the
        // run.
        const auto& s = fold(paths({ "banana.txt", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab" }), c.events);
        // The three answers must agree for every row: valid settings give a strategy and no
        // reason, invalid ones a reason and no strategy.
        EXPECT_EQ(s.isValid(), c.valid);
        EXPECT_EQ(s.strategy() != nullptr, c.valid);
        EXPECT_EQ(s.whyNoStrategy().has_value(), !c.valid);
        if (s.whyNoStrategy()) {
            EXPECT_FALSE(s.whyNoStrategy()->isEmpty());
        }
    }
}

TEST(RenameDialogState, ATimeOutNamesTheItemAndGivesNoNewNames)
{
    const auto& s = fold(paths({ "ok.txt", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "later.txt" }),
        { mode(4), PatternUpdated { "(a+)+$" }, ReplacementValueUpdated { "x" } });
    ASSERT_TRUE(s.whyNoStrategy());
    // Only the middle item contains "aaaab", so finding it in the reason shows which item was
    // named.
    EXPECT_TRUE(s.whyNoStrategy()->contains("aaaab"));
    ASSERT_EQ(s.preview().size(), 3u);
    // One time-out withdraws the new names of all rows, including "ok.txt" before it and
    // "later.txt" after it.
    for (const auto& row : s.preview())
        EXPECT_FALSE(row.newName);
    EXPECT_EQ(s.preview()[1].failure, RenameFailure::timedOut);
    EXPECT_TRUE(s.renames().empty());
}

TEST(RenameDialogState, DeleteModeDropsTheReplacementUntilItIsTypedAgain)
{
    // `mode(1)` clears the "x" and `mode(0)` does not bring it back, which leaves a pattern
    // without a replacement, an incomplete setting.
    const auto& s = fold({ PatternUpdated { "a" }, ReplacementValueUpdated { "x" }, mode(1), mode(0) });
    EXPECT_FALSE(s.replacement);
    EXPECT_FALSE(s.isValid());
}

TEST(RenameDialogState, AnEmptyLengthFieldTurnsTrimmingOffAndKeepsTheLimit)
{
    const auto& s = fold({ mode(5), MaxNameLengthUpdated { 12 } });
    EXPECT_TRUE(s.trimLength);
    EXPECT_EQ(s.strategy()->fields().maxLength, 12);
    const auto& off = fold({ mode(5), MaxNameLengthUpdated { 12 }, MaxNameLengthUpdated { std::nullopt } });
    EXPECT_FALSE(off.trimLength);
    // The state remembers 12 while the strategy gets no limit, so switching trimming on again
    // below restores 12 without retyping.
    EXPECT_EQ(off.maxNameLength, 12);
    EXPECT_EQ(off.strategy()->fields().maxLength, std::nullopt);
    const auto& on = fold(
        { mode(5), MaxNameLengthUpdated { 12 }, MaxNameLengthUpdated { std::nullopt }, TrimNameToggled { true } });
    EXPECT_EQ(on.strategy()->fields().maxLength, 12);
}

TEST(RenameDialogState, TheStrategyCarriesEverySetting)
{
    const auto& s = fold(
        { mode(5), PrefixChanged { false, "p-" }, SuffixChanged { true, "-s" }, CaseFormatChanged { CaseFormat::upper },
            CaseSensitivityToggled { false }, ExtensionPreservationChanged { false } });
    const auto strategy = s.strategy();
    ASSERT_NE(strategy, nullptr);
    const auto& f = strategy->fields();
    // The first field of the prefix and suffix events switches them on: "p-" is given but switched
    // off, so it never reaches the strategy.
    EXPECT_EQ(f.prefix, std::nullopt);
    EXPECT_EQ(f.suffix, "-s");
    EXPECT_EQ(f.caseFormat, CaseFormat::upper);
    EXPECT_FALSE(f.caseSensitive);
    EXPECT_FALSE(f.preserveExtensions);
    EXPECT_TRUE(f.applyToFiles);
    EXPECT_FALSE(f.applyToDirectories);
    // With extensions not preserved, the suffix goes after ".txt". The case change covers the
    // suffix too: "banana.txt" becomes "banana.txt-s", then "BANANA.TXT-S".
    EXPECT_EQ(*strategy->apply("banana.txt").name, "BANANA.TXT-S");
}

TEST(RenameDialogState, ModesBuildTheirModification)
{
    // The expected names pin some fine points. Character pairs apply one after the other: "aab"
    // turns into "bbb" by a to b, then "ccc" by b to c, where a simultaneous swap would give
    // "bbc". `$0` inserts the matched "b" in its own case, while "US$5" in plain text mode stays
    // literal.
    const struct {
        const char* label;
        std::initializer_list<RenameDialogEvent> events;
        QByteArray name;
        QByteArray expected;
    } cases[] = {
        { "replaceLastAtEnd",
            { PatternUpdated { "na" }, ReplacementValueUpdated { "NA" },
                ReplacementModeChanged { ReplacementMode::last }, MatchLocationsChanged { MatchLocation::end } },
            "banana.txt", "banaNA.txt" },
        { "deleteTextAll", { mode(1), PatternUpdated { "an" }, ReplacementModeChanged { ReplacementMode::all } },
            "banana.txt", "ba.txt" },
        { "replaceCharacters", { mode(2), PatternUpdated { "ab" }, ReplacementValueUpdated { "bc" } }, "aab.txt",
            "ccc.txt" },
        { "deleteCharacters", { mode(3), PatternUpdated { " -" } }, "my file-name.txt", "myfilename.txt" },
        { "regexCaseInsensitive",
            { mode(4), PatternUpdated { "B" }, ReplacementValueUpdated { "[$0]" }, CaseSensitivityToggled { false } },
            "abc.txt", "a[b]c.txt" },
        { "replaceTextCaseInsensitive",
            { PatternUpdated { "B" }, ReplacementValueUpdated { "US$5" }, CaseSensitivityToggled { false } }, "abc.txt",
            "aUS$5c.txt" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The state always lists "banana.txt"; the row's own name goes straight to the strategy.
        const auto& s = fold(c.events);
        ASSERT_NE(s.strategy(), nullptr) << s.whyNoStrategy().value_or(QString()).toStdString();
        const auto result = s.strategy()->apply(c.name);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result.name, c.expected);
    }
}

TEST(RenameDialogState, RenamesListOnlyItemsWhoseNameChanges)
{
    // The byte E9 followed by "-" is not valid UTF-8, so the third item cannot be renamed.
    const auto items = paths({ "a-1.txt", "b.txt", "caf\xE9-2.txt", "c-3.txt" });
    const auto& s = fold(items, { mode(3), PatternUpdated { "-" } });
    ASSERT_EQ(s.preview().size(), 4u);
    // An unchanged item still gets a new name in its preview row, but is left out of the renames.
    EXPECT_EQ(s.preview()[1].newName, "b.txt");
    EXPECT_FALSE(s.preview()[1].isRenamed());
    EXPECT_EQ(s.preview()[2].failure, RenameFailure::notUtf8);
    EXPECT_FALSE(s.preview()[2].note.isEmpty());
    ASSERT_EQ(s.renames().size(), 2u);
    EXPECT_EQ(*s.renames()[0].item, *items[0]);
    EXPECT_EQ(s.renames()[0].newName, "a1.txt");
    // Preview rows follow the item list, while renames are packed: the second rename belongs to
    // the fourth item.
    EXPECT_EQ(*s.renames()[1].item, *items[3]);
    EXPECT_EQ(s.renames()[1].newName, "c3.txt");
}

TEST(RenameDialogState, APreviewRowWarnsOfANameThatHidesTheItem)
{
    const auto& s = fold(paths({ "photo.jpg" }), { mode(1), PatternUpdated { "photo" } });
    ASSERT_EQ(s.renames().size(), 1u);
    // Deleting the whole stem leaves only the extension, whose leading dot hides the file. The
    // rename stays in the list and the row merely carries a note.
    EXPECT_EQ(s.renames()[0].newName, ".jpg");
    EXPECT_FALSE(s.preview()[0].note.isEmpty());
}

TEST(RenameDialogState, OtherEventsAndTagsChangeNothing)
{
    const auto start = std::make_shared<const RenameDialogState>(paths({ "a.txt" }));
    struct Unrelated { };
    // This compares pointers: an unrelated event must return the same state object, not an equal
    // copy.
    EXPECT_EQ(start->reduce(BoxedEvent<Unrelated>({})), start);
    EXPECT_EQ(ChangeMode::fromTag(6), std::nullopt);
    EXPECT_EQ(ChangeMode::fromTag(-1), std::nullopt);
}

TEST(RenameDialogState, APreviewRowSaysWhenItsNewNameIsTaken)
{
    // "a-1" and "a1-" both become "a1"; "b-" becomes "b", which a listed item keeps.
    const auto items = paths({ "a-1.txt", "a1-.txt", "b-.txt", "b.txt", "x-.txt" });
    const auto& s = fold(items, { mode(3), PatternUpdated { "-" } });
    ASSERT_EQ(s.preview().size(), 5u);
    EXPECT_TRUE(s.preview()[0].note.isEmpty());
    // Of two items that want "a1.txt", the first in the list gets no note and the later one does.
    EXPECT_FALSE(s.preview()[1].note.isEmpty());
    EXPECT_FALSE(s.preview()[2].note.isEmpty());
    EXPECT_TRUE(s.preview()[4].note.isEmpty());
    // Elsewhere the same name is free.
    const auto& apart = fold({ Path::fromLocalPath("/one/a-1"), Path::fromLocalPath("/two/a1-") },
        { mode(3), PatternUpdated { "-" }, ExtensionPreservationChanged { false } });
    // Both items become "a1", but in different folders, so neither row gets a note.
    EXPECT_TRUE(apart.preview()[0].note.isEmpty());
    EXPECT_TRUE(apart.preview()[1].note.isEmpty());
}
