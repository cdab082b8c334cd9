// ShareStreams: the forms in which file-share servers keep Mac metadata in Linux extended
// attributes. Samba (vfs_fruit over streams_xattr) keeps the 60-byte AfpInfo, FinderInfo at offset
// 16, in "DosStream.AFP_AfpInfo:$DATA" and the fork in "DosStream.AFP_Resource:$DATA", each stream
// followed by the one NUL byte streams_xattr adds; netatalk keeps an AppleDouble header in
// "org.netatalk.Metadata" (names without the "user." prefix). Stateless byte functions; any thread.
#pragma once

#include <QByteArray>

#include <optional>
#include <string_view>

namespace quorvel {

class ShareStreams {
public:
    static constexpr std::string_view afpInfoStream = "DosStream.AFP_AfpInfo:$DATA";
    static constexpr std::string_view afpResourceStream = "DosStream.AFP_Resource:$DATA";
    static constexpr std::string_view netatalkMetadata = "org.netatalk.Metadata";
    static constexpr qsizetype afpInfoSize = 60;
    static constexpr qsizetype afpFinderInfoOffset = 16;

    /// A stream's own bytes from the attribute that keeps it: without the NUL streams_xattr adds
    /// (a value that does not end in one is taken whole).
    static QByteArray streamBytes(const QByteArray& attributeValue);
    /// The attribute value for a stream's bytes, as streams_xattr writes it.
    static QByteArray attributeValue(const QByteArray& streamBytes);

    /// True for an AfpInfo: at least 60 bytes, "AFP\0" and version 1. Takes the attribute value
    /// as it is (its last reserved bytes are zeros, so the NUL of streamBytes() cannot be told apart).
    static bool isAfpInfo(const QByteArray& stream);
    /// The 32 FinderInfo bytes of an AfpInfo; none when it is no AfpInfo.
    static std::optional<QByteArray> finderInfoOf(const QByteArray& afpInfo);
    /// The AfpInfo with other FinderInfo bytes, every other byte as it was.
    static QByteArray withFinderInfo(const QByteArray& afpInfo, const QByteArray& finderInfo);
    /// True when, FinderInfo cleared, the AfpInfo holds nothing but its header, file id and backup
    /// date, which the server makes anew: the stream may go.
    static bool holdsNothing(const QByteArray& afpInfo);
};

} // namespace quorvel
