/*
 * Takes a folder's raw listing and removes each companion file whose item is also listed. The
 * filter first indexes all paths, then marks the entries to drop, and only then compacts the
 * vector in place, keeping the order. The index holds views into the entries' own paths, so these
 * phases must not be interleaved.
 */
#include "utilities/FolderListing.h"

#include "platform/AppleDoubleCompanion.h"
#include "utilities/FileSystem.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace quorvel {

namespace {

// The view borrows the bytes and is valid only while the array it came from lives unchanged.
std::string_view view(const QByteArray& bytes)
{
    return { bytes.constData(), std::size_t(bytes.size()) };
}

// The folder part of a raw path, without its last "/" (the root keeps its "/").
std::string_view folderOf(std::string_view path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    // For "/a/b" this gives "/a"; for "/b" the slash is at 0, so one character is kept and the
    // result is "/".
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string_view nameOf(std::string_view path)
{
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::vector<PathPtr> FolderListing::withoutAppleDoubleCompanions(std::vector<PathPtr> entries)
{
    const auto isCandidate = [](const PathPtr& p) {
        return p && AppleDoubleCompanion::itemName(nameOf(view(p->url().path()))).has_value();
    };
    // Without a candidate name the list goes back untouched, sparing the cost of building the
    // index.
    if (std::none_of(entries.begin(), entries.end(), isCandidate))
        return entries;
    std::unordered_set<std::string_view> listed;
    listed.reserve(entries.size());
    for (const auto& p : entries) {
        if (p)
            listed.insert(view(p->url().path()));
    }
    // Every entry is judged before any goes: `listed` points into their paths, which an entry
    // dropped early would free while later ones still ask after its name.
    std::string wanted;
    std::vector<char> drop(entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!isCandidate(entries[i]))
            continue;
        const std::string_view path = view(entries[i]->url().path());
        const std::string_view folder = folderOf(path);
        // The lookup uses the full path because entries may come from several folders: "/a/._x"
        // asks for "/a/x", so an "/b/x" in the list does not hide it.
        drop[i] = AppleDoubleCompanion::isCompanion(folder, nameOf(path), [&](std::string_view item) {
            wanted.assign(folder);
            // The root already ends in a slash; adding another would give "//x", which matches no
            // listed "/x".
            if (!wanted.ends_with('/'))
                wanted += '/';
            wanted += item;
            return listed.contains(wanted);
        });
    }
    // Emptied before entries are moved or overwritten, since that can free the paths its views
    // point into.
    listed.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (drop[i])
            continue;
        // Skips moving an entry onto itself. With the middle of three dropped, the third moves to
        // slot 1 and `kept` ends at 2, so the resize cuts the emptied tail.
        if (kept != i)
            entries[kept] = std::move(entries[i]);
        ++kept;
    }
    entries.resize(kept);
    return entries;
}

std::optional<std::vector<PathPtr>> FolderListing::contents(const Path& folder)
{
    const auto& fileSystem = folder.fileSystem();
    if (!fileSystem)
        return std::nullopt;
    // A folder that cannot be listed stays distinct from an empty one, which passes through the
    // filter as an empty vector.
    auto entries = fileSystem->contentsOf(folder);
    if (!entries)
        return std::nullopt;
    return withoutAppleDoubleCompanions(std::move(*entries));
}

} // namespace quorvel
