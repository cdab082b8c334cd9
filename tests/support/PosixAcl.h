// PosixAcl: a POSIX access ACL in the kernel's "system.posix_acl_access" form, made for tests
// independently of the code under test.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace quorvel::test {

/// The permission bits (4 read, 2 write, 1 execute) of each entry.
struct AclPermissions {
    std::uint16_t owner;
    std::uint16_t namedUser;
    std::uint16_t group;
    std::uint16_t mask;
    std::uint16_t others;
};

/// An ACL granting `namedUser` its bits: the version header, then the owner, named user, group,
/// mask and others entries (tag, permissions, id; little-endian as the kernel stores them).
inline QByteArray posixAccessAcl(const AclPermissions& perms, std::uint32_t namedUser = 1234)
{
    QByteArray acl;
    const auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            acl.append(char(v >> (8 * i)));
    };
    const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        put32(std::uint32_t(tag) | std::uint32_t(perm) << 16);
        put32(id);
    };
    constexpr std::uint32_t kUndefinedId = ~0u;
    put32(2);
    entry(0x01, perms.owner, kUndefinedId);
    entry(0x02, perms.namedUser, namedUser);
    entry(0x04, perms.group, kUndefinedId);
    entry(0x10, perms.mask, kUndefinedId);
    entry(0x20, perms.others, kUndefinedId);
    return acl;
}

} // namespace quorvel::test
