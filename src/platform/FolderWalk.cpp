// The walk behind a folder's total size: folders read in parallel, each relative to its parent's fd.
//
// Parts of this file:
//   1. The resource fork's length: getxattrat relative to the folder, else by full path
//   2. VisitedFolders: (device, inode) of every folder entered, so that mount loops end
//   3. Sharing: each walker's own descriptor table, and the folders handed to idle walkers
//   4. Walker: reads the folders it found, last first, with getdents64 and sums their entries; the
//      chunks of a big listing go to idle walkers
//   5. totalSize: the first folders on the caller's thread, then the walkers on threads of their own

#include "platform/FolderWalk.h"

#include "platform/Errors.h"
#include "platform/WalkCalls.h"
#include "platform/WalkCrew.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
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

// Sharded, each shard an open-addressed table: no allocation per folder, one cache line per look.
class VisitedFolders {
public:
    /// True the first time a folder is seen.
    bool firstVisit(const struct stat& st) { return firstVisit(st.st_dev, st.st_ino); }
    bool firstVisit(dev_t device, ino_t inode)
    {
        const Id id{static_cast<std::uint64_t>(device), static_cast<std::uint64_t>(inode)};
        const std::uint64_t hash = (id.inode * 0x9E3779B97F4A7C15ull) ^ (id.device * 0xC2B2AE3D27D4EB4Full);
        Shard& shard = m_shards[(hash >> 59) % shardCount];
        const std::lock_guard lock(shard.lock);
        return shard.insert(id, hash);
    }

private:
    struct Id {
        std::uint64_t device = emptyDevice;
        std::uint64_t inode = 0;
        bool operator==(const Id&) const = default;
    };
    static constexpr std::uint64_t emptyDevice = ~std::uint64_t(0); // no device has this number
    struct Shard {
        std::mutex lock;
        std::vector<Id> entries;
        size_t used = 0;

        bool insert(const Id& id, std::uint64_t hash)
        {
            if (2 * (used + 1) > entries.size())
                grow();
            const size_t mask = entries.size() - 1;
            for (size_t at = hash & mask;; at = (at + 1) & mask) {
                if (entries[at] == id)
                    return false;
                if (entries[at].device == emptyDevice) {
                    entries[at] = id;
                    ++used;
                    return true;
                }
            }
        }
        void grow()
        {
            std::vector<Id> old(std::max<size_t>(64, 2 * entries.size()));
            old.swap(entries);
            const size_t mask = entries.size() - 1;
            for (const Id& id : old) {
                if (id.device == emptyDevice)
                    continue;
                const std::uint64_t hash = (id.inode * 0x9E3779B97F4A7C15ull) ^ (id.device * 0xC2B2AE3D27D4EB4Full);
                size_t at = hash & mask;
                while (entries[at].device != emptyDevice)
                    at = (at + 1) & mask;
                entries[at] = id;
            }
        }
    };
    static constexpr size_t shardCount = 32;
    std::array<Shard, shardCount> m_shards;
};

// ---- 3. Sharing ---------------------------------------------------------------------------------

// Each walker thread has a descriptor table of its own (walk::ownDescriptorTable), so a walker
// keeps the folders it finds on a stack of its own and hands one to an idle walker by its path
// from the top. Only the top and the first folders, read before any thread starts, are in every
// table; they stay open until the walk ends and are closed by the caller, in its table.

using walk::ListingTraits;
using walk::listingTraits;

// A folder's path from the top that is longer than this is not handed over (openat2 refuses it).
constexpr size_t handedPathAtMost = 3800;

