// Debouncer: runs a task once, a fixed interval after the last of a burst of requests.
// Created, used and destroyed on one thread with an event loop (the main thread in every use); its
// timer lives on that thread's loop. Owned by the object whose work it runs (a member of it).
#pragma once

#include <QTimer>

#include <functional>
#include <memory>

namespace quorvel {

class Debouncer {
public:
    /// Waits `interval` seconds (negative counts as 0); no handler, nothing pending.
    explicit Debouncer(double interval);
    /// Stops the timer: a pending handler never runs after this.
    ~Debouncer();
    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;

    /// The work to run when the wait ends; empty once it has run. Setting it alone starts nothing.
    /// The handler may capture its owner freely as long as the owner holds this debouncer: the
    /// owner's destruction destroys the timer with it. Anything else it captures that may die
    /// first should be held as a weak_ptr or QPointer.
    const std::function<void()>& handler() const { return m_handler; }
    std::function<void()>& handler() { return m_handler; }
    void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }

    /// Drops the wait in progress, if any, and starts a new one of the full interval.
    void renewInterval();

    /// Ends the wait in progress now: its handler runs at once, as the timer would have run it.
    void flush();
    /// Whether a wait is in progress.
    bool isPending() const;
    double interval() const { return m_interval; }

private:
    void handleTimer();

    double m_interval;
    std::function<void()> m_handler;
    std::unique_ptr<QTimer> m_timer;
};

} // namespace quorvel
