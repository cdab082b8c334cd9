/*
 * Checks name matching through the key functions that turn a UTF-8 name into UTF-16, the verdicts
 * of a matcher built from a search descriptor, and the bool test of the search option itself. Most
 * tests are tables: a small builder puts one criterion into a descriptor, a matcher is made from
 * it, and its verdict of yes, no or timedOut is held against the row. Matching that ignores case
 * depends on the default QLocale, which the whole process shares, so tests that turn on a language
 * set the locale before they build a matcher.
 */
#include "find_window/search/NameMatcher.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <thread>

namespace quorvel {
namespace {

using O = NameSearchOption;
using Match = NameMatcher::Match;
// The lower-case words are operator tokens in C++ and cannot name a constant.
constexpr auto AND = BooleanOperator::and_;
constexpr auto OR = BooleanOperator::or_;

// The user's locale for one test, put back afterwards.
class ScopedLocale {
public:
    // QLocale() copies the current default, so it has to be taken here, before the body replaces
    // that default.
    explicit ScopedLocale(const char* name)
        : m_previous(QLocale())
    {
        // The change reaches the whole process and lasts as long as this object. Each object puts
        // back the locale it found, so two of them must nest or follow one another.
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    }
    ~ScopedLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// The flag is case sensitivity, the reverse of the flag that the option's test() takes, so tables
// that hold ignoringCase pass it here negated. The other criteria keep their defaults, and a test
// that needs several adds them to the returned descriptor.
SearchDescriptor byName(NameSearchOption option, bool caseSensitive, bool negate = false)
{
    SearchDescriptor criteria;
    criteria.name = SearchDescriptor::NameCriterion { caseSensitive, std::move(option), negate };
    return criteria;
}

// The value is handed on as typed, so a leading dot is left for the matcher to deal with.
SearchDescriptor byExtension(const QString& value, bool negate = false)
{
    SearchDescriptor criteria;
    criteria.extension = SearchDescriptor::ExtensionCriterion { value, negate };
    return criteria;
}

// In C++20 a u8 literal is made of char8_t, which does not convert to std::string. Reading it
// through const char* is allowed because char may alias other types. The copy stops at the first
// null, so a text with a null inside would be cut short.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Copies the code units out, so the result does not depend on the buffer's lifetime.
std::u16string viewOf(Utf16Buffer& buffer) { return std::u16string(buffer.view()); }

// --- keys: the ASCII fast path must give exactly what ICU gives -----------------------------------

TEST(NameKeys, AsciiKeysEqualIcuKeysInEveryLocale)
{
    // Holds the 127 characters from 1 to 127, so one character that a mode maps differently from
    // ICU is enough to fail. The null character is not covered.
    std::string everyAscii;
    for (int c = 1; c < 128; ++c)
        everyAscii += char(c);
    // "Iİ" is the one entry that is not ASCII, and so the only one for which asciiKey may return
    // false. "FILE" and "Ii" hold the capital I, whose lower case is ı in Turkish and Azerbaijani.
    const std::string names[] = { "", "README.TXT", "ReadMe.txt", "FILE", "file", "Iİ", "IMG_0001.JPG", "a\r\nb",
        "STRASSE", "Ii", everyAscii };
    const char* locales[] = { "en_US", "de_DE", "tr_TR", "az_AZ", "lt_LT", "nl_NL", "el_GR", "C" };
    for (const char* locale : locales) {
        const ScopedLocale scoped(locale);
        // Read from the default locale, so the rules are taken after it is set and afresh for each
        // language.
        const CaseRules rules = CaseRules::forUserLocale();
        for (const KeyMode mode : { KeyMode::exact, KeyMode::folded, KeyMode::lowered }) {
            for (const std::string& name : names) {
                SCOPED_TRACE(std::string(locale) + " mode " + std::to_string(int(mode)) + " name " + name);
                Utf16Buffer fast;
                // A false return means that no key was made, which is right only for a name with a
                // byte outside ASCII. Without this check a fast path that gave up on plain ASCII
                // would pass unnoticed, as nothing would be left to compare.
                if (!asciiKey(name, mode, rules, fast)) {
                    EXPECT_FALSE(isAscii(name));
                    continue;
                }
                // ICU works on UTF-16, so the reference key is made the long way: decode the name,
                // then map it.
                Utf16Buffer decoded;
                decodeUtf8(name, decoded);
                EXPECT_EQ(viewOf(fast), icuKey(decoded.view(), mode, rules));
            }
        }
    }
}

// One name and one term, with the answer expected when case is ignored under the row's locale.
struct FoldCase {
    const char* label;
    const char* locale;
    std::string name;
    std::string term;
    bool contains;
};

TEST(NameMatcher, ContainsIgnoringCaseFoldsFullyAndByTheLocale)
{
    const FoldCase cases[] = {
        { "mixed-case ASCII", "en_US", "ReadMe.TXT", "readme", true },
        { "ASCII term in ASCII name", "en_US", "Annual REPORT.pdf", "report", true },
        { "sharp s folds to ss", "en_US", "STRASSE", utf8(u8"straße"), true },
        { "ss matches a sharp s", "en_US", utf8(u8"Straße.txt"), "STRASSE", true },
        { "capital sharp s", "de_DE", utf8(u8"GROẞ"), "gross", true },
        { "English I is i", "en_US", "FILE", "file", true },
        { "Turkish I is dotless", "tr_TR", "FILE", "file", false },
        { "Turkish I matches dotless i", "tr_TR", "FILE", utf8(u8"fıle"), true },
        { "Turkish dotted capital I is i", "tr_TR", utf8(u8"FİLE"), "file", true },
        { "Turkish I and a dot above is i", "tr_TR", utf8(u8"FI\u0307LE"), "file", true },
        { "Azerbaijani too", "az_AZ", "FILE", "file", false },
        { "English dotless i stays apart", "en_US", utf8(u8"fıle"), "FILE", false },
        { "decomposed name, composed term", "en_US", utf8(u8"Cafe\u0301.txt"), utf8(u8"CAFÉ"), true },
        { "composed name, decomposed term", "en_US", utf8(u8"CAFÉ"), utf8(u8"cafe\u0301"), true },
        { "emoji cluster", "en_US", utf8(u8"👍🏽 Party"), utf8(u8"👍🏽 party"), true },
        { "Greek final sigma folds", "el_GR", utf8(u8"ΟΔΟΣ"), utf8(u8"οδος"), true },
        { "absent", "en_US", "notes.txt", "readme", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Stays in force for both checks below, so the matcher and the option's own test work
        // under the same language.
        const ScopedLocale scoped(c.locale);
        const NameMatcher matcher(byName(O::contains({ QString::fromStdString(c.term) }, OR), false));
        EXPECT_EQ(matcher.matchesName(c.name), c.contains ? Match::yes : Match::no);
        // The same answer through the convenience test of the option, which takes the text route.
        EXPECT_EQ(O::contains({ QString::fromStdString(c.term) }, OR).test(QString::fromStdString(c.name), true),
            c.contains);
    }
}

TEST(NameMatcher, ContainsCaseSensitiveIsALiteralSubstring)
{
    // One term is enough under OR: "ReadMe" passes through "Read" and "café" through "é", while
    // "readme" holds neither. The string behind c_str() lives until the end of this statement,
    // long enough for QString to copy it.
    const NameMatcher matcher(byName(O::contains({ "Read", utf8(u8"é").c_str() }, OR), true));
    EXPECT_EQ(matcher.matchesName("ReadMe"), Match::yes);
    EXPECT_EQ(matcher.matchesName("readme"), Match::no);
    EXPECT_EQ(matcher.matchesName(utf8(u8"café")), Match::yes);
}

// An occurrence counts only if it begins and ends between whole characters, as a reader sees them:
// a letter with its accents, an emoji with its skin tone, CR with LF. In "cafe" followed by U+0301
// the units c, a, f, e are there, but the match would end inside é and is refused.
TEST(NameMatcher, ContainsFindsWholeCharactersUnderCanonicalEquivalence)
{
    struct Row {
        const char* label;
        const char8_t* term;
        bool ignoringCase;
        const char8_t* name;
        bool contains;
    };
    // A refused occurrence must not end the search. In e, U+0301, space, e the term "e" is first
    // met at index 0, inside é, and then found whole at index 3. The Kelvin sign is canonically
    // equivalent to K, so an ASCII term can match a character outside ASCII even when case counts.
    const Row rows[] = {
        { "no e inside a decomposed é", u8"cafe", true, u8"cafe\u0301.txt", false },
        { "no e inside a composed é", u8"e", true, u8"caf\u00E9", false },
        { "no s inside ş", u8"s", true, u8"\u0131\u015F\u0131k", false },
        { "no hand without its modifier", u8"👍", true, u8"👍🏽 party", false },
        { "a whole accented letter", u8"\u00E9", true, u8"cafe\u0301.txt", true },
        { "before the accented letter", u8"caf", true, u8"cafe\u0301.txt", true },
        { "a later occurrence that is whole", u8"e", true, u8"e\u0301 e", true },
        { "no CR out of a CR LF", u8"\r", true, u8"a\r\nb", false },
        { "the whole CR LF", u8"a\r\n", true, u8"a\r\nb", true },
        { "case-sensitive: composed term, decomposed name", u8"caf\u00E9", false, u8"cafe\u0301.txt", true },
        { "case-sensitive: decomposed term, composed name", u8"cafe\u0301", false, u8"caf\u00E9.txt", true },
        { "case-sensitive: no e inside é", u8"cafe", false, u8"cafe\u0301.txt", false },
        { "case-sensitive: case still matters", u8"CAF\u00C9", false, u8"cafe\u0301", false },
        { "case-sensitive: ASCII", u8"Read", false, u8"ReadMe", true },
        { "case-sensitive: the Kelvin sign is K", u8"K", false, u8"\u212A-scale.txt", true },
        { "case-sensitive: an ASCII term absent from an accented name", u8"xyz", false, u8"caf\u00E9", false },
    };
    // Fixes the language, so rows that ignore case do not depend on the settings of the machine.
    const ScopedLocale english("en_US");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        const auto term = QString::fromUtf8(r.term);
        const NameMatcher matcher(byName(O::contains({ term }, OR), !r.ignoringCase));
        EXPECT_EQ(matcher.matchesName(utf8(r.name)), r.contains ? Match::yes : Match::no);
        EXPECT_EQ(O::contains({ term }, OR).test(QString::fromUtf8(r.name), r.ignoringCase), r.contains);
    }
}

// The option is stored whole, terms and operator included, so one table can mix is, startsWith and
// endsWith.
struct AffixCase {
    const char* label;
    NameSearchOption option;
    bool ignoringCase;
    std::string name;
    bool satisfied;
};

TEST(NameMatcher, AffixesAndEqualityCompareCharactersUnderCanonicalEquivalence)
{
    // The same letter as one code point and as e followed by U+0301. The rows pair one form in the
    // term with the other in the name, so a comparison of bare code units would fail them.
    const QString composed = QString::fromUtf8(u8"é");
    const QString decomposed = QString::fromUtf8(u8"e\u0301");
    // Under AND each suffix is tested against the end by itself, so they may overlap: "a.jpg" ends
    // with both "g" and ".jpg", while ".png" alone is enough to fail it. A lone U+0301 is only the
    // tail of é and "a\r" stops inside CR LF, so neither is accepted.
    const AffixCase cases[] = {
        { "is: NFD name, NFC term", O::is({ composed }), false, utf8(u8"e\u0301"), true },
        { "is: NFC name, NFD term", O::is({ decomposed }), false, utf8(u8"é"), true },
        { "is ignoring case: NFD upper name", O::is({ composed }), true, utf8(u8"E\u0301"), true },
        { "startsWith: NFD name", O::startsWith({ "caf" + composed }, OR), false, utf8(u8"cafe\u0301s"), true },
        { "startsWith: NFC name, NFD term", O::startsWith({ "caf" + decomposed }, OR), false, utf8(u8"café"), true },
        { "endsWith: NFD name", O::endsWith({ composed }, OR), false, utf8(u8"cafe\u0301"), true },
        { "endsWith ignoring case: NFC upper", O::endsWith({ decomposed }, OR), true, utf8(u8"CAFÉ"), true },
        { "a prefix ends between characters", O::startsWith({ "cafe" }, OR), false, utf8(u8"cafe\u0301"), false },
        { "a suffix begins between characters", O::endsWith({ QString(QChar(0x301)) }, OR), false,
            utf8(u8"cafe\u0301"), false },
        { "an emoji keeps its modifier", O::startsWith({ QString::fromUtf8(u8"👍") }, OR), false,
            utf8(u8"👍🏽x"), false },
        { "a whole emoji cluster", O::startsWith({ QString::fromUtf8(u8"👍🏽") }, OR), false, utf8(u8"👍🏽x"),
            true },
        { "CR LF is one character", O::startsWith({ "a\r" }, OR), false, "a\r\nb", false },
        { "endsWith ASCII", O::endsWith({ ".jpg" }, OR), true, "IMG_1.JPG", true },
        { "endsWith and", O::endsWith({ "g", ".jpg" }, AND), false, "a.jpg", true },
        { "endsWith and, one fails", O::endsWith({ "g", ".png" }, AND), false, "a.jpg", false },
    };
    // No locale is set here, so a row that ignores case must not turn on a letter that languages
    // map differently. "IMG_1.JPG" has an I, but the suffix ".jpg" does not reach it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const NameMatcher matcher(byName(c.option, !c.ignoringCase));
        EXPECT_EQ(matcher.matchesName(c.name), c.satisfied ? Match::yes : Match::no);
    }
}

TEST(NameMatcher, AffixesIgnoringCaseLowerByTheUsersLocale)
{
    // Builds a new matcher on each call, so the answer follows the locale in force at that moment.
    const auto startsWith = [](const char8_t* term, const char8_t* name) {
        const NameMatcher matcher(byName(O::startsWith({ QString::fromUtf8(term) }, OR), false));
        return matcher.matchesName(utf8(name)) == Match::yes;
    };
    {
        // The braces end the Turkish locale before the English one is set.
        const ScopedLocale turkish("tr_TR");
        EXPECT_TRUE(startsWith(u8"istanbul", u8"İstanbul.txt"));
        // Turkish lowers "IŞIK" to "ışık", which matches this term and not "isik". English gives
        // "işik", so the same term fails further down.
        EXPECT_TRUE(startsWith(u8"ışık", u8"IŞIK"));
        EXPECT_FALSE(startsWith(u8"isik", u8"IŞIK"));
    }
    const ScopedLocale english("en_US");
    EXPECT_FALSE(startsWith(u8"istanbul", u8"İstanbul.txt")); // İ lowers to i and a dot above
    EXPECT_FALSE(startsWith(u8"ışık", u8"IŞIK"));
}

TEST(NameMatcher, NegationKeepsTheNamesThatFail)
{
    // The last argument turns the verdict round: "a.tmp" contains the term, so yes becomes no.
    const NameMatcher negated(byName(O::contains({ "tmp" }, OR), true, true));
    EXPECT_EQ(negated.matchesName("a.tmp"), Match::no);
    EXPECT_EQ(negated.matchesName("notes.txt"), Match::yes);
    // Without a name criterion there is nothing to fail. That is not the same as a criterion whose
    // terms are all empty, which refuses "a" in the test of empty terms.
    const NameMatcher none(SearchDescriptor {});
    EXPECT_EQ(none.matchesName("anything"), Match::yes);
}

// Giving up is a third verdict, not a kind of no. Negation swaps yes and no but must leave
// timedOut alone; if it were read as no, a negated search would turn it into yes and keep a name
// that was never decided.
TEST(NameMatcher, AnExpressionThatGivesUpDropsTheNameEvenWhenNegated)
{
    // The nested plus signs let 40 letters be split into groups in 2^39 ways, and the final b
    // makes each of them fail, so a backtracking engine runs into its limit.
    auto compiled = RegularExpression::compile(QStringLiteral("(a+)+$"), false);
    // std::get throws if the variant holds another alternative, so a pattern that did not compile
    // ends the test here.
    const auto pattern = std::get<RegularExpressionPtr>(compiled);
    const std::string slow = std::string(40, 'a') + "b";
    for (const bool negate : { false, true }) {
        SCOPED_TRACE(negate ? "negated" : "plain");
        const NameMatcher matcher(byName(O::matches(pattern), true, negate));
        EXPECT_EQ(matcher.matchesName(slow), Match::timedOut);
        // The combined check has to hand the timeout on rather than turn it into a refusal.
        EXPECT_EQ(matcher.accepts(slow, std::nullopt, false), Match::timedOut);
        // The next name on the same thread is matched afresh.
        EXPECT_EQ(matcher.matchesName("aaa"), negate ? Match::no : Match::yes);
    }
    // test() returns a bool and has no third value, so giving up comes out as false.
    EXPECT_FALSE(O::matches(pattern).test(QString::fromStdString(slow), false));
}

TEST(NameMatcher, EmptyTermsAreLeftOut)
{
    // The empty name is there for is: with { "", "b" } it would be accepted if the empty term
    // counted.
    const std::string names[] = { "", "a", "ab", "xa", "b" };
    // Each pair is a list with empty terms and the same list without them. An empty text is found
    // in, and begins and ends, every name, so under OR a stray blank line would otherwise accept
    // everything.
    const std::pair<NameSearchOption, NameSearchOption> withAndWithout[] = {
        { O::contains({ "", "a" }, OR), O::contains({ "a" }, OR) },
        { O::contains({ "a", "" }, AND), O::contains({ "a" }, AND) },
        { O::contains({ "" }, AND), O::contains({}, AND) },
        { O::contains({ "", "" }, OR), O::contains({}, OR) },
        { O::startsWith({ "", "a" }, OR), O::startsWith({ "a" }, OR) },
        { O::startsWith({ "" }, OR), O::startsWith({}, OR) },
        { O::endsWith({ "b", "" }, AND), O::endsWith({ "b" }, AND) },
        { O::is({ "", "b" }), O::is({ "b" }) },
        { O::is({ "" }), O::is({}) },
    };
    // Comparing two matchers shows that an empty term has no effect, not what the answer is. The
    // check after the loops pins down one answer outright.
    for (const bool caseSensitive : { false, true }) {
        for (const auto& [with, without] : withAndWithout) {
            const NameMatcher a(byName(with, caseSensitive));
            const NameMatcher b(byName(without, caseSensitive));
            for (const auto& name : names) {
                SCOPED_TRACE("name \"" + name + "\"");
                EXPECT_EQ(a.matchesName(name), b.matchesName(name));
            }
        }
    }
    // "" is no longer a term that every name starts with.
    EXPECT_EQ(NameMatcher(byName(O::startsWith({ "" }, OR), true)).matchesName("a"), Match::no);
}

// The extension is what follows the last dot, unless that dot is the first or last character:
// "a.tar.gz" has "gz", while ".profile" and "photo." have none. A leading dot in the value is
// ignored, so "." equals the empty value, which asks for names without an extension.
TEST(NameMatcher, ExtensionsCompareExactlyAndMayBeTypedWithADot)
{
    struct Row {
        const char* label;
        QString value;
        bool negate;
        std::string name;
        bool kept;
    };
    // Negation also covers names without an extension: "Makefile" is not a jpg, so a negated "jpg"
    // keeps it, while a negated empty value drops it.
    const Row rows[] = {
        { "plain", "jpg", false, "photo.jpg", true },
        { "leading dot", ".jpg", false, "photo.jpg", true },
        { "case matters", "jpg", false, "photo.JPG", false },
        { "last extension only", "tar.gz", false, "a.tar.gz", false },
        { "last extension", "gz", false, "a.tar.gz", true },
        { "a dot-name has none", "profile", false, ".profile", false },
        { "a final dot gives none", "jpg", false, "photo.", false },
        { "negated keeps others", "jpg", true, "notes.txt", true },
        { "negated drops it", ".jpg", true, "photo.jpg", false },
        { "negated keeps names without one", "jpg", true, "Makefile", true },
        { "an empty value keeps a name without one", "", false, "Makefile", true },
        { "an empty value drops a name with one", "", false, "photo.jpg", false },
        { "an empty value keeps a dot-name", "", false, ".profile", true },
        { "a lone dot is the empty value", ".", false, "photo.", true },
        { "not an empty value keeps a name with one", ".", true, "photo.jpg", true },
        { "not an empty value drops a name without one", "", true, "Makefile", false },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        // The result already has the negation applied, so it is compared with kept as it stands.
        EXPECT_EQ(NameMatcher(byExtension(r.value, r.negate)).matchesExtension(r.name), r.kept);
    }
}

TEST(NameMatcher, ANameThatIsNotUtf8IsTestedAsItReads)
{
    // E9 opens a three-byte sequence that the space breaks off, and FF never occurs in UTF-8, so
    // each reads as one U+FFFD. The length is then 3 + 1 + 1 + 1 + 4 = 10 characters. A hex escape
    // runs on over following hex digits, so the space and the dot are also what ends the two
    // escapes.
    const std::string name = "caf\xE9 \xFF.txt";
    const auto matches = [&](NameSearchOption option, bool caseSensitive) {
        return NameMatcher(byName(std::move(option), caseSensitive)).matchesName(name);
    };
    const QString replacement(QChar(0xFFFD));
    EXPECT_EQ(matches(O::contains({ "caf" }, OR), true), Match::yes);
    EXPECT_EQ(matches(O::contains({ "CAF" }, OR), false), Match::yes);
    EXPECT_EQ(matches(O::contains({ replacement }, OR), true), Match::yes);
    EXPECT_EQ(matches(O::startsWith({ "caf" + replacement }, OR), false), Match::yes);
    EXPECT_EQ(matches(O::endsWith({ ".TXT" }, OR), false), Match::yes);
    EXPECT_EQ(matches(O::is({ "caf" + replacement + " " + replacement + ".txt" }), true), Match::yes);
    EXPECT_EQ(matches(O::length(10), true), Match::yes);
    EXPECT_EQ(matches(O::length(11), true), Match::no);
    // After decoding, the dot has U+FFFD to match and \s has the space, so the expression works on
    // the text and not on the raw bytes.
    auto compiled = RegularExpression::compile(QStringLiteral("^caf.\\s"), false);
    EXPECT_EQ(matches(O::matches(std::get<RegularExpressionPtr>(compiled)), true), Match::yes);
    EXPECT_TRUE(NameMatcher(byExtension("txt")).matchesExtension(name));
    // Truncated and overlong sequences, and lone continuation bytes.
    for (const std::string& bad : { std::string("\xC3"), std::string("\xC0\xAF"), std::string("\x80\x80"),
             std::string("a\xED\xA0\x80") }) {
        // Only a timeout is ruled out here, so the matcher must come to some answer. The next
        // check is the one that expects a given verdict.
        EXPECT_NE(NameMatcher(byName(O::contains({ "zz" }, OR), false)).matchesName(bad), Match::timedOut);
        // length(n) accepts n characters or more: the ten-character name above passes 10 and fails
        // 11. So 1 is met whether a broken sequence reads as one character or several.
        EXPECT_EQ(NameMatcher(byName(O::length(1), true)).matchesName(bad), Match::yes);
    }
}

// flags without a value stands for an item with no FinderInfo. needsFinderInfo is the expected
// answer to whether the name and the folder bit leave the matter open.
struct AttributeRow {
    const char* label;
    std::optional<bool> invisible;
    std::optional<bool> isPackage;
    std::string name;
    bool isFolder;
    std::optional<std::uint16_t> flags;
    bool needsFinderInfo;
    bool kept;
};

// FinderInfo is asked for only when the name and the folder bit cannot settle the question.
// ".hidden" is invisible by its name, a folder "Tool.app" is a package by its extension, and a
// file is no package whatever its bits. Missing FinderInfo counts as no flag set, so "Icon"
// without it is visible. Package extensions ignore case, unlike the extension criterion.
TEST(NameMatcher, DecidesVisibilityAndPackagesWithAsFewReadsAsItCan)
{
    constexpr std::uint16_t invisibleFlag = NameMatcher::kInvisibleFlag;
    constexpr std::uint16_t bundleFlag = NameMatcher::kBundleFlag;
    const AttributeRow rows[] = {
        { "no requirement", std::nullopt, std::nullopt, "a", false, std::nullopt, false, true },
        { "invisible: a dot-name", true, std::nullopt, ".hidden", false, std::nullopt, false, true },
        { "invisible: the flag", true, std::nullopt, "Icon", false, invisibleFlag, true, true },
        { "invisible: neither", true, std::nullopt, "Icon", false, std::uint16_t(0), true, false },
        { "invisible: no FinderInfo", true, std::nullopt, "Icon", false, std::nullopt, true, false },
        { "visible: a dot-name", false, std::nullopt, ".hidden", false, std::nullopt, false, false },
        { "visible: the flag", false, std::nullopt, "Icon", false, invisibleFlag, true, false },
        { "visible: neither", false, std::nullopt, "Icon", false, std::nullopt, true, true },
        { "package: by extension", std::nullopt, true, "Tool.app", true, std::nullopt, false, true },
        { "package: extension any case", std::nullopt, true, "Tool.APP", true, std::nullopt, false, true },
        { "package: by bundle bit", std::nullopt, true, "Thing", true, bundleFlag, true, true },
        { "package: plain folder", std::nullopt, true, "Thing", true, std::nullopt, true, false },
        { "package: a file is none", std::nullopt, true, "x.app", false, bundleFlag, false, false },
        { "not a package: plain folder", std::nullopt, false, "Thing", true, std::nullopt, true, true },
        { "not a package: a file", std::nullopt, false, "x.app", false, std::nullopt, false, true },
        { "not a package: by extension", std::nullopt, false, "Tool.app", true, std::nullopt, false, false },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        SearchDescriptor criteria;
        // Both fields have three states: no value asks for nothing, while true and false demand
        // one side or the other.
        criteria.invisible = r.invisible;
        criteria.isPackage = r.isPackage;
        const NameMatcher matcher(criteria);
        EXPECT_EQ(matcher.needsFinderInfo(r.name, r.isFolder), r.needsFinderInfo);
        // The row's flags are passed even where they were not needed. The file "x.app" with the
        // bundle bit shows that they then have no say.
        EXPECT_EQ(matcher.acceptsAttributes(r.name, r.flags, r.isFolder), r.kept);
        // There is no name or extension criterion here, so the combined verdict must equal the
        // attribute check alone.
        EXPECT_EQ(matcher.accepts(r.name, r.flags, r.isFolder), r.kept ? Match::yes : Match::no);
    }
}

TEST(NameMatcher, AcceptsAppliesEveryCriterion)
{
    SearchDescriptor criteria = byName(O::startsWith({ "IMG" }, OR), true);
    criteria.extension = SearchDescriptor::ExtensionCriterion { ".jpg", false };
    criteria.invisible = false;
    const NameMatcher matcher(criteria);
    // This name meets all three criteria. Each check after it breaks exactly one of them: the
    // extension, the prefix, then visibility.
    EXPECT_EQ(matcher.accepts("IMG_1.jpg", std::nullopt, false), Match::yes);
    EXPECT_EQ(matcher.accepts("IMG_1.png", std::nullopt, false), Match::no);
    EXPECT_EQ(matcher.accepts("DSC_1.jpg", std::nullopt, false), Match::no);
    EXPECT_EQ(matcher.accepts("IMG_1.jpg", NameMatcher::kInvisibleFlag, false), Match::no);
}

TEST(NameMatcher, OneMatcherServesManyThreads)
{
    auto compiled = RegularExpression::compile(QStringLiteral("^IMG_\\d+\\.jpe?g$"), true);
    const NameMatcher expression(byName(O::matches(std::get<RegularExpressionPtr>(compiled)), true));
    const NameMatcher affix(byName(O::endsWith({ QString::fromUtf8(u8"é.txt") }, OR), false));
    const std::string names[] = { "IMG_1.jpg", "img_22.JPEG", "IMG_.jpg", utf8(u8"Café.TXT"), utf8(u8"cafe\u0301.txt"),
        "cafe.txt" };
    // The verdicts are first collected on one thread. The workers only compare against them, so
    // the fixed checks at the end are needed to show that the shared answers are also the right
    // ones.
    std::vector<std::pair<Match, Match>> expected;
    for (const auto& name : names)
        expected.emplace_back(expression.matchesName(name), affix.matchesName(name));
    // Four threads add to this count, so it has to be atomic.
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The lambda refers to the matchers, names and expected verdicts in this scope. Nothing
        // changes them once the threads start, and the joins keep them alive long enough. The work
        // comes to 4 × 200 × 6 = 4800 names, each put to both matchers.
        threads.emplace_back([&] {
            for (int round = 0; round < 200; ++round) {
                for (std::size_t i = 0; i < std::size(names); ++i) {
                    if (expression.matchesName(names[i]) != expected[i].first
                        || affix.matchesName(names[i]) != expected[i].second)
                        ++mismatches;
                }
            }
        });
    }
    // Destroying a thread that was not joined would end the program. Joining also makes the count
    // final before it is read.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, 0);
    // "IMG_.jpg" fails for want of a digit. "Café.TXT" and the decomposed "café.txt" both end in
    // "é.txt" once case is ignored, while "cafe.txt" has a plain e.
    EXPECT_EQ(expected[0].first, Match::yes);
    EXPECT_EQ(expected[2].first, Match::no);
    EXPECT_EQ(expected[3].second, Match::yes);
    EXPECT_EQ(expected[4].second, Match::yes);
    EXPECT_EQ(expected[5].second, Match::no);
}

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

TEST(NameMatcher, AsciiNamesGiveTheSameAnswerOnBytesAndOnUtf16)
{
    // A term whose key is not ASCII sends every name down the UTF-16 route; one that never matches
    // ("é" in ASCII names) leaves the answer to the other terms.
    const std::string names[] = { "ReadMe.TXT", "FILE", "file", "a\r\nb", "IMG_1.JPG", "", "Istanbul" };
    const QString neverInAscii = QString::fromUtf8(u8"é");
    // In Turkish the key of "FILE" contains ı, so an ASCII name does not promise an ASCII key.
    for (const char* locale : { "en_US", "tr_TR" }) {
        const ScopedLocale scoped(locale);
        for (const bool caseSensitive : { false, true }) {
            // In the last pair the empty term drops out on one side and é equals none of the names
            // on the other, so both come down to "file". The prefix "a\r" meets "a\r\nb", so the
            // rule against splitting CR LF has to hold on bytes as well.
            const std::pair<NameSearchOption, NameSearchOption> pairs[] = {
                { O::contains({ "readme", "fi" }, OR), O::contains({ "readme", "fi", neverInAscii }, OR) },
                { O::startsWith({ "i", "a\r" }, OR), O::startsWith({ "i", "a\r", neverInAscii }, OR) },
                { O::endsWith({ ".jpg", "le" }, OR), O::endsWith({ ".jpg", "le", neverInAscii }, OR) },
                { O::is({ "file", "" }), O::is({ "file", neverInAscii }) },
            };
            for (const auto& [bytes, utf16] : pairs) {
                const NameMatcher a(byName(bytes, caseSensitive));
                const NameMatcher b(byName(utf16, caseSensitive));
                for (const auto& name : names) {
                    SCOPED_TRACE(std::string(locale) + " \"" + name + "\"");
                    EXPECT_EQ(a.matchesName(name), b.matchesName(name));
                }
            }
        }
    }
}

} // namespace
} // namespace quorvel
