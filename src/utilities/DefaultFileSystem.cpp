/*
 * Carries out file system operations on the local disk by taking the path bytes out of each Path
 * and handing them to FileManager, the attribute views or the attribute write-back. These methods
 * keep nothing between calls. Failures surface differently by operation: as a thrown error, an
 * error code, a Status, a null view or an empty optional. One shared instance is made on first
 * use, and the paths built here carry a file system, so later calls on them find their way back.
 */
#include "utilities/DefaultFileSystem.h"

#include "log/AppLog.h"
#include "platform/FileManager.h"
#include "platform/Volumes.h"
#include "utilities/AttributeWriteBack.h"
#include "utilities/DefaultAttributeViews.h"
#include "utilities/FileSystems.h"

#include <mutex>

namespace quorvel {

namespace {

// Copies the path onto the heap because a view keeps it for its live members and may outlive the
// caller's reference.
PathPtr shared(const Path& p)
{
    return std::make_shared<const Path>(p);
}

} // namespace

// The root is bound to the shared default instance, not to this object.
PathPtr DefaultFileSystem::rootPath() const
{
    return Path::make(FileSystems::default_(), FileUrl::fromPath("/"));
}

bool DefaultFileSystem::exists(const Path& atPath) const
{
    return FileManager::exists(atPath.url().path());
}

// The outcome is dropped, so unlike createDirectory this tells the caller nothing about a failure.
void DefaultFileSystem::createFile(const Path& atPath) const
{
    (void)FileManager::createFile(atPath.url().path());
}

void DefaultFileSystem::createDirectory(const Path& atPath) const
{
    FileManager::createFolders(atPath.url().path()).throwIfFailed("cannot create the folder");
}

bool DefaultFileSystem::isDirectory(const Path& path) const
{
    return FileManager::isFolder(path.url().path());
}

// A link is described itself, so one whose target is missing still has its own dates and kind;
// none only when the item itself is missing.
std::shared_ptr<const BasicAttributeView> DefaultFileSystem::basicAttributes(const Path& forPath) const
{
    return makeBasicView(shared(forPath));
}

std::shared_ptr<const PosixFileAttributeView> DefaultFileSystem::posixAttributes(const Path& forPath) const
{
    return makePosixView(shared(forPath));
}

std::shared_ptr<const AppleAttributeView> DefaultFileSystem::finderAttributes(const Path& forPath) const
{
    return makeAppleView(shared(forPath));
}

std::shared_ptr<const FullAttributeView> DefaultFileSystem::allAttributes(const Path& forPath) const
{
    // For anything but a regular file the view's dataSize() calls the path's own file system, so a
    // path without one gets no view.
    if (!forPath.fileSystem())
        return nullptr;
    return makeFullView(shared(forPath));
}

std::optional<QString> DefaultFileSystem::volumeName(const Path& containingPath) const
{
    if (!exists(containingPath))
        return std::nullopt;
    return Volumes::volumeName(containingPath.url().path());
}

std::optional<std::error_code> DefaultFileSystem::copy(const Path& from, const Path& to) const
{
    const Status done = FileManager::copy(from.url().path(), to.url().path());
    // The sense turns round here: a true Status becomes an empty optional, so a returned value
    // means the copy failed.
    if (done)
        return std::nullopt;
    return done.error();
}

Status DefaultFileSystem::move(const Path& from, const Path& to) const
{
    return FileManager::move(from.url().path(), to.url().path());
}

namespace {

// Appends, so entries already in the caller's list stay. The raw paths become Path objects of the
// default file system.
void addLeftOut(const std::vector<FileManager::LeftOut>& found, std::vector<FileSystem::LeftOut>& leftOut)
{
    for (const auto& item : found)
        leftOut.push_back({Path::make(FileSystems::default_(), FileUrl::fromPath(item.path)), item.reason});
}

} // namespace

std::optional<std::error_code> DefaultFileSystem::copyLeavingOut(
    const Path& from, const Path& to, std::vector<LeftOut>& leftOut) const
{
    std::vector<FileManager::LeftOut> found;
    const Status done = FileManager::copyLeavingOut(from.url().path(), to.url().path(), found);
    // Runs before the status is looked at, so items left out are reported even when the copy as a
    // whole fails.
    addLeftOut(found, leftOut);
    if (done)
        return std::nullopt;
    return done.error();
}

Status DefaultFileSystem::moveLeavingOut(const Path& from, const Path& to, std::vector<LeftOut>& leftOut) const
{
    std::vector<FileManager::LeftOut> found;
    const Status done = FileManager::moveLeavingOut(from.url().path(), to.url().path(), found);
    addLeftOut(found, leftOut);
    return done;
}

void DefaultFileSystem::updateBasicAttributes(const Path& forPath, const BasicAttributeView& withValues) const
{
    writeBasicAttributes(shared(forPath), withValues);
}

void DefaultFileSystem::updatePosixAttributes(const Path& forPath, const PosixFileAttributeView& withValues) const
{
    writePosixAttributes(shared(forPath), withValues);
}

void DefaultFileSystem::updateFinderAttributes(const Path& forPath, const AppleAttributeView& withValues) const
{
    writeFinderAttributes(shared(forPath), withValues);
}

std::optional<std::vector<PathPtr>> DefaultFileSystem::contentsOf(const Path& directory) const
{
    const auto& own = directory.fileSystem();
    // The path's own file system, if it has one, decides whether this is a directory; this object
    // is asked only otherwise. The listing below goes to FileManager in both cases.
    if (!(own ? own->isDirectory(directory) : isDirectory(directory)))
        return std::nullopt;
    auto names = FileManager::list(directory.url().path());
    if (!names) {
        APPLOG_ERROR("failed to get directory contents. error={}", names.error().message());
        return std::nullopt;
    }
    std::vector<PathPtr> children;
    children.reserve(static_cast<size_t>(names->size()));
    // Children belong to this object, which must therefore be owned by a shared_ptr; otherwise
    // shared_from_this throws. An empty folder gives an empty vector, while none means no
    // directory or a failed listing.
    const auto self = shared_from_this();
    for (const QByteArray& name : *names)
        children.push_back(Path::make(self, directory.url().appendingComponent(name)));
    return children;
}

const std::shared_ptr<const FileSystem>& FileSystems::default_()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together, and the make_shared here is what lets contentsOf use shared_from_this.
    static const std::shared_ptr<const FileSystem> instance = std::make_shared<const DefaultFileSystem>();
    return instance;
}

} // namespace quorvel
