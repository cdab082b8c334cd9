// The system calls the parallel folder walks share (FolderWalk, CatalogWalk): a folder opened
// relative to its parent, and attributes read relative to the folder's fd. Any thread.
#pragma once

#include "platform/Errors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stop_token>
#include <mutex>
#include <vector>

namespace quorvel::walk {

#if defined(SYS_getxattrat)
constexpr long getxattratCall = SYS_getxattrat;
#elif defined(__alpha__)
constexpr long getxattratCall = -1;
#else
constexpr long getxattratCall = 464; // Linux 6.13; one number on every architecture but alpha
#endif

struct XattrArgs {
    std::uint64_t value = 0;
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
};

/// getxattrat: an attribute of `name` in the folder `folderFd`, links not followed, with no lookup
/// from "/" per file. Copies at most `size` bytes into `value` (none when it is null) and gives the
/// value's length, or -1 with errno (ENOSYS before Linux 6.13).
inline ssize_t attributeAt(int folderFd, const char* name, const char* attribute, void* value, std::uint32_t size)
{
    XattrArgs args;
    args.value = reinterpret_cast<std::uintptr_t>(value);
    args.size = value ? size : 0;
    return ::syscall(getxattratCall, folderFd, name, AT_SYMLINK_NOFOLLOW, attribute, &args, sizeof args);
}

/// Only an answer about the attribute itself proves the call exists: a sandbox's filter may refuse
/// calls it does not know with EPERM rather than ENOSYS.
inline bool kernelHasGetxattrat()
{
    static const bool has = attributeAt(AT_FDCWD, "/", "user.quorvel.probe", nullptr, 0) >= 0
        || errors::isNoAttribute(errno) || errors::isUnsupported(errno);
    return has;
}

/// The largest position a listing can have: ext4's end of a hashed listing.
constexpr std::int64_t listingEnd = INT64_MAX;

/// What a file system's getdents64 listing can be trusted to say, asked once per mount.
struct ListingTraits {
    bool inodesHold = false; // a sub-folder's d_ino on this mount is that folder's st_ino
    bool endMarked = false; // a call that reached the end gave its last entry d_off 2^63-1
};

/// Inodes hold on ext4, xfs and tmpfs: not on overlayfs (its layers' numbers) nor btrfs (every
/// subvolume's root is 256 on its own device). ext4 lists a hashed folder (and any folder of one
/// block) in hash order and, in a 64-bit process, gives the last entry of the call that reached
/// the end the position 2^63-1, which no listing by offsets reaches: the call that would return
/// nothing is skipped.
inline ListingTraits listingTraits(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return {};
    constexpr unsigned long ext4 = 0xEF53, xfs = 0x58465342, tmpfs = 0x01021994;
    const auto type = static_cast<unsigned long>(fs.f_type);
    return {type == ext4 || type == xfs || type == tmpfs, type == ext4 && sizeof(long) == 8};
}

/// True when a getdents64 call's `last` entry says the listing is read to its end.
inline bool listingEnded(const ListingTraits& traits, const struct dirent64& last)
{
    return traits.endMarked && last.d_off == listingEnd;
}

/// The last of the dirent64 records a getdents64 call wrote (`bytes` > 0), and how many there are.
inline const struct dirent64* lastRecord(const char* records, size_t bytes, size_t* count = nullptr)
{
    const struct dirent64* last = nullptr;
    size_t entries = 0;
    for (size_t at = 0; at < bytes; at += last->d_reclen, ++entries)
        last = reinterpret_cast<const struct dirent64*>(records + at);
    if (count)
        *count = entries;
    return last;
}

/// True when the listing read from the position `at` starts with `name`.
inline bool listingFromStartsWith(int fd, std::int64_t at, const char* name)
{
    alignas(struct dirent64) char buffer[sizeof(struct dirent64) + 256];
    if (::lseek(fd, at, SEEK_SET) < 0)
        return false;
    const ssize_t n = errors::retryingEintr([&] { return ::getdents64(fd, buffer, sizeof buffer); });
    return n > 0 && std::strcmp(reinterpret_cast<const struct dirent64*>(buffer)->d_name, name) == 0;
}

/// Reads into `out` the dirent64 records of the folder `fd` at positions [from, to), for a file
/// system whose positions rise along the listing and where a listing read from a position gives
/// exactly the entries at or after it (ext4, whose hashed listing is read in parts at once this
/// way). An entry's position is the d_off of the one before it; `continued`: the descriptor is
/// at `from`, the next entry's position. Else the first entry read from `from` is only known to be
/// at or after it: when the next one is already at `to`, the first belongs here unless the listing
/// from `to` starts with it too. `buffer` is scratch space. False on a read error; what was read
/// stays in `out`, as it does when `stop` is asked for.
inline bool readListingRange(int fd, std::int64_t from, std::int64_t to, bool continued, std::vector<char>& out,
    std::vector<char>& buffer, const std::stop_token& stop = {})
{
    out.clear();
    if (!continued && ::lseek(fd, from, SEEK_SET) < 0)
        return false;
    buffer.resize(64 * 1024);
    bool known = continued; // the next entry's position is `at`
    std::int64_t at = from;
    for (;;) {
        const ssize_t n = errors::retryingEintr([&] { return ::getdents64(fd, buffer.data(), buffer.size()); });
        if (n <= 0 || stop.stop_requested())
            return n >= 0;
        const char* const records = buffer.data();
        const auto keepUpTo = [&](size_t end) { out.insert(out.end(), records, records + end); }; // one copy per call
        for (size_t offset = 0; offset < static_cast<size_t>(n);) {
            const auto* d = reinterpret_cast<const struct dirent64*>(records + offset);
            const size_t next = offset + d->d_reclen;
            if (known && at >= to) {
                keepUpTo(offset);
                return true;
            }
            if (!known && d->d_off >= to && to != listingEnd) {
                keepUpTo(listingFromStartsWith(fd, to, d->d_name) ? offset : next);
                return true;
            }
            known = true;
            at = d->d_off;
            offset = next;
        }
        keepUpTo(static_cast<size_t>(n));
    }
}

/// True when `fd` is still the folder `inode` on `device`, not one put at its path meanwhile.
inline bool isFolder(int fd, dev_t device, ino_t inode)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

inline bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

/// Opens a folder for listing without moving its access date where the system allows it (the
/// owner, or a process with CAP_FOWNER); elsewhere the listing moves it, as any listing does.
inline int openFolderAt(int parent, const char* name)
{
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const int fd = errors::retryingEintr([&] { return ::openat(parent, name, flags | O_NOATIME); });
    if (fd >= 0 || errno != EPERM)
        return fd;
    return errors::retryingEintr([&] { return ::openat(parent, name, flags); });
}

/// openat2 of a folder for listing, with `resolve` (magic links never followed) and without moving
/// its access date where the system allows it. -1 with ENOSYS where the kernel has no openat2
/// (before Linux 5.6) or a filter refuses it; the caller then opens another way.
inline int openFolderWithResolve(int at, const char* path, std::uint64_t resolve)
{
    static std::atomic<bool> missing { false };
    if (missing.load(std::memory_order_relaxed)) {
        errno = ENOSYS;
        return -1;
    }
    open_how how {};
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOATIME;
    how.resolve = resolve | RESOLVE_NO_MAGICLINKS;
    const auto call = [&] { return int(::syscall(SYS_openat2, at, path, &how, sizeof how)); };
    int fd = errors::retryingEintr(call);
    if (fd < 0 && errno == EPERM) { // not the owner: no O_NOATIME (or a filter refusing the call)
        how.flags &= ~std::uint64_t(O_NOATIME);
        fd = errors::retryingEintr(call);
    }
    if (fd < 0 && (errno == ENOSYS || errno == EPERM)) {
        // A filter that refuses the call refuses it for every folder: check once with the plain call.
        const int plain = openFolderAt(at, path);
        if (plain >= 0 || errno != EPERM) {
            if (plain >= 0)
                ::close(plain);
            missing.store(true, std::memory_order_relaxed);
            errno = ENOSYS;
            return -1;
        }
    }
    return fd;
}

/// openFolderAt that also refuses to enter another mount (EXDEV), in the same call, so that a walk
/// needs no statx per folder to stay on its file system. -1 with ENOSYS where openat2 is missing;
/// the caller then opens with openFolderAt and checks the mount itself.
inline int openFolderOnMountAt(int parent, const char* name)
{
    return openFolderWithResolve(parent, name, RESOLVE_NO_XDEV);
}

/// Opens the folder at `path` below `top` ("a/b/c": names from listings, never "." or ".."),
/// following no symbolic link on the way. For a walker handed a folder by its path, because the
/// giver's descriptors mean nothing in the taker's descriptor table. Mount points are crossed
/// unless `sameMount` (EXDEV); `checkedMount` tells whether that was checked in the same call
/// (without openat2 the caller checks the folder itself).
inline int openFolderBelow(int top, const char* path, bool sameMount = false, bool* checkedMount = nullptr)
{
    if (checkedMount)
        *checkedMount = false;
    const std::uint64_t resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | (sameMount ? RESOLVE_NO_XDEV : 0);
    if (const int fd = openFolderWithResolve(top, path, resolve); fd >= 0 || errno != ENOSYS) {
        if (fd >= 0 && checkedMount)
            *checkedMount = sameMount;
        return fd;
    }
    // Without openat2: one name at a time, none of them followed if it is a link.
    int at = top;
    for (const char* name = path; *name;) {
        const char* end = name;
        while (*end && *end != '/')
            ++end;
        char part[256];
        const size_t length = static_cast<size_t>(end - name);
        if (length == 0 || length >= sizeof part) {
            if (at != top)
                ::close(at);
            errno = ENAMETOOLONG;
            return -1;
        }
        std::copy(name, end, part);
        part[length] = '\0';
        const int next = openFolderAt(at, part);
        const int error = errno;
        if (at != top)
            ::close(at);
        if (next < 0) {
            errno = error;
            return -1;
        }
        at = next;
        name = *end ? end + 1 : end;
    }
    return at == top ? -1 : at;
}

/// One step of a spin: tells the core this thread only waits.
inline void spinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

/// The walkers' shared locks are held for a few moves of a vector's items: one that finds it taken
/// spins about that long before it sleeps in the kernel, to be woken by an interrupt to its core.
inline std::unique_lock<std::mutex> lockSoon(std::mutex& lock)
{
    for (int i = 0; i < 128; ++i) {
        if (lock.try_lock())
            return std::unique_lock(lock, std::adopt_lock);
        spinPause();
    }
    return std::unique_lock(lock);
}

/// An idle walker's wait for work: a busy one hands some within tens of microseconds, sooner than a
/// sleeping thread is woken on a virtual machine, so it watches `ready` for that long before it
/// goes to sleep. True when ready.
template <class Ready>
bool watchBriefly(Ready ready)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
    for (unsigned spins = 1; !ready(); ++spins) {
        if (spins % 32 == 0 && std::chrono::steady_clock::now() >= until)
            return false;
        spinPause();
    }
    return true;
}

