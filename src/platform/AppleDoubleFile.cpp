// AppleDouble container files. Parts: paths, reading one value, the edit through a new file.
#include "platform/AppleDoubleFile.h"

#include "platform/Errors.h"
#include "platform/TemporaryName.h"
#include "platform/UniqueFd.h"

#include <fcntl.h>
#include <stdio.h> // renameat2
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace quorvel {

namespace {

using errors::retryingEintr;

using Fd = UniqueFd;

// A new file that goes again unless it was renamed into place.
class TemporaryFile {
public:
    TemporaryFile(QByteArray path, int fd)
        : m_path(std::move(path))
        , m_fd(fd)
    {
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (m_fd.ok())
            ::close(m_fd.release());
        if (!m_placed)
            ::unlink(m_path.constData());
    }
    const QByteArray& path() const { return m_path; }
    int fd() const { return m_fd.get(); }
    int close() { return ::close(m_fd.release()); }
    void placed() { m_placed = true; }

private:
    QByteArray m_path;
    Fd m_fd;
    bool m_placed = false;
};

QByteArray withoutTrailingSlashes(const QByteArray& path)
{
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    return path.left(end);
}

struct Split {
    QByteArray folder; // with its trailing "/", empty for a bare name
    QByteArray name;
};

std::optional<Split> splitItemPath(const QByteArray& itemPath)
{
    const QByteArray trimmed = withoutTrailingSlashes(itemPath);
    const qsizetype slash = trimmed.lastIndexOf('/');
    Split s { trimmed.left(slash + 1), trimmed.mid(slash + 1) };
    if (s.name.isEmpty() || s.name == "." || s.name == "..")
        return std::nullopt;
    return s;
}

QByteArray folderOf(const QByteArray& filePath)
{
    const qsizetype slash = filePath.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : filePath.left(slash);
}

int openForReading(const QByteArray& path)
{
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int fd = retryingEintr([&] { return ::open(path.constData(), flags | O_NOATIME); });
    if (fd >= 0 || errno != EPERM)
        return fd;
    return retryingEintr([&] { return ::open(path.constData(), flags); });
}

// Up to `length` bytes at `offset`; fewer when the file ends first.
Result<QByteArray> readAt(int fd, std::int64_t offset, std::int64_t length)
{
    QByteArray bytes(length, '\0');
    std::int64_t got = 0;
    while (got < length) {
        const ssize_t n = retryingEintr(
            [&] { return ::pread(fd, bytes.data() + got, static_cast<size_t>(length - got), offset + got); });
        if (n < 0)
            return lastError();
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

Status writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = retryingEintr(
            [&] { return ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done)); });
        if (n < 0)
            return lastError();
        done += n;
    }
    return {};
}

bool isAbsentFile(int err)
{
    return err == ENOENT || err == ENOTDIR || err == ELOOP; // a link in its place is not a container
}

struct Existing {
    QByteArray bytes;
    struct stat status;
};

Result<Existing> readOpen(int fd)
{
    Existing existing;
    if (::fstat(fd, &existing.status) != 0)
        return lastError();
    if (!S_ISREG(existing.status.st_mode))
        return errorOf(std::errc::file_exists);
    auto bytes = readAt(fd, 0, existing.status.st_size);
    if (!bytes)
        return bytes.error();
    existing.bytes = std::move(bytes).value();
    return existing;
}

using Deadline = std::chrono::steady_clock::time_point;

// How long an edit goes on trying to win a file that others hold or keep replacing.
constexpr std::chrono::seconds lockPatience {5};

// Tries `take` (0 when won) until it is won or the deadline passes, waiting a little longer each
// time; a lock held for longer than that is another writer keeping the file busy.
template <class Take>
bool waitFor(const Take& take, Deadline deadline)
{
    auto pause = std::chrono::microseconds(50);
    for (;;) {
        if (retryingEintr(take) == 0)
            return true;
        if (errno != EAGAIN && errno != EACCES && errno != EWOULDBLOCK)
            return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            errno = EAGAIN;
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(1));
    }
}

// An OFD lock on the whole file, waited for until the deadline.
bool lockWhole(int fd, short type, Deadline deadline)
{
    struct flock lock { };
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return waitFor([&] { return ::fcntl(fd, F_OFD_SETLK, &lock); }, deadline);
}

// Every edit of one container runs under a lock on the file at its path, and reads the file again
// inside the lock. An edit replaces the file by renaming a new one over it, so the locked inode
// leaves the path: whoever waited on it finds another file there once it gets the lock, lets it go
// and locks the new one. Edits of the same file therefore form one queue, across threads (each
// edit opens the file itself, and OFD locks belong to the open file) and across processes.
// Where the file cannot be opened for writing (ours to rename over, but read-only), a write lock
// is not possible: a shared OFD lock still waits for every writer holding the write lock, and
// flock() queues such edits among themselves.
class LockedContainer {
public:
    enum class State { locked, absent, moved };

