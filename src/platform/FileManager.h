// FileManager: the file operations of the platform's file manager, over POSIX calls on raw-byte
// paths. Stateless; any thread. Errors come back as values (see Result.h); nothing here logs.
// Nothing here ever replaces, merges into or loses an item it was not asked to act on.
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>

namespace quorvel {

class FileManager {
public:
    /// An item exists at the path; a symbolic link counts by its target (a dangling link is missing).
    static bool exists(const QByteArray& path);
    /// An item exists and is a folder; a symbolic link to a folder is a folder.
    static bool isFolder(const QByteArray& path);

    /// Creates an empty file; fails with EEXIST when any item is already there (never truncates).
    static Status createFile(const QByteArray& path);
    /// Creates a folder and any missing parents; an existing folder is success.
    static Status createFolders(const QByteArray& path);

    /// The names in a folder, in the order the system lists them, hidden names included, without
    /// "." and "..". Each name is the raw bytes of one entry.
    static Result<QList<QByteArray>> list(const QByteArray& folder);

    /// Copies the item (a file, a link as a link, a folder with everything below it) to `to`, which
    /// names the new item. Fails with EEXIST when anything exists at `to`, and with EINVAL when `to`
    /// lies inside a folder being copied. Keeps permission bits, access and modification times with
    /// nanoseconds, and "user." extended attributes. On failure, whatever this call created is
    /// removed again and the source is untouched.
    static Status copy(const QByteArray& from, const QByteArray& to);

    /// Moves or renames the item. Never replaces an existing item (EEXIST). Across file systems it
    /// copies, and removes the source only after the whole copy succeeded.
    static Status move(const QByteArray& from, const QByteArray& to);

    /// Removes the item; a folder with everything below it. Links are removed, never followed.
    static Status remove(const QByteArray& path);
};

} // namespace quorvel
