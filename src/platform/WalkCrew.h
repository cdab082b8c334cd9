// The threads of a parallel walk, started while the caller still reads the walk's first folders.
#pragma once

#include <atomic>
#include <cstddef>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// The program's allocator, where it is jemalloc; null otherwise (glibc's, the sanitizers').
extern "C" int mallctl(const char* name, void* old, size_t* oldLength, void* value, size_t length)
    __attribute__((weak));

namespace quorvel::walk {

/// A walk's threads are new each time: jemalloc would make each a cache of its own, filled from
/// fresh pages and emptied when the thread ends, which cost a walk of the /usr/share copy a third
/// more page faults and 40% more time than it saved.
inline void leaveAllocatorCache()
{
    if (&mallctl != nullptr) {
        bool enabled = false;
        mallctl("thread.tcache.enabled", nullptr, nullptr, &enabled, sizeof enabled);
    }
}

/// Starting fifteen threads takes about a millisecond, and several while others already walk: each
/// new thread's stack and heap change the process's mappings under the walkers' feet. So the crew
/// starts them at once, from the first of them, and each makes itself ready (its walker, its heap)
/// while the caller reads the first folders on its own; send() lets them walk, dismiss() lets them
/// go without walking when the first folders were all there was.
///
/// Thread 0 starts the others (`count` in all, at least 1), then calls `started(n)` with the number
/// of threads there are (fewer than asked when no more could be had). Each thread i calls
/// `prepare(i)` as soon as it starts and `body(i)` once the crew is sent; `done` is called once,
/// after every thread has ended, walked or not. When not even thread 0 can be had, `started(0)` is
/// called at once and nothing else: the caller walks.
class Crew {
public:
    using Step = std::function<void(unsigned)>;

    Crew(unsigned count, Step started, Step prepare, Step body, std::function<void()> done)
        : m_started(std::move(started)), m_prepare(std::move(prepare)), m_body(std::move(body)),
          m_done(std::move(done))
    {
        m_threads.reserve(count > 0 ? count - 1 : 0);
        try {
            m_first = std::jthread([this, count] { first(count); });
        } catch (const std::system_error&) {
            m_started(0);
        }
    }

    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    ~Crew()
    {
        dismiss();
        if (m_first.joinable())
            m_first.join(); // the others are all started once it returns
        m_threads.clear();
    }

    /// False when not even one thread could be had.
    bool hasThreads() const { return m_first.joinable(); }

    /// Lets every thread of the crew walk.
    void send() { open(State::sent); }

    /// The crew's threads end without walking; nothing if it was sent already.
    void dismiss() { open(State::dismissed); }

private:
    enum class State { waiting, sent, dismissed };

    void first(unsigned count)
    {
        unsigned n = 1;
        for (; n < count && state() != State::dismissed; ++n) {
            m_running.fetch_add(1);
            try {
                m_threads.emplace_back([this, i = n] { member(i); });
            } catch (const std::system_error&) {
                m_running.fetch_sub(1); // walk on the threads there are
                break;
            }
        }
        m_started(n);
        member(0); // its count also held `done` back while it started the others
    }

    void member(unsigned i)
    {
        leaveAllocatorCache();
        m_prepare(i);
        if (wait() == State::sent)
            m_body(i);
        if (m_running.fetch_sub(1) == 1)
            m_done();
    }

    State state()
    {
        const std::lock_guard lock(m_lock);
        return m_state;
    }

    State wait()
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_state != State::waiting; });
        return m_state;
    }

    void open(State to)
    {
        {
            const std::lock_guard lock(m_lock);
            if (m_state != State::waiting)
                return;
            m_state = to;
        }
        m_changed.notify_all();
    }

    const Step m_started;
    const Step m_prepare;
    const Step m_body;
    const std::function<void()> m_done;
    std::mutex m_lock;
    std::condition_variable m_changed;
    State m_state = State::waiting;
    std::atomic<unsigned> m_running{1}; // thread 0's
    std::vector<std::jthread> m_threads; // 1 and up: filled by thread 0 alone, read once it ended
    std::jthread m_first;
};

} // namespace quorvel::walk
