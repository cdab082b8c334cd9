// ItemWriteLocks: one lock per item, so that the window's background writes to the same item (an
// apply, the copy of an old comment) never run at once. Process-wide; any thread. A lock is held
// only around the writes themselves, never while an event is fired or a thread is hopped.
#pragma once

#include "utilities/Path.h"

#include <memory>
#include <mutex>

namespace quorvel {

class ItemWriteLocks {
public:
    ItemWriteLocks() = delete;

    /// Held while alive; the item's mutex lives at least as long.
    class Held {
    public:
        explicit Held(std::shared_ptr<std::mutex> mutex);

    private:
        std::shared_ptr<std::mutex> m_mutex; // declared first, released last
        std::unique_lock<std::mutex> m_lock;
    };

    /// Blocks until no other write to the same item (by URL) holds its lock.
    static Held lock(const Path& item);
};

} // namespace quorvel
