/*
 * Builds the keys by which names and terms are compared, and finds the boundaries between
 * characters as people count them. ASCII text is mapped byte by byte; other text is decoded and
 * passed through ICU's normalizing and case steps, with both routes writing into a Utf16Buffer.
 * ClusterBoundaries objects on one thread take turns with a single break iterator, and
 * t_iteratorOwner records whose text it holds, so that it is set up again only when the owner
 * changes.
 */
#include "find_window/search/NameKeys.h"

#include <QLocale>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <cstring>
#include <memory>

namespace quorvel {

namespace {

constexpr char16_t kDotlessI = u'\u0131';

// Runs an ICU writer into `out`, growing it once when the writer asks for more room.
template <class Writer>
void fill(Utf16Buffer& out, Writer writer)
{
    // On overflow ICU returns the length it needs: with room for 600 units and a result of 700,
    // the second call gets 700. The status must be cleared first, as ICU functions do nothing when
    // handed a failure. The writer may run twice, so it must start afresh each time. Any other
    // failure leaves `out` empty.
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = writer(out.data(), out.capacity(), status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.reserve(length);
        status = U_ZERO_ERROR;
        length = writer(out.data(), out.capacity(), status);
    }
    out.setSize(U_SUCCESS(status) ? length : 0);
}

void copy(std::u16string_view text, Utf16Buffer& out)
{
    out.reserve(static_cast<std::int32_t>(text.size()));
    std::copy(text.begin(), text.end(), out.data());
    out.setSize(static_cast<std::int32_t>(text.size()));
}

void normalize(std::u16string_view text, bool composed, Utf16Buffer& out)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* form = composed ? unorm2_getNFCInstance(&status) : unorm2_getNFDInstance(&status);
    // Without normalization data the text is used as it stands, so a key still comes out.
    if (U_FAILURE(status)) {
        copy(text, out);
        return;
    }
    fill(out, [&](UChar* dest, std::int32_t room, UErrorCode& s) {
        return unorm2_normalize(form, text.data(), static_cast<std::int32_t>(text.size()), dest, room, &s);
    });
}

icu::BreakIterator* threadIterator()
{
    // One per thread: an iterator is never shared, and making one per name would cost a heap
    // allocation each time. ICU caches the rules themselves.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        // The root locale keeps boundaries the same for every user. If creation fails, the thread
        // keeps a null iterator and callers fall back to code points.
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(it) : nullptr;
    }();
    return iterator.get();
}

// Which ClusterBoundaries the thread's iterator was last given text for.
thread_local const void* t_iteratorOwner = nullptr;

} // namespace

void Utf16Buffer::reserve(std::int32_t units)
{
    // Growing moves data() to the heap, so pointers and views taken earlier no longer show the
    // buffer. A smaller request changes nothing.
    if (units > capacity())
        m_heap.assign(static_cast<std::size_t>(units), u'\0');
}

CaseRules CaseRules::forUserLocale()
{
    const QLocale locale;
    CaseRules rules;
    rules.turkic = locale.language() == QLocale::Turkish || locale.language() == QLocale::Azerbaijani;
    rules.locale = locale.name().toStdString();
    return rules;
}

bool isAscii(std::string_view bytes)
{
    // Eight bytes at a time: every name of the walk passes through here.
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        any |= word;
    }
    // The up to seven bytes left over are gathered into the lowest byte, which the mask covers as
    // well. An empty name counts as ASCII.
    for (; i < bytes.size(); ++i)
        any |= static_cast<unsigned char>(bytes[i]);
    return (any & 0x8080808080808080ULL) == 0;
}

