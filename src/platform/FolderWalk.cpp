// The walk behind a folder's total size: folders read in parallel, each relative to its parent's fd.
//
// Parts of this file:
//   1. The resource fork's length: getxattrat relative to the folder, else by full path
//   2. VisitedFolders: (device, inode) of every folder entered, so that mount loops end
//   3. WorkQueue: the folders waiting to be read, last in first out, shared by the walkers
//   4. Walker: reads one folder at a time with getdents64 and sums its entries
//   5. totalSize: the first folders on the caller's thread, then the walkers on threads of their own

#include "platform/FolderWalk.h"

#include "platform/Errors.h"
#include "platform/WalkCalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <vector>

namespace quorvel {

FolderTotals& FolderTotals::operator+=(const FolderTotals& other)
{
    bytes += other.bytes;
    files += other.files;
    folders += other.folders;
    links += other.links;
    unreadable += other.unreadable;
    return *this;
}

namespace {

using errors::retryingEintr;

constexpr const char* resourceForkName = "user.com.apple.ResourceFork";
constexpr unsigned maxThreads = 16;
constexpr size_t entryBufferSize = 64 * 1024;
// Folders read on the caller's thread before any thread is started: small folders need none.
constexpr int foldersBeforeThreads = 32;

// ---- 1. The resource fork's length -------------------------------------------------------------

// getxattrat asks relative to the folder's fd, with no lookup from "/" per file. Older kernels
// lack it (ENOSYS); there the full path is the cheaper of the two other ways (measured against
// /proc/self/fd/N/name, which costs a procfs lookup on top).
ssize_t lengthAt(int folderFd, const char* name, const char* attribute)
{
    return walk::attributeAt(folderFd, name, attribute, nullptr, 0);
}

using walk::isDotOrDotDot;
using walk::kernelHasGetxattrat;
using walk::openFolderAt;

// ---- 2. VisitedFolders -------------------------------------------------------------------------

class VisitedFolders {
public:
    /// True the first time a folder is seen.
    bool firstVisit(const struct stat& st) { return firstVisit(st.st_dev, st.st_ino); }
    bool firstVisit(dev_t device, ino_t inode)
    {
        const Id id{device, inode};
        Shard& shard = m_shards[IdHash()(id) % shardCount];
        const std::lock_guard lock(shard.lock);
        return shard.ids.insert(id).second;
    }

private:
    struct Id {
        dev_t device;
        ino_t inode;
        bool operator==(const Id&) const = default;
    };
    struct IdHash {
        size_t operator()(const Id& id) const
        {
            return static_cast<size_t>((id.inode * 0x9E3779B97F4A7C15ull) ^ id.device);
        }
    };
    struct Shard {
        std::mutex lock;
        std::unordered_set<Id, IdHash> ids;
    };
    static constexpr size_t shardCount = 32;
    std::array<Shard, shardCount> m_shards;
};

// ---- 3. WorkQueue ------------------------------------------------------------------------------

// An open folder, shared by the sub-folders queued below it until the last of them is opened.
// Where a listing's d_ino is the folder's st_ino: not overlayfs (its layers' numbers) nor btrfs
// (every subvolume's root is 256 on its own device).
bool listingInodesHold(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return false;
    constexpr unsigned long ext4 = 0xEF53, xfs = 0x58465342, tmpfs = 0x01021994;
    const auto type = static_cast<unsigned long>(fs.f_type);
    return type == ext4 || type == xfs || type == tmpfs;
}

struct OpenFolder {
    OpenFolder(int fd, dev_t device, bool listingInodes, std::string path)
        : fd(fd), device(device), listingInodes(listingInodes), path(std::move(path))
    {
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder() { ::close(fd); }

    int fd;
    dev_t device; // of the folder's file system
    bool listingInodes; // its listing's d_ino of a sub-folder on this mount is that folder's inode
    std::string path; // only where attributes are looked up by full path
};

using FolderRef = std::shared_ptr<const OpenFolder>;

struct Pending {
    FolderRef parent;
    std::string name;
    ino_t inode = 0; // from the parent's listing: the folder's own, unless a mount covers it
};

// Last in, first out keeps the walk close to depth-first, so the parents held open stay few
// (about the depth of the tree per walker).
class WorkQueue {
public:
    explicit WorkQueue(std::stop_token stop) : m_stop(std::move(stop)) {}

