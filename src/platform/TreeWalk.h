// TreeWalk: what the walks over whole trees share (TreeCopy, removeTree). A walk keeps an explicit
// stack of folders of which only the innermost few stay open; the others are opened again through
// ".." (and checked to be the same folder) on the way back up, so neither the call stack nor the
// number of open files grows with a tree's depth. Relative to folder fds throughout, so paths
// longer than PATH_MAX are walked too. One stack per walk, one thread.
#pragma once

#include "platform/Errors.h"
#include "platform/Result.h"
#include "platform/UniqueFd.h"

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace quorvel {

/// Removes the item; a folder with everything below it, without recursion. Links are removed, never
/// followed; a folder on another mount is not entered (EBUSY). Goes on past failures so that as
/// much as possible is gone; the first error is the answer. makeWritable: for what a failed copy
/// made, whose folders may already carry a read-only mode.
Status removeTree(int dir, const QByteArray& name, bool makeWritable);

/// As removeTree, but only the items for which `wanted` holds (given each one's status): any other
/// stays, with the folders that hold it, and the answer is then fileErrors::changedWhileCopied().
Status removeTree(int dir, const QByteArray& name, const std::function<bool(const struct stat&)>& wanted);

/// True when the folder (given as a canonical path) is a mount point or one lies anywhere below it.
Result<bool> holdsMountPoint(const QByteArray& canonicalFolder);

namespace treewalk {

struct FolderId {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FolderId&) const = default;
};

inline FolderId idOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino};
}

inline int openAt(int dir, const char* name, int flags, mode_t mode = 0)
{
    return errors::retryingEintr([&] { return ::openat(dir, name, flags | O_CLOEXEC, mode); });
}

/// Reading a source must not move its access time where we may prevent it (O_NOATIME needs
/// ownership; otherwise EPERM, and then we read as usual).
inline int openSourceAt(int dir, const char* name, int flags)
{
    const int fd = openAt(dir, name, flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM)
        return fd;
    return openAt(dir, name, flags);
}

inline Status statusOf(int result)
{
    return result == 0 ? Status() : Status(lastError());
}

/// Every name in the open folder but "." and "..", ordered so that taking them from the back gives
/// the "._" names first.
Result<std::vector<QByteArray>> namesIn(int folder);

/// The mount an item lies on (name "" for the fd itself): its mount id, else its device.
std::uint64_t mountOf(int dir, const char* name);

/// One folder of a walk: the source's (and, for a copy, the destination's) open folder.
struct Frame {
    UniqueFd src;
    UniqueFd dst; // copies only
    FolderId srcId {};
    FolderId dstId {};
    struct stat srcStat {};
    std::vector<QByteArray> names; // still to do, taken from the back
    QByteArray name; // the folder's name in its parent (the same on both sides below the top)
    std::optional<QByteArray> side; // its "._name" in the destination parent
};

/// Opens fd again as child's "..", when it was closed; EAGAIN when that is no longer the folder
/// with the given id (the tree moved while we walked).
Status reopenThroughParent(UniqueFd& fd, const UniqueFd& child, const FolderId& id);

class FolderStack {
public:
    bool empty() const { return m_frames.empty(); }
    Frame& top() { return m_frames.back(); }
    Frame& at(std::size_t index) { return m_frames[index]; }
    std::size_t size() const { return m_frames.size(); }
    const std::vector<Frame>& frames() const { return m_frames; }

    /// Adds the innermost frame; a frame too far out has its folders closed.
    void push(Frame frame);
    /// Drops the innermost frame; its parent's folders are open again afterwards.
    Status pop();

private:
    std::vector<Frame> m_frames;
};

} // namespace treewalk
} // namespace quorvel
