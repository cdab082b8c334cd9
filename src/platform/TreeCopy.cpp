// Copying and removing trees without recursion. Parts:
//   1. Helpers: opening, names of a folder, mounts
//   2. The folder stack: a bounded number of open folders, the rest reopened through ".."
//   3. removeTree
//   4. Attributes: owner, extended attributes (with "._name" for what cannot stay), mode, times
//   5. The copier: one item at a time, folders finished after their contents
//   6. TreeCopy and the flags set last
#include "platform/TreeCopy.h"

#include "platform/AppleDouble.h"
#include "platform/AppleDoubleFile.h"
#include "platform/Errors.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

namespace quorvel {

namespace {

using errors::retryingEintr;
using Fd = UniqueFd;
using FolderId = TreeCopy::FolderId;

// ---- 1. Helpers ------------------------------------------------------------------------------

int openAt(int dir, const char* name, int flags, mode_t mode = 0)
{
    return retryingEintr([&] { return ::openat(dir, name, flags | O_CLOEXEC, mode); });
}

// Reading a source must not move its access time where we may prevent it (O_NOATIME needs
// ownership; otherwise EPERM, and then we read as usual).
int openSourceAt(int dir, const char* name, int flags)
{
    const int fd = openAt(dir, name, flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM)
        return fd;
    return openAt(dir, name, flags);
}

Status statusOf(int result)
{
    return result == 0 ? Status() : Status(lastError());
}

FolderId idOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino};
}

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Every name in the open folder, ordered so that taking them from the back gives the "._" names
// first: an item's copied "._name" is then there before attributes of the item are merged into it.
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

// A mount point as /proc/self/mountinfo writes it: space, tab, newline and backslash in octal.
QByteArray unescapedMountPoint(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            out.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            out.append(field[i]);
        }
    }
    return out;
}

// ---- 2. The folder stack ---------------------------------------------------------------------

// Frames deeper than this many from the innermost have their folders closed.
constexpr std::size_t openFolderLimit = 16;

struct Frame {
    Fd src;
    Fd dst; // copies only
    FolderId srcId {};
    FolderId dstId {};
    struct stat srcStat {};
    std::vector<QByteArray> names; // still to do, taken from the back
    QByteArray name; // the folder's name in its parent (the same on both sides below the top)
    std::optional<QByteArray> side; // its "._name" in the destination parent
};

Status reopenThroughParent(Fd& fd, const Fd& child, const FolderId& id)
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

class FolderStack {
public:
    bool empty() const { return m_frames.empty(); }
    Frame& top() { return m_frames.back(); }
    Frame& at(std::size_t index) { return m_frames[index]; }
    std::size_t size() const { return m_frames.size(); }
    const std::vector<Frame>& frames() const { return m_frames; }

    void push(Frame frame)
    {
        m_frames.push_back(std::move(frame));
        if (m_frames.size() > openFolderLimit) {
            Frame& far = m_frames[m_frames.size() - 1 - openFolderLimit];
            far.src.reset();
            far.dst.reset();
        }
    }

    /// Drops the innermost frame; its parent's folders are open again afterwards.
    Status pop()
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

private:
    std::vector<Frame> m_frames;
};

// ---- 3. removeTree ---------------------------------------------------------------------------

class Remover {
public:
    Remover(int dir, bool makeWritable) : m_dir(dir), m_makeWritable(makeWritable) {}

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
    std::uint64_t m_mount = 0;
    FolderStack m_stack;
    Status m_first;
};

// ---- 4. Attributes ---------------------------------------------------------------------------

// Calls read(buffer, size) with the size it first reports, and again when the value grew (ERANGE).
template <class Read>
Result<QByteArray> readSized(Read&& read)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = retryingEintr([&] { return read(nullptr, 0); });
        if (size <= 0)
            return size == 0 ? Result<QByteArray>(QByteArray()) : Result<QByteArray>(lastError());
        QByteArray buf(static_cast<qsizetype>(size), '\0');
        const ssize_t got = retryingEintr([&] { return read(buf.data(), static_cast<size_t>(size)); });
        if (got >= 0) {
            buf.resize(static_cast<qsizetype>(got));
            return buf;
        }
        if (errno != ERANGE)
            return lastError();
    }
    return lastError(ERANGE);
}

enum class Namespace { user, acl, permitted };