    /// Queues the found sub-folders and, when `finished`, ends one taken folder.
    void put(std::vector<Pending>& found, bool finished);
    /// The next folder, waiting while other walkers may still queue some; none when everything is
    /// read or the walk was stopped.
    std::optional<Pending> take(bool wait);
    bool isEmpty();
    void wakeAll();

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Pending> m_stack;
    int m_busy = 0;
    std::stop_token m_stop;
};

void WorkQueue::put(std::vector<Pending>& found, bool finished)
{
    const size_t added = found.size();
    bool allDone = false;
    {
        const std::lock_guard lock(m_lock);
        std::move(found.begin(), found.end(), std::back_inserter(m_stack));
        if (finished)
            --m_busy;
        allDone = m_busy == 0 && m_stack.empty();
    }
    found.clear();
    // Waiters care about new folders and about the end; a leaf folder finished wakes nobody.
    if (allDone || added > 1)
        m_changed.notify_all();
    else if (added == 1)
        m_changed.notify_one();
}

std::optional<Pending> WorkQueue::take(bool wait)
{
    std::unique_lock lock(m_lock);
    if (wait)
        m_changed.wait(lock, [&] { return !m_stack.empty() || m_busy == 0 || m_stop.stop_requested(); });
    if (m_stack.empty() || m_stop.stop_requested())
        return std::nullopt;
    Pending next = std::move(m_stack.back());
    m_stack.pop_back();
    ++m_busy;
    return next;
}

bool WorkQueue::isEmpty()
{
    const std::lock_guard lock(m_lock);
    return m_stack.empty() || m_stop.stop_requested();
}

void WorkQueue::wakeAll()
{
    { const std::lock_guard lock(m_lock); }
    m_changed.notify_all();
}

// ---- 4. Walker ---------------------------------------------------------------------------------

struct Walk {
    Walk(const FolderWalk::Options& options, std::stop_token stop)
        : options(options), queue(std::move(stop)), byPath(options.resourceForks && !kernelHasGetxattrat())
    {
    }
    const FolderWalk::Options options;
    WorkQueue queue;
    VisitedFolders visited;
    const bool byPath; // resource forks looked up by full path
};

class Walker {
public:
    explicit Walker(Walk& walk) : m_walk(walk), m_buffer(new char[entryBufferSize]) {}

    /// Takes folders until the walk is done; `alone` stops after a few without waiting.
    void run(bool alone);
    /// Sums one open folder's entries and keeps its sub-folders for share().
    void read(const FolderRef& folder);
    /// Queues the sub-folders found; `finished` ends the folder this walker took.
    void share(bool finished) { m_walk.queue.put(m_found, finished); }

    FolderTotals totals;

private:
    FolderRef enter(const Pending& pending);
    void visit(const FolderRef& folder, const struct dirent64& entry, bool& forks);
    void statEntry(const FolderRef& folder, const char* name, bool& forks);
    std::int64_t forkLength(const OpenFolder& folder, const char* name, bool& forks);