struct OpenFolder {
    OpenFolder(int fd, dev_t device, ino_t inode, ListingTraits listing, std::string path, bool inEveryTable)
        : fd(fd), device(device), inode(inode), listing(listing), path(std::move(path)), inEveryTable(inEveryTable)
    {
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder() { ::close(fd); }

    int fd;
    dev_t device; // of the folder's file system
    ino_t inode; // the folder's own
    ListingTraits listing; // of its file system
    std::string path; // from the top folder, "" for the top
    bool inEveryTable; // opened before the walkers started: its fd means the same to all
};

using FolderRef = std::shared_ptr<const OpenFolder>;

struct Pending {
    FolderRef parent; // none: `name` is the folder's path from the top
    std::string name;
    ino_t inode = 0; // from the parent's listing: the folder's own, unless a mount covers it
    dev_t device = 0; // a handed path's parent's file system
    ListingTraits listing{}; // and what its listing says
    // Set: entries of the folder `parent` (or, where that is none, the folder at the path `name`,
    // which must still be `inode` on `device`) to count, the folder itself counted already.
    std::shared_ptr<const std::vector<char>> chunk{};
    // Set: go on listing `parent`, a folder in every table, whose reader stopped before the
    // walkers started; the descriptor keeps its place in the listing for all of them.
    bool goOn = false;
};

// A listing call that reads more entries than this hands them to an idle walker when it did not
// reach the end: one big folder is then counted by many walkers, its reader going on listing.
constexpr size_t chunkEntriesAtLeast = 256;

// The folders handed from busy walkers to idle ones, and the end of the walk: every walker idle
// with nothing handed.
class Share {
public:
    explicit Share(std::stop_token stop) : m_stop(std::move(stop)) {}

