/*
 * Converts between a stream and the attribute value that stores it, and reads or replaces the
 * FinderInfo range of an AfpInfo. finderInfoOf checks the header itself; withFinderInfo and
 * holdsNothing don't, so isAfpInfo belongs before them.
 */
#include "platform/ShareStreams.h"

#include <algorithm>

namespace quorvel {

namespace {

// The explicit length keeps the NULs; without it the array would end after "AFP".
const QByteArray afpHeader("AFP\0\0\1\0\0", 8); // signature "AFP\0", version 0x00010000
constexpr qsizetype finderInfoSize = 32;

} // namespace

QByteArray ShareStreams::streamBytes(const QByteArray& attributeValue)
{
    if (attributeValue.endsWith('\0'))
        return attributeValue.left(attributeValue.size() - 1);
    return attributeValue;
}

QByteArray ShareStreams::attributeValue(const QByteArray& streamBytes)
{
    return streamBytes + '\0';
}

bool ShareStreams::isAfpInfo(const QByteArray& stream)
{
    return stream.size() >= afpInfoSize && stream.startsWith(afpHeader);
}

std::optional<QByteArray> ShareStreams::finderInfoOf(const QByteArray& afpInfo)
{
    if (!isAfpInfo(afpInfo))
        return std::nullopt;
    return afpInfo.mid(afpFinderInfoOffset, finderInfoSize);
}

QByteArray ShareStreams::withFinderInfo(const QByteArray& afpInfo, const QByteArray& finderInfo)
{
    QByteArray out = afpInfo;
    // Cutting or zero-padding to exactly 32 bytes keeps the size, so bytes from 48 on stay at
    // their offsets.
    out.replace(
        afpFinderInfoOffset, finderInfoSize, finderInfo.left(finderInfoSize).leftJustified(finderInfoSize, '\0'));
    return out;
}

bool ShareStreams::holdsNothing(const QByteArray& afpInfo)
{
    const QByteArray rest = afpInfo.mid(afpFinderInfoOffset, afpInfoSize - afpFinderInfoOffset);
    return std::all_of(rest.begin(), rest.end(), [](char c) { return c == 0; });
}

} // namespace quorvel
