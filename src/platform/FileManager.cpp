// FileManager over POSIX calls on raw-byte paths. Nothing is ever replaced or merged into, and a
// failed copy leaves nothing of itself behind (DESIGN.md, "Moving, copying, renaming"). The walks
// over whole trees live in TreeCopy.
//
// Parts of this file:
//   1. Helpers: opening, a folder reader, path text
//   2. exists, isFolder, createFile, createFolders, list
//   3. The calls' shared guards: NUL bytes, taken names, a copy into itself
//   4. Renaming without replacing, and its fallbacks
//   5. Copying into place: temporary names, then renames that replace nothing
//   6. Moving across file systems; the item's "._name"
//   7. remove, copy, move, appleDoublePath

#include "platform/FileManager.h"

#include "platform/AppleDoubleFile.h"
#include "platform/CopyAttributes.h"
#include "platform/Errors.h"
#include "platform/TemporaryName.h"
#include "platform/TreeCopy.h"
#include "platform/TreeWalk.h"
#include "platform/UniqueFd.h"

#include <QString>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h> // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <utility>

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

// ---- 3. Guards ---------------------------------------------------------------------------------

// No system call takes a path with a NUL byte whole: it would act on the part before it.
bool holdsNul(const QByteArray& path)
{
    return path.contains('\0');
}

// The item a path names, as the calls that remove, copy or move it must see it. A trailing "/"
// would make them follow a final link (and act on its target), and a last part "." or ".."
// names a folder other than the one written; both are refused or trimmed here.
Result<QByteArray> itemPath(const QByteArray& path)
{
    if (holdsNul(path))
        return fileErrors::nulInPath();
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const QByteArray last = trimmed.mid(trimmed.lastIndexOf('/') + 1);
    if (last.isEmpty() || last == "." || last == "..")
        return std::error_code(EINVAL, std::generic_category());
    return trimmed;
}

QByteArray nameOf(const QByteArray& path)
{
    const QByteArray trimmed = withoutTrailingSlashes(path);
    return trimmed.mid(trimmed.lastIndexOf('/') + 1);
}

bool sameItem(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Two names in one folder that name one entry: the same bytes, or two spellings a case-folding
// volume takes for one name (it then lists only one of them).
bool oneEntry(const QByteArray& folder, const QByteArray& a, const QByteArray& b)
{
    if (a == b)
        return true;
    if (QString::fromUtf8(a).toCaseFolded() != QString::fromUtf8(b).toCaseFolded())
        return false;
    const auto names = FileManager::list(folder);
    return !names || !(names->contains(a) && names->contains(b)); // in doubt, the same
}

// Whether two canonical paths name one folder where their identities differ: exfat-fuse, for
// one, gives each spelling of a name its own inode number. Up from both, name by name, to a
// folder both reach by identity.
bool sameBySpelling(QByteArray a, QByteArray b, const struct stat& bStatus)
{
    struct stat as, bs = bStatus;
    for (bool first = true;; first = false) {
        if (::lstat(a.constData(), &as) != 0 || (!first && ::lstat(b.constData(), &bs) != 0))
            return false;
        if (sameItem(as, bs))
            return true;
        if (a == "/" || b == "/" || as.st_dev != bs.st_dev || !oneEntry(parentOf(a), nameOf(a), nameOf(b)))
            return false;
        a = parentOf(a);
        b = parentOf(b);
    }
}

// A folder may not go to a place inside itself (or onto itself). Decided by identity, from the
// destination's folder up to the root: a bind mount shows one folder under two paths, so no
// comparison of path text can tell.
Status refuseIntoItself(const QByteArray& from, const QByteArray& to)
{
    const auto source = canonical(from);
    if (!source)
        return source.error();
    const auto parent = canonical(parentOf(to));
    if (!parent)
        return parent.error();
    struct stat sourceStatus;
    if (::lstat(source->constData(), &sourceStatus) != 0)
        return lastError();
    for (QByteArray folder = *parent;; folder = parentOf(folder)) {
        struct stat st;
        if (::lstat(folder.constData(), &st) != 0)
            return lastError();
        if (sameItem(st, sourceStatus) || sameBySpelling(folder, *source, sourceStatus))
            return fileErrors::intoItself();
        if (folder == "/")
            return {};
    }
}

Status refuseTaken(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) == 0)
        return errorOf(std::errc::file_exists); // never merge, never overwrite
    return errno == ENOENT ? Status() : Status(lastError());
}

