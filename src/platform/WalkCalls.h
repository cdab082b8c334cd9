// The system calls the parallel folder walks share (FolderWalk, CatalogWalk): a folder opened
// relative to its parent, and attributes read relative to the folder's fd. Any thread.
#pragma once

#include "platform/Errors.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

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

} // namespace quorvel::walk
