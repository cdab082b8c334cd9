#include "find_window/search/NameMatcher.h"

#include "platform/Workspace.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <cstring>
#include <memory>

namespace quorvel {

namespace {

// Joins several lambdas into one visitor, so std::visit picks the one for the alternative held; an
// alternative that no lambda accepts does not compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

bool isDotName(std::string_view name) { return !name.empty() && name.front() == '.'; }

// FileUrl::pathExtension's rule on one name: after the last full stop, none for ".profile".
std::string_view extensionOf(std::string_view name)
{
    // "a.tar.gz" gives "gz"; "name", "name." and ".profile" give nothing. The result points into
    // `name`.
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return {};
    return name.substr(dot + 1);
}

// Whether `term` occurs in `key` starting and ending between two characters, so that "e" is not
// found inside "é" written as e and a combining accent. The scan itself is a plain find.
template <class Char, class Boundary>
bool containsWhole(std::basic_string_view<Char> key, std::basic_string_view<Char> term, Boundary boundary)
{
    for (std::size_t at = key.find(term); at != std::basic_string_view<Char>::npos; at = key.find(term, at + 1)) {
        if (boundary(at) && boundary(at + term.size()))
            return true;
    }
    return false;
}

// The name as people read it: every ill-formed sequence becomes U+FFFD. Rare, so it may allocate.
std::string repairedUtf8(std::string_view bytes)
{
    Utf16Buffer text;
    decodeUtf8(bytes, text);
    const std::u16string_view units = text.view();
    // One UTF-16 unit takes at most three UTF-8 bytes (a surrogate pair takes four for two units),
    // so this room is enough.
    std::string out(units.size() * 3, '\0');
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<std::int32_t>(out.size()), &length, units.data(),
        static_cast<std::int32_t>(units.size()), &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

std::u16string_view utf16(const QString& text) { return { reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()) }; }

// This thread's matcher for the expression it last ran. Holding the expression keeps the pattern
// alive as long as a matcher made from it.
struct ExpressionScratch {
    // Declared before the matcher so that it is destroyed after it when the thread ends.
    RegularExpressionPtr expression;
    std::unique_ptr<icu::RegexMatcher> matcher;
};
thread_local ExpressionScratch t_expression;

} // namespace

NameMatcher::NameMatcher(const SearchDescriptor& criteria)
    : m_rules(CaseRules::forUserLocale())
{
    if (criteria.name) {
        prepare(criteria.name->options, !criteria.name->caseSensitive);
        m_negate = criteria.name->negate;
    }
    if (criteria.extension) {
        QString value = criteria.extension->value;
        if (value.startsWith(QLatin1Char('.')))
            value.remove(0, 1);
        // An empty value is the empty extension: "is" keeps the names without one, "is not" those with one.
        m_extension = value.toUtf8().toStdString();
        m_negateExtension = criteria.extension->negate;
    }
    m_invisible = criteria.invisible;
    m_isPackage = criteria.isPackage;
}

NameMatcher::NameMatcher(const NameSearchOption& option, bool ignoringCase)
    : m_rules(CaseRules::forUserLocale())
{
    prepare(option, ignoringCase);
}

void NameMatcher::prepare(const NameSearchOption& option, bool ignoringCase)
{
    // Each joined list: with no terms left, "and" is always satisfied and "or" never.
    const auto joined = [&](Kind kind, KeyMode mode, const QStringList& terms, BooleanOperator join) {
        m_join = join;
        m_mode = mode;
        addTerms(terms, mode);
        m_kind = !m_terms.empty() ? kind : join == BooleanOperator::and_ ? Kind::always : Kind::never;
    };
    const KeyMode affix = ignoringCase ? KeyMode::lowered : KeyMode::exact;
    std::visit(Overloaded {
                   [&](const NameSearchOption::Contains& c) {
                       joined(Kind::contains, ignoringCase ? KeyMode::folded : KeyMode::exact, c.value, c.joinUsing);
                   },
                   [&](const NameSearchOption::StartsWith& c) { joined(Kind::startsWith, affix, c.value, c.joinUsing); },
                   [&](const NameSearchOption::EndsWith& c) { joined(Kind::endsWith, affix, c.value, c.joinUsing); },
                   [&](const NameSearchOption::Is& c) { joined(Kind::is, affix, c.value, BooleanOperator::or_); },
                   [&](const NameSearchOption::Matches& c) {
                       m_expression = c.pattern;
                       m_kind = m_expression ? Kind::matches : Kind::never;
                   },
                   [&](const NameSearchOption::Length& c) {
                       m_length = c.count;
                       m_kind = c.count == 0 ? Kind::always : Kind::length;
                   },
               },
        option.value);
}

void NameMatcher::addTerms(const QStringList& terms, KeyMode mode)
{
    for (const QString& term : terms) {
        if (term.isEmpty())
            continue;
        Term t { icuKey(utf16(term), mode, m_rules), {} };
        if (std::all_of(t.key.begin(), t.key.end(), [](char16_t c) { return c < 0x80; }))
            t.asciiKey.assign(t.key.begin(), t.key.end());
        m_terms.push_back(std::move(t));
    }
    m_asciiTermKeys = std::all_of(m_terms.begin(), m_terms.end(), [](const Term& t) { return !t.asciiKey.empty(); });
}

NameMatcher::Match NameMatcher::matchesName(std::string_view utf8NameBytes) const
{
    const Match match = testOption(utf8NameBytes);
    // Returned before negation is applied; otherwise an expression that gave up would count as a
    // hit in a negated search.
    if (match == Match::timedOut)
        return match;
    return ((match == Match::yes) != m_negate) ? Match::yes : Match::no;
}

NameMatcher::Match NameMatcher::testOption(std::string_view utf8NameBytes) const
{
    if (m_kind == Kind::always)
        return Match::yes;
    if (m_kind == Kind::never)
        return Match::no;
    const bool ascii = isAscii(utf8NameBytes);
    std::string repaired;
    std::string_view name = utf8NameBytes;
    if (!ascii && !isWellFormedUtf8(name)) {
        repaired = repairedUtf8(name);
        name = repaired;
    }
    switch (m_kind) {
    case Kind::length:
        return testLength(name, ascii);
    case Kind::matches:
        return testExpression(name);
    case Kind::contains:
        // The commonest search, case-sensitive on an ASCII name: the name is its own key.
        if (ascii && m_asciiTermKeys && m_mode == KeyMode::exact) {
            const auto boundary = [&](std::size_t at) {
                return at == 0 || at >= name.size() || !(name[at - 1] == '\r' && name[at] == '\n');
            };
            const auto hit = [&](const Term& t) { return containsWhole(name, std::string_view(t.asciiKey), boundary); };
            const bool result = m_join == BooleanOperator::and_ ? std::all_of(m_terms.begin(), m_terms.end(), hit)
                                                                : std::any_of(m_terms.begin(), m_terms.end(), hit);
            return result ? Match::yes : Match::no;
        }
        return testKeyed(name, ascii);
    default:
        return testKeyed(name, ascii);
    }
}

std::optional<bool> NameMatcher::testAsciiBytes(std::string_view asciiName) const
{
    // The ASCII key in bytes; a Turkic dotless "ı" (from "I") becomes 0x80, which no ASCII term
    // byte equals, just as "ı" equals no ASCII unit in the UTF-16 key.
    constexpr std::size_t kRoom = 512;
    const bool caseless = m_mode != KeyMode::exact;
    if (caseless && asciiName.size() > kRoom)
        return std::nullopt;
    char bytes[kRoom];
    if (caseless) {
        for (std::size_t i = 0; i < asciiName.size(); ++i) {
            const char c = asciiName[i];
            bytes[i] = (c >= 'A' && c <= 'Z') ? ((c == 'I' && m_rules.turkic) ? char(0x80) : char(c - 'A' + 'a')) : c;
        }
    }
    // An exact key of an ASCII name is the name itself.
    const std::string_view key = caseless ? std::string_view(bytes, asciiName.size()) : asciiName;
    const auto boundary = [&](std::size_t offset) {
        return offset == 0 || offset >= key.size() || !(key[offset - 1] == '\r' && key[offset] == '\n');
    };
    const auto hit = [&](const Term& term) {
        const std::string_view t = term.asciiKey;
        switch (m_kind) {
        case Kind::contains:
            return containsWhole(key, t, boundary);
        case Kind::startsWith:
            return key.starts_with(t) && boundary(t.size());
        case Kind::endsWith:
            return key.ends_with(t) && boundary(key.size() - t.size());
        case Kind::is:
            return key == t;
        default:
            return false;
        }
    };
    return m_join == BooleanOperator::and_ ? std::all_of(m_terms.begin(), m_terms.end(), hit)
                                           : std::any_of(m_terms.begin(), m_terms.end(), hit);
}

namespace {

// Whether the name holds one of the three characters whose canonical decomposition is a single
// ASCII character: ";" (U+037E), "`" (U+1FEF) and "K" (U+212A).
bool holdsAsciiSingleton(std::string_view name)
{
    return name.find("\xCD\xBE") != std::string_view::npos || name.find("\xE1\xBF\xAF") != std::string_view::npos
        || name.find("\xE2\x84\xAA") != std::string_view::npos;
}

} // namespace

NameMatcher::Match NameMatcher::testKeyed(std::string_view name, bool ascii) const
{
    if (ascii && m_asciiTermKeys) {
        if (const auto result = testAsciiBytes(name))
            return *result ? Match::yes : Match::no;
    }
    // Case-sensitive ASCII terms in a name that is not: a term whose bytes are not there is not in
    // the decomposed name either (a letter that decomposition brings out is followed by its accent),
    // so most names need no decomposing.
    if (!ascii && m_asciiTermKeys && m_kind == Kind::contains && m_mode == KeyMode::exact && !holdsAsciiSingleton(name)) {
        const auto there = [&](const Term& t) { return name.find(t.asciiKey) != std::string_view::npos; };
        const bool possible = m_join == BooleanOperator::and_ ? std::all_of(m_terms.begin(), m_terms.end(), there)
                                                              : std::any_of(m_terms.begin(), m_terms.end(), there);
        if (!possible)
            return Match::no;
    }
    return testUtf16Key(name, ascii);
}

// Apart from the byte paths above, so that their calls need none of this one's large frame.
NameMatcher::Match NameMatcher::testUtf16Key(std::string_view name, bool ascii) const
{
    Utf16Buffer key;
    if (ascii) {
        asciiKeyOfAscii(name, m_mode, m_rules, key);
    } else {
        Utf16Buffer decoded;
        Utf16Buffer scratch;
        decodeUtf8(name, decoded);
        icuKey(decoded.view(), m_mode, m_rules, key, scratch);
    }
    ClusterBoundaries clusters(key.view());
    const auto hit = [&](const Term& t) { return termMatches(t, key.view(), ascii, clusters); };
    const bool result = m_join == BooleanOperator::and_ ? std::all_of(m_terms.begin(), m_terms.end(), hit)
                                                        : std::any_of(m_terms.begin(), m_terms.end(), hit);
    return result ? Match::yes : Match::no;
}

bool NameMatcher::termMatches(
    const Term& term, std::u16string_view key, bool asciiName, ClusterBoundaries& clusters) const
{
    // A match must begin and end between two characters of the name: "e" does not begin "é"
    // written as e and a combining accent.
    const auto boundary = [&](std::size_t offset) {
        return asciiName ? isAsciiBoundary(key, offset) : clusters.isBoundary(offset);
    };
    const std::u16string_view t = term.key;
    switch (m_kind) {
    case Kind::contains:
        return containsWhole(key, t, boundary);
    case Kind::startsWith:
        return key.starts_with(t) && boundary(t.size());
    case Kind::endsWith:
        return key.ends_with(t) && boundary(key.size() - t.size());
    case Kind::is:
        return key == t;
    default:
        return false;
    }
}

NameMatcher::Match NameMatcher::testLength(std::string_view name, bool ascii) const
{
    if (name.size() < m_length) // never more characters than bytes
        return Match::no;
    std::uint64_t clusters = 0;
    if (ascii) {
        clusters = name.size();
        // Each CR LF pair counts once: "a\r\nb" has 4 bytes and 3 characters.
        for (std::size_t i = 1; i < name.size(); ++i)
            clusters -= (name[i - 1] == '\r' && name[i] == '\n') ? 1 : 0;
    } else {
        Utf16Buffer text;
        decodeUtf8(name, text);
        ClusterBoundaries boundaries(text.view());
        // The test is for at least m_length characters, so counting can stop there.
        clusters = boundaries.count(m_length);
    }
    return clusters >= m_length ? Match::yes : Match::no;
}

NameMatcher::Match NameMatcher::testExpression(std::string_view name) const
{
    ExpressionScratch& scratch = t_expression;
    // Comparing pointers is enough: the scratch holds the old expression, so its address cannot be
    // reused by another one meanwhile.
    if (scratch.expression != m_expression) {
        scratch.matcher.reset(); // before the pattern it was made from can go
        scratch.expression = m_expression;
        scratch.matcher = m_expression->newMatcher();
    }
    // Without a matcher nothing is known about the name, and `no` would become a hit under
    // negation.
    if (!scratch.matcher)
        return Match::timedOut;
    Utf16Buffer text;
    decodeUtf8(name, text);
    // The `false` says the text is not terminated; the string borrows the buffer without a copy.
    // The matcher keeps referring to `subject` after this call returns, so it must be reset to a
    // new one before it is used again, as is done below.
    const icu::UnicodeString subject(false, text.data(), static_cast<std::int32_t>(text.view().size()));
    UErrorCode status = U_ZERO_ERROR;
    scratch.matcher->reset(subject);
    scratch.matcher->setTimeLimit(RegularExpression::kMatchTimeLimit, status);
    // find() accepts a match anywhere in the name; the expression needs its own anchors to cover
    // all of it.
    const bool found = U_SUCCESS(status) && scratch.matcher->find(status);
    if (U_FAILURE(status))
        return Match::timedOut;
    return found ? Match::yes : Match::no;
}

bool NameMatcher::matchesExtension(std::string_view utf8NameBytes) const
{
    if (!m_extension)
        return true;
    std::string repaired;
    std::string_view name = utf8NameBytes;
    if (!isAscii(name) && !isWellFormedUtf8(name)) {
        repaired = repairedUtf8(name);
        name = repaired;
    }
    // Bytes are compared, so case counts: "TXT" is not "txt". A name without an extension fails a
    // plain criterion and passes a negated one.
    return (extensionOf(name) == *m_extension) != m_negateExtension;
}

bool NameMatcher::isPackage(std::string_view folderName, std::optional<std::uint16_t> finderFlags)
{
    if (finderFlags && (*finderFlags & kBundleFlag))
        return true;
    const std::string_view extension = extensionOf(folderName);
    return !extension.empty()
        && Workspace::isPackageExtension(QByteArray(extension.data(), static_cast<qsizetype>(extension.size())));
}

bool NameMatcher::needsFinderInfo(std::string_view nameBytes, bool isFolder) const
{
    // Tells whether the flags could still change the answer. A leading full stop already makes an
    // item invisible, a folder whose extension marks a package is one whatever its flags, and
    // something that is not a folder is never taken as a package.
    const bool forVisibility = m_invisible && !isDotName(nameBytes);
    const bool forPackage = m_isPackage && isFolder && !isPackage(nameBytes, std::nullopt);
    return forVisibility || forPackage;
}

bool NameMatcher::acceptsAttributes(
    std::string_view nameBytes, std::optional<std::uint16_t> finderFlags, bool isFolder) const
{
    // Missing flags count as none set, so the answer is complete without them only where
    // needsFinderInfo() returns false.
    const std::uint16_t flags = finderFlags.value_or(0);
    if (m_invisible) {
        const bool invisible = isDotName(nameBytes) || (flags & kInvisibleFlag);
        if (invisible != *m_invisible)
            return false;
    }
    // The folder test comes first, so a file with the bundle flag is still no package.
    if (m_isPackage && (isFolder && isPackage(nameBytes, finderFlags)) != *m_isPackage)
        return false;
    return true;
}

NameMatcher::Match NameMatcher::accepts(
    std::string_view nameBytes, std::optional<std::uint16_t> finderFlags, bool isFolder) const
{
    // A timedOut goes back to the caller at once, even where the extension or the attributes would
    // have refused the item.
    const Match name = matchesName(nameBytes);
    if (name != Match::yes)
        return name;
    if (!matchesExtension(nameBytes) || !acceptsAttributes(nameBytes, finderFlags, isFolder))
        return Match::no;
    return Match::yes;
}

} // namespace quorvel
