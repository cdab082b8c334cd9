// The default file system's attribute views: one snapshot of the item (statx, Finder information,
// resource-fork length, tag names) taken when a view is made, and live members that ask again.
// Made and read on any thread. Private to the file layer.
#pragma once

#include "platform/FileStatus.h"
#include "platform/FinderInfo.h"
#include "utilities/AttributeViews.h"
#include "utilities/Path.h"

#include <QStringList>

#include <memory>

namespace quorvel {

/// What the system says of an item at one moment; the stand-in for a resource-value fetch.
struct ItemSnapshot {
    PathPtr file;
    FileStatus status;
    FinderInfo finderInfo;
    bool hasFinderInfo = false;
    std::int64_t resourceForkLength = 0; // 0 when there is no fork
    QStringList tagNames;

    bool isPackage() const;
    bool isAlias() const;
    bool isInvisible() const;
    bool isDotName() const;

    /// None when the item cannot be described (missing, unreachable).
    static std::optional<ItemSnapshot> take(const PathPtr& file);
};

std::shared_ptr<const BasicAttributeView> makeBasicView(const PathPtr& file);
std::shared_ptr<const PosixFileAttributeView> makePosixView(const PathPtr& file);
std::shared_ptr<const AppleAttributeView> makeAppleView(const PathPtr& file);
std::shared_ptr<const FullAttributeView> makeFullView(const PathPtr& file);

/// The Finder comment: the property-list attribute, else the desktop's plain comment.
std::optional<QString> readFinderComment(const FileUrl& url);

} // namespace quorvel
