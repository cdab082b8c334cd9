// The default views. Parts:
//   the snapshot (what a resource-value fetch gives on macOS),
//   DefaultBasicAttributes, DefaultPosixAttributes, DefaultAppleAttributes, AllAttributesView,
//   the factories.
#include "utilities/DefaultAttributeViews.h"

#include "platform/Accounts.h"
#include "platform/ExtendedAttributes.h"
#include "platform/FolderWalk.h"
#include "platform/PropertyList.h"
#include "platform/StringTables.h"
#include "platform/TagList.h"
#include "platform/Workspace.h"
#include "utilities/FileSystem.h"
#include "utilities/FinderLabels.h"
#include "utilities/FourCharCode.h"
#include "utilities/HfsResourceFork.h"
#include "utilities/UrlExtendedAttributes.h"

namespace quorvel {

namespace {

using Links = ExtendedAttributes::Links;

// Tag names come from the first source that can be read, never from both. A user-tags list that
// parses is final even when it is empty, so the desktop's own tags are not looked at then. An
// attribute that is missing, unreadable or does not parse falls through to the next source, and
// the last resort is an empty list.
QStringList readTagNames(const QByteArray& path)
{
    // Two layers are tested: the outer one says the read worked, the inner one that the attribute
    // exists. With Links::describe a symbolic link answers for itself and not for its target,
    // matching the status taken in ItemSnapshot::take.
    if (auto plist = ExtendedAttributes::get(path, AttributeNames::userTags, Links::describe); plist && *plist) {
        QStringList names;
        if (auto entries = TagList::parseUserTags(**plist)) {
            for (const auto& entry : *entries)
                names << entry.name;
            return names;
        }
    }
    if (auto xdg = ExtendedAttributes::get(path, AttributeNames::xdgTags, Links::describe); xdg && *xdg)
        return TagList::parseXdgTags(**xdg);
    return {};
}

Workspace::ItemType workspaceType(const FileStatus& s)
{
    // There is no default label, so a compiler can warn here when FileStatus::Type gains a value.
    // Type::other leaves the switch and shares the final return.
    switch (s.type) {
    case FileStatus::Type::regular: return Workspace::ItemType::file;
    case FileStatus::Type::folder: return Workspace::ItemType::folder;
    case FileStatus::Type::symbolicLink: return Workspace::ItemType::symbolicLink;
    case FileStatus::Type::other: break;
    }
    return Workspace::ItemType::other;
}

std::optional<QString> codeText(std::uint32_t code)
{
    return FourCharCode{code}.string();
}

} // namespace

// ---- the snapshot ----

std::optional<ItemSnapshot> ItemSnapshot::take(const PathPtr& file)
{
    // The status decides whether there is a snapshot at all. What is read after it is optional: a
    // failed read there leaves the member at its default and the snapshot is still given.
    auto status = FileStatus::of(file->url().path(), FileStatus::Links::describe);
    if (!status)
        return std::nullopt;
    ItemSnapshot s;
    s.file = file;
    s.status = *status;
    const QByteArray& path = file->url().path();
    // Without Finder information the default FinderInfo stays in place and the flag tests below
    // still run on it; hasFinderInfo tells the two cases apart.
    if (auto info = ExtendedAttributes::get(path, AttributeNames::finderInfo, Links::describe); info && *info) {
        s.finderInfo = FinderInfo(**info);
        s.hasFinderInfo = true;
    }
    // Forks are asked for on regular files only, so for a folder or link the length stays 0. Only
    // the length is fetched here; the content is read through resourceFork().
    if (s.status.isRegular()) {
        if (auto fork = ExtendedAttributes::length(path, AttributeNames::resourceFork, Links::describe); fork && *fork)
            s.resourceForkLength = **fork;
    }
    s.tagNames = readTagNames(path);
    return s;
}

bool ItemSnapshot::isPackage() const
{
    // Being a folder is required, and then either sign is enough: the extension or the bundle
    // flag. A regular file carrying the bundle flag is not a package.
    return status.isFolder() &&
           (Workspace::isPackageExtension(file->url().pathExtension()) || finderInfo.hasFlag(FinderInfo::bundle));
}

bool ItemSnapshot::isAlias() const
{
    // A symbolic link counts as an alias whatever its Finder flags say. For other items the flag
    // decides, except on folders, where it is ignored.
    return status.isSymbolicLink() || (!status.isFolder() && finderInfo.hasFlag(FinderInfo::alias));
}

bool ItemSnapshot::isDotName() const
{
    // The root folder is excepted, so it is never hidden on account of its name.
    return file->name().startsWith('.') && !file->url().isRoot();
}

bool ItemSnapshot::isInvisible() const
{
    return isDotName() || finderInfo.hasFlag(FinderInfo::invisible);
}

// Reads the attributes at each call, so a comment changed after a snapshot was taken is seen. A
// property-list comment that is present settles the answer, whatever decoding it gives; the plain
// one is read only when that attribute gave nothing.
std::optional<QString> readFinderComment(const FileUrl& url)
{
    if (auto plist = extendedAttribute(url, AttributeNames::finderComment))
        return PropertyList::decodeText(*plist);
    if (auto plain = extendedAttribute(url, AttributeNames::xdgComment))
        return QString::fromUtf8(*plain);
    return std::nullopt;
}

// ---- the views ----

namespace {

// Answers from its own copy of the snapshot, so dates, kind and flags stay as they were when the
// view was made. The exception is the size of a folder, which is worked out when asked.
class DefaultBasicAttributes final : public virtual BasicAttributeView {
public:
    explicit DefaultBasicAttributes(ItemSnapshot s) : m_s(std::move(s)) {}

