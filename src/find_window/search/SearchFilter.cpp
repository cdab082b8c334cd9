#include "find_window/search/SearchFilter.h"

#include "platform/AppleDoubleCompanion.h"

namespace quorvel {

CatalogFilter searchFilter(std::shared_ptr<const NameMatcher> matcher, std::atomic<std::int64_t>& timedOut)
{
    return [matcher = std::move(matcher), &timedOut](const CatalogEntry& entry) {
        switch (matcher->matchesName(entry.name)) {
        case NameMatcher::Match::timedOut:
            timedOut.fetch_add(1, std::memory_order_relaxed);
            return false;
        case NameMatcher::Match::no:
            return false;
        case NameMatcher::Match::yes:
            break;
        }
        if (!matcher->matchesExtension(entry.name))
            return false;
        const bool isFolder = entry.type == CatalogEntry::Type::folder;
        const auto flags = matcher->needsFinderInfo(entry.name, isFolder) ? entry.finderFlags() : std::nullopt;
        if (!matcher->acceptsAttributes(entry.name, flags, isFolder))
            return false;
        // An item's "._name" is part of the item, not a hit of its own; the name is checked first,
        // the disk only for a "._" name.
        return entry.type != CatalogEntry::Type::file
            || !AppleDoubleCompanion::isCompanionAt(entry.folderFd, entry.folder, entry.name);
    };
}

} // namespace quorvel
