/*
 * Reads an account file whole into memory under a size cap, then splits it at newlines and keeps
 * the first field of each line that passes the shape test. The user and group variants differ in
 * their default path and in the field count they demand. A read failure comes back as an error
 * while a malformed line is dropped silently, so an empty list means a readable file without
 * usable records.
 */
#include "platform/LocalAccounts.h"

#include "platform/Errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

namespace {

constexpr int passwdFields = 7; // name:password:uid:gid:gecos:home:shell
constexpr int groupFields = 4; // name:password:gid:members

Result<QByteArray> readCapped(const QByteArray& path, std::size_t cap)
{
    // O_NONBLOCK keeps a FIFO at that path from blocking the open; it is refused just after.
    const int fd
        = errors::retryingEintr([&] { return ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); });
    if (fd < 0)
        return lastError();
    struct stat st { };
    if (::fstat(fd, &st) != 0) {
        // Taken before the close, which may overwrite errno.
        const auto error = lastError();
        ::close(fd);
        return error;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return errorOf(std::errc::invalid_argument);
    }
    // The size from fstat is only a hint: the file may grow while we read, so the cap is checked on
    // what was read.
    QByteArray bytes;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = errors::retryingEintr([&] { return ::read(fd, chunk, sizeof chunk); });
        if (n < 0) {
            const auto error = lastError();
            ::close(fd);
            return error;
        }
        if (n == 0)
            break;
        // Tested before appending, so the buffer never grows past the cap; a file of exactly cap
        // bytes still passes.
        if (static_cast<std::size_t>(bytes.size()) + static_cast<std::size_t>(n) > cap) {
            ::close(fd);
            return errorOf(std::errc::file_too_large);
        }
        bytes.append(chunk, n);
    }
    ::close(fd);
    return bytes;
}

bool isDecimal(QByteArrayView field)
{
    // Ten digits are enough for 4294967295, the largest 32-bit ID. Length and digits are tested,
    // not the value.
    if (field.isEmpty() || field.size() > 10)
        return false;
    for (const char c : field)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The name of one line, or empty when the line is no record.
QByteArray nameOf(QByteArrayView line, int fieldCount)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty() || line.front() == '#' || line.front() == '+' || line.front() == '-')
        return {};
    // The exact colon count guarantees that the three searches below succeed, provided fieldCount
    // is at least 4.
    if (line.contains('\0') || line.count(':') != fieldCount - 1)
        return {};
    const qsizetype nameEnd = line.indexOf(':');
    const qsizetype passwordEnd = line.indexOf(':', nameEnd + 1);
    const qsizetype idEnd = line.indexOf(':', passwordEnd + 1);
    // In "root:x:0:0:root:/root:/bin/sh" the colons found are at 4, 6 and 8, so the ID is the one
    // character at 7.
    if (nameEnd <= 0 || !isDecimal(line.sliced(passwordEnd + 1, idEnd - passwordEnd - 1)))
        return {};
    const QByteArrayView name = line.first(nameEnd);
    for (const char c : name)
        if (c == ' ' || c == '\t')
            return {};
    return name.toByteArray();
}

} // namespace

Result<std::vector<QByteArray>> LocalAccounts::recordNames(const QByteArray& filePath, int fieldCount)
{
    auto bytes = readCapped(filePath, maxFileSize);
    if (!bytes)
        return bytes.error();
    std::vector<QByteArray> names;
    const QByteArrayView all(*bytes);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf('\n', start);
        // A last line without a newline still counts; start then moves past the end and stops the
        // loop.
        if (end < 0)
            end = all.size();
        QByteArray name = nameOf(all.sliced(start, end - start), fieldCount);
        if (!name.isEmpty())
            names.push_back(std::move(name));
        start = end + 1;
    }
    return names;
}

Result<std::vector<QByteArray>> LocalAccounts::userNames(const QByteArray& passwdPath)
{
    return recordNames(passwdPath, passwdFields);
}

Result<std::vector<QByteArray>> LocalAccounts::groupNames(const QByteArray& groupPath)
{
    return recordNames(groupPath, groupFields);
}

} // namespace quorvel
