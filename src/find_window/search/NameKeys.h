// NameKeys: the forms in which names and terms are compared (canonically decomposed, case
// folded or lower-cased by the user's locale), with a fast path for ASCII names, plus grapheme
// cluster boundaries on a per-thread iterator. Used by NameMatcher; any thread; no state shared
// between threads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

/// UTF-16 text on the stack for names of ordinary length, on the heap beyond.
class Utf16Buffer {
public:
    char16_t* data() { return m_heap.empty() ? m_inline : m_heap.data(); }
    std::int32_t capacity() const { return m_heap.empty() ? kInline : static_cast<std::int32_t>(m_heap.size()); }
    /// Room for `units`; the contents are lost when it grows.
    void reserve(std::int32_t units);
    void setSize(std::int32_t units) { m_size = units; }
    std::u16string_view view() const { return { m_heap.empty() ? m_inline : m_heap.data(), std::size_t(m_size) }; }

private:
    static constexpr std::int32_t kInline = 600; // a 255-byte name decodes to at most 255 units
    char16_t m_inline[kInline];
    std::u16string m_heap;
    std::int32_t m_size = 0;
};

/// How case is handled, taken from the user's locale once per search.
struct CaseRules {
    /// Turkish or Azerbaijani: "I" lower-cases and folds to dotless "ı", "İ" to "i".
    bool turkic = false;
    /// The locale id lower-casing uses ("tr_TR").
    std::string locale = "root";

    static CaseRules forUserLocale();
};

enum class KeyMode {
    exact, ///< canonical decomposition only
    folded, ///< full case folding (Turkic where the rules say), then decomposition
    lowered, ///< lower-cased by the locale, then decomposition
};

/// `utf8` decoded to UTF-16; ill-formed sequences become U+FFFD. Returns whether it was well formed.
bool decodeUtf8(std::string_view utf8, Utf16Buffer& out);
bool isAscii(std::string_view bytes);
bool isWellFormedUtf8(std::string_view bytes);

/// The key of a pure-ASCII name without ICU; false (and nothing written) when `name` is not ASCII.
/// Must equal icuKey for every ASCII name.
bool asciiKey(std::string_view name, KeyMode mode, const CaseRules& rules, Utf16Buffer& out);
/// asciiKey for a name already known to be ASCII.
void asciiKeyOfAscii(std::string_view name, KeyMode mode, const CaseRules& rules, Utf16Buffer& out);
/// The key by ICU; `scratch` is working room.
void icuKey(std::u16string_view text, KeyMode mode, const CaseRules& rules, Utf16Buffer& out, Utf16Buffer& scratch);
std::u16string icuKey(std::u16string_view text, KeyMode mode, const CaseRules& rules);

/// Grapheme cluster boundaries of one text on this thread's iterator. Cheap to make; not shared.
class ClusterBoundaries {
public:
    explicit ClusterBoundaries(std::u16string_view text);
    ~ClusterBoundaries();
    bool isBoundary(std::size_t offset);
    /// The clusters, counting no further than `limit`.
    std::uint64_t count(std::uint64_t limit);

    ClusterBoundaries(const ClusterBoundaries&) = delete;
    ClusterBoundaries& operator=(const ClusterBoundaries&) = delete;

private:
    bool attach();
    std::u16string_view m_text;
};

/// The clusters of a pure-ASCII text: every byte but the LF of a CR LF pair starts one.
bool isAsciiBoundary(std::u16string_view key, std::size_t offset);

} // namespace quorvel
