/*
 * Reads and changes big-endian fields at fixed offsets in a byte array, using shifts so that the
 * host's byte order does not matter. The constructor pads short input with zeros, which lets the
 * accessors use those offsets without checking the length.
 */
#include "platform/FinderInfo.h"

#include <algorithm>

namespace quorvel {

FinderInfo::FinderInfo(const QByteArray& bytes) : m_bytes(bytes)
{
    if (m_bytes.size() < size)
        m_bytes.append(QByteArray(size - m_bytes.size(), '\0'));
}

std::uint16_t FinderInfo::flags() const
{
    return static_cast<std::uint16_t>((byteAt(8) << 8) | byteAt(9));
}

void FinderInfo::setFlag(Flag flag, bool on)
{
    std::uint16_t f = flags();
    f = on ? static_cast<std::uint16_t>(f | flag) : static_cast<std::uint16_t>(f & ~flag);
    // The whole word is written back: adding 0x0400 to 0x4000 stores 0x44, then 0x00.
    m_bytes[8] = static_cast<char>(f >> 8);
    m_bytes[9] = static_cast<char>(f & 0xFF);
}

bool FinderInfo::isEmpty() const
{
    return std::all_of(m_bytes.begin(), m_bytes.end(), [](char c) { return c == '\0'; });
}

std::uint32_t FinderInfo::word32(int offset) const
{
    return (std::uint32_t(byteAt(offset)) << 24) | (std::uint32_t(byteAt(offset + 1)) << 16) |
           (std::uint32_t(byteAt(offset + 2)) << 8) | std::uint32_t(byteAt(offset + 3));
}

void FinderInfo::setWord32(int offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_bytes[offset + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

} // namespace quorvel
