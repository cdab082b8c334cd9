// Editable copies of the attribute views. Value types, owned by their caller; any thread.
// hasChanges turns true on every assignment to a settable member, equal value or not, and never
// turns false again: only a model that was assigned to is ever written.
#pragma once

#include "utilities/AttributeViews.h"

namespace quorvel {

class MutableBasicAttributes final : public BasicAttributeView {
public:
    /// Copies every member; for a folder this reads its total size (a full walk).
    explicit MutableBasicAttributes(const BasicAttributeView& from);

    bool hasChanges() const { return m_hasChanges; }

    std::optional<Date> creationDate() const override { return m_creationDate; }
    Date lastModifiedDate() const override { return m_lastModifiedDate; }
    Date lastAccessedDate() const override { return m_lastAccessedDate; }
    bool isDirectory() const override { return m_isDirectory; }
    bool isSymbolicLink() const override { return m_isSymbolicLink; }
    bool isRegularFile() const override { return m_isRegularFile; }
    bool isOther() const override { return m_isOther; }
    bool isInvisible() const override { return m_isInvisible; }
    bool isExtensionHidden() const override { return m_isExtensionHidden; }
    FileSize totalSize() const override { return m_totalSize; }

    void setCreationDate(std::optional<Date> v) { m_creationDate = v; m_hasChanges = true; }
    void setLastModifiedDate(Date v) { m_lastModifiedDate = v; m_hasChanges = true; }
    void setLastAccessedDate(Date v) { m_lastAccessedDate = v; m_hasChanges = true; }
    void setIsInvisible(bool v) { m_isInvisible = v; m_hasChanges = true; }
    void setIsExtensionHidden(bool v) { m_isExtensionHidden = v; m_hasChanges = true; }

private:
    bool m_hasChanges = false;
    std::optional<Date> m_creationDate;
    Date m_lastModifiedDate;
    Date m_lastAccessedDate;
    bool m_isDirectory = false;
    bool m_isSymbolicLink = false;
    bool m_isRegularFile = false;
    bool m_isOther = false;
    bool m_isInvisible = false;
    bool m_isExtensionHidden = false;
    FileSize m_totalSize;
};

class MutableAppleAttributes final : public AppleAttributeView {
public:
    /// Copies every member, reading the live ones now; for a folder, dataSize is a full walk.
    explicit MutableAppleAttributes(const AppleAttributeView& from);

    bool hasChanges() const { return m_hasChanges; }

    std::optional<QString> comments() const override { return m_comments; }
    bool isStationary() const override { return m_isStationary; }
    QString icon() const override { return m_icon; }
    std::optional<QString> creatorCode() const override { return m_creatorCode; }
    std::optional<QString> typeCode() const override { return m_typeCode; }
    FinderTagSet tags() const override { return m_tags; }
    std::optional<QString> kind() const override { return m_kind; }
    bool isLocked() const override { return m_isLocked; }
    bool isNameLocked() const override { return m_isNameLocked; }
    bool isAlias() const override { return m_isAlias; }
    bool isPackage() const override { return m_isPackage; }
    std::optional<Date> lastBackupDate() const override { return m_lastBackupDate; }
    FileSize dataSize() const override { return m_dataSize; }
    std::optional<FileSize> resourceSize() const override { return m_resourceSize; }
    /// Of the extended attributes the model keeps only the FinderInfo bytes it was copied from, as
    /// they were (any length, or none), so that writing the unedited model back restores them.
    bool hasExtendedAttribute(const QByteArray& named) const override { return extendedAttribute(named).has_value(); }
    std::optional<QByteArray> extendedAttribute(const QByteArray& named) const override;
    std::shared_ptr<HfsResourceFork> resourceFork() const override { return nullptr; }

    void setComments(std::optional<QString> v) { m_comments = std::move(v); m_hasChanges = true; }
    void setIsStationary(bool v) { m_isStationary = v; m_hasChanges = true; }
    void setIcon(QString v) { m_icon = std::move(v); m_hasChanges = true; }
    void setCreatorCode(std::optional<QString> v) { m_creatorCode = std::move(v); m_hasChanges = true; }
    void setTypeCode(std::optional<QString> v) { m_typeCode = std::move(v); m_hasChanges = true; }
    void setTags(FinderTagSet v) { m_tags = std::move(v); m_hasChanges = true; }
    void setKind(std::optional<QString> v) { m_kind = std::move(v); m_hasChanges = true; }
    void setIsLocked(bool v) { m_isLocked = v; m_hasChanges = true; }
    void setIsNameLocked(bool v) { m_isNameLocked = v; m_hasChanges = true; }
    void setLastBackupDate(std::optional<Date> v) { m_lastBackupDate = v; m_hasChanges = true; }

private:
    std::optional<QString> m_comments;
    bool m_isStationary = false;
    QString m_icon;
    std::optional<QString> m_creatorCode;
    std::optional<QString> m_typeCode;
    FinderTagSet m_tags;
    std::optional<QString> m_kind;
    bool m_isLocked = false;
    bool m_isNameLocked = false;
    bool m_isAlias = false;
    bool m_isPackage = false;
    std::optional<Date> m_lastBackupDate;
    FileSize m_dataSize;
    std::optional<FileSize> m_resourceSize;
    std::optional<QByteArray> m_finderInfo;
    bool m_hasChanges = false;

    static QByteArray finderInfoKey();
};

/// The POSIX model: all settable, no change mark, no copy from a view.
class MutablePosixFileAttributes final : public PosixFileAttributeView {
public:
    MutablePosixFileAttributes(QString owner, QString group, FilePermissions permissions)
        : m_owner(std::move(owner)), m_group(std::move(group)), m_permissions(permissions)
    {
    }

    QString owner() const override { return m_owner; }
    QString group() const override { return m_group; }
    FilePermissions permissions() const override { return m_permissions; }
    void setOwner(QString v) { m_owner = std::move(v); }
    void setGroup(QString v) { m_group = std::move(v); }
    void setPermissions(FilePermissions v) { m_permissions = v; }

    /// The whole mode to give back (07777, set-ID and sticky bits included), as read before an
    /// apply: a change of owner or group clears the set-ID bits. None: only the read and write bits
    /// of permissions() are written.
    std::optional<std::uint32_t> wholeMode() const { return m_wholeMode; }
    void setWholeMode(std::uint32_t v) { m_wholeMode = v & 07777u; }

private:
    QString m_owner;
    QString m_group;
    FilePermissions m_permissions;
    std::optional<std::uint32_t> m_wholeMode;
};

} // namespace quorvel
