// StoreSubscriber: is shown every new state of the stores it subscribes to, on the main thread,
// in the order the states were made. A store holds its subscribers weakly.
#pragma once

namespace quorvel {

class StoreState;

class StoreSubscriber {
public:
    virtual ~StoreSubscriber() = default;
    /// Main thread only.
    virtual void refresh(const StoreState& state) = 0;
};

} // namespace quorvel
