// FileManager over POSIX calls on raw-byte paths. Nothing is ever replaced or merged into, and a
// failed copy leaves nothing of itself behind (DESIGN.md, "Moving, copying, renaming").
//
// Parts of this file:
//   1. Helpers: an owned fd, a folder reader, sized reads, path text
//   2. exists, isFolder, createFile, createFolders
//   3. list
//   4. remove: recursive, relative to folder fds, never following links
//   5. copy: the guards, one copier per kind of item, metadata last, cleanup on failure
//   6. move: rename without replacing, its fallbacks, the copy across file systems
//   7. The item's "._name", carried along by copy, move and remove

#include "platform/FileManager.h"

#include "platform/AppleDoubleFile.h"
#include "platform/Errors.h"
#include "platform/UniqueFd.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h> // renameat2
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

using errors::retryingEintr;

// ---- 1. Helpers ------------------------------------------------------------------------------

using Fd = UniqueFd;

int openAt(int dir, const char* name, int flags, mode_t mode = 0)
{
    return retryingEintr([&] { return ::openat(dir, name, flags | O_CLOEXEC, mode); });
}

// Reading a source must not change its access time where we may prevent it (O_NOATIME needs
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

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A folder's entries through an fd it owns, "." and ".." left out.
class FolderReader {
public:
    explicit FolderReader(int fd) : m_dir(fd >= 0 ? ::fdopendir(fd) : nullptr)
    {
        if (!m_dir && fd >= 0) {
            const int err = errno;
            ::close(fd);
            errno = err;
        }
    }
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;
    ~FolderReader()
    {
        if (m_dir)
            ::closedir(m_dir);
    }
    bool ok() const { return m_dir != nullptr; }
    int fd() const { return ::dirfd(m_dir); }

    /// The next entry; nullptr at the end (errno 0) or on a read error (errno set).
    const dirent* next()
    {
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(m_dir);
            if (!entry || !isDotOrDotDot(entry->d_name))
                return entry;
        }
    }

private:
    DIR* m_dir;
};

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

QByteArray withoutTrailingSlashes(const QByteArray& path)
{
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    return path.left(end);
}

// The folder that holds the item named by path: "." for a bare name, "/" for an item at the root.
QByteArray parentOf(const QByteArray& path)
{
    const QByteArray trimmed = withoutTrailingSlashes(path);
    const qsizetype slash = trimmed.lastIndexOf('/');
    if (slash < 0)
        return ".";
    const QByteArray parent = withoutTrailingSlashes(trimmed.left(slash));
    return parent.isEmpty() ? QByteArray("/") : parent;
}

Result<QByteArray> canonical(const QByteArray& path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.constData(), nullptr), &std::free);
    if (!real)
        return lastError();
    return QByteArray(real.get());
}

struct FileId {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FileId&) const = default;
};

FileId idOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino};
}

// ---- 4. remove (before copy, which cleans up with it) -----------------------------------------

Status removeAt(int dir, const char* name, bool isFolder, bool makeWritable);

bool entryIsFolder(int dir, const dirent& entry, bool& known)
{
    known = true;
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat st;
    known = retryingEintr([&] { return ::fstatat(dir, entry.d_name, &st, AT_SYMLINK_NOFOLLOW); }) == 0;
    return known && S_ISDIR(st.st_mode);
}

// Removes every entry, going on past failures so that as much as possible is gone; the first
// error is the answer.
Status emptyFolder(FolderReader& folder, bool makeWritable)
{
    Status first;
    while (const dirent* entry = folder.next()) {
        bool known = false;
        const bool isFolder = entryIsFolder(folder.fd(), *entry, known);
        const Status done = known ? removeAt(folder.fd(), entry->d_name, isFolder, makeWritable)
                                  : Status(lastError());
        if (!done && first && !errors::isNotFound(done.error()))
            first = done;
    }
    if (errno != 0 && first)
        first = lastError();
    return first;
}

