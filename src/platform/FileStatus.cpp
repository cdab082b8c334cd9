/*
 * Takes one statx of a path and turns the kernel's answer into a FileStatus value. The call is
 * retried on EINTR, and a failure returns lastError() before any field is read. Two helpers
 * translate the timestamps and the file type bits.
 */
#include "platform/FileStatus.h"

#include "platform/Errors.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace quorvel {

namespace {

Date dateOf(const struct statx_timestamp& t)
{
    return Date::fromTimespec(t.tv_sec, t.tv_nsec);
}

FileStatus::Type typeOf(std::uint32_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG: return FileStatus::Type::regular;
    case S_IFDIR: return FileStatus::Type::folder;
    case S_IFLNK: return FileStatus::Type::symbolicLink;
    default: return FileStatus::Type::other;
    }
}

} // namespace

Result<FileStatus> FileStatus::of(const QByteArray& path, Links links)
{
    struct statx sx {};
    const int flags = AT_STATX_SYNC_AS_STAT | (links == Links::describe ? AT_SYMLINK_NOFOLLOW : 0);
    const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
    if (errors::retryingEintr([&] { return ::statx(AT_FDCWD, path.constData(), flags, mask, &sx); }) != 0)
        return lastError();

    FileStatus s;
    s.type = typeOf(sx.stx_mode);
    // The type bits are masked off: 0100644 leaves 0644.
    s.mode = sx.stx_mode & 07777;
    s.uid = sx.stx_uid;
    s.gid = sx.stx_gid;
    s.size = static_cast<std::int64_t>(sx.stx_size);
    s.allocated = static_cast<std::int64_t>(sx.stx_blocks) * 512;
    // The major number fills the upper 32 bits, so 8:1 becomes 0x800000001. This is not the st_dev
    // encoding, and the two must not be compared.
    s.device = (static_cast<std::uint64_t>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    s.inode = sx.stx_ino;
    s.accessed = dateOf(sx.stx_atime);
    s.modified = dateOf(sx.stx_mtime);
    s.changed = dateOf(sx.stx_ctime);
    // Some file systems report a zero birth time when they kept none.
    if ((sx.stx_mask & STATX_BTIME) && (sx.stx_btime.tv_sec != 0 || sx.stx_btime.tv_nsec != 0))
        s.created = dateOf(sx.stx_btime);
    // The mask tells whether the file system reports this flag at all, so false means cleared or
    // not known.
    s.immutable = (sx.stx_attributes_mask & STATX_ATTR_IMMUTABLE) && (sx.stx_attributes & STATX_ATTR_IMMUTABLE);
    return s;
}

} // namespace quorvel