    std::optional<Date> creationDate() const override { return m_s.status.created; }
    Date lastModifiedDate() const override { return m_s.status.modified; }
    Date lastAccessedDate() const override { return m_s.status.accessed; }
    bool isDirectory() const override { return m_s.status.isFolder(); }
    bool isSymbolicLink() const override { return m_s.status.isSymbolicLink(); }
    bool isRegularFile() const override { return m_s.status.isRegular(); }
    bool isOther() const override { return m_s.status.type == FileStatus::Type::other; }
    bool isInvisible() const override { return m_s.isInvisible(); }
    bool isExtensionHidden() const override { return m_s.finderInfo.hasFlag(FinderInfo::extensionHidden); }

    FileSize totalSize() const override
    {
        // The fork is added to both figures, its length standing in for its allocated size as
        // well. A file of 5000 bytes with 8192 allocated and a 300-byte fork gives 5300 and 8492.
        if (m_s.status.isRegular())
            return {m_s.status.size + m_s.resourceForkLength, m_s.status.allocated + m_s.resourceForkLength};
        if (m_s.status.isFolder()) {
            // Walks the tree at every call and keeps no result, so a large folder costs time each
            // time and the answer follows later changes. The byte total serves as both figures.
            const auto totals = FolderWalk::totalSize(m_s.file->url().path());
            return {totals.bytes, totals.bytes};
        }
        return FileSize::Unknown;
    }

private:
    ItemSnapshot m_s;
};

class DefaultPosixAttributes final : public virtual PosixFileAttributeView {
public:
    explicit DefaultPosixAttributes(ItemSnapshot s) : m_s(std::move(s)) {}

    QString owner() const override
    {
        // An id with no account name is shown as its digits, for example 1001 as "1001", so the
        // text is there even for an owner unknown to this machine.
        return Accounts::userName(m_s.status.uid).value_or(QString::number(m_s.status.uid));
    }
    QString group() const override
    {
        return Accounts::groupName(m_s.status.gid).value_or(QString::number(m_s.status.gid));
    }
    // The mask keeps the read and write bits of owner, group and others and drops the execute and
    // special bits: 0755 becomes 0644.
    FilePermissions permissions() const override { return FilePermissions(static_cast<int>(m_s.status.mode & 0666)); }

private:
    ItemSnapshot m_s;
};

// Mixes two ages of data. Codes, tags, lock and package state come from the snapshot, while
// comments, stationery, extended attributes and the resource fork are read again at each call. The
// two can therefore disagree once the item has changed.
class DefaultAppleAttributes final : public virtual AppleAttributeView {
public:
    explicit DefaultAppleAttributes(ItemSnapshot s) : m_s(std::move(s)) {}

