// anySatisfy: whether any element of a range meets a condition, stopping at the first that does.
// Any thread (it touches only what it is given).
#pragma once

#include <functional>
#include <ranges>

namespace quorvel {

/// True as soon as one element meets the condition (later elements are not looked at); false for
/// an empty range or when none does.
template <std::ranges::input_range Range, class Predicate> bool anySatisfy(Range&& range, Predicate&& predicate)
{
    for (auto&& element : range) {
        if (std::invoke(predicate, element))
            return true;
    }
    return false;
}

} // namespace quorvel
