// FileStatus: one statx of an item, with nanosecond times and the birth time where the file system
// keeps one. Value type, any thread. Symbolic links are described themselves unless asked to follow.
#pragma once

#include "platform/Date.h"
#include "platform/Result.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace quorvel {

struct FileStatus {
    enum class Type { regular, folder, symbolicLink, other };

    Type type = Type::other;
    std::uint32_t mode = 0;        // permission, set-ID and sticky bits (07777)
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
    std::int64_t size = 0;         // bytes of content
    std::int64_t allocated = 0;    // bytes allocated on disk
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    Date accessed;
    Date modified;
    Date changed;
    std::optional<Date> created;   // none where the file system keeps no birth time
    bool immutable = false;        // the inode's immutable flag (chattr +i)

    bool isRegular() const { return type == Type::regular; }
    bool isFolder() const { return type == Type::folder; }
    bool isSymbolicLink() const { return type == Type::symbolicLink; }

    enum class Links { describe, follow };
    static Result<FileStatus> of(const QByteArray& path, Links links = Links::describe);
};

} // namespace quorvel
