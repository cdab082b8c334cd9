// The walk behind the Find Window's search: folders read in parallel, each relative to its parent's
// fd, every entry decided from its directory entry where it can be.
//
// Parts of this file:
//   1. MountPoints: the mount points below the root, read once from /proc/self/mountinfo
//   2. WorkQueue: folders handed from a busy walker to an idle one
//   3. Delivery: gathers the walkers' results and hands them on in chunks, on the caller's thread
//   4. CatalogWalker: lists one folder at a time, asks the filter, reads FinderInfo on demand;
//      a big hashed listing is read in parts by several walkers at once
//   5. search: the first folders on the caller's thread, then the walkers on threads of their own

#include "platform/CatalogWalk.h"

#include "platform/AppleDouble.h"
#include "platform/Errors.h"
#include "platform/Volumes.h"
#include "platform/WalkCalls.h"
#include "platform/WalkCrew.h"
#include "platform/Workspace.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

namespace quorvel {

namespace {

using errors::retryingEintr;

constexpr const char* finderInfoAttribute = "user.com.apple.FinderInfo";
constexpr std::uint16_t bundleFlag = 0x2000;
constexpr unsigned maxThreads = 16;
constexpr size_t listingStep = 64 * 1024;
// A folder's first call asks for this much where its listing could be read in parts: a big listing
// is told as soon, and a short call costs a hashed listing a quarter of a full one.
constexpr size_t firstReadBytes = 16 * 1024;
constexpr int foldersBeforeThreads = 32;
// A listing of more entries than this is walked in slices of this many, which other walkers may take.
constexpr std::uint32_t sliceEntries = 2048;
// Out of descriptors: the folder waits for others to close theirs, up to about two seconds.
constexpr int maxRetries = 2000;

// ---- 1. MountPoints ----------------------------------------------------------------------------

class MountPoints {
public:
    /// The mount points strictly below `prefix` (which ends with "/").
    explicit MountPoints(const std::string& prefix)
    {
        for (const MountEntry& mount : parseMountInfo(readMountInfo())) {
            const std::string point = mount.mountPoint.toStdString();
            if (point.size() <= prefix.size() || point.compare(0, prefix.size(), prefix) != 0)
                continue;
            m_points.insert(point);
            m_holders.insert(point.substr(0, point.rfind('/') + 1));
        }
    }

    /// True when the folder whose prefix is given has a mount point among its entries.
    bool holdsSome(const std::string& folderPrefix) const { return m_holders.count(folderPrefix) != 0; }
    bool isMountPoint(const std::string& path) const { return m_points.count(path) != 0; }

private:
    std::unordered_set<std::string> m_points;
    std::unordered_set<std::string> m_holders; // their folders, each with its "/"
};

// ---- 2. WorkQueue ------------------------------------------------------------------------------

// An open folder, shared by the sub-folders queued below it until the last of them is opened.
// Each walker thread has a descriptor table of its own (walk::ownDescriptorTable): a folder it
// opened is handed to another walker by its path. Only the top and the first folders, opened
// before any walker started, are in every table; they stay open until the search ends and are
// closed by the caller, in its table.
struct OpenFolder {
    OpenFolder(int fd, std::string prefix, bool holdsMountPoints, bool inEveryTable)
        : fd(fd), prefix(std::move(prefix)), holdsMountPoints(holdsMountPoints), inEveryTable(inEveryTable)
    {
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder() { ::close(fd); }

    std::string_view path() const
    {
        return prefix.size() == 1 ? std::string_view(prefix) : std::string_view(prefix).substr(0, prefix.size() - 1);
    }

    int fd;
    std::string prefix; // the full path and a "/"
    bool holdsMountPoints;
    bool inEveryTable;
};

using FolderRef = std::shared_ptr<const OpenFolder>;

// Part of a big folder's listing, handed to another walker so that one folder of many thousand
// entries is not walked by one thread alone.
struct ListingSlice {
    std::vector<char> records; // dirent64 records: cut from the listing, or a part as it was read
    std::shared_ptr<const std::vector<std::string>> appleDoubles; // the folder's names after "._", sorted
};

// A big folder's listing read in parts at once, each by the walker that claims it on a descriptor
// of its own. ext4 lists a hashed folder in the order of its names' hashes, and a listing read from
// a position gives exactly the names at or after it, so each part is a range of positions.
struct ListingParts {
    ListingParts(std::string path, const struct stat& folder, std::vector<std::int64_t> bounds, size_t partBytes)
        : path(std::move(path)), device(folder.st_dev), inode(folder.st_ino), bounds(std::move(bounds)),
          partBytes(partBytes), records(count()), failed(count(), 0)
    {
    }
    size_t count() const { return bounds.size() - 1; }
    bool isTheFolder(int fd) const { return walk::isFolder(fd, device, inode); }
    /// The claimed part `k` is read, or could not be (`read` false).
    void finish(size_t k, bool read)
    {
        {
            const std::lock_guard guard(lock);
            failed[k] = !read;
            ++finished;
        }
        changed.notify_all();
    }