Namespace namespaceOf(const QByteArray& name)
{
    if (name.startsWith("user."))
        return Namespace::user;
    if (name == "system.posix_acl_access" || name == "system.posix_acl_default")
        return Namespace::acl;
    return Namespace::permitted; // security., trusted., others: copied where the system lets us
}

bool isNotPermitted(int err)
{
    return err == EPERM || err == EACCES || errors::isUnsupported(err) || err == ENODATA;
}

// A "user." attribute the destination cannot hold as one (ExtendedAttributes decides alike).
bool cannotHoldAsAttribute(int err)
{
    return errors::isUnsupported(err) || err == E2BIG || err == ENOSPC;
}

// What waits for later: ACLs after the mode (which would rewrite them), values for "._name".
struct Carried {
    std::vector<std::pair<QByteArray, QByteArray>> acls;
    std::vector<std::pair<QByteArray, QByteArray>> beside; // by macOS name: "user." dropped
};

// One attribute: Ok when copied, carried or rightly left out; else the copy's failure.
Status copyXattr(int from, int to, const QByteArray& name, Carried& later)
{
    const Namespace kind = namespaceOf(name);
    const auto value = readSized([&](char* buf, size_t size) { return ::fgetxattr(from, name.constData(), buf, size); });
    if (!value && value.error().value() == ENODATA)
        return {}; // removed while we copied
    if (!value)
        return kind == Namespace::user || !isNotPermitted(value.error().value()) ? Status(value.error()) : Status();
    if (kind == Namespace::acl) {
        later.acls.emplace_back(name, *value);
        return {};
    }
    if (::fsetxattr(to, name.constData(), value->constData(), static_cast<size_t>(value->size()), 0) == 0)
        return {};
    const int err = errno;
    if (kind == Namespace::user && cannotHoldAsAttribute(err)) {
        later.beside.emplace_back(name.mid(5), *value);
        return {};
    }
    if (kind == Namespace::permitted && isNotPermitted(err))
        return {};
    return lastError(err);
}

Status copyXattrs(int from, int to, Carried& later)
{
    const auto names = readSized([&](char* buf, size_t size) { return ::flistxattr(from, buf, size); });
    if (!names && errors::isUnsupported(names.error().value()))
        return {}; // a source without attributes has none to lose
    if (!names)
        return names.error();
    for (const QByteArray& name : names->split('\0')) {
        if (name.isEmpty())
            continue;
        if (const Status copied = copyXattr(from, to, name, later); !copied)
            return copied;
    }
    return {};
}

// The "._name" beside the copy, in its folder: what macOS writes where attributes cannot live.
struct Side {
    int folder = -1;
    std::optional<QByteArray> name;
};

Status writeBeside(const Side& side, const Carried& later, const struct stat& st)
{
    if (!side.name)
        return errorOf(std::errc::not_supported);
    // Through the folder's fd: the copy's path may be longer than a system call takes.
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(side.folder) + '/' + *side.name;
    const Status written = AppleDoubleFile::edit(
        path,
        [&](const QByteArray& container) -> Result<QByteArray> {
            QByteArray next = container;
            for (const auto& [name, value] : later.beside) {
                auto with = AppleDouble::withValue(next, name.toStdString(), value);
                if (!with)
                    return with.error();
                next = std::move(with).value();
            }
            return next;
        },
        st.st_mode & 0666);
    if (written)
        (void)::fchownat(side.folder, side.name->constData(), st.st_uid, st.st_gid, AT_SYMLINK_NOFOLLOW);
    return written;
}

// The owner where we may give it; else the group alone where we may give that.
void copyOwner(int to, const struct stat& st)
{
    if (::fchown(to, st.st_uid, st.st_gid) != 0)
        (void)::fchown(to, static_cast<uid_t>(-1), st.st_gid);
}

