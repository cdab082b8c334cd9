/*
 * Feeds file names to a renaming strategy and compares the bytes that come back. Small helpers
 * build the strategy's fields, a table pairs those fields with an input and an expected name, and
 * one parameterized test applies each row and names it by its label. The separate tests that
 * follow cover what a pair of names can't show: failures and their reasons, warnings on success, a
 * time budget shared between calls, and one strategy used from several threads. The last two tests
 * skip the strategy and question the regular expression class directly about bad templates and bad
 * patterns.
 */
#include "renaming/BasicRenamingStrategy.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace quorvel;

namespace {

using Fields = BasicRenamingStrategy::Fields;

// Records a failure and returns null when the pattern does not compile. The table below calls this
// while it is being initialized, before any test body runs.
RegularExpressionPtr regex(const char* pattern, bool caseInsensitive = false)
{
    auto built = RegularExpression::compile(QString::fromUtf8(pattern), caseInsensitive);
    EXPECT_TRUE(std::holds_alternative<RegularExpressionPtr>(built)) << pattern;
    // Checked again because EXPECT_TRUE does not stop the function, and std::get on the other
    // alternative would throw std::bad_variant_access.
    return std::holds_alternative<RegularExpressionPtr>(built) ? std::get<RegularExpressionPtr>(built) : nullptr;
}

// Both strings are taken literally, so neither "." in the search nor "$1" in the replacement has a
// special meaning. Without further arguments the first match anywhere in the name is replaced.
Fields replacing(const char* text, const char* by, ReplacementMode mode = ReplacementMode::first,
    MatchLocation location = MatchLocation::everywhere)
{
    Fields f;
    f.name.value = NameModification::Replace { QString::fromUtf8(text), QString::fromUtf8(by), mode, location };
    return f;
}

// Unlike in replacing(), the second string is a template here: "$1" stands for what the first
// group matched, so "(\d+)" with "#$1" turns "a1b22" into "a#1b22".
Fields matching(const char* pattern, const char* by, ReplacementMode mode = ReplacementMode::first)
{
    Fields f;
    f.name.value = NameModification::Regex { regex(pattern), QString::fromUtf8(by), mode };
    return f;
}

// Takes the fields by value and returns the changed copy, which lets a table row adjust them
// inside a single initializer expression.
template <class F> Fields with(Fields f, F change)
{
    change(f);
    return f;
}

// Input and expected name are bytes, not QString, because the rows also check limits that count
// UTF-8 bytes and letters that differ only in how they are composed.
struct NameCase {
    const char* label;
    Fields fields;
    QByteArray name;
    QByteArray expected;
};

// "é" as e + combining acute, and a waving hand with a skin-tone modifier: one character each.
const QByteArray kDecomposedE = "e\xCC\x81";
const QByteArray kWaveDark = "\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBF";

// Rows join the two constants above while the table is initialized, so those must stay defined
// before it: objects in one file are initialized in order of definition. Where a row keeps its
// extension, the length limit includes it: with 10, ".jpeg" takes five and "photo" remains. The
// 255-byte row keeps 125 two-byte letters plus ".txt", 254 bytes, since one more letter would make
// 256.
const NameCase kNames[] = {
    // Extensions and base names.
    { "noneKeepsName", Fields {}, "archive.tar.gz", "archive.tar.gz" },
    { "lastDotIsTheExtension", with(Fields {}, [](Fields& f) { f.suffix = "-1"; }), "archive.tar.gz",
        "archive.tar-1.gz" },
    { "noExtension", with(Fields {}, [](Fields& f) { f.suffix = "-1"; }), "README", "README-1" },
    { "dotFileHasNoExtension", with(Fields {}, [](Fields& f) { f.suffix = "-1"; }), ".profile", ".profile-1" },
    { "emptyExtension", with(Fields {}, [](Fields& f) { f.suffix = "-1"; }), "notes.", "notes-1." },
    { "extensionNotKept",
        with(Fields {},
            [](Fields& f) {
                // With the extension not set apart the whole name is the base, so the suffix lands
                // after ".jpg".
                f.suffix = "-1";
                f.preserveExtensions = false;
            }),
        "photo.jpg", "photo.jpg-1" },
    // Length limits, in characters.
    { "roomLeftForExtension", with(Fields {}, [](Fields& f) { f.maxLength = 10; }), "photograph.jpeg", "photo.jpeg" },
    { "noRoomNoCut", with(Fields {}, [](Fields& f) { f.maxLength = 8; }), "a-long-name.download",
        "a-long-name.download" },
    { "limitWithoutExtension",
        with(Fields {},
            [](Fields& f) {
                // The cut is made at the end of the whole name: the first ten of fifteen
                // characters are "photograph", and the extension goes.
                f.maxLength = 10;
                f.preserveExtensions = false;
            }),
        "photograph.jpeg", "photograph" },
    { "prefixCountsSuffixCutFirst",
        with(Fields {},
            [](Fields& f) {
                // "2024-" and "report" use eleven of the twelve characters, so one is left for the
                // suffix and "-draft" shrinks to "-". Prefix and base stay whole.
                f.prefix = "2024-";
                f.suffix = "-draft";
                f.maxLength = 12;
                f.preserveExtensions = false;
            }),
        "report", "2024-report-" },
    { "decomposedAccentIsOneCharacter", with(Fields {}, [](Fields& f) { f.maxLength = 8; }),
        "caf" + kDecomposedE + "-au-lait.txt", "caf" + kDecomposedE + ".txt" },
    { "emojiWithModifierIsOneCharacter",
        with(Fields {},
            [](Fields& f) {
                // Each waving hand is two code points and eight bytes but counts once, so three
                // characters are "a", "b" and one complete hand. Counting code points would cut
                // the modifier off it.
                f.maxLength = 3;
                f.preserveExtensions = false;
            }),
        "ab" + kWaveDark + kWaveDark, "ab" + kWaveDark },
    { "neverPast255Bytes", with(Fields {}, [](Fields& f) { f.maxLength = 200; }),
        QByteArray("\xC3\xA9").repeated(199) + ".txt", QByteArray("\xC3\xA9").repeated(125) + ".txt" },
    // Limits hold on the name as written: after the case change, with what UTF-8 makes of it.
    { "limitAfterUpperCase",
        with(Fields {},
            [](Fields& f) {
                // The name has exactly ten characters as given, but "ß" upper-cases to "SS" and
                // makes it eleven. One letter therefore comes off the base, which a check made
                // before the case change would miss.
                f.maxLength = 10;
                f.caseFormat = CaseFormat::upper;
                f.locale = "de_DE";
            }),
        "Stra\xC3\x9F" "e.txt", "STRASS.TXT" },
    { "bytesAfterUpperCase", // each "ΐ" upper-cases to three code points, six bytes
        with(Fields {},
            [](Fields& f) {
                // The hundred-character limit is not what cuts here. Forty-two results of six
                // bytes make 252, and a forty-third would make 258, past the 255 bytes a name may
                // have.
                f.maxLength = 100;
                f.caseFormat = CaseFormat::upper;
                f.preserveExtensions = false;
            }),
        QByteArray("\xCE\x90").repeated(100), QByteArray("\xCE\x99\xCC\x88\xCC\x81").repeated(42) },
    { "aLoneSurrogateIsThreeBytes", // written as U+FFFD
        with(matching("b", "\\uD800"),
            [](Fields& f) {
                // The 126 letters and "a" take 253 bytes. The replacement adds three and reaches
                // 256, so it is dropped; counted as two bytes or fewer it would have wrongly
                // stayed.
                f.maxLength = 200;
                f.preserveExtensions = false;
            }),
        QByteArray("\xC3\xA9").repeated(126) + "ab", QByteArray("\xC3\xA9").repeated(126) + "a" },
    // Case formats.
    { "upperKeepsExtensionInIt", with(Fields {}, [](Fields& f) { f.caseFormat = CaseFormat::upper; }), "photo.jpg",
        "PHOTO.JPG" },
    { "lower", with(Fields {}, [](Fields& f) { f.caseFormat = CaseFormat::lower; }), "IMG_0001.JPG", "img_0001.jpg" },
    { "titleByWhitespaceWords", with(Fields {}, [](Fields& f) { f.caseFormat = CaseFormat::title; }), "IMG_0001.JPG",
        "Img_0001.jpg" },
    { "titleEachWord", with(Fields {}, [](Fields& f) { f.caseFormat = CaseFormat::title; }), "my  HOLIDAY\tphotos",
        "My  Holiday\tPhotos" },
    { "turkishUpper",
        with(Fields {},
            [](Fields& f) {
                // In Turkish the capital of "i" is the dotted "İ", written as the two bytes C4 B0.
                f.caseFormat = CaseFormat::upper;
                f.locale = "tr_TR";
            }),
        "istanbul", "\xC4\xB0STANBUL" },
    { "turkishTitle",
        with(Fields {},
            [](Fields& f) {
                // Title case follows the locale too, at the start of both words.
                f.caseFormat = CaseFormat::title;
                f.locale = "tr_TR";
            }),
        "izmir ili", "\xC4\xB0zmir \xC4\xB0li" },
    { "englishUpper",
        with(Fields {},
            [](Fields& f) {
                // The same input as the Turkish row gives a plain "I", so the difference comes
                // from the locale field alone.
                f.caseFormat = CaseFormat::upper;
                f.locale = "en_US";
            }),
        "istanbul", "ISTANBUL" },
    // Replace: literal text, literal replacement.
    { "replaceFirst", replacing("a", "o"), "banana", "bonana" },
    { "replaceLast", replacing("a", "o", ReplacementMode::last), "banana", "banano" },
    { "replaceAll", replacing("a", "o", ReplacementMode::all), "banana", "bonono" },
    { "replaceAtEnd", replacing("na", "NA", ReplacementMode::first, MatchLocation::end), "banana", "banaNA" },
    { "replaceAtBeginningNoMatch", replacing("na", "NA", ReplacementMode::first, MatchLocation::beginning), "banana",
        "banana" },
    { "caseInsensitive", with(replacing("A", "o", ReplacementMode::all), [](Fields& f) { f.caseSensitive = false; }),
        "banana", "bonono" },
    { "caseInsensitiveBeyondAscii",
        with(replacing("\xC3\x89", "E", ReplacementMode::all), [](Fields& f) { f.caseSensitive = false; }),
        "caf\xC3\xA9", "cafE" },
    { "caseSensitiveByDefault", replacing("A", "o", ReplacementMode::all), "banana", "banana" },
    { "dotIsLiteral", replacing("a.b", "X"), "axb", "axb" },
    { "dotMatchesItself", replacing("a.b", "X"), "a.b-1.txt", "X-1.txt" },
    { "dollarReplacementIsLiteral", replacing("price", "US$5"), "price", "US$5" },
    { "dollarOneIsLiteral", replacing("x", "$1\\"), "axb", "a$1\\b" },
    { "searchSyntaxIsLiteral", replacing("(a+)$\\E[", "-", ReplacementMode::all), "(a+)$\\E[.txt", "-.txt" },
    { "deleteIsEmptyReplacement", replacing(" copy", "", ReplacementMode::all), "a copy copy.txt", "a.txt" },
    // Regex: templates, first and last in context.
    { "regexFirst", matching("(\\d+)", "#$1"), "a1b22", "a#1b22" },
    { "regexAll", matching("(\\d+)", "#$1", ReplacementMode::all), "a1b22", "a#1b#22" },
    { "regexLast", matching("(\\d+)", "#$1", ReplacementMode::last), "a1b22", "a1b#22" },
    { "lastKeepsLookBehind", matching("(?<=_)\\d", "N", ReplacementMode::last), "x_1_2y3", "x_1_Ny3" },
    { "firstKeepsLookBehind", matching("(?<=b)a", "A", ReplacementMode::first), "aaba", "aabA" },
    { "anchorSeesWholeName", matching("^a", "A", ReplacementMode::last), "aaa", "Aaa" },
    { "regexNoMatch", matching("z+", "Q"), "abc.txt", "abc.txt" },
    { "regexSeesOnlyBase", matching("txt", "Q", ReplacementMode::all), "txt.txt", "Q.txt" },
    // Characters are clusters.
    { "replaceCharactersChain",
        with(Fields {},
            [](Fields& f) {
                // The pairs run one after another on the result so far: "aab" becomes "bbb", then
                // "ccc". Applied all at once they would give "bbc".
                f.name.value = NameModification::ReplaceCharacters { { "a", "b" }, { "b", "c" } };
            }),
        "aab", "ccc" },
    { "replaceCharactersShorterList",
        with(Fields {},
            [](Fields& f) {
                // "b" has no partner in the shorter list and is left as it is, neither deleted nor
                // given the last replacement.
                f.name.value = NameModification::ReplaceCharacters { { "a", "b" }, { "x" } };
            }),
        "ab", "xb" },
    { "replaceCharacterLeavesAccentedE",
        with(Fields {},
            [](Fields& f) {
                // The accented letter begins with the same code point "e", but a character is
                // compared as a whole cluster, so just the bare "e" changes.
                f.name.value = NameModification::ReplaceCharacters { { "e" }, { "E" } };
            }),
        "e" + kDecomposedE, "E" + kDecomposedE },
    { "deleteCharacters",
        with(Fields {},
            [](Fields& f) {
                // Each entry is a character of its own, deleted wherever it occurs; the two need
                // not stand together as " -".
                f.name.value = NameModification::DeleteCharacters { { " ", "-" } };
            }),
        "my file-name", "myfilename" },
    { "deleteEmojiWithModifier",
        with(Fields {},
            [](Fields& f) { f.name.value = NameModification::DeleteCharacters { { QString::fromUtf8(kWaveDark) } }; }),
        "hi" + kWaveDark + "\xF0\x9F\x91\x8B.png", "hi\xF0\x9F\x91\x8B.png" },
};

// googletest finds this through argument-dependent lookup, so it has to stay in the namespace of
// NameCase. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.label;
}

