// NameMatcher: a search's criteria prepared once (terms decomposed and case-mapped for the user's
// locale as it is when the matcher is made), then asked about every entry of the walk. Immutable;
// one matcher is shared by all the walk's threads. Per-thread working state (a break iterator, a
// regular-expression matcher) lives in thread-local storage, so the common cases allocate nothing.
//
// Names are the raw bytes of a directory entry. A name that is not valid UTF-8 is tested as it
// reads for people: each bad sequence is U+FFFD ("caf\xE9" contains "caf"). It never fails.
//
// How the walk uses it, per entry:
//   1. matchesName(name), then matchesExtension(name): no stat, no xattr. Drop the entry unless
//      both pass; count a Match::timedOut (the expression gave up on that name) and log once.
//   2. needsFinderInfo(name, isFolder): read the FinderInfo flags only when this says so.
//   3. acceptsAttributes(name, finderFlags, isFolder): visibility and the package requirement.
// accepts() does all three in one call for an entry whose flags are already at hand.
// Candidates must never be narrowed by a negated criterion: a negated term says nothing about
// which folders to skip or which names to prefilter.
#pragma once

#include "find_window/search/NameKeys.h"
#include "find_window/search/SearchDescriptor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class NameMatcher {
public:
    enum class Match {
        no,
        yes,
        /// The regular expression gave up on this name (time limit or engine failure). The entry
        /// is dropped whatever the negation says.
        timedOut,
    };

    /// The FinderInfo flags the search reads.
    static constexpr std::uint16_t kInvisibleFlag = 0x4000;
    static constexpr std::uint16_t kBundleFlag = 0x2000;

    /// Prepared for `criteria` and the user's locale now (QLocale()).
    explicit NameMatcher(const SearchDescriptor& criteria);
    /// Just one option, not negated, as NameSearchOption::test uses it.
    NameMatcher(const NameSearchOption& option, bool ignoringCase);

    /// The name criterion, negation applied; yes when there is none.
    Match matchesName(std::string_view utf8NameBytes) const;
    /// The option alone, before negation.
    Match testOption(std::string_view utf8NameBytes) const;
    /// The extension criterion, negation applied; true when there is none. The name's extension is
    /// the text after its last full stop, none for ".profile" or "notes." (FileUrl's rule); it must
    /// equal the criterion's value byte for byte, case included.
    bool matchesExtension(std::string_view utf8NameBytes) const;

    /// Whether visibility or the package requirement of this entry depends on its FinderInfo flags.
    /// A dot-name is invisible without them; a folder with a package extension is a package.
    bool needsFinderInfo(std::string_view nameBytes, bool isFolder) const;
    /// Visibility and the package requirement. Absent flags (none read, or no FinderInfo) count as 0.
    bool acceptsAttributes(std::string_view nameBytes, std::optional<std::uint16_t> finderFlags, bool isFolder) const;
    /// Every criterion for one entry: name, extension, then attributes.
    Match accepts(std::string_view nameBytes, std::optional<std::uint16_t> finderFlags, bool isFolder) const;

    /// A folder is a package when its extension is on the platform's package list or its FinderInfo
    /// has the bundle bit. For the walk's includePackageContents too.
    static bool isPackage(std::string_view folderName, std::optional<std::uint16_t> finderFlags);

private:
    enum class Kind { always, never, contains, startsWith, endsWith, is, matches, length };
    struct Term {
        std::u16string key; ///< decomposed, case-mapped by the kind's mode
        std::string asciiKey; ///< the key as bytes when it is all ASCII, else empty
    };

    void prepare(const NameSearchOption& option, bool ignoringCase);
    void addTerms(const QStringList& terms, KeyMode mode);
    Match testKeyed(std::string_view name, bool ascii) const;
    [[gnu::noinline]] Match testUtf16Key(std::string_view name, bool ascii) const;
    std::optional<bool> testAsciiBytes(std::string_view asciiName) const;
    Match testLength(std::string_view name, bool ascii) const;
    Match testExpression(std::string_view name) const;
    bool termMatches(const Term& term, std::u16string_view key, bool asciiName, ClusterBoundaries& clusters) const;

    CaseRules m_rules;
    Kind m_kind = Kind::always;
    KeyMode m_mode = KeyMode::exact;
    BooleanOperator m_join = BooleanOperator::or_;
    std::vector<Term> m_terms;
    bool m_asciiTermKeys = false; ///< every term's key is ASCII: ASCII names compare as bytes
    std::uint64_t m_length = 0;
    RegularExpressionPtr m_expression;
    bool m_negate = false;

    std::optional<std::string> m_extension; ///< without its leading "."
    bool m_negateExtension = false;
    std::optional<bool> m_invisible;
    std::optional<bool> m_isPackage;
};

} // namespace quorvel