// Owner first (changing it clears capabilities and set-id bits), attributes, mode, ACLs, times
// last: every earlier change moves the modification time.
Status finishFromSource(int from, int to, const struct stat& st, const Side& side)
{
    copyOwner(to, st);
    Carried later;
    if (const Status xattrs = copyXattrs(from, to, later); !xattrs)
        return xattrs;
    if (!later.beside.empty()) {
        if (const Status beside = writeBeside(side, later, st); !beside)
            return beside;
    }
    if (retryingEintr([&] { return ::fchmod(to, st.st_mode & 07777); }) != 0)
        return lastError();
    for (const auto& [name, value] : later.acls) {
        if (::fsetxattr(to, name.constData(), value.constData(), static_cast<size_t>(value.size()), 0) != 0)
            return lastError();
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return statusOf(::futimens(to, times));
}

constexpr int lastFlags = FS_IMMUTABLE_FL | FS_APPEND_FL;

int lastFlagsOf(int fd)
{
    int flags = 0;
    return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 ? (flags & lastFlags) : 0;
}

Status changeFlags(int fd, int set, int clear)
{
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        return lastError(errno == ENOTTY ? ENOTSUP : errno);
    flags = (flags | set) & ~clear;
    return statusOf(::ioctl(fd, FS_IOC_SETFLAGS, &flags));
}

Status copyByReading(int from, int to)
{
    constexpr size_t chunk = 256 * 1024;
    const std::unique_ptr<char[]> buffer(new char[chunk]);
    for (;;) {
        const ssize_t got = retryingEintr([&] { return ::read(from, buffer.get(), chunk); });
        if (got <= 0)
            return got == 0 ? Status() : Status(lastError());
        for (ssize_t written = 0; written < got;) {
            const ssize_t n = retryingEintr([&] { return ::write(to, buffer.get() + written, got - written); });
            if (n < 0)
                return lastError();
            written += n;
        }
    }
}

bool isCopyRangeUnsupported(int err)
{
    return err == EXDEV || err == ENOSYS || err == EINVAL || errors::isUnsupported(err) || err == EBADF;
}

// In-kernel copy where the file systems offer it; reading and writing where they do not. A copy
// range that stops short of the size it was told (some file systems answer 0) is finished by
// reading, which ends at the real end of the file.
Status copyData(int from, int to, off_t size)
{
    off_t copied = 0;
    for (;;) {
        const ssize_t n = retryingEintr([&] { return ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0); });
        if (n > 0) {
            copied += n;
            continue;
        }
        if (n == 0 && copied >= size)
            return {};
        if (n == 0 || isCopyRangeUnsupported(errno))
            return copyByReading(from, to);
        return lastError();
    }
}

Result<QByteArray> readLinkAt(int dir, const char* name, off_t sizeHint)
{
    for (size_t size = std::max<size_t>(static_cast<size_t>(sizeHint) + 1, 256); size <= (1u << 20); size *= 2) {
        QByteArray target(static_cast<qsizetype>(size), '\0');
        const ssize_t n = ::readlinkat(dir, name, target.data(), size);
        if (n < 0)
            return lastError();
        if (static_cast<size_t>(n) < size) {
            target.resize(static_cast<qsizetype>(n));
            return target;
        }
    }
    return lastError(ENAMETOOLONG);
}

std::optional<QByteArray> sideNameOf(const QByteArray& name)
{
    return name.startsWith("._") ? std::nullopt : std::optional<QByteArray>("._" + name);
}

} // namespace

// ---- 5. The copier ---------------------------------------------------------------------------

class TreeCopier {
public:
    explicit TreeCopier(TreeCopy& owner) : m_owner(owner) {}

    // Ok, or the first failure; `madeTop` tells whether the top item was made (and must go).
    Status run(int srcDir, const QByteArray& srcName, int dstDir, const QByteArray& dstName,
        const std::optional<QByteArray>& side)
    {
        m_dstDir = dstDir;
        m_mount = mountOf(srcDir, srcName.constData());
        if (const Status top = item(srcDir, srcName, {dstDir, side}, dstName, true); !top)
            return top;
        while (!m_stack.empty()) {
            Frame& frame = m_stack.top();
            if (frame.names.empty()) {
                if (const Status left = leave(); !left)
                    return left;
                continue;
            }
            const QByteArray name = std::move(frame.names.back());
            frame.names.pop_back();
            const Side side {frame.dst.get(), sideNameOf(name)};
            if (const Status child = item(frame.src.get(), name, side, name, false); !child)
                return child;
        }
        return {};
    }

    bool madeTop = false;

private:
    Status item(int srcDir, const QByteArray& srcName, const Side& side, const QByteArray& dstName, bool top)
    {
        struct stat st;
        if (retryingEintr([&] { return ::fstatat(srcDir, srcName.constData(), &st, AT_SYMLINK_NOFOLLOW); }) != 0)
            return lastError();
        switch (st.st_mode & S_IFMT) {
        case S_IFREG: return copyFile(srcDir, srcName, side, dstName, top);
        case S_IFDIR: return enterFolder(srcDir, srcName, side, dstName, top);
        case S_IFLNK: return copyLink(srcDir, srcName, st, side.folder, dstName, top);
        case S_IFIFO: return copyFifo(st, side.folder, dstName, top);
        default: return errorOf(std::errc::not_supported); // devices and sockets
        }
    }