    const std::string path; // the folder's full path, to open it again
    const dev_t device; // and what it must then be: not one put in its place meanwhile
    const ino_t inode;
    const std::vector<std::int64_t> bounds; // part k holds the positions [bounds[k], bounds[k + 1])
    const size_t partBytes; // about what a part's records take
    std::vector<std::vector<char>> records; // each part's dirent64 records; the 0th is the owner's
                                            // (taken once all are read: a task left in the queue holds this)
    std::vector<char> failed; // the part could not be read by the walker that claimed it
    std::atomic<size_t> next{1}; // the first part nobody has claimed
    std::mutex lock;
    std::condition_variable changed;
    size_t finished = 0; // of the parts after the 0th
};

struct Pending {
    FolderRef parent; // none: handed by `path`, opened below the top
    std::string path; // the sub-folder's full path (a slice's: its folder's, once handed)
    size_t nameAt = 0;
    int retries = 0;
    std::shared_ptr<const ListingSlice> slice; // set: visit these entries of `parent` instead
    std::shared_ptr<ListingParts> parts{}; // set: read parts of the folder at `path`
};

// Each walker keeps the folders it finds on a stack of its own and walks them depth-first, so the
// parents held open stay few; it hands its oldest (the largest sub-trees) to this shared stack only
// while another walker waits for work. One lock per folder for every walker was the bottleneck.
class WorkQueue {
public:
    explicit WorkQueue(std::stop_token stop) : m_stop(std::move(stop)) {}

    /// True while a walker waits for work.
    bool wanted() const { return m_waiting.load(std::memory_order_relaxed) > 0; }

    /// Moves the first `count` folders of `found` here; from a walker's own folders, by path.
    void share(std::vector<Pending>& found, size_t count)
    {
        if (count == 0)
            return;
        for (size_t i = 0; i < count; ++i) {
            Pending& pending = found[i];
            if (!pending.parent || pending.parent->inEveryTable)
                continue;
            if (pending.slice)
                pending.path.assign(pending.parent->path());
            pending.parent.reset(); // the giver's descriptor means nothing to the taker
        }
        {
            const auto lock = walk::lockSoon(m_lock);
            std::move(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(count), std::back_inserter(m_stack));
        }
        found.erase(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(count));
        // As many walkers as there are folders: the others would only wake to sleep again.
        if (count >= static_cast<size_t>(m_waiting.load(std::memory_order_relaxed)))
            m_changed.notify_all();
        else
            for (size_t i = 0; i < count; ++i)
                m_changed.notify_one();
    }

    /// The next folder, waiting while some walker may still share some; none when everything is
    /// read or the walk was stopped. A walker that got one is busy until it takes the next, told
    /// that it walked everything below the last.
    std::optional<Pending> take(bool walkedLast)
    {
        auto lock = walk::lockSoon(m_lock);
        if (walkedLast && --m_busy == 0 && m_stack.empty())
            m_changed.notify_all(); // the walk is over: wake the others to end
        m_waiting.fetch_add(1, std::memory_order_relaxed);
        m_changed.wait(lock, [&] { return !m_stack.empty() || m_busy == 0 || m_stop.stop_requested(); });
        m_waiting.fetch_sub(1, std::memory_order_relaxed);
        if (m_stack.empty() || m_stop.stop_requested())
            return std::nullopt;
        Pending next = std::move(m_stack.back());
        m_stack.pop_back();
        ++m_busy;
        return next;
    }

    bool isEmpty()
    {
        const std::lock_guard lock(m_lock);
        return m_stack.empty() || m_stop.stop_requested();
    }

    void wakeAll()
    {
        { const std::lock_guard lock(m_lock); }
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Pending> m_stack;
    int m_busy = 0;
    std::atomic<int> m_waiting{0};
    std::stop_token m_stop;
};

// ---- 3. Delivery -------------------------------------------------------------------------------

// The walkers make the chunks themselves, so that the one delivering thread only passes them on.
class Delivery {
public:
    Delivery(const CatalogChunkSink& sink, std::chrono::milliseconds interval) : m_sink(sink), m_interval(interval) {}

    /// From a walker: takes the batch (at most chunkLimit paths) as one chunk.
    void add(CatalogPaths& batch)
    {
        CatalogChunk chunk = chunkOf(batch);
        bool wake = false;
        {
            const auto lock = walk::lockSoon(m_lock);
            m_waitingPaths += chunk->size();
            m_pending.push_back(std::move(chunk));
            wake = m_waitingPaths >= CatalogWalk::chunkLimit;
        }
        if (wake)
            m_changed.notify_one();
    }

    /// Called when no walker will add any more.
    void finish()
    {
        { const std::lock_guard lock(m_lock); m_finished = true; }
        m_changed.notify_one();
    }

    /// On the caller's thread: hands on chunks until finish() and everything is delivered.
    void run()
    {
        for (;;) {
            std::vector<CatalogChunk> taken;
            bool finished = false;
            {
                std::unique_lock lock(m_lock);
                m_changed.wait_for(lock, m_interval,
                    [&] { return m_finished || m_waitingPaths >= CatalogWalk::chunkLimit; });
                taken.swap(m_pending);
                m_waitingPaths = 0;
                finished = m_finished;
            }
            for (CatalogChunk& chunk : taken)
                pass(std::move(chunk));
            if (finished)
                return;
        }
    }

