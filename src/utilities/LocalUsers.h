// The names of the local users and groups, offered as the choices of an item's owner and group.
// Read anew on every call, nothing cached; any thread.
#pragma once

#include "platform/LocalAccounts.h"

#include <QStringList>

#include <iterator>
#include <optional>
#include <ranges>
#include <vector>

namespace quorvel {

/// The local user names in file order, without the service accounts whose names begin with "_";
/// none (and an error line) when the account file cannot be read. Names are decoded as
/// Accounts::userName decodes them, so an item's owner name compares equal to its entry here.
std::optional<QStringList> allUsers(const QByteArray& passwdPath = LocalAccounts::passwdFile);
/// The local group names, the same way.
std::optional<QStringList> allGroups(const QByteArray& groupPath = LocalAccounts::groupFile);

/// Calls using_ once on each element, in order, and returns the elements unchanged as a list.
template <std::ranges::input_range Collection, class Function> auto peek(const Collection& elements, Function&& using_)
{
    std::vector<std::ranges::range_value_t<Collection>> list;
    if constexpr (std::ranges::sized_range<Collection>)
        list.reserve(std::ranges::size(elements));
    for (const auto& element : elements) {
        using_(element);
        list.push_back(element);
    }
    return list;
}

} // namespace quorvel
