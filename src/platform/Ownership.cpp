/*
 * Changes an item's owner and group, and resolves account names to numeric IDs. Both name lookups
 * take the same path: refuse an empty name, query the account database with a growing buffer, then
 * try the name as a number. A failed query is kept apart from an unknown name, because only the
 * latter may fall through to the numeric reading.
 */
#include "platform/Ownership.h"

#include "platform/Errors.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <type_traits>
#include <vector>

namespace quorvel {

namespace {

// The reentrant lookups: the ID, none when there is no such account, or the error.
template <class Record, class Lookup> Result<std::optional<std::uint32_t>> lookUp(Lookup&& lookup, int sizeHint)
{
    // The hint may be -1 and is no upper limit, hence the fallback of 1024 and the growth on
    // ERANGE.
    const long hint = ::sysconf(sizeHint);
    std::vector<char> buf(hint > 0 ? static_cast<size_t>(hint) : 1024);
    for (;;) {
        Record record {};
        Record* found = nullptr;
        const int err = lookup(&record, buf.data(), buf.size(), &found);
        if (err == EINTR)
            continue;
        // Doubling takes 1024 to 1 MiB in ten steps; ERANGE after that is returned as an error.
        if (err == ERANGE && buf.size() < (1u << 20)) {
            buf.resize(buf.size() * 2);
            continue;
        }
        // No error with a null result is the standard answer for an unknown name; some systems
        // report ENOENT or ESRCH instead.
        if (err == ENOENT || err == ESRCH || (err == 0 && found == nullptr))
            return std::optional<std::uint32_t>();
        if (err != 0)
            return lastError(err);
        // Just the number is copied out, as the record's strings point into buf, which ends with
        // this call.
        if constexpr (std::is_same_v<Record, struct passwd>)
            return std::optional<std::uint32_t>(found->pw_uid);
        else
            return std::optional<std::uint32_t>(found->gr_gid);
    }
}

Result<std::uint32_t> idOrNumber(const QString& name, const Result<std::optional<std::uint32_t>>& found)
{
    if (!found)
        return found.error();
    // An account wins over the numeric reading: a user named "1000" gives that user's ID, whatever
    // it is.
    if (*found)
        return **found;
    bool isNumber = false;
    const uint number = name.toUInt(&isNumber, 10);
    // Digits alone, and not the "-1" that means "leave as it is" to the system call.
    if (isNumber && !name.startsWith(QLatin1Char('+')) && number != static_cast<uint>(-1))
        return static_cast<std::uint32_t>(number);
    return errorOf(std::errc::invalid_argument);
}

} // namespace

Status Ownership::setOwner(const QByteArray& path, std::optional<std::uint32_t> uid, std::optional<std::uint32_t> gid)
{
    // An ID of 4294967295 converts to the same value as none and so changes nothing.
    const uid_t user = uid ? static_cast<uid_t>(*uid) : static_cast<uid_t>(-1);
    const gid_t group = gid ? static_cast<gid_t>(*gid) : static_cast<gid_t>(-1);
    if (errors::retryingEintr([&] { return ::fchownat(AT_FDCWD, path.constData(), user, group, AT_SYMLINK_NOFOLLOW); })
        != 0)
        return lastError();
    return {};
}

Result<std::uint32_t> Ownership::userId(const QString& name)
{
    if (name.isEmpty())
        return errorOf(std::errc::invalid_argument);
    // Must outlive the lookup, since the lambda passes a pointer into it on each retry.
    const QByteArray bytes = name.toUtf8();
    return idOrNumber(name,
        lookUp<struct passwd>([&](struct passwd* r, char* b, size_t n,
                                  struct passwd** out) { return ::getpwnam_r(bytes.constData(), r, b, n, out); },
            _SC_GETPW_R_SIZE_MAX));
}

Result<std::uint32_t> Ownership::groupId(const QString& name)
{
    if (name.isEmpty())
        return errorOf(std::errc::invalid_argument);
    const QByteArray bytes = name.toUtf8();
    return idOrNumber(name,
        lookUp<struct group>([&](struct group* r, char* b, size_t n,
                                 struct group** out) { return ::getgrnam_r(bytes.constData(), r, b, n, out); },
            _SC_GETGR_R_SIZE_MAX));
}

} // namespace quorvel
