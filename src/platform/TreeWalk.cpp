// The shared parts of the tree walks, and removeTree. Parts:
//   1. Names of a folder, mounts
//   2. The folder stack
//   3. removeTree
#include "platform/TreeWalk.h"

#include "platform/Volumes.h"


#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace quorvel {

namespace treewalk {

// ---- 1. Names of a folder, mounts -------------------------------------------------------------

namespace {

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

// The "._" names first: an item's copied "._name" is then there before attributes of the item
// that the destination cannot hold are merged into it.
Result<std::vector<QByteArray>> namesIn(int folder)
{
    const int fd = ::dup(folder);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        const std::error_code e = lastError();
        if (fd >= 0)
            ::close(fd);
        return e;
    }
    ::rewinddir(dir);
    std::vector<QByteArray> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isDotOrDotDot(entry->d_name))
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    const int err = errno;
    ::closedir(dir);
    if (err != 0)
        return lastError(err);
    std::stable_partition(names.begin(), names.end(), [](const QByteArray& n) { return !n.startsWith("._"); });
    return names;
}

// The mount an item lies on: its mount id where statx tells it (bind mounts of one file system
// share a device), else its device.
std::uint64_t mountOf(int dir, const char* name)
{
    struct statx stx {};
    const int flags = AT_SYMLINK_NOFOLLOW | (name[0] ? 0 : AT_EMPTY_PATH);
    if (::statx(dir, name, flags, STATX_MNT_ID, &stx) != 0)
        return ~std::uint64_t(0);
    if (stx.stx_mask & STATX_MNT_ID)
        return stx.stx_mnt_id;
    return (std::uint64_t(stx.stx_dev_major) << 32) | stx.stx_dev_minor;
}

// ---- 2. The folder stack ----------------------------------------------------------------------

Status reopenThroughParent(UniqueFd& fd, const UniqueFd& child, const FolderId& id)
{
    if (fd.ok() || !child.ok())
        return {};
    fd.reset(openAt(child.get(), "..", O_RDONLY | O_DIRECTORY));
    struct stat st;
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0)
        return lastError();
    if (idOf(st) != id)
        return errorOf(std::errc::resource_unavailable_try_again); // moved while we walked
    return {};
}

// Frames deeper than this many from the innermost have their folders closed.
constexpr std::size_t openFolderLimit = 16;

void FolderStack::push(Frame frame)
{
    m_frames.push_back(std::move(frame));
    if (m_frames.size() > openFolderLimit) {
        Frame& far = m_frames[m_frames.size() - 1 - openFolderLimit];
        far.src.reset();
        far.dst.reset();
    }
}

Status FolderStack::pop()
{
    Frame child = std::move(m_frames.back());
    m_frames.pop_back();
    if (m_frames.empty())
        return {};
    Frame& parent = m_frames.back();
    if (const Status s = reopenThroughParent(parent.src, child.src, parent.srcId); !s)
        return s;
    return reopenThroughParent(parent.dst, child.dst, parent.dstId);
}

} // namespace treewalk

namespace {

using namespace treewalk;

// ---- 3. removeTree ----------------------------------------------------------------------------

class Remover {
public:
    using Wanted = std::function<bool(const struct stat&)>;
    Remover(int dir, bool makeWritable, const Wanted* wanted = nullptr)
        : m_dir(dir)
        , m_makeWritable(makeWritable)
        , m_wanted(wanted)
    {
    }

    Status run(const QByteArray& name)
    {
        m_mount = mountOf(m_dir, name.constData());
        note(enter(m_dir, name));
        while (!m_stack.empty()) {
            Frame& frame = m_stack.top();
            if (frame.names.empty()) {
                if (!leave())
                    break;
                continue;
            }
            const QByteArray child = std::move(frame.names.back());
            frame.names.pop_back();
            step(frame.src.get(), child);
        }
        return m_first;
    }

private:
    void note(const Status& s)
    {
        if (!s && m_first && !errors::isNotFound(s.error()))
            m_first = s;
    }

    Status enter(int dir, const QByteArray& name)
    {
        Frame frame;
        frame.src.reset(openAt(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
        if (!frame.src.ok() || ::fstat(frame.src.get(), &frame.srcStat) != 0)
            return lastError();
        if (m_makeWritable)
            (void)::fchmod(frame.src.get(), 0700);
        auto names = namesIn(frame.src.get());
        if (!names)
            return names.error();
        frame.srcId = idOf(frame.srcStat);
        frame.names = std::move(names).value();
        frame.name = name;
        m_stack.push(std::move(frame));
        return {};
    }

    void step(int dir, const QByteArray& name)
    {
        struct stat st;
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return note(lastError());
        if (m_wanted && !(*m_wanted)(st))
            return note(fileErrors::changedWhileCopied()); // not ours to remove
        if (!S_ISDIR(st.st_mode))
            return note(statusOf(::unlinkat(dir, name.constData(), 0)));
        if (mountOf(dir, name.constData()) != m_mount)
            return note(errorOf(std::errc::device_or_resource_busy)); // never empty another volume
        note(enter(dir, name));
    }

    // False when the walk cannot go on: the parent could not be found again.
    bool leave()
    {
        const QByteArray name = m_stack.top().name;
        const Status popped = m_stack.pop();
        note(popped);
        if (!popped)
            return false;
        const int parent = m_stack.empty() ? m_dir : m_stack.top().src.get();
        note(statusOf(::unlinkat(parent, name.constData(), AT_REMOVEDIR)));
        return true;
    }

    int m_dir;
    bool m_makeWritable;
    const Wanted* m_wanted;
    std::uint64_t m_mount = 0;
    FolderStack m_stack;
    Status m_first;
};

} // namespace

namespace {

Status removeTopAndBelow(int dir, const QByteArray& name, bool makeWritable, const Remover::Wanted* wanted)
{
    struct stat st;
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return lastError();
    if (wanted && !(*wanted)(st))
        return fileErrors::changedWhileCopied();
    if (!S_ISDIR(st.st_mode))
        return statusOf(::unlinkat(dir, name.constData(), 0));
    // A folder that is itself a mount point is another volume: never empty it.
    if (mountOf(dir, name.constData()) != mountOf(dir, (name + "/..").constData()))
        return errorOf(std::errc::device_or_resource_busy);
    return Remover(dir, makeWritable, wanted).run(name);
}

} // namespace

Status removeTree(int dir, const QByteArray& name, bool makeWritable)
{
    return removeTopAndBelow(dir, name, makeWritable, nullptr);
}

Status removeTree(int dir, const QByteArray& name, const std::function<bool(const struct stat&)>& wanted)
{
    return removeTopAndBelow(dir, name, false, &wanted);
}

Result<bool> holdsMountPoint(const QByteArray& canonicalFolder)
{
    const QByteArray text = readMountInfo();
    if (text.isEmpty()) // the table always holds the root: empty means it could not be read
        return errorOf(std::errc::io_error);
    const QByteArray below = canonicalFolder == "/" ? QByteArray("/") : canonicalFolder + '/';
    for (const MountEntry& mount : parseMountInfo(text)) {
        if (mount.mountPoint == canonicalFolder || mount.mountPoint.startsWith(below))
            return true;
    }
    return false;
}

} // namespace quorvel
