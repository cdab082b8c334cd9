/*
 * Turns a menu choice into a global command: std::visit picks the overload for the alternative
 * held, and the result is performed on the store passed in.
 */
#include "app/MenuCommand.h"

#include "app/GlobalCommands.h"
#include "store/Store.h"

namespace quorvel {

namespace {

GlobalCommands globalCommandFor(const MenuCommand::List& c) { return GlobalCommands::list(c.paths); }
GlobalCommands globalCommandFor(const MenuCommand::FileInfo&) { return GlobalCommands::fileInfo(); }
GlobalCommands globalCommandFor(const MenuCommand::FinderInfo&) { return GlobalCommands::finderInfo(); }
GlobalCommands globalCommandFor(const MenuCommand::Preferences&) { return GlobalCommands::showPreferences(); }

} // namespace

void MenuCommand::run(const StoreState&, const std::shared_ptr<Store>& store) const
{
    // An alternative added to MenuCommand without its own overload above stops this line from
    // compiling.
    store->perform(std::visit([](const auto& c) { return globalCommandFor(c); }, command));
}

} // namespace quorvel
