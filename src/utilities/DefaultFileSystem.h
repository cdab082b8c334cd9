// DefaultFileSystem: the one implementation of FileSystem, over the platform layer's file manager,
// statx and extended attributes. Keeps no state; any thread.
#pragma once

#include "utilities/FileSystem.h"

namespace quorvel {

// Callers such as Files and FolderListing reach a file system through a Path's fileSystem() and
// see only the FileSystem interface, so the contracts written there bind these overrides. Failure
// travels in different ways by operation: queries give an empty pointer or optional, copies give
// an optional error code, moves give a Status, and createDirectory and the update calls throw
// std::system_error.
class DefaultFileSystem final : public FileSystem {
public:
    QString separator() const override { return QStringLiteral("/"); }
    PathPtr rootPath() const override;
    bool exists(const Path& atPath) const override;
    // Nothing comes back on failure, so a caller that must know whether the file was made has to
    // ask separately, for example with exists().
    void createFile(const Path& atPath) const override;
    void createDirectory(const Path& atPath) const override;
    bool isDirectory(const Path& path) const override;
    std::shared_ptr<const BasicAttributeView> basicAttributes(const Path& forPath) const override;
    std::shared_ptr<const PosixFileAttributeView> posixAttributes(const Path& forPath) const override;
    std::shared_ptr<const AppleAttributeView> finderAttributes(const Path& forPath) const override;
    std::shared_ptr<const FullAttributeView> allAttributes(const Path& forPath) const override;
    std::optional<QString> volumeName(const Path& containingPath) const override;
    std::optional<std::error_code> copy(const Path& from, const Path& to) const override;
    Status move(const Path& from, const Path& to) const override;
    // Overridden together with moveLeavingOut because the base versions ignore `leftOut` and
    // forward to copy() and move(), which would leave the caller's list untouched.
    std::optional<std::error_code> copyLeavingOut(
        const Path& from, const Path& to, std::vector<LeftOut>& leftOut) const override;
    Status moveLeavingOut(const Path& from, const Path& to, std::vector<LeftOut>& leftOut) const override;
    void updateBasicAttributes(const Path& forPath, const BasicAttributeView& withValues) const override;
    void updatePosixAttributes(const Path& forPath, const PosixFileAttributeView& withValues) const override;
    void updateFinderAttributes(const Path& forPath, const AppleAttributeView& withValues) const override;
    // An empty vector means a folder with no entries, while no value means it could not be listed;
    // callers must keep the two apart.
    std::optional<std::vector<PathPtr>> contentsOf(const Path& directory) const override;
};

} // namespace quorvel