bool isWellFormedUtf8(std::string_view bytes)
{
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int32_t>(bytes.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

bool decodeUtf8(std::string_view utf8, Utf16Buffer& out)
{
    std::int32_t substitutions = 0;
    // UTF-8 gives at most one UTF-16 unit per byte, so a name of up to 600 bytes fits at the first
    // try.
    fill(out, [&](UChar* dest, std::int32_t room, UErrorCode& status) {
        std::int32_t length = 0;
        u_strFromUTF8WithSub(dest, room, &length, utf8.data(), static_cast<std::int32_t>(utf8.size()), 0xFFFD,
            &substitutions, &status);
        return length;
    });
    return substitutions == 0;
}

bool asciiKey(std::string_view name, KeyMode mode, const CaseRules& rules, Utf16Buffer& out)
{
    if (!isAscii(name))
        return false;
    asciiKeyOfAscii(name, mode, rules, out);
    return true;
}

void asciiKeyOfAscii(std::string_view name, KeyMode mode, const CaseRules& rules, Utf16Buffer& out)
{
    // ASCII has no decompositions, so the case step is all that is needed. "FILE" gives "file", or
    // "fıle" by the Turkic rules. The bytes must really be ASCII, since they are widened without
    // decoding.
    out.reserve(static_cast<std::int32_t>(name.size()));
    char16_t* dest = out.data();
    const bool caseless = mode != KeyMode::exact;
    for (const char c : name) {
        if (caseless && c >= 'A' && c <= 'Z')
            *dest++ = (c == 'I' && rules.turkic) ? kDotlessI : char16_t(c - 'A' + 'a');
        else
            *dest++ = char16_t(c);
    }
    out.setSize(static_cast<std::int32_t>(name.size()));
}

void icuKey(std::u16string_view text, KeyMode mode, const CaseRules& rules, Utf16Buffer& out, Utf16Buffer& scratch)
{
    if (mode == KeyMode::exact) {
        normalize(text, false, out);
        return;
    }
    // Composed before the case step, so that "İ" written as I and a dot above folds as "İ" does
    // (to "i" by the Turkic rules), and decomposed after it, so that "é" in either form gives one key.
    normalize(text, true, scratch);
    const std::u16string_view composed = scratch.view();
    // Folding can change spelling where lower-casing does not: "ß" folds to "ss" but stays "ß"
    // when lower-cased.
    fill(out, [&](UChar* dest, std::int32_t room, UErrorCode& status) {
        const auto length = static_cast<std::int32_t>(composed.size());
        if (mode == KeyMode::folded)
            return u_strFoldCase(dest, room, composed.data(), length,
                rules.turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT, &status);
        return u_strToLower(dest, room, composed.data(), length, rules.locale.c_str(), &status);
    });
    // Normalizing cannot read and write the same buffer, so the text moves to `scratch` first.
    // That overwrites what `composed` views, which is no longer needed by then.
    copy(out.view(), scratch);
    normalize(scratch.view(), false, out);
}

std::u16string icuKey(std::u16string_view text, KeyMode mode, const CaseRules& rules)
{
    Utf16Buffer out;
    Utf16Buffer scratch;
    icuKey(text, mode, rules, out, scratch);
    return std::u16string(out.view());
}

bool isAsciiBoundary(std::u16string_view key, std::size_t offset)
{
    // Both ends are boundaries, anything past the end is not. In "a\r\nb" offsets 1 and 3 are
    // boundaries and 2 is not.
    if (offset == 0 || offset >= key.size())
        return offset <= key.size();
    return !(key[offset - 1] == u'\r' && key[offset] == u'\n');
}

ClusterBoundaries::ClusterBoundaries(std::u16string_view text)
    : m_text(text)
{
}

ClusterBoundaries::~ClusterBoundaries()
{
    // A later object may get this same address; with the mark left in place, attach() would take
    // the iterator as already holding its text.
    if (t_iteratorOwner == this)
        t_iteratorOwner = nullptr;
}

bool ClusterBoundaries::attach()
{
    icu::BreakIterator* it = threadIterator();
    if (!it)
        return false;
    if (t_iteratorOwner != this) {
        UErrorCode status = U_ZERO_ERROR;
        UText text = UTEXT_INITIALIZER;
        // The characters are not copied, so the viewed text must stay in place and unchanged while
        // this object is in use.
        utext_openUChars(&text, m_text.data(), static_cast<std::int64_t>(m_text.size()), &status);
        it->setText(&text, status); // the iterator keeps its own shallow copy
        utext_close(&text);
        if (U_FAILURE(status))
            return false;
        t_iteratorOwner = this;
    }
    return true;
}

bool ClusterBoundaries::isBoundary(std::size_t offset)
{
    if (offset == 0 || offset >= m_text.size())
        return offset <= m_text.size();
    if (!attach()) // no break data: code points stand in for characters
        return !U16_IS_TRAIL(m_text[offset]);
    return threadIterator()->isBoundary(static_cast<std::int32_t>(offset));
}

std::uint64_t ClusterBoundaries::count(std::uint64_t limit)
{
    std::uint64_t clusters = 0;
    if (!attach()) {
        for (std::size_t i = 0; i < m_text.size() && clusters < limit; ++i)
            clusters += U16_IS_TRAIL(m_text[i]) ? 0 : 1;
        return clusters;
    }
    icu::BreakIterator* it = threadIterator();
    // Earlier isBoundary() calls may have moved the iterator, so counting starts from the
    // beginning. Each next() ends one cluster: e, a combining accent and x count as 2.
    it->first();
    while (clusters < limit && it->next() != icu::BreakIterator::DONE)
        ++clusters;
    return clusters;
}

} // namespace quorvel
