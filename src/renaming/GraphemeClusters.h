// Text as people see characters: grapheme clusters by ICU's rules ("é" written as e and a combining
// accent is one character, as is an emoji with its skin-tone modifier). Pure; any thread.
#pragma once

#include <QString>
#include <QStringList>

#include <unicode/unistr.h>

#include <vector>

namespace quorvel {

/// The clusters of `text`, in order.
QStringList graphemeClusters(const QString& text);
/// The UTF-16 offsets where the clusters of `text` begin, and its length last.
std::vector<std::int32_t> graphemeBoundaries(const icu::UnicodeString& text);

icu::UnicodeString toIcu(const QString& text);
QString fromIcu(const icu::UnicodeString& text);

} // namespace quorvel
