#include "info_window/ItemWriteLocks.h"

#include <QByteArray>

#include <map>

namespace quorvel {

namespace {

// An entry nobody holds or waits for (use count 1) is pruned as the map grows, so that a long
// session does not keep one mutex for every item it ever wrote.
struct Registry {
    std::mutex guard;
    std::map<QByteArray, std::shared_ptr<std::mutex>> locks;
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

} // namespace

ItemWriteLocks::Held::Held(std::shared_ptr<std::mutex> mutex)
    : m_mutex(std::move(mutex))
    , m_lock(*m_mutex)
{
}

ItemWriteLocks::Held ItemWriteLocks::lock(const Path& item)
{
    std::shared_ptr<std::mutex> mutex;
    {
        Registry& r = registry();
        const std::lock_guard hold(r.guard);
        if (r.locks.size() > 256)
            std::erase_if(r.locks, [](const auto& entry) { return entry.second.use_count() == 1; });
        auto& slot = r.locks[item.url().path()];
        if (!slot)
            slot = std::make_shared<std::mutex>();
        mutex = slot;
    }
    return Held(std::move(mutex));
}

} // namespace quorvel
