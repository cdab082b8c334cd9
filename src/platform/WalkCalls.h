// The system calls the parallel folder walks share (FolderWalk, CatalogWalk): a folder opened
// relative to its parent, and attributes read relative to the folder's fd. Any thread.
#pragma once

#include "platform/Errors.h"

#include <fcntl.h>
#include <sched.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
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