    Status copyFile(int srcDir, const QByteArray& srcName, const Side& side, const QByteArray& dstName, bool top)
    {
        // O_NOFOLLOW: a link swapped in since we looked is never followed; O_NONBLOCK: nor is a
        // swapped-in FIFO waited on.
        const Fd from(openSourceAt(srcDir, srcName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
        struct stat st;
        if (!from.ok() || ::fstat(from.get(), &st) != 0)
            return lastError();
        if (!S_ISREG(st.st_mode))
            return errorOf(std::errc::resource_unavailable_try_again); // changed under us
        Fd to(openAt(side.folder, dstName.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600));
        if (!to.ok())
            return lastError();
        madeTop = madeTop || top;
        Status done = copyData(from.get(), to.get(), st.st_size);
        if (done)
            done = finishFromSource(from.get(), to.get(), st, side);
        if (done)
            done = made(to.get(), from.get());
        if (::close(to.release()) != 0 && done && errno != EINTR)
            done = lastError(); // a late write error, on network file systems
        if (!done)
            (void)::unlinkat(side.folder, dstName.constData(), 0);
        return done;
    }

    // Synced when asked, and flagged for later.
    Status made(int copy, int source)
    {
        if (m_owner.m_options.durable && retryingEintr([&] { return ::fsync(copy); }) != 0)
            return lastError();
        if (const int flags = lastFlagsOf(source)) {
            Fd kept(::fcntl(copy, F_DUPFD_CLOEXEC, 0));
            if (!kept.ok())
                return lastError();
            m_owner.m_flags.emplace_back(std::move(kept), flags);
        }
        return {};
    }

    // A folder we made turning up as a source means the copy is going into itself (a path the
    // name check could not see, such as a bind mount); a source folder inside itself is a loop.
    Status checkSourceFolder(const Frame& frame)
    {
        if (m_owner.m_madeFolders.count(frame.srcId))
            return errorOf(std::errc::invalid_argument);
        for (const Frame& outer : m_stack.frames()) {
            if (outer.srcId == frame.srcId)
                return errorOf(std::errc::too_many_symbolic_link_levels);
        }
        if (m_owner.m_options.oneFileSystem && mountOf(frame.src.get(), "") != m_mount)
            return errorOf(std::errc::device_or_resource_busy);
        return {};
    }

    Status enterFolder(int srcDir, const QByteArray& srcName, const Side& side, const QByteArray& dstName, bool top)
    {
        Frame frame;
        frame.src.reset(openSourceAt(srcDir, srcName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
        if (!frame.src.ok() || ::fstat(frame.src.get(), &frame.srcStat) != 0)
            return lastError(); // an unreadable folder fails the copy: never a silent partial copy
        frame.srcId = idOf(frame.srcStat);
        if (const Status allowed = checkSourceFolder(frame); !allowed)
            return allowed;
        auto names = namesIn(frame.src.get());
        if (!names)
            return names.error();
        if (retryingEintr([&] { return ::mkdirat(side.folder, dstName.constData(), 0700); }) != 0)
            return lastError();
        madeTop = madeTop || top;
        frame.dst.reset(openAt(side.folder, dstName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
        struct stat made;
        if (!frame.dst.ok() || ::fstat(frame.dst.get(), &made) != 0)
            return lastError();
        frame.dstId = idOf(made);
        m_owner.m_madeFolders.insert(frame.dstId);
        frame.names = std::move(names).value();
        frame.name = dstName;
        frame.side = side.name;
        m_stack.push(std::move(frame));
        return {};
    }

    // The folder that holds the innermost one in the copy, where its "._name" goes; opened again
    // when the walk went deep enough to close it.
    Result<int> destinationParent()
    {
        if (m_stack.size() < 2)
            return m_dstDir;
        Frame& parent = m_stack.at(m_stack.size() - 2);
        if (const Status open = reopenThroughParent(parent.dst, m_stack.top().dst, parent.dstId); !open)
            return open.error();
        return parent.dst.get();
    }

    // After the contents, which move the times.
    Status leave()
    {
        const auto parent = destinationParent();
        if (!parent)
            return parent.error();
        Frame& frame = m_stack.top();
        const Side side {*parent, frame.side};
        if (const Status done = finishFromSource(frame.src.get(), frame.dst.get(), frame.srcStat, side); !done)
            return done;
        if (const Status done = made(frame.dst.get(), frame.src.get()); !done)
            return done;
        return m_stack.pop();
    }

    // A new link with the same target text; the link is never followed. Linux keeps no user
    // attributes on links, so there are none to copy.
    Status copyLink(int srcDir, const QByteArray& srcName, const struct stat& st, int dstDir,
        const QByteArray& dstName, bool top)
    {
        const auto target = readLinkAt(srcDir, srcName.constData(), st.st_size);
        if (!target)
            return target.error();
        if (::symlinkat(target->constData(), dstDir, dstName.constData()) != 0)
            return lastError();
        madeTop = madeTop || top;
        return finishByName(st, dstDir, dstName, false);
    }

    // A FIFO is never opened (that would wait for a writer): it is made anew, by name.
    Status copyFifo(const struct stat& st, int dstDir, const QByteArray& dstName, bool top)
    {
        if (::mkfifoat(dstDir, dstName.constData(), 0600) != 0)
            return lastError();
        madeTop = madeTop || top;
        return finishByName(st, dstDir, dstName, true);
    }

    Status finishByName(const struct stat& st, int dstDir, const QByteArray& dstName, bool hasMode)
    {
        const char* name = dstName.constData();
        if (::fchownat(dstDir, name, st.st_uid, st.st_gid, AT_SYMLINK_NOFOLLOW) != 0)
            (void)::fchownat(dstDir, name, static_cast<uid_t>(-1), st.st_gid, AT_SYMLINK_NOFOLLOW);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        Status done = hasMode ? statusOf(::fchmodat(dstDir, name, st.st_mode & 07777, 0)) : Status();
        if (done)
            done = statusOf(::utimensat(dstDir, name, times, AT_SYMLINK_NOFOLLOW));
        if (!done)
            (void)::unlinkat(dstDir, name, 0);
        return done;
    }

    TreeCopy& m_owner;
    FolderStack m_stack;
    int m_dstDir = AT_FDCWD;
    std::uint64_t m_mount = 0;
};

// ---- 6. TreeCopy -----------------------------------------------------------------------------

Status TreeCopy::copy(int srcDir, const QByteArray& srcName, int dstDir, const QByteArray& dstName,
    const std::optional<QByteArray>& sideName)
{
    const std::size_t flagged = m_flags.size();
    bool madeTop = false;
    Status done;
    {
        TreeCopier copier(*this);
        done = copier.run(srcDir, srcName, dstDir, dstName, sideName);
        madeTop = copier.madeTop;
    } // its folders are closed before what it made is removed
    if (!done) {
        m_flags.resize(flagged);
        if (madeTop)
            (void)removeTree(dstDir, dstName, /*makeWritable*/ true);
    }
    return done;
}

Status TreeCopy::finish()
{
    for (; m_flagsSet < m_flags.size(); ++m_flagsSet) {
        const auto& [fd, flags] = m_flags[m_flagsSet];
        if (const Status set = changeFlags(fd.get(), flags, 0); !set) {
            unfinish();
            return set;
        }
    }
    return {};
}

void TreeCopy::unfinish()
{
    for (std::size_t i = 0; i < m_flagsSet; ++i)
        (void)changeFlags(m_flags[i].first.get(), 0, m_flags[i].second);
    m_flagsSet = 0;
}

Status removeTree(int dir, const QByteArray& name, bool makeWritable)
{
    struct stat st;
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return lastError();
    if (!S_ISDIR(st.st_mode))
        return statusOf(::unlinkat(dir, name.constData(), 0));
    return Remover(dir, makeWritable).run(name);
}

Result<bool> holdsMountPoint(const QByteArray& canonicalFolder)
{
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return errorOf(std::errc::io_error);
    const QByteArray below = canonicalFolder == "/" ? QByteArray("/") : canonicalFolder + '/';
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() <= 4)
            continue;
        const QByteArray point = unescapedMountPoint(fields[4]);
        if (point == canonicalFolder || point.startsWith(below))
            return true;
    }
    return false;
}

} // namespace quorvel