Status checkCopy(const QByteArray& from, const QByteArray& to)
{
    struct stat source;
    if (::lstat(from.constData(), &source) != 0)
        return lastError();
    if (const Status free = refuseTaken(to); !free)
        return free;
    return S_ISDIR(source.st_mode) ? refuseIntoItself(from, to) : Status();
}

// Any item under the destination's "._name" makes the destination taken, whatever it is. A name
// too long to have a "._name" beside it (254 or 255 bytes) has none in its way.
Status refuseTakenSide(const std::optional<QByteArray>& side)
{
    const Status free = side ? refuseTaken(*side) : Status();
    return !free && free.error() == std::errc::filename_too_long ? Status() : free;
}

// ---- 4. Renaming without replacing --------------------------------------------------------------

bool isHardLinkUnsupported(int err)
{
    return err == EPERM || errors::isUnsupported(err) || err == EMLINK || err == ENOSYS;
}

// Where hard links are missing too (exFAT, FAT): an empty file made under the new name only
// where nothing is, which the rename then replaces. Whoever else makes that name meanwhile finds
// it taken; what the rename replaces is our own.
Status renameOntoPlaceholder(int fromDir, const char* from, int toDir, const char* to)
{
    const int placeholder = openAt(toDir, to, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (placeholder < 0)
        return lastError();
    ::close(placeholder);
    if (::renameat(fromDir, from, toDir, to) == 0)
        return {};
    const Status failed = lastError();
    ::unlinkat(toDir, to, 0);
    return failed;
}

// For a file system that cannot rename without replacing. A hard link is an atomic "create only
// where nothing is" for anything but a folder, and so is a placeholder where there are no hard
// links. A folder is checked and then renamed: no atomic way exists there, and the small window
// between the two is accepted because the check already catches every destination that existed
// before the move began (and a rename never replaces a folder that is not empty).
Status renameByLinkOrCheck(int fromDir, const char* from, int toDir, const char* to)
{
    struct stat st;
    if (::fstatat(fromDir, from, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return lastError();
    if (!S_ISDIR(st.st_mode)) {
        if (::linkat(fromDir, from, toDir, to, 0) == 0) {
            if (::unlinkat(fromDir, from, 0) == 0)
                return {};
            const Status failed = lastError();
            ::unlinkat(toDir, to, 0); // back to the one name it had
            return failed;
        }
        if (!isHardLinkUnsupported(errno))
            return lastError();
        return renameOntoPlaceholder(fromDir, from, toDir, to);
    }
    if (::fstatat(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0)
        return errorOf(std::errc::file_exists);
    if (errno != ENOENT)
        return lastError();
    return statusOf(::renameat(fromDir, from, toDir, to));
}

// EXDEV when the two lie on different file systems.
Status renameWithoutReplacing(int fromDir, const char* from, int toDir, const char* to)
{
    if (retryingEintr([&] { return ::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE); }) == 0)
        return {};
    const int err = errno;
    // EINVAL also means "a folder into itself"; the fallback's own rename then says so again.
    if (err == EINVAL || err == ENOSYS || errors::isUnsupported(err))
        return renameByLinkOrCheck(fromDir, from, toDir, to);
    return lastError(err);
}

// ---- 5. Copying into place ----------------------------------------------------------------------

Result<Fd> openFolder(const QByteArray& path)
{
    Fd fd(openAt(AT_FDCWD, path.constData(), O_RDONLY | O_DIRECTORY));
    if (!fd.ok())
        return lastError();
    return fd;
}

struct Placement {
    int folder;
    QByteArray temporary; // the copy, until placed
    QByteArray temporarySide; // its "._name", until placed
    QByteArray name;
    std::optional<QByteArray> side;
};

bool existsAt(int dir, const QByteArray& name)
{
    struct stat st;
    return ::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// A short name in the destination folder that nobody else has, for the copy and its "._name"
// until they are whole: both are made there with no-replace creates, so a name taken meanwhile
// fails the copy rather than merging into anything.
Result<QByteArray> freeTemporaryName(int folder)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = QByteArray::fromStdString(temporaryName());
        bool taken = false;
        for (const QByteArray& each : {name, "._" + name}) {
            struct stat st;
            if (::fstatat(folder, each.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                taken = true;
            else if (errno != ENOENT)
                return lastError();
        }
        if (!taken)
            return name;
    }
    return errorOf(std::errc::file_exists);
}

// Into place under a name of the person's: a volume that cannot hold that name (exFAT through
// FUSE says ENOENT, bytes that are not UTF-8 give EILSEQ) says so, while ours is still there.
Status renameIntoPlace(int folder, const QByteArray& temporary, const QByteArray& name)
{
    const Status done = renameWithoutReplacing(folder, temporary, folder, name);
    const bool refused = !done
        && (done.error() == std::errc::no_such_file_or_directory || done.error() == std::errc::illegal_byte_sequence);
    return refused && existsAt(folder, temporary) ? Status(fileErrors::nameNotAllowed()) : done;
}

// The number of entries in the folder `name` in `dir`; -1 when it is no folder we can read. Its
// access time, already copied, stays.
qsizetype entriesIn(int dir, const QByteArray& name)
{
    const Fd folder(openSourceAt(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    const auto names = folder.ok() ? treewalk::namesIn(folder.get()) : Result<std::vector<QByteArray>>(lastError());
    return names ? qsizetype(names->size()) : -1;
}

// "._name" first, so that the item never stands there without it; either one taken meanwhile
// puts back what was placed. A folder that arrives emptier than it was made is no copy: fusefat,
// for one, loses a folder's entries when it renames it, and a move would then remove the source.
Status place(const Placement& p, TreeCopy& copy, bool durable)
{
    const bool withSide = p.side && existsAt(p.folder, p.temporarySide);
    if (withSide) {
        if (const Status s = renameIntoPlace(p.folder, p.temporarySide, *p.side); !s)
            return s;
    }
    const qsizetype made = entriesIn(p.folder, p.temporary);
    Status done = renameIntoPlace(p.folder, p.temporary, p.name);
    const bool placed = static_cast<bool>(done);
    if (done && made > 0 && entriesIn(p.folder, p.name) < made)
        done = errorOf(std::errc::io_error);
    bool finished = false;
    if (done) {
        done = copy.finish(); // the flags that would refuse the rename come last
        finished = static_cast<bool>(done);
    }
    if (done && durable)
        done = statusOf(::fsync(p.folder));
    if (done)
        return done;
    if (finished)
        copy.unfinish(); // an immutable copy could be neither renamed back nor removed
    if (placed)
        (void)renameWithoutReplacing(p.folder, p.name, p.folder, p.temporary);
    if (withSide)
        (void)renameWithoutReplacing(p.folder, *p.side, p.folder, p.temporarySide);
    return done;
}

// Copies the item, and its "._name" when given, under temporary names beside `to`, then renames
// both into place without replacing anything. On failure nothing of the copy is left.
Status copyIntoPlace(const QByteArray& from, const QByteArray& to, const std::optional<QByteArray>& companion,
    TreeCopy& copy, bool durable)
{
    const auto source = openFolder(parentOf(from));
    if (!source)
        return source.error();
    const auto target = openFolder(parentOf(to));
    if (!target)
        return target.error();
    // A folder that only takes new entries would keep the copy under its temporary name, neither
    // renamed into place nor removed again.
    if (copying::lastFlagsOf(target->get()) != 0)
        return errorOf(std::errc::operation_not_permitted);
    const auto side = AppleDoubleFile::besidePath(nameOf(to));
    const auto temporary = freeTemporaryName(target->get());
    if (!temporary)
        return temporary.error();
    const Placement p {target->get(), *temporary, "._" + *temporary, nameOf(to), side};
    Status done = companion ? copy.copy(source->get(), nameOf(*companion), p.folder, p.temporarySide, std::nullopt)
                            : Status();
    if (done)
        done = copy.copy(source->get(), nameOf(from), p.folder, p.temporary,
            side ? std::optional(p.temporarySide) : std::nullopt);
    if (done)
        done = place(p, copy, durable);
    if (!done) {
        (void)removeTree(p.folder, p.temporary, /*makeWritable*/ true);
        (void)removeTree(p.folder, p.temporarySide, /*makeWritable*/ true);
    }
    return done;
}

// ---- 6. Moving ----------------------------------------------------------------------------------

// A folder holding another volume is refused before anything is copied: the copy would take
// that volume's files, and removing the source would then empty it.
Status refuseMountsInside(const QByteArray& from)
{
    struct stat st;
    if (::lstat(from.constData(), &st) != 0)
        return lastError();
    if (!S_ISDIR(st.st_mode))
        return {};
    const auto real = canonical(from);
    if (!real)
        return real.error();
    const auto holds = holdsMountPoint(*real);
    if (!holds)
        return holds.error();
    return *holds ? Status(errorOf(std::errc::device_or_resource_busy)) : Status();
}

// The whole copy is durable and in place before the source goes. A source that cannot then be
// removed leaves both: the error says so (fileErrors::originalKept).
// What a copy left out, by the source's paths.
void addLeftOut(const QByteArray& from, const TreeCopy& copy, std::vector<FileManager::LeftOut>* leftOut)
{
    if (!leftOut)
        return;
    for (const TreeCopy::LeftOut& item : copy.leftOut())
        leftOut->push_back({from + '/' + item.path, item.reason});
}

Status moveAcrossFileSystems(const QByteArray& from, const QByteArray& to, const std::optional<QByteArray>& companion,
    std::vector<FileManager::LeftOut>* leftOut)
{
    if (const Status free = refuseTaken(to); !free)
        return free;
    if (const Status allowed = refuseMountsInside(from); !allowed)
        return allowed;
    TreeCopy copy({.durable = true, .oneFileSystem = true, .remembers = true, .leavesOut = leftOut != nullptr});
    if (const Status copied = copyIntoPlace(from, to, companion, copy, true); !copied)
        return copied;
    addLeftOut(from, copy, leftOut);
    // Only what was copied goes: whatever appeared in the source meanwhile, or changed after it
    // was read, stays there, and so does what was left out.
    const auto copied = [&copy](const struct stat& st) { return copy.copied(st); };
    if (const Status removed = removeTree(AT_FDCWD, from, copied); !removed) {
        const bool leftOutOnly = !copy.leftOut().empty() && removed.error() == fileErrors::changedWhileCopied();
        return fileErrors::originalKept(leftOutOnly ? fileErrors::itemsLeftOut() : removed.error());
    }
    if (companion) {
        const Status removed = removeTree(AT_FDCWD, *companion, copied);
        if (!removed && !errors::isNotFound(removed.error()))
            return fileErrors::originalKept(removed.error());
    }
    return {};
}

// The AppleDouble magic number, which every "._name" macOS writes begins with.
bool isAppleDoubleFile(const QByteArray& path)
{
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK;
    const Fd fd(openSourceAt(AT_FDCWD, path.constData(), flags));
    struct stat st;
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    unsigned char magic[4] = {};
    return ::pread(fd.get(), magic, sizeof magic, 0) == sizeof magic && magic[0] == 0x00 && magic[1] == 0x05
        && magic[2] == 0x16 && magic[3] == 0x07;
}

// Together or not at all: an item whose "._name" cannot follow goes back to it. One that another
// program removed meanwhile has nothing left to follow; an ENOENT while it is still there (a
// volume refusing the new name says so) is a refusal like any other.
Status sideFollows(int dir, const QByteArray& item, const QByteArray& side, const QByteArray& newItem,
    const QByteArray& newSide)
{
    const Status followed = renameWithoutReplacing(dir, side.constData(), dir, newSide.constData());
    if (followed)
        return {};
    struct stat st;
    if (followed.error() == std::errc::no_such_file_or_directory
        && ::fstatat(dir, side.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
        return {};
    (void)renameWithoutReplacing(dir, newItem.constData(), dir, item.constData());
    return followed;
}

} // namespace

// ---- 2. exists, isFolder, createFile, createFolders, list -------------------------------------

bool FileManager::exists(const QByteArray& path)
{
    struct stat st;
    return !holdsNul(path) && retryingEintr([&] { return ::stat(path.constData(), &st); }) == 0;
}

bool FileManager::isFolder(const QByteArray& path)
{
    struct stat st;
    return !holdsNul(path) && retryingEintr([&] { return ::stat(path.constData(), &st); }) == 0
        && S_ISDIR(st.st_mode);
}

Status FileManager::createFile(const QByteArray& path)
{
    if (holdsNul(path))
        return fileErrors::nulInPath();
    const int fd = openAt(AT_FDCWD, path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0)
        return lastError();
    ::close(fd);
    return {};
}

Status FileManager::createFolders(const QByteArray& path)
{
    if (holdsNul(path))
        return fileErrors::nulInPath();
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

Result<QList<QByteArray>> FileManager::list(const QByteArray& folder)
{
    if (holdsNul(folder))
        return fileErrors::nulInPath();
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

// ---- 7. remove, copy, move, appleDoublePath -----------------------------------------------------

Status FileManager::remove(const QByteArray& given)
{
    const auto path = itemPath(given);
    if (!path)
        return path.error();
    const auto companion = appleDoublePath(*path);
    if (const Status removed = removeTree(AT_FDCWD, *path, /*makeWritable*/ false); !removed)
        return removed; // a part of the item is left: so is what describes it
    if (companion && ::unlink(companion->constData()) != 0 && errno != ENOENT)
        return lastError();
    return {};
}

Status FileManager::copy(const QByteArray& givenFrom, const QByteArray& givenTo)
{
    return copyTelling(givenFrom, givenTo, nullptr);
}

Status FileManager::copyLeavingOut(const QByteArray& from, const QByteArray& to, std::vector<LeftOut>& leftOut)
{
    return copyTelling(from, to, &leftOut);
}

Status FileManager::move(const QByteArray& givenFrom, const QByteArray& givenTo)
{
    return moveTelling(givenFrom, givenTo, nullptr);
}

Status FileManager::moveLeavingOut(const QByteArray& from, const QByteArray& to, std::vector<LeftOut>& leftOut)
{
    return moveTelling(from, to, &leftOut);
}

Status FileManager::copyTelling(const QByteArray& givenFrom, const QByteArray& givenTo, std::vector<LeftOut>* leftOut)
{
    const auto from = itemPath(givenFrom);
    const auto to = itemPath(givenTo);
    if (!from || !to)
        return !from ? from.error() : to.error();
    if (const Status allowed = checkCopy(*from, *to); !allowed)
        return allowed;
    const auto side = AppleDoubleFile::besidePath(*to);
    if (const Status free = refuseTakenSide(side); !free)
        return free;
    const auto companion = side ? appleDoublePath(*from) : std::nullopt;
    TreeCopy copy({.leavesOut = leftOut != nullptr});
    const Status copied = copyIntoPlace(*from, *to, companion, copy, false);
    if (copied)
        addLeftOut(*from, copy, leftOut);
    return copied;
}

Status FileManager::moveTelling(const QByteArray& givenFrom, const QByteArray& givenTo, std::vector<LeftOut>* leftOut)
{
    const auto from = itemPath(givenFrom);
    const auto to = itemPath(givenTo);
    if (!from || !to)
        return !from ? from.error() : to.error();
    // Before anything moves: a rename across mounts (a bind mount of the folder or of a folder
    // above it) would copy the folder into itself and then remove both.
    struct stat source;
    if (::lstat(from->constData(), &source) != 0)
        return lastError();
    if (S_ISDIR(source.st_mode)) {
        if (const Status allowed = refuseIntoItself(*from, *to); !allowed)
            return allowed;
    }
    const auto side = AppleDoubleFile::besidePath(*to);
    if (const Status free = refuseTakenSide(side); !free)
        return free;
    const auto companion = side ? appleDoublePath(*from) : std::nullopt;
    const Status renamed = renameWithoutReplacing(AT_FDCWD, from->constData(), AT_FDCWD, to->constData());
    if (!renamed && renamed.error() == std::errc::cross_device_link)
        return moveAcrossFileSystems(*from, *to, companion, leftOut);
    if (!renamed || !companion)
        return renamed;
    return sideFollows(AT_FDCWD, *from, *companion, *to, *side);
}

std::optional<QByteArray> FileManager::appleDoublePath(const QByteArray& itemPath)
{
    if (holdsNul(itemPath))
        return std::nullopt;
    const auto path = AppleDoubleFile::besidePath(itemPath);
    if (!path || !isAppleDoubleFile(*path))
        return std::nullopt;
    return path;
}

Status FileManager::renameInFolder(int folder, const QByteArray& name, const QByteArray& newName, bool withSide)
{
    if (holdsNul(name) || holdsNul(newName))
        return fileErrors::nulInPath();
    const Status renamed = renameWithoutReplacing(folder, name.constData(), folder, newName.constData());
    if (!renamed || !withSide)
        return renamed;
    return sideFollows(folder, name, "._" + name, newName, "._" + newName);
}

} // namespace quorvel
