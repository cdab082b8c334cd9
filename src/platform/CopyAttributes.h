// CopyAttributes: what a copy carries besides the data, one item at a time, through its fds: owner
// and group where permitted, extended attributes (user, POSIX ACLs, security and trusted where
// permitted), mode and nanosecond times; the immutable and append-only flags are read here and
// set by the caller last. A "user." attribute the destination cannot hold goes into the item's
// "._name", as macOS writes it on such volumes. Stateless; any thread.
#pragma once

#include "platform/Result.h"

#include <QByteArray>

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>

namespace quorvel::copying {

/// The "._name" beside the copy: its folder's fd and its name there; none where the copy can have
/// none (its own name begins with "._"), and then what would go there fails the copy.
struct Side {
    int folder = -1;
    std::optional<QByteArray> name;
};

/// The data, holes kept, in-kernel where the file systems offer it; to the source's real end.
Status copyData(int from, int to);

/// Owner, attributes, mode, ACLs, then times (every earlier change moves them), from the source
/// whose status is `st`. Fails when an attribute has nowhere to go.
Status finishFromSource(int from, int to, const struct stat& st, const Side& side);

/// The source's flags that forbid changes (immutable, append-only); 0 where it has none.
int lastFlagsOf(int fd);
/// Sets and clears flags; ENOTSUP where the file system keeps none.
Status changeFlags(int fd, int set, int clear);

} // namespace quorvel::copying
