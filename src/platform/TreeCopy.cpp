// Copying trees without recursion: one item at a time, folders finished after their contents,
// the attributes carried by CopyAttributes, the walk's stack from TreeWalk.
#include "platform/TreeCopy.h"

#include "platform/CopyAttributes.h"
#include "platform/Errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace quorvel {

namespace {

using errors::retryingEintr;
using namespace treewalk;
using copying::Side;
using Fd = UniqueFd;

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
        case S_IFLNK: remember(st); return copyLink(srcDir, srcName, st, side.folder, dstName, top);
        case S_IFIFO:
        case S_IFSOCK:
        case S_IFCHR:
        case S_IFBLK: return copySpecial(srcName, st, side.folder, dstName, top);
        default: return errorOf(std::errc::not_supported);
        }
    }

    // Taken before the data is read: whatever changes it afterwards makes it another item.
    void remember(const struct stat& st)
    {
        if (!m_owner.m_options.remembers)
            return;
        m_owner.m_copied[idOf(st)] = {st.st_mode & S_IFMT, st.st_nlink, st.st_size, st.st_mtim, st.st_ctim};
        if (!m_rememberedBelow.empty())
            m_rememberedBelow.back().push_back(idOf(st));
    }

    // An item inside the copy that cannot be made at the destination, where the caller lets it
    // be left out: named, and the copy goes on.
    Status leaveOut(const QByteArray& name, const std::error_code& reason, bool top)
    {
        if (top || !m_owner.m_options.leavesOut)
            return reason;
        QByteArray path;
        for (std::size_t i = 1; i < m_stack.size(); ++i)
            path += m_stack.at(i).name + '/';
        m_owner.m_leftOut.push_back({path + name, reason});
        return {};
    }

    // What a volume answers when it cannot hold an item of that kind, or we may not make one.
    static bool cannotBeMade(int err)
    {
        return err == EPERM || err == EACCES || err == EINVAL || err == ENOSYS || errors::isUnsupported(err);
    }

    // How a volume refuses a name it cannot hold, in a folder of ours that takes any other: exFAT
    // through FUSE says ENOENT, FAT EPERM or EINVAL, bytes that are not UTF-8 EILSEQ.
    static bool refusesName(int err)
    {
        return err == ENOENT || err == EILSEQ || err == EINVAL || err == EPERM;
    }

    // An item inside the copy that the volume cannot make under its name is left out with the
    // reason; the top item goes under a temporary name of ours, so a refusal there is a failure.
    Status notMade(const QByteArray& srcName, const struct stat& st, int err, bool top)
    {
        if (top || !refusesName(err))
            return lastError(err);
        forget(st);
        return leaveOut(srcName, fileErrors::nameNotAllowed(), top);
    }

    // The Mac metadata of an item whose destination cannot hold it goes into its "._name"; a
    // file of that name that is no AppleDouble file (a note of the person's own) leaves no place.
    static std::error_code noPlaceBeside(const std::error_code& e)
    {
        return e == std::errc::bad_message ? fileErrors::noPlaceForMetadata() : e;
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
        remember(st);
        Fd to(openAt(side.folder, dstName.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600));
        if (!to.ok())
            return notMade(srcName, st, errno, top);
        madeTop = madeTop || top;
        Status done = copying::copyData(from.get(), to.get());
        if (done)
            done = copying::finishFromSource(from.get(), to.get(), st, side);
        if (done)
            done = made(to.get(), from.get());
        if (::close(to.release()) != 0 && done && errno != EINTR)
            done = lastError(); // a late write error, on network file systems
        if (!done)
            (void)::unlinkat(side.folder, dstName.constData(), 0);
        if (!done && done.error() == std::errc::bad_message) {
            forget(st);
            return leaveOut(srcName, noPlaceBeside(done.error()), top);
        }
        return done;
    }

    void forget(const struct stat& st) { m_owner.m_copied.erase(idOf(st)); }

    // Synced when asked, and flagged for later.
    Status made(int copy, int source)
    {
        if (m_owner.m_options.durable && retryingEintr([&] { return ::fsync(copy); }) != 0)
            return lastError();
        if (const int flags = copying::lastFlagsOf(source)) {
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
            return fileErrors::intoItself(); // a bind mount of a folder inside it, say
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
        remember(frame.srcStat);
        auto names = namesIn(frame.src.get());
        if (!names)
            return names.error();
        if (retryingEintr([&] { return ::mkdirat(side.folder, dstName.constData(), 0700); }) != 0)
            return notMade(srcName, frame.srcStat, errno, top);
        madeTop = madeTop || top;
        frame.dst.reset(openAt(side.folder, dstName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
        struct stat made;
        if (!frame.dst.ok() || ::fstat(frame.dst.get(), &made) != 0)
            return lastError();
        frame.dstId = idOf(made);
        m_owner.m_madeFolders.insert(frame.dstId);
        if (m_owner.m_options.remembers)
            m_rememberedBelow.emplace_back();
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
        Status done = copying::finishFromSource(frame.src.get(), frame.dst.get(), frame.srcStat, side);
        if (done)
            done = made(frame.dst.get(), frame.src.get());
        const bool top = m_stack.size() == 1;
        if (!done && done.error() == std::errc::bad_message) {
            if (!top && m_owner.m_options.leavesOut)
                return leaveOutFolder(*parent, noPlaceBeside(done.error()));
            return noPlaceBeside(done.error());
        }
        if (!done)
            return done;
        keepRememberedBelow();
        return m_stack.pop();
    }

    // What was remembered inside a folder belongs to its parent's once the folder is whole.
    void keepRememberedBelow()
    {
        if (m_rememberedBelow.empty())
            return;
        std::vector<FolderId> inside = std::move(m_rememberedBelow.back());
        m_rememberedBelow.pop_back();
        if (!m_rememberedBelow.empty())
            m_rememberedBelow.back().insert(m_rememberedBelow.back().end(), inside.begin(), inside.end());
    }

    // A folder whose metadata has no place: its copy goes again, with everything in it, and none of
    // its sources count as copied.
    Status leaveOutFolder(int parent, const std::error_code& reason)
    {
        const QByteArray name = m_stack.top().name;
        if (!m_rememberedBelow.empty()) {
            for (const FolderId& id : m_rememberedBelow.back())
                m_owner.m_copied.erase(id);
            m_rememberedBelow.pop_back();
        }
        m_owner.m_copied.erase(m_stack.top().srcId);
        m_stack.top().dst.reset();
        if (const Status popped = m_stack.pop(); !popped)
            return popped;
        if (const Status removed = removeTree(parent, name, /*makeWritable*/ true); !removed)
            return removed;
        return leaveOut(name, reason, false);
    }

    // A new link with the same target text; the link is never followed. Linux keeps no user
    // attributes on links, so there are none to copy.
    Status copyLink(int srcDir, const QByteArray& srcName, const struct stat& st, int dstDir,
        const QByteArray& dstName, bool top)
    {
        const auto target = readLinkAt(srcDir, srcName.constData(), st.st_size);
        if (!target)
            return target.error();
        if (::symlinkat(target->constData(), dstDir, dstName.constData()) != 0) {
            // exFAT and FAT keep no links (ENOSYS, EPERM): left out as other items they cannot hold.
            const int err = errno;
            if (top || !cannotBeMade(err) || err == EINVAL)
                return notMade(srcName, st, err, top);
            forget(st);
            return leaveOut(srcName, lastError(err), top);
        }
        madeTop = madeTop || top;
        return finishByName(st, dstDir, dstName, false);
    }

    // A FIFO, socket or device node is never opened (a FIFO would wait for a writer): it is made
    // anew, by name, as `cp -a` makes it. Where the volume keeps no such item, or we may not make
    // one, it is left out.
    Status copySpecial(const QByteArray& srcName, const struct stat& st, int dstDir, const QByteArray& dstName, bool top)
    {
        if (::mknodat(dstDir, dstName.constData(), (st.st_mode & S_IFMT) | 0600, st.st_rdev) != 0) {
            const int err = errno;
            // exfat-fuse fails with EIO and leaves an empty file of the name, which is ours; any
            // other error (EEXIST on a volume that folds case) leaves a sibling's copy there.
            struct stat left;
            if (err == EIO && ::fstatat(dstDir, dstName.constData(), &left, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISREG(left.st_mode) && left.st_size == 0)
                (void)::unlinkat(dstDir, dstName.constData(), 0);
            return cannotBeMade(err) || err == EIO ? leaveOut(srcName, lastError(err), top) : Status(lastError(err));
        }
        madeTop = madeTop || top;
        remember(st);
        return finishByName(st, dstDir, dstName, true);
    }

    Status finishByName(const struct stat& st, int dstDir, const QByteArray& dstName, bool hasMode)
    {
        const char* name = dstName.constData();
        if (::fchownat(dstDir, name, st.st_uid, st.st_gid, AT_SYMLINK_NOFOLLOW) != 0)
            (void)::fchownat(dstDir, name, static_cast<uid_t>(-1), st.st_gid, AT_SYMLINK_NOFOLLOW);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        Status done;
        if (hasMode && ::fchmodat(dstDir, name, st.st_mode & 07777, 0) != 0 && !errors::keepsNoModes(errno))
            done = lastError(); // a refusal on our own new item is a file system without modes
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
    std::vector<std::vector<FolderId>> m_rememberedBelow; // with `remembers`: per open folder
};

// ---- TreeCopy ----------------------------------------------------------------------------------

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
        m_leftOut.clear();
        if (madeTop)
            (void)removeTree(dstDir, dstName, /*makeWritable*/ true);
    }
    return done;
}

Status TreeCopy::finish()
{
    for (; m_flagsSet < m_flags.size(); ++m_flagsSet) {
        const auto& [fd, flags] = m_flags[m_flagsSet];
        const Status set = copying::changeFlags(fd.get(), flags, 0);
        // A volume that keeps no such flags (exFAT, ramfs) takes the copy without them, as without modes.
        if (!set && errors::isUnsupported(set.error().value()))
            continue;
        if (!set) {
            unfinish();
            return set;
        }
    }
    return {};
}

bool TreeCopy::copied(const struct stat& st) const
{
    const auto found = m_copied.find(idOf(st));
    if (found == m_copied.end())
        return false;
    const Seen& then = found->second;
    const auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    if (then.type != (st.st_mode & S_IFMT))
        return false;
    if (S_ISDIR(st.st_mode))
        return true;
    const bool sameData = then.size == st.st_size && same(then.modified, st.st_mtim);
    if (st.st_nlink > 1 || then.links != st.st_nlink)
        return sameData;
    return sameData && same(then.changed, st.st_ctim);
}

void TreeCopy::unfinish()
{
    for (std::size_t i = 0; i < m_flagsSet; ++i)
        (void)copying::changeFlags(m_flags[i].first.get(), 0, m_flags[i].second);
    m_flagsSet = 0;
}

} // namespace quorvel