// makeWritable is for removing what a failed copy made: its folders may already carry a
// read-only mode copied from the source, and they are ours to change.
Status removeFolderAt(int dir, const char* name, bool makeWritable)
{
    Status first;
    {
        FolderReader folder(openAt(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
        if (!folder.ok())
            return lastError();
        if (makeWritable)
            ::fchmod(folder.fd(), 0700);
        first = emptyFolder(folder, makeWritable);
    }
    const Status removed = statusOf(::unlinkat(dir, name, AT_REMOVEDIR));
    return first ? removed : first;
}

Status removeAt(int dir, const char* name, bool isFolder, bool makeWritable)
{
    if (isFolder)
        return removeFolderAt(dir, name, makeWritable);
    return statusOf(::unlinkat(dir, name, 0));
}

// Removes an item this copy created: only ever called on a name the copy made itself.
void removeCreated(int dir, const char* name, bool isFolder)
{
    (void)removeAt(dir, name, isFolder, /*makeWritable*/ true);
}

// ---- 5. copy ----------------------------------------------------------------------------------

struct CopyContext {
    std::vector<FileId> sourceFolders; // the source folders being copied, outermost first
    std::set<FileId> madeFolders;      // every folder this copy created
};

Status copyEntry(CopyContext& ctx, int srcDir, const char* srcName, int dstDir, const char* dstName);

// A folder we made turning up as a source means the copy is going into itself (a path the name
// check could not see, such as a bind mount); a source folder inside itself is a mount loop.
Status enterSourceFolder(CopyContext& ctx, const struct stat& st)
{
    const FileId id = idOf(st);
    if (ctx.madeFolders.count(id))
        return errorOf(std::errc::invalid_argument);
    if (std::find(ctx.sourceFolders.begin(), ctx.sourceFolders.end(), id) != ctx.sourceFolders.end())
        return errorOf(std::errc::too_many_symbolic_link_levels);
    ctx.sourceFolders.push_back(id);
    return {};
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

Result<QByteArray> userXattrNames(int fd)
{
    auto raw = readSized([&](char* buf, size_t size) { return ::flistxattr(fd, buf, size); });
    if (!raw && errors::isUnsupported(raw.error().value()))
        return QByteArray(); // a source without attributes has none to lose
    return raw;
}

// The "user." attributes, one by one. A destination that cannot keep them fails the copy
// (ENOTSUP): metadata must not be dropped without a word.
Status copyUserXattrs(int from, int to)
{
    const auto names = userXattrNames(from);
    if (!names)
        return names.error();
    for (const QByteArray& name : names->split('\0')) {
        if (!name.startsWith("user."))
            continue;
        const auto value = readSized([&](char* buf, size_t size) { return ::fgetxattr(from, name.constData(), buf, size); });
        if (!value && value.error().value() == ENODATA)
            continue; // removed while we copied
        if (!value)
            return value.error();
        const int set = retryingEintr([&] {
            return ::fsetxattr(to, name.constData(), value->constData(), static_cast<size_t>(value->size()), 0);
        });
        if (set != 0)
            return lastError(errors::isUnsupported(errno) ? ENOTSUP : errno);
    }
    return {};
}

// Attributes, then mode, then times: a read-only mode would refuse the attributes, and every
// earlier change moves the modification time.
Status finishFromSource(int from, int to, const struct stat& st)
{
    if (const Status xattrs = copyUserXattrs(from, to); !xattrs)
        return xattrs;
    if (retryingEintr([&] { return ::fchmod(to, st.st_mode & 07777); }) != 0)
        return lastError();
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return statusOf(::futimens(to, times));
}

Status fillFile(int from, const struct stat& st, int dstDir, const char* dstName)
{
    Fd to(openAt(dstDir, dstName, O_WRONLY | O_CREAT | O_EXCL, 0600));
    if (!to.ok())
        return lastError();
    Status done = copyData(from, to.get(), st.st_size);
    if (done)
        done = finishFromSource(from, to.get(), st);
    if (::close(to.release()) != 0 && done && errno != EINTR)
        done = lastError(); // a late write error, on network file systems
    if (!done)
        removeCreated(dstDir, dstName, false);
    return done;
}

Status copyFile(int srcDir, const char* srcName, int dstDir, const char* dstName)
{
    // O_NOFOLLOW: a link swapped in since we looked is never followed; O_NONBLOCK: nor is a
    // swapped-in FIFO waited on.
    const Fd from(openSourceAt(srcDir, srcName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
    if (!from.ok())
        return lastError();
    struct stat st;
    if (::fstat(from.get(), &st) != 0)
        return lastError();
    if (!S_ISREG(st.st_mode))
        return errorOf(std::errc::resource_unavailable_try_again); // changed under us
    return fillFile(from.get(), st, dstDir, dstName);
}

Status fillFolder(CopyContext& ctx, FolderReader& from, const struct stat& st, int dstDir, const char* dstName)
{
    const Fd to(openAt(dstDir, dstName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    if (!to.ok())
        return lastError();
    struct stat made;
    if (::fstat(to.get(), &made) != 0)
        return lastError();
    ctx.madeFolders.insert(idOf(made));
    while (const dirent* entry = from.next()) {
        if (const Status child = copyEntry(ctx, from.fd(), entry->d_name, to.get(), entry->d_name); !child)
            return child;
    }
    if (errno != 0)
        return lastError();
    return finishFromSource(from.fd(), to.get(), st); // after the children, which move the times
}

Status copyFolder(CopyContext& ctx, int srcDir, const char* srcName, int dstDir, const char* dstName)
{
    FolderReader from(openSourceAt(srcDir, srcName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    if (!from.ok())
        return lastError(); // an unreadable folder fails the copy: never a silent partial copy
    struct stat st;
    if (::fstat(from.fd(), &st) != 0)
        return lastError();
    if (const Status entered = enterSourceFolder(ctx, st); !entered)
        return entered;
    Status done = statusOf(retryingEintr([&] { return ::mkdirat(dstDir, dstName, 0700); }));
    if (done) {
        done = fillFolder(ctx, from, st, dstDir, dstName);
        if (!done)
            removeCreated(dstDir, dstName, true);
    }
    ctx.sourceFolders.pop_back();
    return done;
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

// A new link with the same target text; the link is never followed. Linux keeps no user
// attributes on links, so there are none to copy.
Status copyLink(int srcDir, const char* srcName, const struct stat& st, int dstDir, const char* dstName)
{
    const auto target = readLinkAt(srcDir, srcName, st.st_size);
    if (!target)
        return target.error();
    if (::symlinkat(target->constData(), dstDir, dstName) != 0)
        return lastError();
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    const Status done = statusOf(::utimensat(dstDir, dstName, times, AT_SYMLINK_NOFOLLOW));
    if (!done)
        removeCreated(dstDir, dstName, false);
    return done;
}

// A FIFO is never opened (that would wait for a writer): it is made anew, by name.
Status copyFifo(const struct stat& st, int dstDir, const char* dstName)
{
    if (::mkfifoat(dstDir, dstName, 0600) != 0)
        return lastError();
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    Status done = statusOf(::fchmodat(dstDir, dstName, st.st_mode & 07777, 0));
    if (done)
        done = statusOf(::utimensat(dstDir, dstName, times, AT_SYMLINK_NOFOLLOW));
    if (!done)
        removeCreated(dstDir, dstName, false);
    return done;
}

Status copyEntry(CopyContext& ctx, int srcDir, const char* srcName, int dstDir, const char* dstName)
{
    struct stat st;
    if (retryingEintr([&] { return ::fstatat(srcDir, srcName, &st, AT_SYMLINK_NOFOLLOW); }) != 0)
        return lastError();
    switch (st.st_mode & S_IFMT) {
    case S_IFREG: return copyFile(srcDir, srcName, dstDir, dstName);
    case S_IFDIR: return copyFolder(ctx, srcDir, srcName, dstDir, dstName);
    case S_IFLNK: return copyLink(srcDir, srcName, st, dstDir, dstName);
    case S_IFIFO: return copyFifo(st, dstDir, dstName);
    default: return errorOf(std::errc::not_supported); // devices and sockets
    }
}

// A folder may not be copied to a place inside itself (or onto itself).
Status refuseCopyIntoItself(const QByteArray& from, const QByteArray& to)
{
    const auto source = canonical(from);
    if (!source)
        return source.error();
    const auto parent = canonical(parentOf(to));
    if (!parent)
        return parent.error();
    const bool inside = *source == "/" || *parent == *source || parent->startsWith(*source + '/');
    return inside ? Status(errorOf(std::errc::invalid_argument)) : Status();
}

Status checkCopy(const QByteArray& from, const QByteArray& to)
{
    struct stat source;
    struct stat existing;
    if (::lstat(from.constData(), &source) != 0)
        return lastError();
    if (::lstat(to.constData(), &existing) == 0)
        return errorOf(std::errc::file_exists); // never merge, never overwrite
    if (errno != ENOENT)
        return lastError();
    return S_ISDIR(source.st_mode) ? refuseCopyIntoItself(from, to) : Status();
}

// ---- 6. move ----------------------------------------------------------------------------------

bool isHardLinkUnsupported(int err)
{
    return err == EPERM || errors::isUnsupported(err) || err == EMLINK || err == ENOSYS;
}

Status checkThenRename(const QByteArray& from, const QByteArray& to)
{
    struct stat st;
    if (::lstat(to.constData(), &st) == 0)
        return errorOf(std::errc::file_exists);
    if (errno != ENOENT)
        return lastError();
    return statusOf(::rename(from.constData(), to.constData()));
}

// For a file system that cannot rename without replacing. A hard link is an atomic "create only
// where nothing is" for anything but a folder. A folder is checked and then renamed: no atomic
// way exists there, and the small window between the two is accepted because the check already
// catches every destination that existed before the move began.
Status moveWithoutNoReplace(const QByteArray& from, const QByteArray& to)
{
    struct stat st;
    if (::lstat(from.constData(), &st) != 0)
        return lastError();
    if (S_ISDIR(st.st_mode))
        return checkThenRename(from, to);
    if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 0) == 0) {
        if (::unlink(from.constData()) == 0)
            return {};
        const Status failed = lastError();
        ::unlink(to.constData()); // back to the one name it had
        return failed;
    }
    if (!isHardLinkUnsupported(errno))
        return lastError();
    return checkThenRename(from, to);
}

Status copyItem(const QByteArray& from, const QByteArray& to)
{
    if (const Status allowed = checkCopy(from, to); !allowed)
        return allowed;
    CopyContext ctx;
    return copyEntry(ctx, AT_FDCWD, from.constData(), AT_FDCWD, to.constData());
}

Status removeItem(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return lastError();
    return removeAt(AT_FDCWD, path.constData(), S_ISDIR(st.st_mode), /*makeWritable*/ false);
}

// Across file systems: the whole copy first, and the source goes only once the copy is complete.
// Should the removal then fail half-way, both places hold parts and the copy is whole: nothing lost.
Status moveAcrossFileSystems(const QByteArray& from, const QByteArray& to)
{
    if (const Status copied = copyItem(from, to); !copied)
        return copied;
    return removeItem(from);
}

int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    return retryingEintr([&] {
        return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    });
}

Status moveItem(const QByteArray& from, const QByteArray& to)
{
    if (renameNoReplace(from, to) == 0)
        return {};
    const int err = errno;
    if (err == EXDEV)
        return moveAcrossFileSystems(from, to);
    // EINVAL also means "a folder into itself"; the fallback's own rename then says so again.
    if (err == EINVAL || err == ENOSYS)
        return moveWithoutNoReplace(from, to);
    return lastError(err);
}

// ---- 7. The item's "._name" -------------------------------------------------------------------

struct Companion {
    QByteArray from;
    QByteArray to;
};

// The source's "._name" and the name it takes beside the destination; none when the source has
// none or the destination's name can have none (it begins with "._").
std::optional<Companion> companionOf(const QByteArray& from, const QByteArray& to)
{
    const auto source = FileManager::appleDoublePath(from);
    const auto target = source ? AppleDoubleFile::besidePath(to) : std::nullopt;
    if (!target)
        return std::nullopt;
    return Companion{*source, *target};
}

// Checked before the item itself is touched, so that a taken name refuses the whole operation.
Status refuseTaken(const std::optional<Companion>& companion)
{
    struct stat st;
    if (!companion)
        return {};
    if (::lstat(companion->to.constData(), &st) == 0)
        return errorOf(std::errc::file_exists);
    return errno == ENOENT ? Status() : Status(lastError());
}

void removeCopy(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) == 0)
        removeCreated(AT_FDCWD, path.constData(), S_ISDIR(st.st_mode));
}

} // namespace

// ---- 2. exists, isFolder, createFile, createFolders -------------------------------------------

bool FileManager::exists(const QByteArray& path)
{
    struct stat st;
    return retryingEintr([&] { return ::stat(path.constData(), &st); }) == 0;
}

bool FileManager::isFolder(const QByteArray& path)
{
    struct stat st;
    return retryingEintr([&] { return ::stat(path.constData(), &st); }) == 0 && S_ISDIR(st.st_mode);
}

Status FileManager::createFile(const QByteArray& path)
{
    const int fd = openAt(AT_FDCWD, path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0)
        return lastError();
    ::close(fd);
    return {};
}

Status FileManager::createFolders(const QByteArray& path)
{
    if (path.isEmpty())
        return errorOf(std::errc::no_such_file_or_directory);
    const QByteArray folder = withoutTrailingSlashes(path);
    if (folder.isEmpty())
        return {}; // the root
    const auto makeOne = [&] { return retryingEintr([&] { return ::mkdir(folder.constData(), 0777); }); };
    if (makeOne() == 0)
        return {};
    if (errno == EEXIST)
        return isFolder(folder) ? Status() : Status(lastError(EEXIST));
    if (errno != ENOENT)
        return lastError();
    if (const Status parent = createFolders(parentOf(folder)); !parent)
        return parent;
    if (makeOne() == 0 || (errno == EEXIST && isFolder(folder)))
        return {}; // made by someone else meanwhile: still a folder, still success
    return lastError();
}

// ---- 3. list ----------------------------------------------------------------------------------

Result<QList<QByteArray>> FileManager::list(const QByteArray& folder)
{
    FolderReader reader(openAt(AT_FDCWD, folder.constData(), O_RDONLY | O_DIRECTORY));
    if (!reader.ok())
        return lastError();
    QList<QByteArray> names;
    while (const dirent* entry = reader.next())
        names.append(QByteArray(entry->d_name));
    if (errno != 0)
        return lastError();
    return names;
}

// ---- 4. remove --------------------------------------------------------------------------------

Status FileManager::remove(const QByteArray& path)
{
    const auto companion = appleDoublePath(path);
    if (const Status removed = removeItem(path); !removed)
        return removed; // a part of the item is left: so is what describes it
    if (companion && ::unlink(companion->constData()) != 0 && errno != ENOENT)
        return lastError();
    return {};
}

// ---- 5. copy ----------------------------------------------------------------------------------

Status FileManager::copy(const QByteArray& from, const QByteArray& to)
{
    if (const Status allowed = checkCopy(from, to); !allowed)
        return allowed;
    const auto companion = companionOf(from, to);
    if (const Status free = refuseTaken(companion); !free)
        return free;
    CopyContext ctx;
    if (const Status copied = copyEntry(ctx, AT_FDCWD, from.constData(), AT_FDCWD, to.constData()); !copied)
        return copied;
    if (!companion)
        return {};
    // The copy is one whole: a copy whose metadata could not come along is undone.
    CopyContext companionCtx;
    const Status carried =
        copyEntry(companionCtx, AT_FDCWD, companion->from.constData(), AT_FDCWD, companion->to.constData());
    if (!carried)
        removeCopy(to);
    return carried;
}

// ---- 6. move ----------------------------------------------------------------------------------

Status FileManager::move(const QByteArray& from, const QByteArray& to)
{
    const auto companion = companionOf(from, to);
    if (const Status free = refuseTaken(companion); !free)
        return free;
    if (const Status moved = moveItem(from, to); !moved)
        return moved;
    if (!companion)
        return {};
    // The item has moved. Should its "._name" still not follow (a file that took the new name
    // since the check, a full disk on the other file system), it stays where it was, whole: the
    // metadata is not lost, nothing is overwritten, and the error tells the caller the move is
    // incomplete. Undoing the item's move could fail in its turn, so it is not tried.
    return moveItem(companion->from, companion->to);
}

// ---- 7. appleDoublePath -----------------------------------------------------------------------

std::optional<QByteArray> FileManager::appleDoublePath(const QByteArray& itemPath)
{
    const auto path = AppleDoubleFile::besidePath(itemPath);
    struct stat st;
    if (!path || ::lstat(path->constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return path;
}

} // namespace quorvel