class RenamingTable : public testing::TestWithParam<NameCase> { };

TEST_P(RenamingTable, GivesTheExpectedName)
{
    const auto& c = GetParam();
    const BasicRenamingStrategy strategy(c.fields);
    const auto result = strategy.apply(c.name);
    // ASSERT ends the test here, before the next line dereferences a name that a failed result
    // does not offer.
    ASSERT_TRUE(result) << result.reason.toStdString();
    EXPECT_EQ(*result.name, c.expected);
}

// The label becomes part of the test's name, so labels must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Names, RenamingTable, testing::ValuesIn(kNames), [](const auto& info) { return std::string(info.param.label); });

} // namespace

TEST(BasicRenamingStrategy, LeavesANameThatIsNotUtf8Alone)
{
    const BasicRenamingStrategy strategy(replacing("a", "b"));
    // The byte E9 opens a three-byte sequence in UTF-8, but "." follows it. The name holds an "a"
    // that the strategy would replace, so the failure shows that nothing is rewritten in a name
    // that can't be decoded.
    const auto result = strategy.apply("caf\xE9.txt");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.failure, RenameFailure::notUtf8);
    EXPECT_FALSE(result.reason.isEmpty());
}

TEST(BasicRenamingStrategy, RefusesAResultNoFileCanHave)
{
    // These fail after the new name is worked out. The slash would split the name into a path, the
    // second case deletes everything, and the third has 250 + 8 = 258 bytes: with no length limit
    // in its fields, the name is refused instead of cut.
    const struct {
        const char* label;
        Fields fields;
        QByteArray name;
    } cases[] = {
        { "slash",
            with(Fields {},
                [](Fields& f) {
                    f.name.value = NameModification::ReplaceCharacters { { "-" }, { "/" } };
                }),
            "a-b" },
        { "empty", with(replacing("abc", "", ReplacementMode::all), [](Fields& f) { f.preserveExtensions = false; }),
            "abc" },
        { "tooLong", with(Fields {}, [](Fields& f) { f.prefix = QString(250, QLatin1Char('p')); }), "name.txt" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto result = BasicRenamingStrategy(c.fields).apply(c.name);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.failure, RenameFailure::refusedName);
        EXPECT_FALSE(result.reason.isEmpty());
    }
}

