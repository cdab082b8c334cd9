/*
 * Converts between four-character text and a 32-bit code, with both directions passing through a
 * four-byte array. Program literals are limited to printable ASCII and fall back to a fixed code,
 * while text to be stored goes through Mac OS Roman and may be refused.
 */
#include "utilities/FourCharCode.h"

#include "platform/MacRoman.h"

#include <algorithm>
#include <iostream>

namespace quorvel {

namespace {

constexpr std::uint32_t kQuestionMarks = 0x3F3F3F3F;   // "????"

bool isPrintableAscii(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() <= 0x7E;
}

} // namespace

FourCharCode FourCharCode::fromLiteral(const QString& text)
{
    if (text.size() == 4 && std::all_of(text.begin(), text.end(), isPrintableAscii))
        return fromBytes(text.toLatin1());
    // The text goes out as UTF-8; flushed so the line is not lost or interleaved with other output.
    std::cout << "FourCharCode: Can't initialize with '" << text.toStdString()
              << "', only printable ASCII allowed. Setting to '?\?\?\?'." << std::endl;
    return FourCharCode{kQuestionMarks};
}

std::optional<FourCharCode> FourCharCode::fromText(const QString& text)
{
    const auto bytes = MacRoman::encode(text);
    // The length is tested after encoding, because it is the stored bytes that must number four.
    if (!bytes || bytes->size() != 4)
        return std::nullopt;
    return fromBytes(*bytes);
}

FourCharCode FourCharCode::fromBytes(const QByteArray& four)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        // Without the unsigned cast a byte such as 0x8A could sign-extend to 0xFFFFFF8A and
        // overwrite the bytes already gathered.
        const std::uint32_t b = i < four.size() ? static_cast<std::uint8_t>(four[i]) : 0u;
        // "TEXT" grows as 0x54, 0x5445, 0x544558, 0x54455854.
        v = (v << 8) | b;
    }
    return FourCharCode{v};
}

QByteArray FourCharCode::bytes() const
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((value >> (8 * (3 - i))) & 0xFF);
    return out;
}

std::optional<QString> FourCharCode::string() const
{
    if (value == 0)
        return std::nullopt;
    return MacRoman::decode(bytes());
}

} // namespace quorvel
