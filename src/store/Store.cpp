#include "store/Store.h"

#include "dispatch/Dispatch.h"

#include <QCoreApplication>
#include <QThread>

namespace quorvel {

std::shared_ptr<Store> Store::create(std::shared_ptr<const StoreState> initial)
{
    return std::shared_ptr<Store>(new Store(std::move(initial)));
}

Store::Store(std::shared_ptr<const StoreState> initial)
    : m_state(std::move(initial)), m_subscribers(std::make_shared<const Subscribers>())
{
}

void Store::fireBoxed(std::shared_ptr<const StoreEvent> event)
{
    // The reduction lock orders reductions; the state lock is held only to swap the result in, so
    // readers of state() never wait for a reducer.
    std::lock_guard reducing(m_reduceMutex);
    // m_reduceMutex is not recursive, so reduce() must not fire on this same store.
    const auto current = state();
    auto next = current->reduce(*event);
    std::lock_guard lock(m_mutex);
    m_state = next;
    enqueueLocked(Delivery{std::move(next), m_subscribers});
}

void Store::performBoxed(std::shared_ptr<const StoreCommand> command)
{
    const auto current = state();
    command->run(*current, shared_from_this());
}

void Store::subscribe(const std::shared_ptr<StoreSubscriber>& subscriber)
{
    std::lock_guard lock(m_mutex);
    // Copied instead of changed in place: queued deliveries share the old list and must not reach
    // the newcomer, who gets the current state by a delivery of its own.
    auto grown = std::make_shared<Subscribers>(*m_subscribers);
    grown->push_back(subscriber);
    m_subscribers = std::move(grown);
    enqueueLocked(Delivery{m_state, std::make_shared<const Subscribers>(Subscribers{subscriber})});
}

std::shared_ptr<const StoreState> Store::state() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

void Store::enqueueLocked(Delivery delivery)
{
    m_pending.push_back(std::move(delivery));
    if (m_deliveryPosted)
        return;
    auto* app = QCoreApplication::instance();
    if (!app)
        return; // no event loop: nobody can be shown anything
    m_deliveryPosted = true;
    // Through our own main-thread queue, which hands the function over under a lock the thread
    // sanitizer sees; Qt's queue would carry it under locks it cannot see.
    onMainThread([weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->deliverPending();
    });
}

void Store::deliverPending()
{
    for (;;) {
        Delivery next;
        {
            std::lock_guard lock(m_mutex);
            if (m_pending.empty()) {
                // Cleared under the same lock that saw the queue empty: an enqueue before this is
                // picked up by the loop, one after it posts again.
                m_deliveryPosted = false;
                return;
            }
            next = std::move(m_pending.front());
            m_pending.pop_front();
        }
        for (const auto& weak : *next.to) {
            if (auto subscriber = weak.lock())
                subscriber->refresh(*next.state);
        }
    }
}

} // namespace quorvel
