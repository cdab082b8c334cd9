// The global events: windows opening and closing (fired on the global store), items moved and
// items trashed (fired on the window store that performed the operation). Plain values.
#pragma once

#include "app/WindowController.h"
#include "store/StoreEvent.h"
#include "utilities/Path.h"

#include <memory>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace quorvel {

struct ApplicationEvents {
    enum class Kind { windowOpened, windowClosed };
    Kind kind;
    std::shared_ptr<WindowController> controller;

    static ApplicationEvents windowOpened(std::shared_ptr<WindowController> c) { return {Kind::windowOpened, std::move(c)}; }
    static ApplicationEvents windowClosed(std::shared_ptr<WindowController> c) { return {Kind::windowClosed, std::move(c)}; }
};

/// Each moved item's old path to its new path; only items that really moved.
struct ItemsMoved {
    std::unordered_map<PathPtr, PathPtr, PathPtrHash, PathPtrEqual> items;
};

/// The items the Trash took (their paths before the move), with the error the operation reported.
struct ItemsTrashed {
    std::vector<PathPtr> items;
    std::optional<std::error_code> error;
};

template <>
inline constexpr bool isStoreEvent<ApplicationEvents> = true;
template <>
inline constexpr bool isStoreEvent<ItemsMoved> = true;
template <>
inline constexpr bool isStoreEvent<ItemsTrashed> = true;

} // namespace quorvel
