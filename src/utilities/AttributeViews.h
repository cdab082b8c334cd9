// The read-only attribute views of an item and the small value types they hand out. A view is a
// snapshot made on request by a path's file system; its "live" members ask the system again on
// every read. Views are immutable and may be read on any thread.
#pragma once

#include "models/FileSize.h"
#include "models/FinderTag.h"
#include "platform/Date.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <unordered_set>

namespace quorvel {

class HfsResourceFork;

enum class FileType { file = 0, symbolicLink = 1, alias = 2, directory = 3, package = 4 };

/// POSIX mode bits as an option set.
struct FilePermissions {
    int rawValue = 0;

    constexpr FilePermissions() = default;
    constexpr explicit FilePermissions(int raw) : rawValue(raw) {}
    constexpr FilePermissions(std::initializer_list<FilePermissions> members)
    {
        for (auto m : members)
            rawValue |= m.rawValue;
    }

    static const FilePermissions ownerRead, ownerWrite, ownerExecute, groupRead, groupWrite,
        groupExecute, globalRead, globalWrite, globalExecute, none;

    constexpr int mask() const { return rawValue; }
    constexpr bool contains(FilePermissions m) const { return (rawValue & m.rawValue) == m.rawValue; }
    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr bool isSubset(FilePermissions of) const { return (rawValue & ~of.rawValue) == 0; }
    constexpr void insert(FilePermissions m) { rawValue |= m.rawValue; }
    constexpr void remove(FilePermissions m) { rawValue &= ~m.rawValue; }
    constexpr FilePermissions operator|(FilePermissions o) const { return FilePermissions(rawValue | o.rawValue); }
    constexpr FilePermissions operator&(FilePermissions o) const { return FilePermissions(rawValue & o.rawValue); }
    constexpr FilePermissions subtracting(FilePermissions o) const { return FilePermissions(rawValue & ~o.rawValue); }
    friend constexpr bool operator==(FilePermissions, FilePermissions) = default;
};

inline constexpr FilePermissions FilePermissions::ownerRead{0400};
inline constexpr FilePermissions FilePermissions::ownerWrite{0200};
inline constexpr FilePermissions FilePermissions::ownerExecute{0100};
inline constexpr FilePermissions FilePermissions::groupRead{040};
inline constexpr FilePermissions FilePermissions::groupWrite{020};
inline constexpr FilePermissions FilePermissions::groupExecute{010};
inline constexpr FilePermissions FilePermissions::globalRead{04};
inline constexpr FilePermissions FilePermissions::globalWrite{02};
inline constexpr FilePermissions FilePermissions::globalExecute{01};
inline constexpr FilePermissions FilePermissions::none{0};

using FinderTagSet = std::unordered_set<FinderTag>;

class FileAttributeView {
public:
    virtual ~FileAttributeView() = default;
};

class BasicAttributeView : public virtual FileAttributeView {
public:
    virtual std::optional<Date> creationDate() const = 0;
    virtual Date lastModifiedDate() const = 0;
    virtual Date lastAccessedDate() const = 0;
    virtual bool isDirectory() const = 0;
    virtual bool isSymbolicLink() const = 0;
    virtual bool isRegularFile() const = 0;
    virtual bool isOther() const = 0;
    virtual bool isInvisible() const = 0;
    virtual bool isExtensionHidden() const = 0;
    /// A file's data and resource fork; a folder's or package's sum over everything below it
    /// (a full walk on every read: call it off the GUI thread); FileSize::Unknown otherwise.
    virtual FileSize totalSize() const = 0;
};

class PosixFileAttributeView : public virtual FileAttributeView {
public:
    /// Account names; the numeric ID as text when this machine has no name for it.
    virtual QString owner() const = 0;
    virtual QString group() const = 0;
    /// The six read and write bits only.
    virtual FilePermissions permissions() const = 0;
};

class AppleAttributeView : public virtual FileAttributeView {
public:
    virtual std::optional<QString> comments() const = 0;
    virtual bool isStationary() const = 0;
    /// The freedesktop icon name; the image is made on the GUI thread from it.
    virtual QString icon() const = 0;
    virtual std::optional<QString> creatorCode() const = 0;
    virtual std::optional<QString> typeCode() const = 0;
    virtual FinderTagSet tags() const = 0;
    virtual std::optional<QString> kind() const = 0;
    virtual bool isLocked() const = 0;
    virtual bool isNameLocked() const = 0;
    virtual bool isAlias() const = 0;
    virtual bool isPackage() const = 0;
    virtual std::optional<Date> lastBackupDate() const = 0;
    virtual FileSize dataSize() const = 0;
    virtual std::optional<FileSize> resourceSize() const = 0;
    virtual bool hasExtendedAttribute(const QByteArray& named) const = 0;
    virtual std::optional<QByteArray> extendedAttribute(const QByteArray& named) const = 0;
    /// A reader of the item's resource fork that reads it anew for each lookup; none when the item
    /// has no resource fork.
    virtual std::shared_ptr<HfsResourceFork> resourceFork() const = 0;
};

class FullAttributeView : public AppleAttributeView, public BasicAttributeView, public PosixFileAttributeView {
};

} // namespace quorvel