    /// Hands the batch on as one chunk, on the calling thread.
    void deliver(CatalogPaths& batch) { pass(chunkOf(batch)); }

    std::int64_t delivered() const { return m_delivered; }

private:
    static CatalogChunk chunkOf(CatalogPaths& batch)
    {
        auto chunk = std::make_shared<const CatalogPaths>(std::move(batch));
        batch = {};
        // Room for as many bytes as a full chunk just took: the next seldom has to grow.
        const std::size_t full = chunk->byteSize() + chunk->byteSize() / 8;
        batch.reserve(CatalogWalk::chunkLimit, chunk->size() == CatalogWalk::chunkLimit ? full : 16 * 1024);
        return chunk;
    }

    void pass(CatalogChunk chunk)
    {
        m_delivered += static_cast<std::int64_t>(chunk->size());
        m_sink(std::move(chunk));
    }

    const CatalogChunkSink& m_sink;
    const std::chrono::milliseconds m_interval;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<CatalogChunk> m_pending;
    std::size_t m_waitingPaths = 0;
    bool m_finished = false;
    std::int64_t m_delivered = 0;
};

} // namespace

// ---- 4. CatalogWalker --------------------------------------------------------------------------

struct CatalogWalkShared {
    CatalogWalkShared(const CatalogFilter& filter, const CatalogWalk::Options& options, const CatalogChunkSink& sink,
        const std::string& rootPrefix)
        : filter(filter), options(options), queue(ending.get_token()), delivery(sink, options.chunkInterval),
          mounts(rootPrefix), byPath(!walk::kernelHasGetxattrat())
    {
    }
    const CatalogFilter& filter;
    const CatalogWalk::Options& options;
    std::stop_source ending; // the caller's stop, or the maximum reached
    WorkQueue queue;
    Delivery delivery;
    const MountPoints mounts;
    const bool byPath; // FinderInfo looked up by full path: no getxattrat here
    FolderRef top;
    std::vector<FolderRef> inEveryTable; // the first folders, closed by the caller
    std::uint64_t mountId = 0;
    bool hasMountId = false;
    dev_t device = 0;
    walk::ListingTraits listing; // of the one mount walked
    unsigned walkers = 1; // set before they start
    std::atomic<bool> xattrsUnsupported{false};
    std::atomic<std::size_t> accepted{0};
};

class CatalogWalker {
public:
    CatalogWalker(CatalogWalkShared& walk, bool direct) : m_walk(walk), m_direct(direct)
    {
        m_listing.grow(listingStep, 0);
    }

    /// Reads the top folder on the caller's thread; true when it holds folders to walk.
    bool readTop(const FolderRef& top);
    /// Then a few folders below it, on the same thread, and shares the rest.
    void walkFirst();
    /// On a walk thread: takes folders until the walk is done.
    void run();
    /// Hands on what this walker has kept.
    void flush();

    std::optional<std::uint16_t> finderFlags(const CatalogEntry& entry);

    std::int64_t entries = 0;
    std::int64_t unreadable = 0;

private:
    void step();
    void read(const FolderRef& folder);
    void visitSlice(const FolderRef& folder, const ListingSlice& slice);
    size_t sliceOff(const FolderRef& folder, size_t from, size_t used);
    void flushNowAndThen();
    FolderRef enter(Pending& pending);
    int openHanded(const Pending& pending, bool& onMount);
    bool readListing(const OpenFolder& folder, size_t& used);
    /// A listing's end is marked (its positions may be hashes), and other walkers are there to help.
    bool mayReadInParts() const { return m_walk.listing.endMarked && !m_first && m_walk.walkers > 1; }
    size_t partsFor(const OpenFolder& folder, size_t used, std::int64_t end) const;
    bool readInParts(const OpenFolder& folder, size_t used, std::int64_t from, size_t count);
    void readParts(ListingParts& parts);
    bool readPart(int fd, ListingParts& parts, size_t k, bool continued);
    void visit(const FolderRef& folder, const dirent64& d);
    bool shouldDescend(const CatalogEntry& entry, const OpenFolder& folder);
    void accept(const OpenFolder& folder, std::string_view name);
    std::optional<std::uint16_t> flagsFromAttribute(const CatalogEntry& entry);
    std::optional<std::uint16_t> flagsFromAppleDouble(const CatalogEntry& entry);
    bool hasAppleDouble(std::string_view name) const;
    void countRead() const
    {
        if (m_walk.options.finderInfoReads)
            m_walk.options.finderInfoReads->fetch_add(1, std::memory_order_relaxed);
    }

