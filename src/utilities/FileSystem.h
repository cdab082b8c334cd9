// FileSystem: the interface every file operation of the application goes through, with its
// seventeen operations in their fixed order, and copy and move variants that name what they left out. One implementation serves the process
// (FileSystems::default_); tests provide their own to inject faults. Any thread.
#pragma once

#include "platform/Result.h"
#include "utilities/AttributeViews.h"
#include "utilities/Path.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace quorvel {

class FileSystem : public std::enable_shared_from_this<FileSystem> {
public:
    virtual ~FileSystem() = default;

    virtual QString separator() const = 0;
    /// The path "/" on FileSystems::default_.
    virtual PathPtr rootPath() const = 0;
    virtual bool exists(const Path& atPath) const = 0;
    /// Creates an empty file; never replaces an existing item. Not reported.
    virtual void createFile(const Path& atPath) const = 0;
    /// Creates a folder and missing parents; throws std::system_error.
    virtual void createDirectory(const Path& atPath) const = 0;
    virtual bool isDirectory(const Path& path) const = 0;
    virtual std::shared_ptr<const BasicAttributeView> basicAttributes(const Path& forPath) const = 0;
    virtual std::shared_ptr<const PosixFileAttributeView> posixAttributes(const Path& forPath) const = 0;
    virtual std::shared_ptr<const AppleAttributeView> finderAttributes(const Path& forPath) const = 0;
    virtual std::shared_ptr<const FullAttributeView> allAttributes(const Path& forPath) const = 0;
    virtual std::optional<QString> volumeName(const Path& containingPath) const = 0;
    /// The error, or none on success. Never merges into or replaces an existing item.
    virtual std::optional<std::error_code> copy(const Path& from, const Path& to) const = 0;
    /// Never replaces an existing item.
    virtual Status move(const Path& from, const Path& to) const = 0;

    /// An item inside a folder that a copy or move left out, and why.
    struct LeftOut {
        PathPtr item;
        std::error_code reason;
    };
    /// As copy() and move(), but an item inside the folder that the destination cannot hold (a
    /// socket or device node, an item whose Mac metadata has no place there) is left out and named
    /// in `leftOut` rather than failing the whole; a move leaves it where it was. By default the
    /// same as copy() and move().
    virtual std::optional<std::error_code> copyLeavingOut(
        const Path& from, const Path& to, std::vector<LeftOut>& leftOut) const
    {
        (void)leftOut;
        return copy(from, to);
    }
    virtual Status moveLeavingOut(const Path& from, const Path& to, std::vector<LeftOut>& leftOut) const
    {
        (void)leftOut;
        return move(from, to);
    }
    /// Throw std::system_error; see the implementation for what is written.
    virtual void updateBasicAttributes(const Path& forPath, const BasicAttributeView& withValues) const = 0;
    virtual void updatePosixAttributes(const Path& forPath, const PosixFileAttributeView& withValues) const = 0;
    virtual void updateFinderAttributes(const Path& forPath, const AppleAttributeView& withValues) const = 0;
    /// The folder's entries in listing order; none when it is not a folder or cannot be listed.
    virtual std::optional<std::vector<PathPtr>> contentsOf(const Path& directory) const = 0;
};

} // namespace quorvel