    std::optional<QString> comments() const override { return readFinderComment(m_s.file->url()); }
    bool isStationary() const override
    {
        // The Finder flags are a big-endian 16-bit value at bytes 8 and 9, so flag 0x0800 appears
        // as 0x08 in byte 8. The size test must come before at(8), since a shorter value has no
        // such byte. The quorvel:: prefix is needed because the member extendedAttribute hides the
        // free function.
        const auto info = quorvel::extendedAttribute(m_s.file->url(), AttributeNames::finderInfo);
        return info && info->size() >= 9 && (static_cast<std::uint8_t>(info->at(8)) & 0x08);
    }
    QString icon() const override
    {
        return Workspace::iconName(m_s.file->name(), workspaceType(m_s.status), m_s.isPackage());
    }
    std::optional<QString> creatorCode() const override
    {
        // In Apple's layout a folder's Finder information has its window rectangle where a file
        // has type and creator, so those bytes must not be read as codes.
        return m_s.status.isFolder() ? std::nullopt : codeText(m_s.finderInfo.creatorCode());
    }
    std::optional<QString> typeCode() const override
    {
        return m_s.status.isFolder() ? std::nullopt : codeText(m_s.finderInfo.typeCode());
    }
    FinderTagSet tags() const override
    {
        FinderTagSet result;
        // The old label counts only when no tag name was found. Flags 0x000C shifted right by one
        // and masked with 7 give label number 6. A number without a tag leaves the set empty.
        if (m_s.tagNames.isEmpty()) {
            // Before tags, a Mac kept one colour label in the Finder flags (bits 1-3); it is the tag.
            if (const auto label = colorLabelTag((m_s.finderInfo.flags() >> 1) & 7))
                result.insert(*label);
            return result;
        }
        // Only names among the known labels are kept, compared exactly and with case. An item
        // whose tags are all unknown gives an empty set, and its colour label is not consulted.
        for (const FinderTag& known : finderLabels(false))
            if (m_s.tagNames.contains(known.name))
                result.insert(known);
        return result;
    }
    std::optional<QString> kind() const override
    {
        // A type the workspace cannot name gets the localized fallback, so this view's kind is
        // never none.
        return Workspace::kindText(m_s.file->name(), workspaceType(m_s.status), m_s.isPackage())
            .value_or(localized(QStringLiteral("Unrecognized File Type")));
    }
    bool isLocked() const override { return m_s.status.immutable; }
    bool isNameLocked() const override { return m_s.finderInfo.hasFlag(FinderInfo::nameLocked); }
    bool isAlias() const override { return m_s.isAlias(); }
    bool isPackage() const override { return m_s.isPackage(); }
    std::optional<Date> lastBackupDate() const override { return std::nullopt; }
    FileSize dataSize() const override
    {
        // The data alone, without the fork that totalSize() adds.
        if (m_s.status.isRegular())
            return {m_s.status.size, m_s.status.allocated};
        // Anything but a regular file goes through the path's own file system, which describes the
        // item anew. In the default one that means a second snapshot and, for a folder, a full
        // walk.
        const auto basic = m_s.file->fileSystem()->basicAttributes(*m_s.file);
        return basic ? basic->totalSize() : FileSize::Unknown;
    }
    std::optional<FileSize> resourceSize() const override
    {
        // A fork of length zero and no fork at all give the same answer, none.
        if (!m_s.status.isRegular() || m_s.resourceForkLength == 0)
            return std::nullopt;
        return FileSize{m_s.resourceForkLength, m_s.resourceForkLength};
    }
    bool hasExtendedAttribute(const QByteArray& named) const override
    {
        // Fetches the whole value to learn whether it exists, so a caller that needs the value
        // should ask for it directly and test the result.
        return extendedAttribute(named).has_value();
    }
    std::optional<QByteArray> extendedAttribute(const QByteArray& named) const override
    {
        return quorvel::extendedAttribute(m_s.file->url(), std::string_view(named.constData(), named.size()));
    }
    std::shared_ptr<HfsResourceFork> resourceFork() const override { return HfsResourceFork::forItem(m_s.file->url()); }

private:
    ItemSnapshot m_s;
};

// Joins three views into one by forwarding. The members call through the pointers without a test,
// so all three must be non-null; makeFullView returns early when it has no snapshot to build them
// from.
class AllAttributesView final : public FullAttributeView {
public:
    AllAttributesView(std::shared_ptr<const BasicAttributeView> basic,
                      std::shared_ptr<const PosixFileAttributeView> posix,
                      std::shared_ptr<const AppleAttributeView> finder)
        : m_basic(std::move(basic)), m_posix(std::move(posix)), m_finder(std::move(finder))
    {
    }

