// Store: one state, its reducer, and the subscribers shown each new state. Held by shared_ptr.
// fire and perform may be called from any thread, also from inside commands and subscribers;
// reductions run one at a time, in one order, on the firing thread; subscribers are refreshed on
// the main thread in reduction order and subscription order. No lock is held while a command runs
// or a subscriber refreshes.
#pragma once

#include "store/StoreCommand.h"
#include "store/StoreEvent.h"
#include "store/StoreState.h"
#include "store/StoreSubscriber.h"

#include <concepts>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace quorvel {

class Store : public std::enable_shared_from_this<Store> {
public:
    static std::shared_ptr<Store> create(std::shared_ptr<const StoreState> initial);

    template <class E>
        requires isStoreEvent<E>
    void fire(E event)
    {
        fireBoxed(std::make_shared<const BoxedEvent<E>>(std::move(event)));
    }

    template <class C>
        requires(!std::derived_from<C, StoreCommand>)
    void perform(C command)
    {
        performBoxed(std::make_shared<const BoxedCommand<C>>(std::move(command)));
    }

    void fireBoxed(std::shared_ptr<const StoreEvent> event);
    /// Runs the command now, on this thread, with the current state.
    void performBoxed(std::shared_ptr<const StoreCommand> command);

    /// Adds a subscriber, held weakly, and shows it the current state (queued, on the main thread).
    void subscribe(const std::shared_ptr<StoreSubscriber>& subscriber);

    /// A consistent copy of the current state.
    std::shared_ptr<const StoreState> state() const;

private:
    explicit Store(std::shared_ptr<const StoreState> initial);

    using Subscribers = std::vector<std::weak_ptr<StoreSubscriber>>;
    /// One state to show to the subscribers that were subscribed when it was made.
    struct Delivery {
        std::shared_ptr<const StoreState> state;
        std::shared_ptr<const Subscribers> to;
    };

    void enqueueLocked(Delivery delivery);
    void deliverPending();

    mutable std::mutex m_reduceMutex; // one reduction at a time
    mutable std::mutex m_mutex;       // state, subscribers, deliveries
    std::shared_ptr<const StoreState> m_state;
    std::shared_ptr<const Subscribers> m_subscribers;
    std::deque<Delivery> m_pending;
    bool m_deliveryPosted = false;
};

} // namespace quorvel
