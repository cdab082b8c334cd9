/*
 * Converts between QString and ICU strings and finds where characters begin. Both string types
 * hold UTF-16, so an offset found in one is valid in the other, which graphemeClusters relies on.
 */
#include "renaming/GraphemeClusters.h"

#include <unicode/brkiter.h>

#include <memory>

namespace quorvel {

icu::UnicodeString toIcu(const QString& text)
{
    // The length is passed explicitly, so a NUL inside the text does not end it.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<std::int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// For n clusters the result has n + 1 entries: "e", a combining accent and "x" give 0, 2, 3. Empty
// text gives the single entry 0, so callers can subtract 1 for the count.
std::vector<std::int32_t> graphemeBoundaries(const icu::UnicodeString& text)
{
    std::vector<std::int32_t> bounds;
    UErrorCode status = U_ZERO_ERROR;
    // A new iterator per call: iterators are not shared between threads, and ICU caches the rules.
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        // Without break data, code points are the nearest thing to characters.
        for (std::int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
            bounds.push_back(i);
        bounds.push_back(text.length());
        return bounds;
    }
    it->setText(text);
    for (std::int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next())
        bounds.push_back(b);
    // Callers take the last entry as the end of the text.
    if (bounds.empty() || bounds.back() != text.length())
        bounds.push_back(text.length());
    return bounds;
}

QStringList graphemeClusters(const QString& text)
{
    const auto icuText = toIcu(text);
    const auto bounds = graphemeBoundaries(icuText);
    QStringList clusters;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
        clusters.append(text.mid(bounds[i], bounds[i + 1] - bounds[i]));
    return clusters;
}

} // namespace quorvel
