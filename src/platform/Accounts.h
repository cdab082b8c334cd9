// Accounts: names of the owner and group IDs of items, through the system's account database
// (getpwuid_r, getgrgid_r). Stateless; any thread.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace quorvel {

class Accounts {
public:
    /// The account name of a user ID; none when this machine knows no such user.
    static std::optional<QString> userName(std::uint32_t uid);
    /// The name of a group ID; none when this machine knows no such group.
    static std::optional<QString> groupName(std::uint32_t gid);
};

} // namespace quorvel
