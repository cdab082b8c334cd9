// StoreCommand: a side effect performed on a store. A command copies what it needs from the state
// it is given, does its work on the calling thread (or hops), and reports every outcome by firing
// events or performing further commands. Commands are plain structs with a `run` member.
#pragma once

#include <memory>

namespace quorvel {

class Store;
class StoreState;

class StoreCommand {
public:
    virtual ~StoreCommand() = default;
    virtual void run(const StoreState& state, const std::shared_ptr<Store>& store) const = 0;
};

template <class C>
class BoxedCommand final : public StoreCommand {
public:
    explicit BoxedCommand(C command) : m_command(std::move(command)) {}
    void run(const StoreState& state, const std::shared_ptr<Store>& store) const override
    {
        m_command.run(state, store);
    }
    const C& command() const { return m_command; }

private:
    C m_command;
};

} // namespace quorvel
