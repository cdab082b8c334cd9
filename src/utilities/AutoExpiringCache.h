// AutoExpiringCache: a keyed table whose entries are good for a fixed time after they are stored.
// Expired entries are dropped when looked up, and a background purge clears them out once the table
// grows past a size. Any thread: one mutex guards the table; at most one purge runs at a time.
#pragma once

#include "platform/Date.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvel {

template <class Key, class Value, class Hash = std::hash<Key>, class KeyEqual = std::equal_to<Key>>
class AutoExpiringCache {
public:
    /// The current time. Called from the purge's thread too, so it must be safe on any thread.
    using Clock = std::function<Date()>;
    /// Runs a purge away from the caller; a purge it drops unrun frees the gate for the next one.
    using Runner = std::function<void(std::function<void()>)>;

    /// Entries are good for `timeToLive` seconds; storing one into a table of more than `maxSize`
    /// entries starts a purge. Tests inject the clock (so they never sleep) and the runner.
    AutoExpiringCache(double timeToLive, std::size_t maxSize, Clock clock = &Date::now, Runner runner = &runOnNewThread)
        : m_state(std::make_shared<State>(toNanoseconds(timeToLive), maxSize, std::move(clock)))
        , m_timeToLive(timeToLive)
        , m_runner(std::move(runner))
    {
    }
    // Copies would share one table; the purge holds the table, never the cache, so a cache destroyed
    // while its purge runs is safe.
    AutoExpiringCache(const AutoExpiringCache&) = delete;
    AutoExpiringCache& operator=(const AutoExpiringCache&) = delete;

    /// The stored value while its entry is good (expiry after now); otherwise none, and the key's
    /// entry is removed.
    std::optional<Value> value(const Key& key)
    {
        const Date now = m_state->clock();
        std::lock_guard lock(m_state->mutex);
        auto& table = m_state->table;
        const auto it = table.find(key);
        if (it != table.end() && it->second.expiration > now)
            return it->second.value;
        if (it != table.end())
            table.erase(it);
        return std::nullopt;
    }

    /// Stores the value, good from now for the time to live; none removes the key's entry.
    void setValue(const Key& key, std::optional<Value> value)
    {
        if (!value) {
            std::lock_guard lock(m_state->mutex);
            m_state->table.erase(key);
            return;
        }
        const Date expiration = m_state->clock().addingNanoseconds(m_state->timeToLive);
        std::size_t size = 0;
        {
            std::lock_guard lock(m_state->mutex);
            m_state->table.insert_or_assign(key, Entry { std::move(*value), expiration, ++m_state->generation });
            size = m_state->table.size();
        }
        // Outside the lock: the runner may run the purge at once, on this thread.
        if (size > m_state->maxSize && m_state->purgeGate.try_acquire())
            m_runner([ticket = std::make_shared<PurgeTicket>(m_state)]() { ticket->run(); });
    }

    void removeValue(const Key& key) { setValue(key, std::nullopt); }

    /// Entries in the table, expired ones not yet dropped included.
    std::size_t count() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->table.size();
    }
    double timeToLive() const { return m_timeToLive; }
    std::size_t maxSize() const { return m_state->maxSize; }

    /// The default runner: a thread of its own per purge (purges are rare and short).
    static void runOnNewThread(std::function<void()> work) { std::thread(std::move(work)).detach(); }

private:
    struct Entry {
        Value value;
        Date expiration;
        std::uint64_t generation; // tells a re-stored entry from the one a purge saw
    };

    struct State {
        State(std::int64_t ttl, std::size_t max, Clock c)
            : timeToLive(ttl)
            , maxSize(max)
            , clock(std::move(c))
        {
        }

        const std::int64_t timeToLive; // nanoseconds
        const std::size_t maxSize;
        const Clock clock;
        mutable std::mutex mutex; // guards table and generation
        std::unordered_map<Key, Entry, Hash, KeyEqual> table;
        std::uint64_t generation = 0;
        std::binary_semaphore purgeGate { 1 }; // taken while a purge is started or running
    };

    // One purge's hold on the gate: freed when the purge ends, or when the runner drops it unrun.
    class PurgeTicket {
    public:
        explicit PurgeTicket(const std::shared_ptr<State>& state)
            : m_state(state)
        {
        }
        ~PurgeTicket()
        {
            if (!m_done)
                if (auto state = m_state.lock())
                    state->purgeGate.release();
        }
        PurgeTicket(const PurgeTicket&) = delete;
        PurgeTicket& operator=(const PurgeTicket&) = delete;

        void run()
        {
            if (m_done)
                return;
            m_done = true;
            auto state = m_state.lock(); // the cache is held weakly: gone means nothing to purge
            if (!state)
                return;
            purge(*state);
            state->purgeGate.release();
        }

    private:
        std::weak_ptr<State> m_state;
        bool m_done = false;
    };

    // Removes the entries that had expired when looked at. Each key is checked again under the lock:
    // an entry stored or re-stored since the snapshot is never removed by this pass.
    static void purge(State& state)
    {
        std::vector<std::pair<Key, std::uint64_t>> seen;
        {
            std::lock_guard lock(state.mutex);
            seen.reserve(state.table.size());
            for (const auto& [key, entry] : state.table)
                seen.emplace_back(key, entry.generation);
        }
        for (const auto& [key, generation] : seen) {
            const Date now = state.clock();
            std::lock_guard lock(state.mutex); // taken per entry so lookups need not wait for the pass
            const auto it = state.table.find(key);
            if (it != state.table.end() && it->second.generation == generation && it->second.expiration < now)
                state.table.erase(it);
        }
    }

    static std::int64_t toNanoseconds(double seconds)
    {
        constexpr double limit = 9.2e18; // just inside the int64 range
        if (std::isnan(seconds))
            return 0;
        return static_cast<std::int64_t>(std::clamp(std::round(seconds * 1e9), -limit, limit));
    }


    std::shared_ptr<State> m_state;
    double m_timeToLive;
    Runner m_runner;
};

} // namespace quorvel