    void setWalkers(int count)
    {
        const std::lock_guard lock(m_lock);
        m_walkers = count;
        endIfAllIdle();
    }
    /// Idle walkers, read without the lock by busy ones between folders.
    int idle() const { return m_idleNow.load(std::memory_order_relaxed); }
    void hand(std::vector<Pending>& folders);
    /// A handed folder, waiting while any walker is busy; none when the walk is over or stopped.
    std::optional<Pending> take();
    void wakeAll();

private:
    void endIfAllIdle()
    {
        if (m_idle >= m_walkers && m_handed.empty()) {
            m_over = true;
            m_overNow.store(true, std::memory_order_relaxed);
            m_changed.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Pending> m_handed;
    int m_walkers = 1;
    int m_idle = 0;
    bool m_over = false;
    std::atomic<size_t> m_handedNow{0}; // the two above, for a walker watching without the lock
    std::atomic<bool> m_overNow{false};
    std::atomic<int> m_idleNow { 0 };
    std::stop_token m_stop;
};

void Share::hand(std::vector<Pending>& folders)
{
    {
        const std::lock_guard lock(m_lock);
        std::move(folders.begin(), folders.end(), std::back_inserter(m_handed));
        m_handedNow.store(m_handed.size(), std::memory_order_relaxed);
    }
    if (folders.size() > 1)
        m_changed.notify_all();
    else
        m_changed.notify_one();
    folders.clear();
}

std::optional<Pending> Share::take()
{
    std::unique_lock lock(m_lock);
    ++m_idle;
    m_idleNow.store(m_idle, std::memory_order_relaxed);
    endIfAllIdle();
    if (m_handed.empty() && !m_over) {
        lock.unlock();
        walk::watchBriefly([this] {
            return m_handedNow.load(std::memory_order_relaxed) > 0 || m_overNow.load(std::memory_order_relaxed)
                || m_stop.stop_requested();
        });
        lock.lock();
    }
    m_changed.wait(lock, [&] { return !m_handed.empty() || m_over || m_stop.stop_requested(); });
    if (m_handed.empty() || m_stop.stop_requested())
        return std::nullopt; // stays idle: the walk is over
    Pending next = std::move(m_handed.back());
    m_handed.pop_back();
    m_handedNow.store(m_handed.size(), std::memory_order_relaxed);
    --m_idle;
    m_idleNow.store(m_idle, std::memory_order_relaxed);
    return next;
}

void Share::wakeAll()
{
    { const std::lock_guard lock(m_lock); }
    m_changed.notify_all();
}

// ---- 4. Walker ---------------------------------------------------------------------------------

struct Walk {
    Walk(const FolderWalk::Options& options, std::stop_token stop, std::string topPath)
        : options(options), stop(stop), share(stop), topPath(std::move(topPath)),
          byPath(options.resourceForks && !kernelHasGetxattrat())
    {
    }
    const FolderWalk::Options options;
    const std::stop_token stop;
    Share share;
    VisitedFolders visited;
    const std::string topPath;
    const bool byPath; // resource forks looked up by full path
    FolderRef top;
    std::vector<FolderRef> inEveryTable; // closed by the caller, in the table they were opened in
};

class Walker {
public:
    explicit Walker(Walk& walk) : m_walk(walk), m_buffer(new char[entryBufferSize]) {}

    /// Reads the top folder alone; true when it holds more to walk.
    bool readTop(const FolderRef& top);
    /// Then up to `count` folders of its own stack, as the first folders every walker can use;
    /// false when there is nothing left to read.
    bool readFirst(int count);
    /// Hands its whole stack to the others.
    void handAll();
    /// Walks its own folders and takes handed ones until the walk is over.
    void run();

    FolderTotals totals;

private:
    FolderRef enter(const Pending& pending, bool inEveryTable);
    FolderRef enterByPath(const Pending& pending);
    FolderRef opened(int fd, dev_t device, ListingTraits listing, const struct stat* st, ino_t inode,
                     std::string path, bool inEveryTable);
    void read(const FolderRef& folder, bool handed = false);
    bool handChunk(const FolderRef& folder, size_t bytes);
    void countChunk(const Pending& pending);
    void visitRecords(const FolderRef& folder, const char* records, size_t bytes, bool& forks);
    void handSome();
    void visit(const FolderRef& folder, const struct dirent64& entry, bool& forks);
    void statEntry(const FolderRef& folder, const char* name, bool& forks);
    std::int64_t forkLength(const OpenFolder& folder, const char* name, bool& forks);

    Walk& m_walk;
    std::unique_ptr<char[]> m_buffer;
    std::deque<Pending> m_stack; // folders found, newest last; their parents are in this table
    std::vector<Pending> m_chunks; // of a big listing read before the walkers start, and its rest
    bool m_alone = false; // reading the first folders: no walker to hand to yet
    std::vector<Pending> m_handing;
    std::string m_path; // reused for lookups by full path
};

bool Walker::readTop(const FolderRef& top)
{
    m_alone = true;
    read(top);
    return (!m_stack.empty() || !m_chunks.empty()) && !m_walk.stop.stop_requested();
}

bool Walker::readFirst(int count)
{
    for (int n = 0; n < count && !m_stack.empty() && !m_walk.stop.stop_requested(); ++n) {
        const Pending next = std::move(m_stack.back());
        m_stack.pop_back();
        if (const FolderRef folder = enter(next, /*inEveryTable*/ true)) {
            m_walk.inEveryTable.push_back(folder);
            read(folder);
        }
    }
    m_alone = false;
    return (!m_stack.empty() || !m_chunks.empty()) && !m_walk.stop.stop_requested();
}

void Walker::handAll()
{
    m_handing.assign(std::make_move_iterator(m_stack.begin()), std::make_move_iterator(m_stack.end()));
    m_stack.clear();
    std::move(m_chunks.begin(), m_chunks.end(), std::back_inserter(m_handing)); // taken first
    m_chunks.clear();
    m_walk.share.hand(m_handing);
}

void Walker::run()
{
    while (!m_walk.stop.stop_requested()) {
        if (m_stack.empty()) {
            std::optional<Pending> handed = m_walk.share.take();
            if (!handed)
                return;
            m_stack.push_back(std::move(*handed));
        }
        Pending next = std::move(m_stack.back());
        m_stack.pop_back();
        if (next.goOn)
            read(next.parent, /*handed*/ true);
        else if (next.chunk)
            countChunk(next);
        else if (const FolderRef folder = next.parent ? enter(next, false) : enterByPath(next))
            read(folder);
        next = {}; // the parent's fd may close now
        if (m_stack.size() > 1 && m_walk.share.idle() > 0)
            handSome();
    }
}

// The oldest folders found, nearest the top and so likely the biggest, up to one for each idle
// walker and at most half of the stack.
void Walker::handSome()
{
    const size_t count = std::min<size_t>(static_cast<size_t>(m_walk.share.idle()), m_stack.size() / 2);
    while (m_handing.size() < count) {
        Pending& oldest = m_stack.front();
        if (oldest.parent && !oldest.parent->inEveryTable) {
            const OpenFolder& parent = *oldest.parent;
            if (parent.path.size() + oldest.name.size() + 1 > handedPathAtMost)
                break;
            oldest.name = parent.path.empty() ? std::move(oldest.name) : parent.path + '/' + oldest.name;
            oldest.device = parent.device;
            oldest.listing = parent.listing;
            oldest.parent.reset();
        }
        m_handing.push_back(std::move(oldest));
        m_stack.pop_front();
    }
    if (!m_handing.empty())
        m_walk.share.hand(m_handing);
}

FolderRef Walker::enter(const Pending& pending, bool inEveryTable)
{
    const OpenFolder& parent = *pending.parent;
    // A folder on its parent's mount is the inode the listing named, on the parent's device: no
    // fstat. Only a mount point (openat2 refuses it) or a kernel without openat2 needs one.
    int fd = walk::openFolderOnMountAt(parent.fd, pending.name.c_str());
    const bool onParentsMount = fd >= 0 && pending.inode != 0 && parent.listing.inodesHold;
    if (fd < 0 && (errno == EXDEV || errno == ENOSYS))
        fd = openFolderAt(parent.fd, pending.name.c_str());
    if (fd < 0) {
        totals.unreadable += errno != ENOENT; // vanished meanwhile: not unreadable (EMFILE counts)
        return nullptr;
    }
    std::string path = parent.path.empty() ? pending.name : parent.path + '/' + pending.name;
    if (onParentsMount)
        return opened(fd, parent.device, parent.listing, nullptr, pending.inode, std::move(path), inEveryTable);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return nullptr;
    }
    return opened(fd, parent.device, parent.listing, &st, 0, std::move(path), inEveryTable);
}

FolderRef Walker::enterByPath(const Pending& pending)
{
    const int fd = walk::openFolderBelow(m_walk.top->fd, pending.name.c_str());
    struct stat st;
    if (fd < 0) {
        totals.unreadable += errno != ENOENT; // vanished or moved meanwhile: not unreadable
        return nullptr;
    }
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return nullptr;
    }
    return opened(fd, pending.device, pending.listing, &st, 0, pending.name, false);
}

// Counts a folder entered the first time; `st` is its status where it was asked for, else it is
// `inode` on `device`.
FolderRef Walker::opened(int fd, dev_t device, ListingTraits listing, const struct stat* st, ino_t inode,
                         std::string path, bool inEveryTable)
{
    bool first = false;
    if (!st) {
        first = m_walk.visited.firstVisit(device, inode);
    } else {
        if (st->st_dev != device)
            listing = listingTraits(fd);
        device = st->st_dev;
        first = m_walk.visited.firstVisit(*st);
    }
    if (!first) {
        ::close(fd);
        return nullptr;
    }
    ++totals.folders;
    return std::make_shared<const OpenFolder>(fd, device, st ? st->st_ino : inode, listing, std::move(path), inEveryTable);
}

// `handed`: chunks of this listing went to others already, so every big call after does too.
void Walker::read(const FolderRef& folder, bool handed)
{
    bool forks = m_walk.options.resourceForks;
    for (;;) {
        const ssize_t n = retryingEintr([&] { return ::getdents64(folder->fd, m_buffer.get(), entryBufferSize); });
        if (n <= 0)
            break; // a read error part-way keeps what was read, like an unreadable folder
        size_t entries = 0;
        const struct dirent64* last = walk::lastRecord(m_buffer.get(), size_t(n), &entries);
        const bool ended = walk::listingEnded(folder->listing, *last);
        // A call that did not fill the buffer most likely read the listing's end where the file
        // system cannot say so: a folder listed in one call is counted by its reader.
        const bool full = size_t(n) + sizeof(struct dirent64) > entryBufferSize;
        const bool big = entries >= chunkEntriesAtLeast && ((!ended && full) || handed);
        if (big && handChunk(folder, size_t(n))) {
            handed = true;
            if (m_alone && !ended && folder->inEveryTable) {
                // No walker yet: the first to start goes on listing, not this one alone.
                Pending rest;
                rest.parent = folder;
                rest.goOn = true;
                m_chunks.push_back(std::move(rest));
                return;
            }
        } else {
            visitRecords(folder, m_buffer.get(), size_t(n), forks);
        }
        if (ended || m_walk.stop.stop_requested())
            break;
    }
}

void Walker::visitRecords(const FolderRef& folder, const char* records, size_t bytes, bool& forks)
{
    for (size_t at = 0; at < bytes;) {
        const auto* entry = reinterpret_cast<const struct dirent64*>(records + at);
        at += entry->d_reclen;
        visit(folder, *entry, forks);
    }
}

// Hands the entries just listed to an idle walker (before the walkers start, to the first that
// takes them); false where there is none, or the folder cannot be reached by its path.
bool Walker::handChunk(const FolderRef& folder, size_t bytes)
{
    if (!m_alone && m_walk.share.idle() == 0)
        return false;
    Pending chunk;
    if (folder->inEveryTable) {
        chunk.parent = folder;
    } else {
        if (folder->path.size() > handedPathAtMost)
            return false;
        chunk.name = folder->path;
    }
    chunk.device = folder->device;
    chunk.inode = folder->inode;
    chunk.listing = folder->listing;
    chunk.chunk = std::make_shared<const std::vector<char>>(m_buffer.get(), m_buffer.get() + bytes);
    if (m_alone) {
        m_chunks.push_back(std::move(chunk));
    } else {
        m_handing.push_back(std::move(chunk));
        m_walk.share.hand(m_handing);
    }
    return true;
}

// Counts a handed chunk of a listing, in its folder opened again here unless it is in every table.
// A folder gone or moved away meanwhile, another put at its path, is passed by like one that
// vanished before it was entered.
void Walker::countChunk(const Pending& pending)
{
    FolderRef folder = pending.parent;
    if (!folder) {
        const int fd = walk::openFolderBelow(m_walk.top->fd, pending.name.c_str());
        if (fd < 0) {
            totals.unreadable += errno != ENOENT;
            return;
        }
        if (!walk::isFolder(fd, pending.device, pending.inode)) {
            ::close(fd);
            return;
        }
        folder = std::make_shared<const OpenFolder>(fd, pending.device, pending.inode, pending.listing, pending.name, false);
    }
    bool forks = m_walk.options.resourceForks;
    visitRecords(folder, pending.chunk->data(), pending.chunk->size(), forks);
}

void Walker::visit(const FolderRef& folder, const struct dirent64& entry, bool& forks)
{
    const char* name = entry.d_name;
    switch (entry.d_type) {
    case DT_DIR:
        if (!isDotOrDotDot(name))
            m_stack.push_back({folder, name, entry.d_ino});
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
            m_stack.push_back({folder, name, 0}); // the type was unknown: stat it when entered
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
        m_path.assign(m_walk.topPath);
        if (!folder.path.empty())
            m_path.append(1, '/').append(folder.path);
        m_path.append(1, '/').append(name);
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
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return {};
    }
    Walk walk(options, stop, folder.toStdString());
    walk.top = std::make_shared<const OpenFolder>(fd, st.st_dev, st.st_ino, listingTraits(fd), std::string(), true);
    walk.visited.firstVisit(st);
    const std::stop_callback wake(stop, [&walk] { walk.share.wakeAll(); });
    Walker first(walk);
    if (!first.readTop(walk.top))
        return first.totals;

    // The other walkers' threads start while this one reads the first folders below the top; each
    // makes its own walker there. This thread is a walker too.
    const unsigned count = threadCount(walk.options);
    walk.share.setWalkers(static_cast<int>(count));
    std::vector<std::unique_ptr<Walker>> walkers(count - 1);
    std::vector<int> keep; // the descriptors every walker's own table keeps: set before they walk
    std::optional<walk::Crew> crew;
    if (count > 1)
        crew.emplace(
            count - 1, [&walk](unsigned n) { walk.share.setWalkers(static_cast<int>(n) + 1); },
            [&](unsigned i) { walkers[i] = std::make_unique<Walker>(walk); },
            [&](unsigned i) {
                walk::ownDescriptorTable(keep); // where refused, the shared table still works, only slower
                walkers[i]->run();
            },
            [] {});
    if (!first.readFirst(foldersBeforeThreads))
        return first.totals; // the crew goes unused
    keep.push_back(walk.top->fd);
    for (const FolderRef& folder : walk.inEveryTable)
        keep.push_back(folder->fd);
    first.handAll();
    if (crew)
        crew->send();
    first.run();
    crew.reset(); // joins; each walker's table goes with its thread
    FolderTotals totals = first.totals;
    for (const auto& walker : walkers)
        if (walker)
            totals += walker->totals;
    return totals;
}

} // namespace quorvel
