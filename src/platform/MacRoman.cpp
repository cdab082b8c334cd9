/*
 * Translates between text and single bytes one UTF-16 unit at a time, so a successful result is as
 * long as its input. Values below 0x80 map to themselves; the rest go through one 128-entry table,
 * indexed directly for decoding and searched in a sorted copy for encoding. The copy is derived
 * from the table at compile time, so a change to the table reaches both directions.
 */
#include "platform/MacRoman.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace quorvel {

namespace {

// 0x80-0xFF, as the system's own "macintosh" table has them (MacRomanTest checks against ICU).
constexpr std::array<char16_t, 128> kHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

using Reverse = std::array<std::pair<char16_t, std::uint8_t>, 128>;

// The high table sorted by character, for a binary search when encoding.
constexpr Reverse makeReverse()
{
    Reverse r{};
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        r[i] = {kHigh[i], static_cast<std::uint8_t>(0x80 + i)};
    // Pairs compare by character first, which gives the order the binary search in byteFor depends
    // on.
    std::sort(r.begin(), r.end());
    return r;
}

constexpr Reverse kReverse = makeReverse();

std::optional<std::uint8_t> byteFor(char16_t c)
{
    if (c < 0x80)
        return static_cast<std::uint8_t>(c);
    // Zero is the lowest possible byte, so the search cannot skip past a pair holding c. For
    // 0x20AC it lands on the pair with byte 0xDB.
    const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), std::pair<char16_t, std::uint8_t>{c, 0});
    // A missing character lands on the next larger one: 0x0301 finds 0x03A9, and the comparison
    // rejects it.
    if (it == kReverse.end() || it->first != c)
        return std::nullopt;
    return it->second;
}

} // namespace

QString MacRoman::decode(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for ASCII without
        // this cast.
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        out[i] = QChar(b < 0x80 ? char16_t(b) : kHigh[b - 0x80]);
    }
    return text;
}

std::optional<QByteArray> MacRoman::encode(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate half is never in the table, so characters beyond the BMP fail here too.
        const auto b = byteFor(text[i].unicode());
        if (!b)
            return std::nullopt;
        bytes[i] = static_cast<char>(*b);
    }
    return bytes;
}

} // namespace quorvel
