// FileAttributes: changes to an item's inode: times with nanoseconds, permission bits and the
// immutable flag. Links are never followed. Stateless; any thread; errors as values.
#pragma once

#include "platform/Date.h"
#include "platform/Result.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace quorvel {

class FileAttributes {
public:
    /// Sets the access and modification times; a none leaves that time as it is. fileErrors::dateNotKept
    /// (ERANGE) when the file system did not keep a date (the kernel quietly stores its nearest
    /// limit instead, and some file systems store nothing).
    static Status setTimes(const QByteArray& path, std::optional<Date> accessed, std::optional<Date> modified);
    /// Sets the permission, set-ID and sticky bits (07777).
    static Status setMode(const QByteArray& path, std::uint32_t mode);
    /// Sets or clears the immutable flag (chattr +i); needs the Linux capability to change it.
    static Status setImmutable(const QByteArray& path, bool immutable);
};

} // namespace quorvel
