// FourCharCode: a Mac type or creator code, four 8-bit characters in one 32-bit word, the first in
// the most significant byte. Value type (an aggregate: FourCharCode{0x54455854}), any thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace quorvel {

struct FourCharCode {
    std::uint32_t value = 0;

    /// The code of a literal written in the program: exactly four printable ASCII characters
    /// (0x20-0x7E). Anything else prints one warning line to standard output and gives "????".
    static FourCharCode fromLiteral(const QString& text);

    /// The code for text that is going to be stored: the text's Mac OS Roman bytes when they are
    /// exactly four; otherwise none, silently. Never "????": the caller reports the error.
    static std::optional<FourCharCode> fromText(const QString& text);

    /// Big-endian; a shorter buffer is padded with zero bytes at the end, bytes past the 4th ignored.
    static FourCharCode fromBytes(const QByteArray& four);

    /// The four bytes, most significant first.
    QByteArray bytes() const;

    /// The four bytes as Mac OS Roman text (NULs and control bytes included, so that
    /// fromText(*string()) gives this code back); none for the code 0.
    std::optional<QString> string() const;

    friend constexpr bool operator==(const FourCharCode&, const FourCharCode&) = default;
};

} // namespace quorvel
