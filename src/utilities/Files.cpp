/*
 * Answers small questions about an item by asking the file system its Path carries, while comments
 * go straight to the item's URL. Most of the logic is the folder count: countContents checks the
 * start folder and records its identity, then count() walks down recursively. One set of device
 * and inode pairs is shared by the whole walk, and that set is what makes it end when links form a
 * cycle.
 */
#include "utilities/Files.h"

#include "platform/FileStatus.h"
#include "utilities/AttributeWriteBack.h"
#include "utilities/DefaultAttributeViews.h"
#include "utilities/FolderListing.h"
#include "utilities/FileSystem.h"

#include <set>
#include <utility>

namespace quorvel {

namespace {

using FolderId = std::pair<std::uint64_t, std::uint64_t>; // device, inode

// The folder's identity as the walk enters it (links followed); none when it cannot be read.
std::optional<FolderId> folderId(const Path& folder)
{
    const auto status = FileStatus::of(folder.url().path(), FileStatus::Links::follow);
    if (!status)
        return std::nullopt;
    // Inode numbers are unique only within one device, so the pair is needed once a walk crosses
    // into another volume.
    return FolderId{status->device, status->inode};
}

// `entered` must be the same set at every level; a fresh one per call would let a link to a parent
// folder recurse without end.
ContentCounts count(const Path& folder, bool recursing, std::set<FolderId>& entered)
{
    ContentCounts counts;
    const auto& fs = *folder.fileSystem();
    const auto entries = FolderListing::contents(folder); // an item's "._name" is part of it
    if (!entries)
        return counts;
    for (const PathPtr& entry : *entries) {
        if (!fs.isDirectory(*entry)) {
            ++counts.files;
            continue;
        }
        if (!recursing)
            continue;
        // Counted before the identity check, so each way in counts as a folder but its contents
        // count once. With folder A holding one file and a link to A beside it, the result is 2
        // folders and 1 file.
        ++counts.folders;
        const auto id = folderId(*entry);
        if (!id || !entered.insert(*id).second)
            continue; // already counted through another way in, or vanished
        const ContentCounts below = count(*entry, true, entered);
        counts.files += below.files;
        counts.folders += below.folders;
    }
    return counts;
}

} // namespace

std::optional<ItemDates> Files::dates(const Path& for_)
{
    const auto basic = for_.fileSystem()->basicAttributes(for_);
    if (!basic)
        return std::nullopt;
    return ItemDates{basic->creationDate(), basic->lastModifiedDate(), basic->lastAccessedDate()};
}

std::optional<QString> Files::comment(const Path& onPath)
{
    return readFinderComment(onPath.url());
}

void Files::setComment(const Path& onPath, const std::optional<QString>& to)
{
    try {
        // Only std::system_error is swallowed; any other exception still reaches the caller.
        writeFinderComment(onPath.url(), to);
    } catch (const std::system_error&) {
        // Dropped: callers copy old comments in the background and cannot act on a failure.
    }
}

FileType Files::type(const Path& of)
{
    const auto all = of.fileSystem()->allAttributes(of);
    if (!all)
        return FileType::file;
    // The first match wins, so the order matters: a package is itself a folder and would come out
    // as a plain directory if isDirectory() were asked first.
    if (all->isAlias())
        return FileType::alias;
    if (all->isPackage())
        return FileType::package;
    if (all->isSymbolicLink())
        return FileType::symbolicLink;
    if (all->isDirectory())
        return FileType::directory;
    return FileType::file;
}

std::optional<ContentCounts> Files::countContents(const Path& for_, bool recursing)
{
    const auto& fs = *for_.fileSystem();
    if (!fs.exists(for_) || !fs.isDirectory(for_))
        return std::nullopt;
    std::set<FolderId> entered;
    // Recording the start folder keeps a link back to it from counting its contents a second time.
    if (const auto id = folderId(for_))
        entered.insert(*id);
    return count(for_, recursing, entered);
}

} // namespace quorvel
