// AppleDoubleCompanion: whether a "._name" entry of a folder is the Mac metadata of an item beside
// it, and so part of that item, as a Mac shows it: listings and search results show the item
// alone. An orphan "._name", or one that is not AppleDouble, is an item of its own. Stateless;
// any thread.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace quorvel {

class AppleDoubleCompanion {
public:
    AppleDoubleCompanion() = delete;

    /// The name of the item a "._name" file would belong to ("photo.jpg" for "._photo.jpg");
    /// none for any other name, and for "._", "._." and "._..".
    static std::optional<std::string_view> itemName(std::string_view name);
    /// Whether the entry `name` of `folder` (its full path) is the "._name" of an item there. The
    /// name is checked first; only then is `itemExists` asked, with the item's name (a listing
    /// answers without the disk), and only for an item that exists are the file's first four bytes
    /// read for the AppleDouble magic number.
    static bool isCompanion(std::string_view folder, std::string_view name,
        const std::function<bool(std::string_view itemName)>& itemExists);
    /// The same, the item looked up (links not followed) in the open folder `folderFd`.
    static bool isCompanionAt(int folderFd, std::string_view folder, std::string_view name);
};

} // namespace quorvel
