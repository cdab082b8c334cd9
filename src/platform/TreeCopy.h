// TreeCopy: copies whole trees relative to folder fds, without recursion (the walk is TreeWalk's).
// A copy keeps what `cp -a` keeps (see CopyAttributes.h), the immutable and append-only flags set
// last by finish(). A "user." attribute the destination cannot hold goes into the item's "._name"
// as macOS writes it on such volumes; an attribute with nowhere to go fails the copy, and a failed
// copy removes what it made. One object per operation, one thread.
#pragma once

#include "platform/Result.h"
#include "platform/TreeWalk.h"
#include "platform/UniqueFd.h"

#include <QByteArray>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace quorvel {

class TreeCopy {
public:
    struct Options {
        bool durable = false; // fsync everything made: a move removes the source next
        bool oneFileSystem = false; // a folder on another mount fails the copy (EBUSY)
        bool remembers = false; // keeps what was copied, so that a move removes only that
        bool leavesOut = false; // an item inside that cannot be made there is left out, not a failure
    };

    /// An item inside the copied folder that the destination cannot hold (a device node without
    /// the right to make one, a socket or FIFO where the volume keeps none, an item whose Mac
    /// metadata has no place beside it): its path below the top item, and why.
    struct LeftOut {
        QByteArray path;
        std::error_code reason;
    };
    explicit TreeCopy(Options options) : m_options(options) {}
    TreeCopy(const TreeCopy&) = delete;
    TreeCopy& operator=(const TreeCopy&) = delete;

    /// Copies the item `srcName` in srcDir (a file with its holes, a link as a link, a FIFO, socket
    /// or device node made anew, a folder with everything below it) to the new name `dstName` in dstDir; EEXIST when that is taken.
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

    /// With `remembers`: whether the source item whose status is `st` is one this copy copied, as
    /// it then was. A folder counts by identity alone (what was added to it counts by itself); an
    /// item with several links by data, since removing one of its names changes its status.
    bool copied(const struct stat& st) const;
    /// With `leavesOut`: what was left out, in the order met.
    const std::vector<LeftOut>& leftOut() const { return m_leftOut; }

private:
    Options m_options;
    std::set<treewalk::FolderId> m_madeFolders; // a copy into itself (through a bind mount) finds one
    std::vector<std::pair<UniqueFd, int>> m_flags; // the copies to flag, and their flags
    std::size_t m_flagsSet = 0;
    struct Seen { // what tells a source as it was copied from one changed since
        mode_t type;
        nlink_t links;
        off_t size;
        struct timespec modified;
        struct timespec changed;
    };
    std::map<treewalk::FolderId, Seen> m_copied; // with `remembers`: each source as copied
    std::vector<LeftOut> m_leftOut;
    friend class TreeCopier;
};

} // namespace quorvel
