// AppleDouble container files. Parts: paths, reading one value, the edit through a new file.
#include "platform/AppleDoubleFile.h"

#include "platform/Errors.h"
#include "platform/UniqueFd.h"

#include <fcntl.h>
#include <stdio.h> // renameat2
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The whole file; none when nothing is there. Something that is no regular file is in the way.
Result<std::optional<Existing>> readWhole(const QByteArray& path)
{
    const Fd fd(openForReading(path));
    if (!fd.ok()) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::optional<Existing>();
        return lastError(errno == ELOOP ? EEXIST : errno);
    }
    Existing existing;
    if (::fstat(fd.get(), &existing.status) != 0)
        return lastError();
    if (!S_ISREG(existing.status.st_mode))
        return errorOf(std::errc::file_exists);
    auto bytes = readAt(fd.get(), 0, existing.status.st_size);
    if (!bytes)
        return bytes.error();
    existing.bytes = std::move(bytes).value();
    return std::optional<Existing>(std::move(existing));
}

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
    struct stat st;
    if (::lstat(to.constData(), &st) == 0)
        return errorOf(std::errc::file_exists);
    return ::rename(from.constData(), to.constData()) == 0 ? Status() : Status(lastError());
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
    QByteArray pattern = folderOf(filePath) + "/.quorvel-adouble-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return lastError();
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
    const Fd fd(openForReading(filePath));
    struct stat st;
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
    // A file made by someone else between our look and our rename is edited in its turn.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto existing = readWhole(filePath);
        if (!existing)
            return existing.error();
        if (!*existing && !modeForNew)
            return errorOf(std::errc::no_such_file_or_directory);
        const Status done = replaceWith(filePath, *existing, change, modeForNew.value_or(0644));
        if (done || *existing || done.error() != std::errc::file_exists)
            return done;
    }
    return errorOf(std::errc::file_exists);
}

} // namespace quorvel
