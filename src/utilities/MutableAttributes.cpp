/*
 * Fills the editable models by asking a view for its values once, in the constructor, so that
 * later reads and edits touch only the copy. Of the extended attributes, the Apple model takes
 * along just the FinderInfo bytes, looked up under one shared key.
 */
#include "utilities/MutableAttributes.h"

#include "utilities/UrlExtendedAttributes.h"

namespace quorvel {

// The members are initialised directly and not through the setters, so hasChanges stays false
// until the first edit.
MutableBasicAttributes::MutableBasicAttributes(const BasicAttributeView& from)
    : m_creationDate(from.creationDate()),
      m_lastModifiedDate(from.lastModifiedDate()),
      m_lastAccessedDate(from.lastAccessedDate()),
      m_isDirectory(from.isDirectory()),
      m_isSymbolicLink(from.isSymbolicLink()),
      m_isRegularFile(from.isRegularFile()),
      m_isOther(from.isOther()),
      m_isInvisible(from.isInvisible()),
      m_isExtensionHidden(from.isExtensionHidden()),
      m_totalSize(from.totalSize())
{
}

MutableAppleAttributes::MutableAppleAttributes(const AppleAttributeView& from)
    : m_comments(from.comments()),
      m_isStationary(from.isStationary()),
      m_icon(from.icon()),
      m_creatorCode(from.creatorCode()),
      m_typeCode(from.typeCode()),
      m_tags(from.tags()),
      m_kind(from.kind()),
      m_isLocked(from.isLocked()),
      m_isNameLocked(from.isNameLocked()),
      m_isAlias(from.isAlias()),
      m_isPackage(from.isPackage()),
      m_lastBackupDate(from.lastBackupDate()),
      m_dataSize(from.dataSize()),
      m_resourceSize(from.resourceSize()),
      m_finderInfo(from.extendedAttribute(finderInfoKey()))
{
}

QByteArray MutableAppleAttributes::finderInfoKey()
{
    // A string_view carries its own length, so data and size are passed together and no
    // terminating NUL is relied on.
    return QByteArray(AttributeNames::finderInfo.data(), qsizetype(AttributeNames::finderInfo.size()));
}

std::optional<QByteArray> MutableAppleAttributes::extendedAttribute(const QByteArray& named) const
{
    return named == finderInfoKey() ? m_finderInfo : std::nullopt;
}

} // namespace quorvel
