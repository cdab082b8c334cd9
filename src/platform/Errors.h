// Groups of errno values and the retry helpers every system call goes through. Any thread.
#pragma once

#include <cerrno>
#include <system_error>

namespace quorvel::errors {

/// Missing item: ENOENT, and ENOTDIR for a path through a non-folder.
inline bool isNotFound(const std::error_code& e)
{
    return e == std::errc::no_such_file_or_directory || e == std::errc::not_a_directory;
}

/// Extended attribute absent (ENODATA).
inline bool isNoAttribute(int err) { return err == ENODATA; }

/// The file system keeps no user extended attributes.
inline bool isUnsupported(int err) { return err == ENOTSUP || err == EOPNOTSUPP; }
/// How a file system that keeps no permission bits (FAT; fusefat says ENOSYS) answers a chmod of
/// an item the process owns.
inline bool keepsNoModes(int err) { return err == EPERM || err == ENOSYS || isUnsupported(err); }

/// Runs a system call until it is not interrupted. Returns its last result.
template <class Call>
auto retryingEintr(Call&& call)
{
    for (;;) {
        auto r = call();
        if (!(r == -1 && errno == EINTR))
            return r;
    }
}

} // namespace quorvel::errors
