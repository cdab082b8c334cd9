// FinderInfo: the 32 bytes of "com.apple.FinderInfo", big-endian, in the macOS layout: type code at
// 0-3, creator code at 4-7, the Finder flags word at 8-9. Value type, any thread.
// Built from bytes of any length: missing bytes read as zero, and bytes past the 32nd are kept
// untouched so that a write-back changes only what was asked.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace quorvel {

class FinderInfo {
public:
    static constexpr int size = 32;

    enum Flag : std::uint16_t {
        alias = 0x8000,
        invisible = 0x4000,
        bundle = 0x2000,
        nameLocked = 0x1000,
        stationery = 0x0800,
        customIcon = 0x0400,
        extensionHidden = 0x0010,
    };

    FinderInfo() : m_bytes(size, '\0') {}
    explicit FinderInfo(const QByteArray& bytes);

    std::uint32_t typeCode() const { return word32(0); }
    std::uint32_t creatorCode() const { return word32(4); }
    std::uint16_t flags() const;
    bool hasFlag(Flag flag) const { return (flags() & flag) != 0; }

    void setTypeCode(std::uint32_t code) { setWord32(0, code); }
    void setCreatorCode(std::uint32_t code) { setWord32(4, code); }
    void setFlag(Flag flag, bool on);

    /// Every byte is zero: the item carries no Finder information worth keeping.
    bool isEmpty() const;
    /// The bytes to store: at least 32.
    const QByteArray& bytes() const { return m_bytes; }

    friend bool operator==(const FinderInfo& a, const FinderInfo& b) { return a.m_bytes == b.m_bytes; }

private:
    std::uint32_t word32(int offset) const;
    void setWord32(int offset, std::uint32_t value);
    std::uint8_t byteAt(int offset) const { return static_cast<std::uint8_t>(m_bytes.at(offset)); }

    QByteArray m_bytes;
};

} // namespace quorvel