/// Gives the calling walker thread a descriptor table of its own (unshare(CLONE_FILES)) that holds
/// only the standard three and `keep`, the walk's folders opened before the walkers started. With
/// one table for all, every open and close spun on its lock and every call relative to a folder
/// took a reference on that folder's open file. The other copies are closed at once: a copy would
/// keep a file's lock (OFD or flock) and its last close waiting until the walk ended. False where
/// the table stays shared: no close_range (before Linux 5.9), unshare refused, or under the thread
/// sanitizer, which tracks descriptors by number for the whole process.
inline bool ownDescriptorTable(std::vector<int> keep)
{
#if defined(__SANITIZE_THREAD__)
    (void)keep;
    return false;
#else
    static const bool canClose = ::syscall(SYS_close_range, ~0u, ~0u, 0) == 0; // closes nothing
    if (!canClose || ::unshare(CLONE_FILES) != 0)
        return false;
    std::sort(keep.begin(), keep.end());
    unsigned from = 3;
    for (const int fd : keep) {
        const auto kept = static_cast<unsigned>(fd);
        if (fd < 0 || kept < from)
            continue;
        if (kept > from)
            ::syscall(SYS_close_range, from, kept - 1, 0);
        from = kept + 1;
    }
    ::syscall(SYS_close_range, from, ~0u, 0);
    return true;
#endif
}

} // namespace quorvel::walk