    State open(const QByteArray& path, Deadline deadline)
    {
        m_fd.reset(openNoAtime(path, O_RDWR));
        const bool writable = m_fd.ok();
        if (!writable && (errno == EACCES || errno == EPERM || errno == EROFS))
            m_fd.reset(openNoAtime(path, O_RDONLY));
        if (!m_fd.ok()) {
            const int err = errno;
            m_error = lastError(err == ELOOP ? EEXIST : err); // a link in its place is not a container
            return err == ENOENT || err == ENOTDIR ? State::absent : State::locked;
        }
        struct stat st;
        if (::fstat(m_fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            m_error = errorOf(std::errc::file_exists); // something that is no container is in the way
            return State::locked;
        }
        if (!writable)
            (void)waitFor([&] { return ::flock(m_fd.get(), LOCK_EX | LOCK_NB); }, deadline);
        if (!lockWhole(m_fd.get(), writable ? F_WRLCK : F_RDLCK, deadline)) {
            m_error = errno == EAGAIN ? fileErrors::keptChanging() : lastError();
            return State::locked;
        }
        struct stat now;
        if (::fstat(m_fd.get(), &st) != 0 || ::lstat(path.constData(), &now) != 0 || now.st_dev != st.st_dev
            || now.st_ino != st.st_ino)
            return State::moved;
        return State::locked;
    }

    /// Set when open() could not open or lock the file.
    const std::error_code& error() const { return m_error; }
    int fd() const { return m_fd.get(); }

private:
    static int openNoAtime(const QByteArray& path, int mode)
    {
        const int flags = mode | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        const int fd = retryingEintr([&] { return ::open(path.constData(), flags | O_NOATIME); });
        if (fd >= 0 || errno != EPERM) // O_NOATIME is for the file's owner only
            return fd;
        return retryingEintr([&] { return ::open(path.constData(), flags); });
    }

    Fd m_fd;
    std::error_code m_error;
};


// Into a place where nothing is, never replacing what came there meanwhile.
Status placeNew(const QByteArray& from, const QByteArray& to)
{
    if (retryingEintr(
            [&] { return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE); })
        == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS && !errors::isUnsupported(errno))
        return lastError();
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return {};
    }
    if (errno == EEXIST)
        return lastError();
    // No hard links either (exFAT): an empty file of ours made where nothing is, locked as every
    // edit locks it until ours replaces it, so that a writer who opened it meanwhile finds it
    // moved and reads ours.
    const Fd placeholder(
        retryingEintr([&] { return ::open(to.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); }));
    if (!placeholder.ok())
        return lastError();
    const bool locked = lockWhole(placeholder.get(), F_WRLCK, std::chrono::steady_clock::now() + lockPatience);
    const std::error_code notLocked = errno == EAGAIN ? fileErrors::keptChanging() : lastError();
    struct stat ours, there;
    if (::fstat(placeholder.get(), &ours) != 0 || ::lstat(to.constData(), &there) != 0
        || ours.st_dev != there.st_dev || ours.st_ino != there.st_ino)
        return errorOf(std::errc::file_exists); // another writer's file is there now: read that one
    if (locked && ::rename(from.constData(), to.constData()) == 0)
        return {};
    const std::error_code failed = locked ? lastError() : notLocked;
    ::unlink(to.constData());
    return failed;
}

// A new file of a short name of ours in the folder (one FAT long-name entry), made without
// replacing anything; another name when that one is taken.
Result<std::pair<QByteArray, int>> createTemporary(const QByteArray& folder)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path = folder + '/' + QByteArray::fromStdString(temporaryName());
        const int fd
            = retryingEintr([&] { return ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
        if (fd >= 0)
            return std::pair(path, fd);
        if (errno != EEXIST)
            return lastError();
    }
    return errorOf(std::errc::file_exists);
}

// Owner and mode follow the old file (or the given mode); both are best effort, since file
// systems such as FAT keep neither.
void takeOver(int fd, const std::optional<Existing>& existing, mode_t modeForNew)
{
    if (!existing) {
        (void)::fchmod(fd, modeForNew);
        return;
    }
    const struct stat& st = existing->status;
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
        (void)::fchown(fd, st.st_uid, st.st_gid);
    (void)::fchmod(fd, st.st_mode & 07777);
}

Status replaceWith(const QByteArray& filePath, const std::optional<Existing>& existing,
    const AppleDoubleFile::Change& change, mode_t modeForNew)
{
    auto created = createTemporary(folderOf(filePath));
    if (!created)
        return created.error();
    const QByteArray pattern = created->first;
    const int fd = created->second;
    TemporaryFile temporary(pattern, fd);
    struct stat made;
    if (::fstat(fd, &made) != 0)
        return lastError();
    // macOS tags a new container's ATTR header with the container's own file id.
    const auto next
        = change(existing ? existing->bytes : AppleDouble::created(static_cast<std::uint32_t>(made.st_ino)));
    if (!next)
        return next.error();
    if (AppleDouble::holdsNothing(*next)) {
        if (existing && ::unlink(filePath.constData()) != 0 && errno != ENOENT)
            return lastError();
        return {};
    }
    if (const Status written = writeAll(fd, *next); !written)
        return written;
    takeOver(fd, existing, modeForNew);
    if (retryingEintr([&] { return ::fsync(fd); }) != 0 || temporary.close() != 0)
        return lastError();
    const Status placed = existing
        ? Status(::rename(pattern.constData(), filePath.constData()) == 0 ? Status() : Status(lastError()))
        : placeNew(pattern, filePath);
    if (placed)
        temporary.placed();
    return placed;
}

} // namespace

