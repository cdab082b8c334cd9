// Integers out of byte buffers: the readers of FinderInfo and resource-fork bytes. Stateless, any
// thread. Nothing here reads past the end of a buffer; the offset readers refuse instead.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

namespace quorvel {

namespace binary_detail {

// The first sizeof(T) bytes, zero-padded at the end when the buffer is shorter.
template <class T>
T readFirst(const QByteArray& data, bool useBigEndian)
{
    static_assert(std::is_integral_v<T>);
    unsigned char raw[sizeof(T)] = {};
    const auto n = data.size() < qsizetype(sizeof(T)) ? data.size() : qsizetype(sizeof(T));
    if (n > 0)
        std::memcpy(raw, data.constData(), static_cast<std::size_t>(n));
    if (!useBigEndian) {   // the machine's own order
        T v;
        std::memcpy(&v, raw, sizeof(T));
        return v;
    }
    std::make_unsigned_t<T> v = 0;
    for (unsigned char b : raw)
        v = static_cast<std::make_unsigned_t<T>>((v << 8) | b);
    return static_cast<T>(v);
}

// sizeof(T) big-endian bytes at offset, or none when any of them lies outside the buffer.
template <class T>
std::optional<T> readAt(const QByteArray& data, std::int64_t offset)
{
    if (offset < 0 || offset > std::int64_t(data.size()) - std::int64_t(sizeof(T)))
        return std::nullopt;
    T v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v = static_cast<T>((v << 8) | static_cast<std::uint8_t>(data[qsizetype(offset) + qsizetype(i)]));
    return v;
}

} // namespace binary_detail

/// The first 2 or 4 bytes; useBigEndian false takes them in the machine's order (little-endian on
/// x86-64). An empty buffer gives 0; a shorter one reads as if padded with zero bytes at the end.
inline std::int16_t readInt16(const QByteArray& data, bool useBigEndian)
{
    return binary_detail::readFirst<std::int16_t>(data, useBigEndian);
}
inline std::int32_t readInt32(const QByteArray& data, bool useBigEndian)
{
    return binary_detail::readFirst<std::int32_t>(data, useBigEndian);
}
inline std::uint16_t readUInt16(const QByteArray& data, bool useBigEndian)
{
    return binary_detail::readFirst<std::uint16_t>(data, useBigEndian);
}
inline std::uint32_t readUInt32(const QByteArray& data, bool useBigEndian)
{
    return binary_detail::readFirst<std::uint32_t>(data, useBigEndian);
}

/// Big-endian at a byte offset; none when offset is negative or offset + size passes the end.
inline std::optional<std::uint32_t> readUInt32BE(const QByteArray& data, std::int64_t offset)
{
    return binary_detail::readAt<std::uint32_t>(data, offset);
}
inline std::optional<std::uint16_t> readUInt16BE(const QByteArray& data, std::int64_t offset)
{
    return binary_detail::readAt<std::uint16_t>(data, offset);
}
inline std::optional<std::uint8_t> readUInt8(const QByteArray& data, std::int64_t offset)
{
    return binary_detail::readAt<std::uint8_t>(data, offset);
}

} // namespace quorvel
