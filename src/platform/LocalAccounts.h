// LocalAccounts: the record names of the local account files, /etc/passwd and /etc/group, read
// with a file handle of our own (getpwent and getgrent share one cursor per process). Stateless;
// any thread.
#pragma once

#include "platform/Result.h"

#include <QByteArray>

#include <cstddef>
#include <vector>

namespace quorvel {

class LocalAccounts {
public:
    static constexpr const char* passwdFile = "/etc/passwd";
    static constexpr const char* groupFile = "/etc/group";
    /// A longer file is refused (EFBIG) rather than read: no real account file comes near it.
    static constexpr std::size_t maxFileSize = std::size_t(16) << 20;

    /// The user names of a passwd-format file, raw bytes, in file order.
    static Result<std::vector<QByteArray>> userNames(const QByteArray& passwdPath = passwdFile);
    /// The group names of a group-format file, raw bytes, in file order.
    static Result<std::vector<QByteArray>> groupNames(const QByteArray& groupPath = groupFile);

    /// The first field of each well-formed line of a colon-separated account file: exactly
    /// fieldCount fields, a name, and a decimal ID in the third field. Comments ("#"), blank lines,
    /// NIS inclusions ("+", "-") and anything else are skipped. An error when the file cannot be
    /// read, is not a regular file or is longer than maxFileSize.
    static Result<std::vector<QByteArray>> recordNames(const QByteArray& filePath, int fieldCount);
};

} // namespace quorvel
