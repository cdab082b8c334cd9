// TreeCopy: copies and removes whole trees relative to folder fds, without recursion. The walk keeps
// an explicit stack of folders of which only the innermost few stay open; the others are opened
// again through ".." (and checked to be the same folder) on the way back up, so neither the call
// stack nor the number of open files grows with the depth of a tree.
//
// A copy keeps what `cp -a` keeps: owner and group where the process may set them, mode,
// nanosecond times, every extended attribute it may read and write (user, POSIX ACLs, security
// and trusted where permitted), and the immutable and append-only flags, which finish() sets last.
// Where the destination cannot hold a "user." attribute (it keeps none, or none that big), the
// value goes into the item's "._name" as macOS writes it on such volumes; a value with nowhere to
// go fails the copy. A failed copy removes what it made. One object per operation, one thread.
#pragma once

#include "platform/Result.h"
#include "platform/UniqueFd.h"

#include <QByteArray>

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace quorvel {

class TreeCopy {
public:
    struct Options {
        bool durable = false; // fsync everything made: a move removes the source next
        bool oneFileSystem = false; // a folder on another mount fails the copy (EBUSY)
    };
    explicit TreeCopy(Options options) : m_options(options) {}
    TreeCopy(const TreeCopy&) = delete;
    TreeCopy& operator=(const TreeCopy&) = delete;

    /// Copies the item `srcName` in srcDir (a file, a link as a link, a FIFO made anew, a folder
    /// with everything below it) to the new name `dstName` in dstDir; EEXIST when that is taken.
    /// `sideName`: the name in dstDir of the top item's "._name", where attributes the destination
    /// cannot hold go; without one they fail the copy. On failure the item made is removed again
    /// (a "._name" made under sideName is left to the caller, who chose the name).
    Status copy(int srcDir, const QByteArray& srcName, int dstDir, const QByteArray& dstName,
        const std::optional<QByteArray>& sideName);

    /// Sets the flags that forbid changes (immutable, append-only) on everything copied so far.
    /// On failure those already set are cleared again.
    Status finish();
    /// Clears what finish() set, so that a copy undone afterwards can be removed.
    void unfinish();

    /// Folders this object made, so that a copy into itself (through a bind mount) is caught.
    struct FolderId {
        dev_t device;
        ino_t inode;
        auto operator<=>(const FolderId&) const = default;
    };

private:
    Options m_options;
    std::set<FolderId> m_madeFolders;
    std::vector<std::pair<UniqueFd, int>> m_flags; // the copies to flag, and their flags
    std::size_t m_flagsSet = 0;
    friend class TreeCopier;
};

/// Removes the item; a folder with everything below it, without recursion. Links are removed, never
/// followed; a folder on another mount is not entered (EBUSY). Goes on past failures so that as
/// much as possible is gone; the first error is the answer. makeWritable: for what a failed copy
/// made, whose folders may already carry a read-only mode.
Status removeTree(int dir, const QByteArray& name, bool makeWritable);

/// True when the folder (given as a canonical path) is a mount point or one lies anywhere below it.
Result<bool> holdsMountPoint(const QByteArray& canonicalFolder);

} // namespace quorvel
