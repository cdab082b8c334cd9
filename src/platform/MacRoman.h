// MacRoman: exact conversion between text and Mac OS Roman bytes, the encoding of type and creator
// codes. Stateless, any thread. Every byte has one character, so decoding never loses anything.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvel {

class MacRoman {
public:
    /// One character per byte, 0x00-0x7F as ASCII (control bytes included), 0x80-0xFF by the
    /// Mac OS Roman table (0xDB is the euro sign, 0xF0 the private-use U+F8FF).
    static QString decode(const QByteArray& bytes);

    /// One byte per character; none when any character has no Mac OS Roman byte. Never substitutes
    /// and never normalises: a decomposed "é" is two characters and fails on the combining accent.
    static std::optional<QByteArray> encode(const QString& text);
};

} // namespace quorvel
