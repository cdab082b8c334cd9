// StoreState: the one value a store holds. Immutable and shared; the reducer makes the next state
// from an event and returns the same state for events it does not know. Any thread.
#pragma once

#include "store/StoreEvent.h"

#include <memory>
#include <typeinfo>

namespace quorvel {

class StoreState : public std::enable_shared_from_this<StoreState> {
public:
    virtual ~StoreState() = default;
    /// The state after the event; pure: no I/O, no globals. An event the state does not know
    /// gives shared_from_this().
    virtual std::shared_ptr<const StoreState> reduce(const StoreEvent& event) const = 0;
};

/// The state as its concrete type; throws std::bad_cast when the store holds another kind.
template <class S>
const S& stateAs(const StoreState& state)
{
    return dynamic_cast<const S&>(state);
}

} // namespace quorvel