std::optional<QByteArray> AppleDoubleFile::besidePath(const QByteArray& itemPath)
{
    const auto split = splitItemPath(itemPath);
    if (!split || split->name.startsWith("._"))
        return std::nullopt;
    return split->folder + "._" + split->name;
}

std::optional<QByteArray> AppleDoubleFile::netatalkPath(const QByteArray& itemPath, bool isFolder)
{
    const auto split = splitItemPath(itemPath);
    if (!split || split->name == ".AppleDouble")
        return std::nullopt;
    if (isFolder)
        return withoutTrailingSlashes(itemPath) + "/.AppleDouble/.Parent";
    return split->folder + ".AppleDouble/" + split->name;
}

AppleDoubleFile::Reading AppleDoubleFile::read(const QByteArray& filePath, std::string_view name, Want want)
{
    Reading r;
    struct stat st;
    // Most items have no container: a failed open takes the process's descriptor-table lock twice,
    // which many threads building rows at once fight over; a failed lstat takes none.
    if (::lstat(filePath.constData(), &st) != 0 ? isAbsentFile(errno) : !S_ISREG(st.st_mode))
        return r;
    const Fd fd(openForReading(filePath));
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0) {
        if (!fd.ok() && isAbsentFile(errno))
            return r;
        r.state = Reading::State::failed;
        r.error = lastError();
        return r;
    }
    if (!S_ISREG(st.st_mode))
        return r;
    const auto head = readAt(fd.get(), 0, std::min<std::int64_t>(st.st_size, AppleDouble::headerLimit));
    if (!head) {
        r.state = Reading::State::failed;
        r.error = head.error();
        return r;
    }
    const auto parsed = AppleDouble::parse(*head, st.st_size);
    if (const auto* problem = std::get_if<AppleDouble::Problem>(&parsed)) {
        r.state = Reading::State::broken;
        r.problem = *problem;
        return r;
    }
    const auto& layout = std::get<AppleDouble>(parsed);
    r.problem = layout.attributeProblem();
    const int descriptor = fd.get();
    const AppleDouble::Reader reader
        = [descriptor](std::int64_t offset, std::int64_t length) -> std::optional<QByteArray> {
        auto bytes = readAt(descriptor, offset, length);
        return bytes && bytes->size() == length ? std::optional<QByteArray>(std::move(bytes).value()) : std::nullopt;
    };
    if (want == Want::names) {
        r.names = layout.names(reader);
        r.state = r.names.isEmpty() ? Reading::State::none : Reading::State::found;
        return r;
    }
    const auto span = layout.find(name, reader);
    if (!span)
        return r;
    r.state = Reading::State::found;
    r.length = span->length;
    if (want == Want::value) {
        const auto bytes = reader(span->offset, span->length);
        if (!bytes) { // the file shrank since its header was read
            r.state = Reading::State::failed;
            r.error = errorOf(std::errc::io_error);
            return r;
        }
        r.value = *bytes;
    }
    return r;
}

Status AppleDoubleFile::edit(const QByteArray& filePath, const Change& change, std::optional<mode_t> modeForNew)
{
    // The lock is taken again when the file was replaced while we waited, or when one made by
    // someone else appeared between our look and our placing a new one. A busy writer can win
    // many times in a row, so we go on for a while rather than a number of times.
    const auto giveUp = std::chrono::steady_clock::now() + lockPatience;
    const auto placeholderWait = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    for (int attempt = 0; attempt < 16 || std::chrono::steady_clock::now() < giveUp; ++attempt) {
        if (attempt >= 16)
            std::this_thread::yield(); // lets the winner's next edit queue behind ours
        LockedContainer container;
        const auto state = container.open(filePath, giveUp);
        if (state == LockedContainer::State::moved)
            continue;
        if (state == LockedContainer::State::absent) {
            if (!modeForNew)
                return errorOf(std::errc::no_such_file_or_directory);
            const Status done = replaceWith(filePath, std::nullopt, change, *modeForNew);
            if (done || done.error() != std::errc::file_exists)
                return done;
            continue;
        }
        if (container.error())
            return container.error();
        // An empty file is another writer's placeholder (placeNew, where renames cannot refuse to
        // replace), made a moment before it is locked: wait a little for the file that replaces it.
        struct stat st;
        if (::fstat(container.fd(), &st) == 0 && st.st_size == 0 && std::chrono::steady_clock::now() < placeholderWait) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        auto existing = readOpen(container.fd());
        if (!existing)
            return existing.error();
        return replaceWith(
            filePath, std::optional<Existing>(std::move(existing).value()), change, modeForNew.value_or(0644));
    }
    return fileErrors::keptChanging();
}

} // namespace quorvel
