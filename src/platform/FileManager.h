// FileManager: the file operations of the platform's file manager, over POSIX calls on raw-byte
// paths. Stateless; any thread. Errors come back as values (see Result.h); nothing here logs.
// Nothing here ever replaces, merges into or loses an item it was not asked to act on.
// An item's AppleDouble file ("._name", where Mac metadata lives on volumes without native
// attributes) goes with it: moved, copied and removed along, renamed to the item's new name.
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>

#include <optional>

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
    /// removed again and the source is untouched. The item's "._name" is copied beside the copy
    /// under the new name; EEXIST, before anything is made, when that name is taken.
    static Status copy(const QByteArray& from, const QByteArray& to);

    /// Moves or renames the item. Never replaces an existing item (EEXIST). Across file systems it
    /// copies, and removes the source only after the whole copy succeeded. The item's "._name"
    /// follows under the new name; EEXIST, before anything moves, when that name is taken. Should
    /// it still fail to follow once the item has moved, it stays where it was and its error is
    /// returned.
    static Status move(const QByteArray& from, const QByteArray& to);

    /// Removes the item; a folder with everything below it. Links are removed, never followed.
    /// Once the item is gone, its "._name" goes too.
    static Status remove(const QByteArray& path);

    /// The item's AppleDouble file "._name" in its folder, when one is there (a regular file), so
    /// that code moving the item by other means (the Trash) can carry it along.
    static std::optional<QByteArray> appleDoublePath(const QByteArray& itemPath);
};

} // namespace quorvel
