#include "platform/FileAttributes.h"

#include "platform/Errors.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

Status FileAttributes::setTimes(const QByteArray& path, std::optional<Date> accessed, std::optional<Date> modified)
{
    if (!accessed && !modified)
        return {};
    struct stat before {};
    if (::fstatat(AT_FDCWD, path.constData(), &before, AT_SYMLINK_NOFOLLOW) != 0)
        return lastError();
    // Both times are always given: some FUSE file systems (fusefat among them) ignore a call that
    // leaves one of them as it is (UTIME_OMIT), without an error.
    struct timespec ts[2];
    ts[0] = accessed ? accessed->toTimespec() : before.st_atim;
    ts[1] = modified ? modified->toTimespec() : before.st_mtim;
    if (::utimensat(AT_FDCWD, path.constData(), ts, AT_SYMLINK_NOFOLLOW) != 0)
        return lastError();
    // The kernel clamps a date outside the file system's range without a word, and some file
    // systems drop dates altogether; say so instead. Two days of slack leave room for coarse
    // clocks (FAT keeps access dates to the day).
    struct stat st {};
    if (::fstatat(AT_FDCWD, path.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return lastError();
    const auto clamped = [](const std::optional<Date>& wanted, std::int64_t stored) {
        constexpr std::int64_t slack = 2 * 86400;
        std::int64_t off = 0;
        return wanted && (__builtin_sub_overflow(stored, wanted->seconds(), &off) || off > slack || off < -slack);
    };
    if (clamped(accessed, st.st_atim.tv_sec) || clamped(modified, st.st_mtim.tv_sec))
        return fileErrors::dateNotKept();
    return {};
}

Status FileAttributes::setMode(const QByteArray& path, std::uint32_t mode)
{
    // Links have no permissions of their own on Linux; fchmodat refuses them with EOPNOTSUPP.
    if (::fchmodat(AT_FDCWD, path.constData(), mode & 07777, AT_SYMLINK_NOFOLLOW) != 0)
        return lastError();
    return {};
}

Status FileAttributes::setImmutable(const QByteArray& path, bool immutable)
{
    const int fd = errors::retryingEintr(
        [&] { return ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY); });
    if (fd < 0)
        return lastError();
    int flags = 0;
    Status result;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        result = lastError();
    } else {
        const int wanted = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        if (wanted != flags && ::ioctl(fd, FS_IOC_SETFLAGS, &wanted) != 0)
            result = lastError();
    }
    ::close(fd);
    return result;
}

} // namespace quorvel
