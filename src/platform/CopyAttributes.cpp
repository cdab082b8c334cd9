// Carrying an item's data and attributes to its copy: extended attributes one by one, sorted by
// what may be left out, "._name" for what the destination cannot hold, then owner, mode, ACLs, times.
#include "platform/CopyAttributes.h"

#include "platform/AppleDouble.h"
#include "platform/AppleDoubleFile.h"
#include "platform/Errors.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace quorvel::copying {

namespace {

using errors::retryingEintr;

Status statusOf(int result)
{
    return result == 0 ? Status() : Status(lastError());
}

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

constexpr int lastFlags = FS_IMMUTABLE_FL | FS_APPEND_FL;

} // namespace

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
    // The copy is ours, so a refusal means a file system that keeps no modes (FAT): it shows its own.
    if (retryingEintr([&] { return ::fchmod(to, st.st_mode & 07777); }) != 0 && !errors::keepsNoModes(errno))
        return lastError();
    for (const auto& [name, value] : later.acls) {
        if (::fsetxattr(to, name.constData(), value.constData(), static_cast<size_t>(value.size()), 0) != 0)
            return lastError();
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return statusOf(::futimens(to, times));
}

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

// One stretch of data at the same offset in both files: in-kernel where the file systems offer
// it, else by reading and writing. A source that ends early (it shrank) ends the stretch.
Status copySpan(int from, int to, off_t offset, off_t length)
{
    off_t in = offset;
    off_t out = offset;
    const off_t end = offset + length;
    bool inKernel = true;
    constexpr size_t chunk = 256 * 1024;
    std::unique_ptr<char[]> buffer;
    while (in < end) {
        const size_t want = static_cast<size_t>(std::min<off_t>(end - in, inKernel ? (1 << 30) : chunk));
        if (inKernel) {
            const ssize_t n = retryingEintr([&] { return ::copy_file_range(from, &in, to, &out, want, 0); });
            if (n > 0)
                continue;
            if (n < 0 && !isCopyRangeUnsupported(errno))
                return lastError();
            inKernel = false; // 0 may also mean "not here": reading tells the real end
            continue;
        }
        if (!buffer)
            buffer.reset(new char[chunk]);
        const ssize_t got = retryingEintr([&] { return ::pread(from, buffer.get(), want, in); });
        if (got < 0)
            return lastError();
        if (got == 0)
            return {};
        for (ssize_t written = 0; written < got;) {
            const ssize_t n = retryingEintr(
                [&] { return ::pwrite(to, buffer.get() + written, static_cast<size_t>(got - written), out + written); });
            if (n < 0)
                return lastError();
            written += n;
        }
        in += got;
        out += got;
    }
    return {};
}

// The data stretches only, found with SEEK_DATA and SEEK_HOLE, so that a sparse file keeps its
// holes (`cp -a` keeps them too); the size set last covers a hole at the end. A file system
// without holes reports the whole file as one stretch. Data written past the size we were told
// is copied as well: the stretches go to the real end.
Status copyData(int from, int to)
{
    off_t at = 0;
    for (;;) {
        const off_t data = ::lseek(from, at, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break; // no data after `at`
            return errno == EINVAL ? copyByReading(from, to) : Status(lastError());
        }
        const off_t hole = ::lseek(from, data, SEEK_HOLE);
        if (hole < 0)
            return lastError();
        if (const Status copied = copySpan(from, to, data, hole - data); !copied)
            return copied;
        at = hole;
    }
    const off_t end = ::lseek(from, 0, SEEK_END);
    struct stat made;
    if (end < 0 || ::fstat(to, &made) != 0)
        return lastError();
    if (made.st_size >= end)
        return {};
    // A hole at the end; fusefat refuses to truncate, and then one written zero makes the size.
    if (retryingEintr([&] { return ::ftruncate(to, end); }) == 0)
        return {};
    return statusOf(retryingEintr([&] { return ::pwrite(to, "", 1, end - 1); }) == 1 ? 0 : -1);
}

} // namespace quorvel::copying
