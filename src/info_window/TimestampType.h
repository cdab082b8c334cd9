// TimestampType: which of an item's dates a date-adjuster sheet works on, for its title.
// Plain enumeration with fixed raw values; any thread.
#pragma once

namespace quorvel {

enum class TimestampType {
    Creation = 0,
    Modified = 1,
    Accessed = 2,
    LastBackup = 3,
};

} // namespace quorvel
