/*
 * Runs the checks from cheapest to dearest: the name's form, the item's existence, then the path
 * test in FileManager. isCompanionAt only supplies the existence lookup and leaves the rest to
 * isCompanion.
 */
#include "platform/AppleDoubleCompanion.h"

#include "platform/FileManager.h"

#include <QByteArray>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace quorvel {

std::optional<std::string_view> AppleDoubleCompanion::itemName(std::string_view name)
{
    if (!name.starts_with("._"))
        return std::nullopt;
    const std::string_view item = name.substr(2);
    if (item.empty() || item == "." || item == ".." || item.find('/') != std::string_view::npos)
        return std::nullopt;
    // This view points into the caller's buffer and must not outlive it.
    return item;
}

bool AppleDoubleCompanion::isCompanion(
    std::string_view folder, std::string_view name, const std::function<bool(std::string_view itemName)>& itemExists)
{
    const auto item = itemName(name);
    if (!item || !itemExists(*item))
        return false;
    // The path names the item, not its "._" file: "/a" or "/a/" with "._b" gives "/a/b".
    QByteArray itemPath(folder.data(), qsizetype(folder.size()));
    if (!itemPath.endsWith('/'))
        itemPath += '/';
    itemPath.append(item->data(), qsizetype(item->size()));
    // The same test the moves and copies use to carry a "._name" along with its item.
    return FileManager::appleDoublePath(itemPath).has_value();
}

bool AppleDoubleCompanion::isCompanionAt(int folderFd, std::string_view folder, std::string_view name)
{
    return isCompanion(folder, name, [folderFd](std::string_view item) {
        struct stat st;
        // The copy adds the terminating NUL a view may lack. Any failure, even a permission error,
        // counts as no item.
        return ::fstatat(folderFd, std::string(item).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    });
}

} // namespace quorvel
