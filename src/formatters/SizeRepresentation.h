// toSizeRepresentation: the text people read for a byte count ("0.5 KB", "976.56 KB", "2048 GB").
// Any thread; the locale is the user's (QLocale()) unless one is given.
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

namespace quorvel {

/// The count in kilobytes, megabytes or gigabytes (1024 each; never bytes, never above gigabytes),
/// rounded half up to two fraction digits, trailing fraction zeros dropped, in the locale's digits
/// and decimal separator and without grouping, then a blank and the unit.
QString toSizeRepresentation(std::int64_t byteCount, const QLocale& locale = QLocale());

namespace formatting {
/// `number` with at most `precision` fraction digits, rounded half up (ties away from zero) on its
/// shortest decimal form; trailing fraction zeros and a bare separator dropped; no grouping.
QString precisionText(double number, int precision, const QLocale& locale);
} // namespace formatting

} // namespace quorvel
