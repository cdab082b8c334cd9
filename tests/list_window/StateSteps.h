// Steps of a List Window state for tests: one event reduced, rows added. Test thread only.
#pragma once

#include "list_window/ListWindowState.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quorvel::test {

template <class E>
std::shared_ptr<const ListWindowState> reduce(const std::shared_ptr<const ListWindowState>& state, E event)
{
    auto next = std::dynamic_pointer_cast<const ListWindowState>(state->reduce(BoxedEvent<E>(std::move(event))));
    EXPECT_TRUE(next);
    return next;
}

inline std::shared_ptr<const ListWindowState> added(
    const std::shared_ptr<const ListWindowState>& state, const std::vector<PathListItemPtr>& rows)
{
    ItemsAddedEvent event;
    for (const auto& r : rows)
        event.items.push_back(r->source());
    event.rows = rows;
    return reduce(state, std::move(event));
}

} // namespace quorvel::test