TEST(BasicRenamingStrategy, WarnsWhenTheNewNameHidesTheItem)
{
    // A result can succeed and still carry a reason, which is then a warning. The base is emptied
    // and ".jpg" is left, a dot file; the ordinary rename at the end must leave the reason empty.
    const auto result = BasicRenamingStrategy(replacing("photo", "", ReplacementMode::all)).apply("photo.jpg");
    ASSERT_TRUE(result);
    EXPECT_EQ(*result.name, ".jpg");
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_TRUE(BasicRenamingStrategy(replacing("a", "b")).apply("a.jpg").reason.isEmpty());
}

TEST(BasicRenamingStrategy, APathologicalPatternTimesOutWithAReason)
{
    // Nested repeats can split a run of "a" in a number of ways that doubles with each letter, and
    // the final "b" makes every one of them fail, so forty letters outlast the time limit.
    const BasicRenamingStrategy strategy(matching("(a+)+$", "x"));
    const QByteArray name = QByteArray(40, 'a') + "b";
    const auto result = strategy.apply(name);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.failure, RenameFailure::timedOut);
    EXPECT_FALSE(result.reason.isEmpty());

    // A spent budget stops the names after it at once, and the next pass starts afresh.
    RenameBudget budget(RegularExpression::kMatchTimeLimit / 2);
    // The budget is half of what one match may take, so it runs out first and the failure is
    // budgetExhausted instead of timedOut.
    EXPECT_EQ(strategy.apply(name, &budget).failure, RenameFailure::budgetExhausted);
    EXPECT_TRUE(budget.isExhausted());
    // This name would match at once, which shows that the spent budget, not the name, is what
    // stops it.
    EXPECT_EQ(strategy.apply("aaa", &budget).failure, RenameFailure::budgetExhausted);
    RenameBudget fresh;
    EXPECT_EQ(*strategy.apply("aaa", &fresh).name, "x");
}

