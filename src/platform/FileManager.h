// FileManager: the file operations of the platform's file manager, over POSIX calls on raw-byte
// paths. Stateless; any thread. Errors come back as values (see Result.h); nothing here logs.
// Nothing here ever replaces, merges into or loses an item it was not asked to act on.
// An item's AppleDouble file ("._name", where Mac metadata lives on volumes without native
// attributes) goes with it: moved, copied and removed along, renamed to the item's new name. Only a
// file that begins with the AppleDouble magic number counts as one; any other item of that name is
// left alone, but still makes a destination of that name taken.
// Every call refuses a path that holds a NUL byte (fileErrors::nulInPath(), EINVAL): a system call
// would act on the part before it.
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <system_error>
#include <vector>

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

    /// Copies the item (a file with its holes, a link as a link, a FIFO, socket or device node made
    /// anew where permitted, a folder with everything below it) to `to`, which names the new item.
    /// Fails with EEXIST when anything exists at `to` or at its "._name", and with
    /// fileErrors::intoItself() (EINVAL) when `to` lies inside the folder being copied, however it
    /// is reached (a bind mount, another spelling on a case-folding volume). Keeps what
    /// `cp -a` keeps: owner and group where the process may set them, mode, nanosecond times,
    /// every extended attribute it may read and write (user, POSIX ACLs, security and trusted
    /// where permitted), and the immutable and append-only flags, set last where the volume keeps
    /// them. "user." attributes the destination cannot hold (it keeps none, or none that big) go
    /// into the copy's "._name" as macOS writes them. The copy is made under a temporary name in
    /// the destination folder (EPERM when that folder only takes new entries) and renamed into
    /// place without replacing; the item's own "._name" is copied beside it under the
    /// new name. Fails when the data, or an attribute with nowhere to go, cannot be written; then
    /// nothing of the copy is left and the source is untouched. Trees of any depth, no recursion.
    static Status copy(const QByteArray& from, const QByteArray& to);

    /// An item inside a folder that a copy or move left out (its path), and why.
    struct LeftOut {
        QByteArray path;
        std::error_code reason;
    };
    /// As copy(), but an item inside the folder that the destination cannot hold (a FIFO, socket,
    /// device node or link it keeps none of or that we may not make, a name it refuses, given
    /// fileErrors::nameNotAllowed(), an item whose Mac metadata has no place beside it) is left
    /// out and added to `leftOut`, and the rest is copied.
    static Status copyLeavingOut(const QByteArray& from, const QByteArray& to, std::vector<LeftOut>& leftOut);

    /// Moves or renames the item and its "._name", together or not at all. Never replaces an
    /// existing item: EEXIST when anything is at `to` or at its "._name". Should the "._name" not
    /// follow once the item has been renamed, the item is renamed back and the error returned.
    /// Across file systems it copies as copy() does into a temporary name, syncs, renames it into
    /// place without replacing, and only then removes what it copied, as it was copied: an item
    /// that appeared in the source meanwhile, or changed after it was read, stays, and the answer
    /// is then a source that could not be removed (fileErrors::changedWhileCopied() its reason).
    /// A folder that is or holds a mount point is refused first (EBUSY), and so is a folder going
    /// into itself (fileErrors::intoItself()). On failure nothing is left under the new name and the
    /// source is whole. A source that cannot be removed once the copy is in place gives an error
    /// for which fileErrors::isOriginalKept() holds ("copied, the original could not be removed:
    /// <reason>"); it compares equal to the reason's errno.
    static Status move(const QByteArray& from, const QByteArray& to);
    /// As move(); across file systems what the destination cannot hold is left out as by
    /// copyLeavingOut() and stays where it was, with the folders that hold it: the answer is then
    /// the error of a source that could not be removed (fileErrors::itemsLeftOut() its reason).
    static Status moveLeavingOut(const QByteArray& from, const QByteArray& to, std::vector<LeftOut>& leftOut);

    /// Removes the item; a folder with everything below it, without recursion. Links are removed,
    /// never followed; a volume mounted inside a folder is not entered (EBUSY), and the rest goes.
    /// Once the item is gone, its "._name" goes too.
    static Status remove(const QByteArray& path);

    /// The item's AppleDouble file "._name" in its folder, when one is there (a regular file that
    /// begins with the AppleDouble magic number), so that code moving the item by other means (the
    /// Trash) can carry it along.
    static std::optional<QByteArray> appleDoublePath(const QByteArray& itemPath);

    /// move() for a caller that has listed the folder: renames `name` to `newName` inside the
    /// folder open as `folder`, never replacing, with its "._name" when `withSide` (the caller
    /// knows it is the item's AppleDouble file; it follows, or the item goes back). Looks nothing
    /// up: the caller has seen that nothing is under newName's "._name". EXDEV when the item is on
    /// another file system than the folder (a mount point): use move().
    static Status renameInFolder(int folder, const QByteArray& name, const QByteArray& newName, bool withSide);

private:
    static Status copyTelling(const QByteArray& from, const QByteArray& to, std::vector<LeftOut>* leftOut);
    static Status moveTelling(const QByteArray& from, const QByteArray& to, std::vector<LeftOut>* leftOut);
};

} // namespace quorvel
