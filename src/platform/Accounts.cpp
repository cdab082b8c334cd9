/*
 * Turns numeric user and group IDs into names through one template around the reentrant account
 * calls, each call working in its own local buffer.
 */
#include "platform/Accounts.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace quorvel {

namespace {

// Both lookups share the grow-on-ERANGE loop of the reentrant calls.
template <class Record, class Lookup>
std::optional<QString> lookUp(Lookup&& lookup, int sizeHint)
{
    long hint = ::sysconf(sizeHint);
    // sysconf returns -1 when the system has no suggested size.
    std::vector<char> buf(hint > 0 ? static_cast<size_t>(hint) : 1024);
    for (;;) {
        Record record{};
        Record* found = nullptr;
        const int err = lookup(&record, buf.data(), buf.size(), &found);
        // From 1,024 bytes, ten doublings reach 1 MiB; ERANGE at that size counts as a failure.
        if (err == ERANGE && buf.size() < (1u << 20)) {
            buf.resize(buf.size() * 2);
            continue;
        }
        // An unknown ID comes back as no error with a null record, so it and a failed lookup give
        // the same empty result.
        if (err != 0 || found == nullptr)
            return std::nullopt;
        // The name points into `buf`, so it is copied into a QString before the buffer goes.
        if constexpr (std::is_same_v<Record, struct passwd>)
            return QString::fromUtf8(found->pw_name);
        else
            return QString::fromUtf8(found->gr_name);
    }
}

} // namespace

std::optional<QString> Accounts::userName(std::uint32_t uid)
{
    return lookUp<struct passwd>(
        [uid](struct passwd* r, char* b, size_t n, struct passwd** out) { return ::getpwuid_r(uid, r, b, n, out); },
        _SC_GETPW_R_SIZE_MAX);
}

std::optional<QString> Accounts::groupName(std::uint32_t gid)
{
    return lookUp<struct group>(
        [gid](struct group* r, char* b, size_t n, struct group** out) { return ::getgrgid_r(gid, r, b, n, out); },
        _SC_GETGR_R_SIZE_MAX);
}

} // namespace quorvel