TEST(BasicRenamingStrategy, ATemplateNamingAMissingGroupFailsEveryName)
{
    // The pattern has one group and does match "a", so the failure comes from "$2" alone. Building
    // the strategy goes through; apply() is where it shows.
    const auto result = BasicRenamingStrategy(matching("(a)", "$2")).apply("a");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.failure, RenameFailure::matchFailed);
}

TEST(BasicRenamingStrategy, OneStrategyServesManyThreads)
{
    const BasicRenamingStrategy strategy(matching("(\\d+)", "<$1>", ReplacementMode::all));
    std::vector<std::thread> threads;
    std::atomic<int> wrong { 0 };
    // The counter is captured by value because the loop changes it while the threads run. The rest
    // is captured by reference, which holds because the threads are joined before those locals go
    // away.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                const QByteArray name = "n" + QByteArray::number(t) + "-" + QByteArray::number(i) + ".txt";
                const QByteArray want = "n<" + QByteArray::number(t) + ">-<" + QByteArray::number(i) + ">.txt";
                const auto result = strategy.apply(name);
                // Threads only count mismatches, in an atomic, and the main thread makes the
                // single check once they are done.
                if (!result || *result.name != want)
                    ++wrong;
            }
        });
    // A thread still joinable when the vector is destroyed would end the process through
    // std::terminate.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(RegularExpression, TemplateProblemsAreFoundBeforeAnyMatch)
{
    // The named group is also number 1 and the plain one is number 2, so "$3" is the first number
    // out of range.
    const auto twoGroups = regex("(?<year>\\d{4})-(\\d+)");
    const struct {
        const char* label;
        const char* tmpl;
        bool usable;
    } cases[] = {
        { "plain", "x", true },
        { "empty", "", true },
        { "groups", "$2_$1_$0", true },
        { "named", "${year}", true },
        { "escapedDollar", "\\$9", true },
        { "digitAfterGroup", "$21", true }, // group 2, then "1"
        { "missingGroup", "$3", false },
        { "unknownName", "${month}", false },
        { "bareDollar", "US$", false },
        { "dollarLetter", "$a", false },
        { "unclosedName", "${year", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // templateProblem() returns something that tests false when there is no problem, hence the
        // negation. No text is matched here; the pattern alone decides which groups exist.
        EXPECT_EQ(!twoGroups->templateProblem(QString::fromUtf8(c.tmpl)), c.usable);
    }
}

TEST(RegularExpression, APatternThatIsNotOneIsExplainedInWords)
{
    // The whole sentence is compared, position included, so a change to the wording in compile()
    // has to be repeated here.
    const struct {
        const char* pattern;
        const char* reason;
    } cases[] = {
        { "(abc", "The regular expression is not valid at character 4: its parentheses do not pair up." },
        { "abc)", "The regular expression is not valid at character 4: its parentheses do not pair up." },
        { "[abc", "The regular expression is not valid at character 4: a \"[\" has no closing \"]\"." },
        { "a{5,2}", "The regular expression is not valid at character 6: a repeat count in braces has its largest "
                    "number before its smallest." },
        { "[z-a]", "The regular expression is not valid at character 4: a range in square brackets runs backwards." },
        { "(?<1x>a)", "The regular expression is not valid at character 4: the text there is not valid expression syntax." },
        { "\\p{NoSuchProperty}", "The regular expression is not valid at character 18: a Unicode property such as "
                                 "\\p{L} is written wrongly." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto built = RegularExpression::compile(QString::fromUtf8(c.pattern), false);
        // On failure the variant holds the explanation as a QString in place of the compiled
        // pattern; the assertion keeps std::get from throwing.
        ASSERT_TRUE(std::holds_alternative<QString>(built));
        const QString& reason = std::get<QString>(built);
        EXPECT_FALSE(reason.contains(QLatin1String("U_"))) << "no engine names: " << reason.toStdString();
        EXPECT_EQ(reason.toStdString(), c.reason);
    }
}