    std::optional<Date> creationDate() const override { return m_basic->creationDate(); }
    Date lastModifiedDate() const override { return m_basic->lastModifiedDate(); }
    Date lastAccessedDate() const override { return m_basic->lastAccessedDate(); }
    bool isDirectory() const override { return m_basic->isDirectory(); }
    bool isSymbolicLink() const override { return m_basic->isSymbolicLink(); }
    bool isRegularFile() const override { return m_basic->isRegularFile(); }
    bool isOther() const override { return m_basic->isOther(); }
    bool isInvisible() const override { return m_basic->isInvisible(); }
    bool isExtensionHidden() const override { return m_basic->isExtensionHidden(); }
    FileSize totalSize() const override { return m_basic->totalSize(); }

    QString owner() const override { return m_posix->owner(); }
    QString group() const override { return m_posix->group(); }
    FilePermissions permissions() const override { return m_posix->permissions(); }

    std::optional<QString> comments() const override { return m_finder->comments(); }
    bool isStationary() const override { return m_finder->isStationary(); }
    QString icon() const override { return m_finder->icon(); }
    std::optional<QString> creatorCode() const override { return m_finder->creatorCode(); }
    std::optional<QString> typeCode() const override { return m_finder->typeCode(); }
    FinderTagSet tags() const override { return m_finder->tags(); }
    std::optional<QString> kind() const override { return m_finder->kind(); }
    bool isLocked() const override { return m_finder->isLocked(); }
    // Read from the Finder flags, so that a name lock written through the Apple model shows.
    bool isNameLocked() const override { return m_finder->isNameLocked(); }
    bool isAlias() const override { return m_finder->isAlias(); }
    bool isPackage() const override { return m_finder->isPackage(); }
    std::optional<Date> lastBackupDate() const override { return std::nullopt; }
    FileSize dataSize() const override { return m_finder->dataSize(); }
    std::optional<FileSize> resourceSize() const override { return m_finder->resourceSize(); }
    bool hasExtendedAttribute(const QByteArray& named) const override { return m_finder->hasExtendedAttribute(named); }
    std::optional<QByteArray> extendedAttribute(const QByteArray& named) const override
    {
        return m_finder->extendedAttribute(named);
    }
    std::shared_ptr<HfsResourceFork> resourceFork() const override { return m_finder->resourceFork(); }

private:
    std::shared_ptr<const BasicAttributeView> m_basic;
    std::shared_ptr<const PosixFileAttributeView> m_posix;
    std::shared_ptr<const AppleAttributeView> m_finder;
};

// View is the class built and must be constructible from an ItemSnapshot; Interface is what
// callers see. Neither can be deduced from the argument, so both are named at each call. The
// result is null when the item cannot be described.
template <class View, class Interface>
std::shared_ptr<const Interface> makeView(const PathPtr& file)
{
    auto snapshot = ItemSnapshot::take(file);
    if (!snapshot)
        return nullptr;
    return std::make_shared<const View>(std::move(*snapshot));
}

} // namespace

std::shared_ptr<const BasicAttributeView> makeBasicView(const PathPtr& file)
{
    return makeView<DefaultBasicAttributes, BasicAttributeView>(file);
}

std::shared_ptr<const PosixFileAttributeView> makePosixView(const PathPtr& file)
{
    return makeView<DefaultPosixAttributes, PosixFileAttributeView>(file);
}

std::shared_ptr<const AppleAttributeView> makeAppleView(const PathPtr& file)
{
    return makeView<DefaultAppleAttributes, AppleAttributeView>(file);
}

std::shared_ptr<const FullAttributeView> makeFullView(const PathPtr& file)
{
    // One snapshot serves all three views, so they describe the same moment.
    auto snapshot = ItemSnapshot::take(file);
    if (!snapshot)
        return nullptr;
    // Each view gets its own copy of the snapshot, while the path inside is shared. Members that
    // read live still ask again at their own call.
    return std::make_shared<const AllAttributesView>(std::make_shared<const DefaultBasicAttributes>(*snapshot),
                                                     std::make_shared<const DefaultPosixAttributes>(*snapshot),
                                                     std::make_shared<const DefaultAppleAttributes>(*snapshot));
}

} // namespace quorvel
