// Ownership: changing the owner and group of an item (fchownat, links not followed) and finding the
// IDs of user and group names (getpwnam_r, getgrnam_r). Stateless; any thread; never logs.
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace quorvel {

class Ownership {
public:
    /// Sets the owner, the group or both of the item itself (a link is changed, not its target);
    /// none leaves that ID as it is. The OS error (EPERM for a user who may not give the item away).
    static Status setOwner(const QByteArray& path, std::optional<std::uint32_t> uid, std::optional<std::uint32_t> gid);

    /// The ID of a user name. A name of digits alone that names no account is taken as the ID itself,
    /// as items owned by unknown IDs show it. EINVAL when there is no such user.
    static Result<std::uint32_t> userId(const QString& name);
    /// The ID of a group name, with the same rules.
    static Result<std::uint32_t> groupId(const QString& name);
};

} // namespace quorvel
