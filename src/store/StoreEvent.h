// StoreEvent: what a store's reducer receives. Events are plain value structs; the store boxes
// each fired value, so any event can be fired on any store and a reducer that does not know it
// returns the state unchanged. Immutable once fired; any thread.
#pragma once

#include <memory>

namespace quorvel {

class StoreEvent {
public:
    virtual ~StoreEvent() = default;
};

/// Each event type opts in, so that a window's bare record cannot be fired by mistake.
template <class E>
inline constexpr bool isStoreEvent = false;

template <class E>
class BoxedEvent final : public StoreEvent {
public:
    explicit BoxedEvent(E value) : m_value(std::move(value)) {}
    const E& value() const { return m_value; }

private:
    E m_value;
};

/// The fired value, or nullptr when the event is of another type.
template <class E>
const E* eventAs(const StoreEvent& event)
{
    const auto* boxed = dynamic_cast<const BoxedEvent<E>*>(&event);
    return boxed ? &boxed->value() : nullptr;
}

} // namespace quorvel