    CatalogWalkShared& m_walk;
    bool m_direct; // results go to the sink from this thread: the caller's, walking alone
    bool m_first = false; // opening the first folders, before the walkers are sent
    // A folder's whole listing; grown without clearing, since getdents64 writes every byte used.
    struct Listing {
        std::unique_ptr<char[]> bytes;
        size_t capacity = 0;
        char* data() const { return bytes.get(); }
        size_t size() const { return capacity; }
        void grow(size_t to, size_t keep)
        {
            auto bigger = std::make_unique_for_overwrite<char[]>(to);
            if (keep)
                std::memcpy(bigger.get(), bytes.get(), keep);
            bytes = std::move(bigger);
            capacity = to;
        }
    } m_listing;
    std::vector<char> m_partBuffer; // for a part of a big listing
    std::vector<std::vector<char>> m_parts; // the rest of the listing just read, when read in parts
    std::shared_ptr<const std::vector<std::string>> m_sliceNames; // m_appleDoubles' names once sliced
    std::vector<std::string_view> m_appleDoubles; // names after "._" in the current listing
    std::vector<Pending> m_found;
    CatalogPaths m_results;
    std::string m_path; // reused for lookups by path
    std::chrono::steady_clock::time_point m_lastFlush = std::chrono::steady_clock::now();
};

std::optional<std::uint16_t> CatalogEntry::finderFlags() const
{
    if (!m_flagsRead && m_walker) {
        m_flags = m_walker->finderFlags(*this);
        m_flagsRead = true;
    }
    return m_flags;
}

bool CatalogWalker::readTop(const FolderRef& top)
{
    read(top);
    return !m_found.empty() && !m_walk.ending.stop_requested();
}

void CatalogWalker::walkFirst()
{
    m_first = true;
    for (int n = 0; n < foldersBeforeThreads && !m_found.empty() && !m_walk.ending.stop_requested(); ++n)
        step();
    m_first = false;
    if (m_walk.ending.stop_requested())
        m_found.clear();
    m_walk.queue.share(m_found, m_found.size());
}

void CatalogWalker::run()
{
    for (bool walked = false; std::optional<Pending> next = m_walk.queue.take(walked); walked = true) {
        m_found.push_back(std::move(*next));
        next.reset();
        while (!m_found.empty() && !m_walk.ending.stop_requested()) {
            step();
            if (m_found.size() > 1 && m_walk.queue.wanted())
                m_walk.queue.share(m_found, m_found.size() / 2);
            flushNowAndThen();
        }
        m_found.clear(); // stopped
    }
}

// The newest folder first: depth-first below each folder taken.
void CatalogWalker::step()
{
    Pending next = std::move(m_found.back());
    m_found.pop_back();
    if (next.parts)
        readParts(*next.parts);
    else if (next.slice && next.parent)
        visitSlice(next.parent, *next.slice);
    else if (const FolderRef folder = enter(next); folder && next.slice)
        visitSlice(folder, *next.slice); // a handed slice: its folder opened again, here
    else if (folder)
        read(folder);
}

void CatalogWalker::flushNowAndThen()
{
    if (!m_results.empty() && std::chrono::steady_clock::now() - m_lastFlush >= m_walk.options.chunkInterval / 4)
        flush();
}

void CatalogWalker::flush()
{
    m_lastFlush = std::chrono::steady_clock::now();
    if (m_results.empty())
        return;
    if (m_direct)
        m_walk.delivery.deliver(m_results);
    else
        m_walk.delivery.add(m_results);
}

FolderRef CatalogWalker::enter(Pending& pending)
{
    const char* name = pending.path.c_str() + pending.nameAt;
    const auto& open = m_walk.options.openFolder;
    // Mounted after the mount table was read, or not listed there: still another mount. openat2
    // refuses to enter it in the same call; without openat2, a statx per folder tells.
    bool onMount = false;
    int fd = -1;
    if (!pending.parent) {
        fd = openHanded(pending, onMount);
        if (fd < 0 && errno == EXDEV)
            return nullptr;
    } else if (open) {
        fd = open(pending.parent->fd, name);
    } else {
        fd = walk::openFolderOnMountAt(pending.parent->fd, name);
        onMount = fd >= 0;
        if (fd < 0 && errno == EXDEV)
            return nullptr;
        if (fd < 0 && errno == ENOSYS)
            fd = walk::openFolderAt(pending.parent->fd, name);
    }
    if (fd < 0) {
        if ((errno == EMFILE || errno == ENFILE) && pending.retries < maxRetries) {
            ++pending.retries; // last on this walker's stack: after the others, which free fds
            m_found.insert(m_found.begin(), std::move(pending));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return nullptr;
        }
        unreadable += errno != ENOENT; // vanished meanwhile: not unreadable
        return nullptr;
    }
    struct statx sx;
    if (!onMount && ::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) == 0) {
        const bool same = m_walk.hasMountId && (sx.stx_mask & STATX_MNT_ID)
            ? sx.stx_mnt_id == m_walk.mountId
            : makedev(sx.stx_dev_major, sx.stx_dev_minor) == m_walk.device;
        if (!same) {
            ::close(fd);
            return nullptr;
        }
    }
    std::string prefix = std::move(pending.path);
    prefix += '/';
    const bool holds = m_walk.mounts.holdsSome(prefix);
    auto folder = std::make_shared<const OpenFolder>(fd, std::move(prefix), holds, m_first);
    if (m_first)
        m_walk.inEveryTable.push_back(folder);
    return folder;
}

// A folder handed by its path, opened below the top; openat2 refuses another mount on the way.
int CatalogWalker::openHanded(const Pending& pending, bool& onMount)
{
    const OpenFolder& top = *m_walk.top;
    const std::string below = pending.path.substr(std::min(top.prefix.size(), pending.path.size()));
    if (const auto& open = m_walk.options.openFolder)
        return open(top.fd, below.c_str());
    return walk::openFolderBelow(top.fd, below.c_str(), /*sameMount*/ true, &onMount);
}

// The whole listing, so that every entry can be told whether its "._name" is there: `used` bytes
// of m_listing, then m_parts when the others read the rest in parts.
bool CatalogWalker::readListing(const OpenFolder& folder, size_t& used)
{
    used = 0;
    // Where the others could read a big listing in parts, a short first call tells it is one sooner.
    const bool mayPart = mayReadInParts();
    for (bool first = true;; first = false) {
        if (m_listing.size() - used < listingStep)
            m_listing.grow(m_listing.size() * 2, used);
        const size_t room = first && mayPart ? firstReadBytes : m_listing.size() - used;
        const ssize_t n = retryingEintr([&] { return ::getdents64(folder.fd, m_listing.data() + used, room); });
        if (n <= 0)
            return true; // a read error part-way keeps what was read
        const dirent64* last = walk::lastRecord(m_listing.data() + used, static_cast<size_t>(n));
        used += static_cast<size_t>(n);
        if (m_walk.ending.stop_requested())
            return false;
        if (walk::listingEnded(m_walk.listing, *last))
            return true;
        if (const size_t parts = first ? partsFor(folder, used, last->d_off) : 0; parts > 1)
            return readInParts(folder, used, last->d_off, parts);
    }
}

// Into how many parts a listing whose first call read `used` bytes up to the position `end` is
// best read: one unless it is a hashed ext4 listing of many slices. Hashes spread evenly over the
// positions, so the share of them read so far tells the whole.
size_t CatalogWalker::partsFor(const OpenFolder& folder, size_t used, std::int64_t end) const
{
    if (!mayReadInParts() || used < firstReadBytes / 2 || end <= 0)
        return 1;
    size_t entries = 0;
    walk::lastRecord(m_listing.data(), used, &entries);
    const double left = double(entries) * (double(walk::listingEnd) / double(end)) - double(entries);
    if (left < 2.0 * sliceEntries)
        return 1; // too few to share, whatever the positions are
    unsigned flags = 0;
    if (::ioctl(folder.fd, FS_IOC_GETFLAGS, &flags) != 0 || !(flags & FS_INDEX_FL))
        return 1; // positions are offsets in the file: nothing to share
    return std::min<size_t>(m_walk.walkers, static_cast<size_t>(left / sliceEntries));
}

// Reads the rest of the listing in `count` parts from the position `from` on: this walker the first
// part on, the others take the rest from the queue, this walker too once its own is read. A part
// whose walker could not open the folder is read here. The parts go to m_parts as they were read.
bool CatalogWalker::readInParts(const OpenFolder& folder, size_t used, std::int64_t from, size_t count)
{
    struct stat st{};
    if (::fstat(folder.fd, &st) != 0)
        count = 1; // the others could not tell the folder: all on this descriptor
    std::vector<std::int64_t> bounds{from};
    for (size_t k = 1; k < count; ++k)
        bounds.push_back(from + static_cast<std::int64_t>((__int128(walk::listingEnd - from) * k) / count));
    bounds.push_back(walk::listingEnd);
    // Hashes spread evenly over the positions: the bytes read up to `from` tell what a part takes.
    const long double share = (static_cast<long double>(walk::listingEnd) - from) / from / count;
    const size_t partBytes = static_cast<size_t>(std::min<long double>(used * share * 1.125L, 8 << 20));
    auto parts = std::make_shared<ListingParts>(std::string(folder.path()), st, std::move(bounds), partBytes);
    std::vector<Pending> tasks;
    for (size_t k = 1; k < count; ++k)
        tasks.push_back(Pending{nullptr, parts->path, 0, 0, nullptr, parts});
    m_walk.queue.share(tasks, tasks.size());
    readPart(folder.fd, *parts, 0, /*continued*/ true);
    for (size_t k; (k = parts->next.fetch_add(1)) < count;)
        parts->finish(k, readPart(folder.fd, *parts, k, false));
    {
        std::unique_lock lock(parts->lock);
        parts->changed.wait(lock, [&] { return parts->finished + 1 == count; });
    }
    for (size_t k = 1; k < count; ++k)
        if (parts->failed[k] && !m_walk.ending.stop_requested())
            readPart(folder.fd, *parts, k, false);
    if (m_walk.ending.stop_requested())
        return false;
    m_parts = std::move(parts->records); // not joined to the listing: each becomes a slice
    parts->records = {};
    return true;
}

// On another walker: reads the parts it can claim, on a descriptor of its own. A folder moved
// away meanwhile, or another put at its path, leaves its parts to the owner.
void CatalogWalker::readParts(ListingParts& parts)
{
    int fd = -1;
    bool opened = false;
    for (size_t k; (k = parts.next.fetch_add(1)) < parts.count();) {
        if (!opened) {
            opened = true;
            Pending folder;
            folder.path = parts.path;
            bool onMount = false;
            fd = openHanded(folder, onMount);
            if (fd >= 0 && !parts.isTheFolder(fd)) {
                ::close(fd);
                fd = -1;
            }
        }
        parts.finish(k, fd >= 0 && readPart(fd, parts, k, false));
    }
    if (fd >= 0)
        ::close(fd);
}

bool CatalogWalker::readPart(int fd, ListingParts& parts, size_t k, bool continued)
{
    std::vector<char>& out = parts.records[k];
    out.reserve(parts.partBytes); // grown in place, not copied along as it fills
    return walk::readListingRange(
        fd, parts.bounds[k], parts.bounds[k + 1], continued, out, m_partBuffer, m_walk.ending.get_token());
}

void CatalogWalker::read(const FolderRef& folder)
{
    size_t used = 0;
    m_parts.clear();
    if (!readListing(*folder, used))
        return; // m_parts is filled only by a listing read whole
    m_appleDoubles.clear();
    const auto noteAppleDoubles = [this](const char* records, size_t bytes) {
        for (size_t at = 0; at < bytes;) {
            const auto* d = reinterpret_cast<const dirent64*>(records + at);
            at += d->d_reclen;
            if (d->d_name[0] == '.' && d->d_name[1] == '_' && d->d_name[2] != '\0')
                m_appleDoubles.emplace_back(d->d_name + 2);
        }
    };
    noteAppleDoubles(m_listing.data(), used);
    for (const std::vector<char>& part : m_parts)
        noteAppleDoubles(part.data(), part.size());
    if (m_appleDoubles.size() > 1)
        std::sort(m_appleDoubles.begin(), m_appleDoubles.end());
    const size_t end = sliceOff(folder, 0, used);
    std::uint32_t count = 0;
    for (size_t at = 0; at < end && !m_walk.ending.stop_requested();) {
        const auto* d = reinterpret_cast<const dirent64*>(m_listing.data() + at);
        at += d->d_reclen;
        if (!walk::isDotOrDotDot(d->d_name))
            visit(folder, *d);
        if ((++count & 1023) == 0)
            flushNowAndThen(); // a huge folder still delivers while it is read
    }
    m_appleDoubles.clear();
    m_sliceNames.reset(); // the slices hold the names they need
    if (m_listing.size() > 64 * listingStep)
        m_listing.grow(listingStep, 0); // one huge folder need not keep its buffer
}

// Leaves the first slice of a big listing to this walker and queues the rest, with the parts others
// read, oldest first so that they are the first shared; returns where this walker's part ends.
size_t CatalogWalker::sliceOff(const FolderRef& folder, size_t from, size_t used)
{
    // Record offsets where a slice of sliceEntries begins, after the first.
    const auto cutsOf = [](const char* records, size_t at, size_t end) {
        std::vector<size_t> cuts;
        std::uint32_t count = 0;
        for (; at < end; at += reinterpret_cast<const dirent64*>(records + at)->d_reclen)
            if (count++ == sliceEntries) {
                cuts.push_back(at);
                count = 1;
            }
        return cuts;
    };
    const std::vector<size_t> cuts = cutsOf(m_listing.data(), from, used);
    if (cuts.empty() && m_parts.empty())
        return used;
    auto names = std::make_shared<std::vector<std::string>>(m_appleDoubles.begin(), m_appleDoubles.end());
    m_appleDoubles.assign(names->begin(), names->end()); // not into the parts given away below
    std::vector<Pending> slices;
    const auto add = [&](std::vector<char> records) {
        auto slice = std::make_shared<ListingSlice>();
        slice->records = std::move(records);
        slice->appleDoubles = names;
        slices.push_back(Pending { folder, {}, 0, 0, std::move(slice) });
    };
    const auto addCut = [&](const char* records, const std::vector<size_t>& at, size_t end) {
        for (size_t i = 0; i < at.size(); ++i)
            add(std::vector<char>(records + at[i], records + (i + 1 < at.size() ? at[i + 1] : end)));
    };
    addCut(m_listing.data(), cuts, used);
    // A part read by another walker is a slice as it stands, unless it holds more than two slices.
    for (std::vector<char>& part : m_parts) {
        if (part.empty())
            continue;
        std::vector<size_t> partCuts = cutsOf(part.data(), 0, part.size());
        if (partCuts.size() > 1) {
            addCut(part.data(), partCuts, part.size());
            part.resize(partCuts.front());
            part.shrink_to_fit(); // not the whole part's bytes held until its first slice is walked
        }
        add(std::move(part));
    }
    m_parts.clear();
    m_found.insert(m_found.begin(), std::make_move_iterator(slices.begin()), std::make_move_iterator(slices.end()));
    m_sliceNames = std::move(names);
    return cuts.empty() ? used : cuts.front();
}

void CatalogWalker::visitSlice(const FolderRef& folder, const ListingSlice& slice)
{
    m_appleDoubles.assign(slice.appleDoubles->begin(), slice.appleDoubles->end());
    std::uint32_t count = 0;
    for (size_t at = 0; at < slice.records.size() && !m_walk.ending.stop_requested();) {
        const auto* d = reinterpret_cast<const dirent64*>(slice.records.data() + at);
        at += d->d_reclen;
        if (!walk::isDotOrDotDot(d->d_name))
            visit(folder, *d);
        if ((++count & 1023) == 0)
            flushNowAndThen();
    }
}

bool CatalogWalker::hasAppleDouble(std::string_view name) const
{
    if (m_appleDoubles.empty())
        return false;
    if (m_appleDoubles.size() == 1)
        return m_appleDoubles.front() == name;
    return std::binary_search(m_appleDoubles.begin(), m_appleDoubles.end(), name);
}

CatalogEntry::Type typeOf(unsigned char type)
{
    switch (type) {
    case DT_REG: return CatalogEntry::Type::file;
    case DT_DIR: return CatalogEntry::Type::folder;
    case DT_LNK: return CatalogEntry::Type::link;
    default: return CatalogEntry::Type::other;
    }
}

void CatalogWalker::visit(const FolderRef& folder, const dirent64& d)
{
    CatalogEntry entry;
    entry.name = d.d_name;
    entry.folder = folder->path();
    entry.folderFd = folder->fd;
    entry.isDotName = d.d_name[0] == '.';
    entry.hasAppleDouble = hasAppleDouble(entry.name);
    entry.m_walker = this;
    unsigned char type = m_walk.options.ignoreEntryTypes ? static_cast<unsigned char>(DT_UNKNOWN) : d.d_type;
    if (type == DT_UNKNOWN) {
        struct statx sx;
        if (::statx(folder->fd, d.d_name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE, &sx) != 0)
            return; // vanished meanwhile
        type = IFTODT(sx.stx_mode & S_IFMT);
    }
    entry.type = typeOf(type);
    ++entries;
    if (m_walk.filter(entry))
        accept(*folder, entry.name);
    if (entry.type == CatalogEntry::Type::folder && shouldDescend(entry, *folder)) {
        Pending next { folder, folder->prefix, folder->prefix.size(), 0, nullptr };
        next.path.append(entry.name);
        m_found.push_back(std::move(next));
    }
}

void CatalogWalker::accept(const OpenFolder& folder, std::string_view name)
{
    const std::size_t max = m_walk.options.maxResults;
    if (max) {
        const std::size_t n = m_walk.accepted.fetch_add(1, std::memory_order_relaxed);
        if (n >= max)
            return; // another walker took the last place
        if (n + 1 == max)
            m_walk.ending.request_stop();
    }
    m_results.append(folder.prefix, name);
    if (m_results.size() >= CatalogWalk::chunkLimit)
        flush();
}

bool CatalogWalker::shouldDescend(const CatalogEntry& entry, const OpenFolder& folder)
{
    if (folder.holdsMountPoints) {
        m_path.assign(folder.prefix).append(entry.name);
        if (m_walk.mounts.isMountPoint(m_path))
            return false; // never opened: an automount point stays untouched
    }
    if (m_walk.options.descendIntoPackages)
        return true;
    const size_t dot = entry.name.rfind('.');
    if (dot != std::string_view::npos && dot != 0 && dot + 1 < entry.name.size()) {
        const std::string_view extension = entry.name.substr(dot + 1);
        if (Workspace::isPackageExtension(
                QByteArray::fromRawData(extension.data(), static_cast<qsizetype>(extension.size()))))
            return false;
    }
    // One attribute read per folder is cheap beside its listing (bench/catalog_search.sh).
    const auto flags = entry.finderFlags();
    return !(flags && (*flags & bundleFlag));
}

std::optional<std::uint16_t> CatalogWalker::finderFlags(const CatalogEntry& entry)
{
    if (auto flags = flagsFromAttribute(entry))
        return flags;
    if (entry.hasAppleDouble)
        return flagsFromAppleDouble(entry);
    return std::nullopt;
}

std::uint16_t flagsIn(const unsigned char* finderInfo) { return std::uint16_t((finderInfo[8] << 8) | finderInfo[9]); }

std::optional<std::uint16_t> CatalogWalker::flagsFromAttribute(const CatalogEntry& entry)
{
    if (m_walk.xattrsUnsupported.load(std::memory_order_relaxed))
        return std::nullopt; // one file system: it said so once
    countRead();
    unsigned char info[AppleDouble::finderInfoSize];
    ssize_t n = -1;
    if (!m_walk.byPath) {
        // The name is NUL-terminated in the listing the view points into.
        n = walk::attributeAt(entry.folderFd, entry.name.data(), finderInfoAttribute, info, sizeof info);
    } else {
        m_path.assign(entry.folder);
        if (m_path.size() > 1)
            m_path += '/';
        m_path.append(entry.name);
        n = ::lgetxattr(m_path.c_str(), finderInfoAttribute, info, sizeof info);
    }
    if (n == AppleDouble::finderInfoSize)
        return flagsIn(info);
    if (n < 0 && errors::isUnsupported(errno))
        m_walk.xattrsUnsupported.store(true, std::memory_order_relaxed);
    return std::nullopt; // absent, too long (ERANGE) or too short: no FinderInfo to trust
}

std::optional<std::uint16_t> CatalogWalker::flagsFromAppleDouble(const CatalogEntry& entry)
{
    countRead();
    m_path.assign("._").append(entry.name);
    const int fd = retryingEintr(
        [&] { return ::openat(entry.folderFd, m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0)
        return std::nullopt;
    std::optional<std::uint16_t> flags;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        QByteArray head(static_cast<qsizetype>(std::min<std::int64_t>(st.st_size, 4096)), Qt::Uninitialized);
        const ssize_t n = retryingEintr([&] { return ::pread(fd, head.data(), head.size(), 0); });
        if (n >= 0) {
            head.truncate(n);
            const auto parsed = AppleDouble::parse(head, st.st_size);
            if (const auto* container = std::get_if<AppleDouble>(&parsed)) {
                const auto reader = [fd](std::int64_t offset, std::int64_t length) -> std::optional<QByteArray> {
                    QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
                    const ssize_t got = retryingEintr([&] { return ::pread(fd, bytes.data(), length, offset); });
                    if (got != length)
                        return std::nullopt;
                    return bytes;
                };
                if (const auto span = container->find(AppleDouble::finderInfoName, reader))
                    if (const auto bytes = reader(span->offset, AppleDouble::finderInfoSize))
                        flags = flagsIn(reinterpret_cast<const unsigned char*>(bytes->constData()));
            }
        }
    }
    ::close(fd);
    return flags;
}

// ---- 5. search ---------------------------------------------------------------------------------

namespace {

unsigned threadCount(const CatalogWalk::Options& options)
{
    // One walker per core: with a descriptor table each they no longer spin on a shared one (on 15
    // cores, 15 walkers walked 1.1 million entries 1.5 times as fast as 8).
    const unsigned wanted = options.threads ? options.threads : std::thread::hardware_concurrency();
    return std::clamp(wanted, 1u, maxThreads);
}

std::string prefixOf(const QByteArray& root)
{
    std::string prefix = root.toStdString();
    while (prefix.size() > 1 && prefix.back() == '/')
        prefix.pop_back();
    if (prefix != "/")
        prefix += '/';
    return prefix;
}

} // namespace

CatalogSummary CatalogWalk::search(const QByteArray& root, const CatalogFilter& filter, const CatalogChunkSink& sink,
    const Options& options, std::stop_token stop)
{
    CatalogSummary summary;
    const int fd = walk::openFolderAt(AT_FDCWD, root.constData());
    if (fd < 0) {
        summary.unreadable = 1;
        return summary;
    }
    const std::string prefix = prefixOf(root);
    CatalogWalkShared walk(filter, options, sink, prefix);
    struct statx sx;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) == 0) {
        walk.hasMountId = (sx.stx_mask & STATX_MNT_ID) != 0;
        walk.mountId = sx.stx_mnt_id;
        walk.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    }
    walk.listing = walk::listingTraits(fd);
    walk.top = std::make_shared<const OpenFolder>(fd, prefix, walk.mounts.holdsSome(prefix), true);
    const FolderRef& top = walk.top;
    const std::stop_callback forward(stop, [&walk] { walk.ending.request_stop(); });
    const std::stop_callback wake(walk.ending.get_token(), [&walk] { walk.queue.wakeAll(); });

