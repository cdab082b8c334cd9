// Files: small operations on a Path that several windows need. Stateless; runs on the caller's
// thread (the slow ones, comments and folder counts, are called from background work).
#pragma once

#include "utilities/AttributeViews.h"
#include "utilities/Path.h"

#include <optional>

namespace quorvel {

struct ItemDates {
    std::optional<Date> created;
    Date modified;
    Date accessed;
};

struct ContentCounts {
    std::int64_t files = 0;
    std::int64_t folders = 0;
    friend bool operator==(const ContentCounts&, const ContentCounts&) = default;
};

class Files {
public:
    Files() = delete;

    /// The creation (none where the file system keeps none), modification and access dates; none
    /// when the item cannot be read.
    static std::optional<ItemDates> dates(const Path& for_);
    /// The Finder comment; none when there is none or it cannot be read. Never logs.
    static std::optional<QString> comment(const Path& onPath);
    /// Stores (or, with none, removes) the Finder comment. Failures are dropped; a text that cannot
    /// be stored leaves the existing comment in place.
    static void setComment(const Path& onPath, const std::optional<QString>& to);
    static FileType type(const Path& of);
    /// Files and folders inside a folder (links to folders and packages count as folders);
    /// recursing enters each folder once, so link cycles end. None for a missing item or a non-folder.
    static std::optional<ContentCounts> countContents(const Path& for_, bool recursing);
};

} // namespace quorvel