    Walk& m_walk;
    std::unique_ptr<char[]> m_buffer;
    std::vector<Pending> m_found;
    std::string m_path; // reused for lookups by full path
};

void Walker::run(bool alone)
{
    for (int count = 0; !alone || count < foldersBeforeThreads; ++count) {
        std::optional<Pending> next = m_walk.queue.take(!alone);
        if (!next)
            return;
        if (const FolderRef folder = enter(*next))
            read(folder);
        next.reset(); // the parent's fd may close now
        share(true);
    }
}

FolderRef Walker::enter(const Pending& pending)
{
    // A folder on its parent's mount is the inode the listing named, on the parent's device: no
    // fstat. Only a mount point (openat2 refuses it) or a kernel without openat2 needs one.
    int fd = walk::openFolderOnMountAt(pending.parent->fd, pending.name.c_str());
    const bool onParentsMount = fd >= 0 && pending.inode != 0 && pending.parent->listingInodes;
    if (fd < 0 && (errno == EXDEV || errno == ENOSYS))
        fd = openFolderAt(pending.parent->fd, pending.name.c_str());
    if (fd < 0) {
        totals.unreadable += errno != ENOENT; // vanished meanwhile: not unreadable (EMFILE counts)
        return nullptr;
    }
    dev_t device = pending.parent->device;
    bool listingInodes = pending.parent->listingInodes;
    bool first = false;
    if (onParentsMount) {
        first = m_walk.visited.firstVisit(device, pending.inode);
    } else if (struct stat st; ::fstat(fd, &st) == 0) {
        if (st.st_dev != device)
            listingInodes = listingInodesHold(fd);
        device = st.st_dev;
        first = m_walk.visited.firstVisit(st);
    }
    if (!first) {
        ::close(fd);
        return nullptr;
    }
    ++totals.folders;
    std::string path = m_walk.byPath ? pending.parent->path + '/' + pending.name : std::string();
    return std::make_shared<const OpenFolder>(fd, device, listingInodes, std::move(path));
}

void Walker::read(const FolderRef& folder)
{
    bool forks = m_walk.options.resourceForks;
    for (;;) {
        const ssize_t n = retryingEintr([&] { return ::getdents64(folder->fd, m_buffer.get(), entryBufferSize); });
        if (n <= 0)
            break; // a read error part-way keeps what was read, like an unreadable folder
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(m_buffer.get() + at);
            at += entry->d_reclen;
            visit(folder, *entry, forks);
        }
    }
}

void Walker::visit(const FolderRef& folder, const struct dirent64& entry, bool& forks)
{
    const char* name = entry.d_name;
    switch (entry.d_type) {
    case DT_DIR:
        if (!isDotOrDotDot(name))
            m_found.push_back({folder, name, entry.d_ino});
        return;
    case DT_REG:
    case DT_LNK:
    case DT_UNKNOWN: statEntry(folder, name, forks); return;
    default: return; // devices, FIFOs and sockets add nothing, and need no stat
    }
}

void Walker::statEntry(const FolderRef& folder, const char* name, bool& forks)
{
    struct statx sx;
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
    if (::statx(folder->fd, name, flags, STATX_TYPE | STATX_SIZE, &sx) != 0)
        return; // vanished meanwhile
    switch (sx.stx_mode & S_IFMT) {
    case S_IFREG:
        ++totals.files;
        totals.bytes += static_cast<std::int64_t>(sx.stx_size) + (forks ? forkLength(*folder, name, forks) : 0);
        return;
    case S_IFLNK:
        ++totals.links;
        totals.bytes += static_cast<std::int64_t>(sx.stx_size);
        return;
    case S_IFDIR:
        if (!isDotOrDotDot(name))
            m_found.push_back({folder, name, 0}); // the type was unknown: stat it when entered
        return;
    default: return;
    }
}

// The fork's length, 0 when there is none. A file system without user attributes says so once
// (ENOTSUP), and the rest of that folder is not asked.
std::int64_t Walker::forkLength(const OpenFolder& folder, const char* name, bool& forks)
{
    ssize_t n = -1;
    if (!m_walk.byPath) {
        n = lengthAt(folder.fd, name, resourceForkName);
    } else {
        m_path.assign(folder.path).append(1, '/').append(name);
        n = ::lgetxattr(m_path.c_str(), resourceForkName, nullptr, 0);
    }
    if (n >= 0)
        return n;
    if (errors::isUnsupported(errno))
        forks = false;
    return 0;
}

// ---- 5. totalSize ------------------------------------------------------------------------------

unsigned threadCount(const FolderWalk::Options& options)
{
    const unsigned wanted = options.threads ? options.threads : std::thread::hardware_concurrency();
    return std::clamp(wanted, 1u, maxThreads);
}

FolderTotals walkOnThreads(Walk& walk, Walker& first)
{
    const unsigned count = threadCount(walk.options);
    std::vector<std::unique_ptr<Walker>> walkers;
    std::vector<std::jthread> threads;
    for (unsigned i = 1; i < count; ++i) {
        walkers.push_back(std::make_unique<Walker>(walk));
        try {
            threads.emplace_back([w = walkers.back().get()] { w->run(false); });
        } catch (const std::system_error&) {
            walkers.pop_back(); // no more threads to be had: walk on those we have
            break;
        }
    }
    first.run(false);
    threads.clear(); // joins
    FolderTotals totals = first.totals;
    for (const auto& walker : walkers)
        totals += walker->totals;
    return totals;
}

} // namespace

FolderTotals FolderWalk::totalSize(const QByteArray& folder, std::stop_token stop)
{
    return totalSize(folder, Options(), std::move(stop));
}

FolderTotals FolderWalk::totalSize(const QByteArray& folder, const Options& options, std::stop_token stop)
{
    const int fd = openFolderAt(AT_FDCWD, folder.constData());
    if (fd < 0)
        return {};
    Walk walk(options, stop);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return {};
    }
    const auto top = std::make_shared<const OpenFolder>(
        fd, st.st_dev, listingInodesHold(fd), walk.byPath ? folder.toStdString() : std::string());
    walk.visited.firstVisit(st);
    const std::stop_callback wake(stop, [&walk] { walk.queue.wakeAll(); });
    Walker first(walk);
    first.read(top);
    first.share(/*finished*/ false); // the top folder was never taken from the queue
    first.run(/*alone*/ true);
    if (walk.queue.isEmpty())
        return first.totals;
    return walkOnThreads(walk, first);
}

} // namespace quorvel
