// An item's extended attributes by name, through its URL: reading gives none on any failure,
// writing and removing throw std::system_error carrying the OS error. Links are followed.
// Stateless; any thread.
#pragma once

#include "platform/FileUrl.h"

#include <QByteArray>

#include <optional>
#include <string_view>

namespace quorvel {

std::optional<QByteArray> extendedAttribute(const FileUrl& url, std::string_view forName);
void setExtendedAttribute(const FileUrl& url, const QByteArray& data, std::string_view forName);
void removeExtendedAttribute(const FileUrl& url, std::string_view forName);

namespace AttributeNames {
inline constexpr std::string_view finderInfo = "com.apple.FinderInfo";
inline constexpr std::string_view finderComment = "com.apple.metadata:kMDItemFinderComment";
inline constexpr std::string_view resourceFork = "com.apple.ResourceFork";
inline constexpr std::string_view userTags = "com.apple.metadata:_kMDItemUserTags";
/// The plain comment and tags the Linux desktop's file managers read and write.
inline constexpr std::string_view xdgComment = "xdg.comment";
inline constexpr std::string_view xdgTags = "xdg.tags";
} // namespace AttributeNames

} // namespace quorvel