    // The walkers' threads start while this one reads the first folders below the top; each makes
    // its own walker there, so that its buffers come from its own heap.
    const unsigned count = threadCount(options);
    std::vector<std::unique_ptr<CatalogWalker>> walkers(count);
    std::vector<int> keep; // the descriptors every walker's own table keeps: set before they walk
    std::optional<walk::Crew> crew;
    CatalogWalker first(walk, /*direct*/ true);
    const bool more = first.readTop(top);
    walk.walkers = count; // not before: the top is read whole, by this thread alone
    if (more && count > 1)
        crew.emplace(
            count, [](unsigned) {}, [&](unsigned i) { walkers[i] = std::make_unique<CatalogWalker>(walk, false); },
            [&](unsigned i) {
                walk::ownDescriptorTable(keep); // where refused, the shared table still works, only slower
                walkers[i]->run();
                walkers[i]->flush();
            },
            [&walk] { walk.delivery.finish(); });

    if (more)
        first.walkFirst();
    first.flush();
    if (crew && crew->hasThreads() && !walk.queue.isEmpty()) {
        keep.push_back(top->fd);
        for (const FolderRef& folder : walk.inEveryTable)
            keep.push_back(folder->fd);
        crew->send();
        walk.delivery.run();
    } else {
        first.run(); // one walker, or no thread to be had: this one walks, if anything is left
        first.flush();
    }
    crew.reset(); // joins, or lets the threads go unused when the first folders were all there was
    summary.entries += first.entries;
    summary.unreadable += first.unreadable;
    for (const auto& w : walkers)
        if (w) {
            summary.entries += w->entries;
            summary.unreadable += w->unreadable;
        }
    summary.results = walk.delivery.delivered();
    summary.stopped = stop.stop_requested();
    summary.full = options.maxResults && walk.accepted.load() >= options.maxResults;
    return summary;
}

} // namespace quorvel
