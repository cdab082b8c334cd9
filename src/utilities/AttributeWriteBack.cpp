// Parts: errors, the Finder information write, basic attributes, POSIX attributes, the comment,
// Finder attributes.
#include "utilities/AttributeWriteBack.h"

#include "log/AppLog.h"
#include "platform/ExtendedAttributes.h"
#include "platform/FileAttributes.h"
#include "platform/FileStatus.h"
#include "platform/PropertyList.h"
#include "platform/StringTables.h"
#include "utilities/DefaultAttributeViews.h"
#include "utilities/FourCharCode.h"
#include "utilities/MutableAttributes.h"
#include "utilities/UrlExtendedAttributes.h"

#include <string>

namespace quorvel {

namespace {

using Links = ExtendedAttributes::Links;

// A reason the person reads, in their language.
std::string said(const char* english)
{
    return localized(QString::fromUtf8(english)).toStdString();
}

[[noreturn]] void fail(std::errc code, const std::string& reason)
{
    throw std::system_error(std::make_error_code(code), reason);
}

ItemSnapshot snapshotOrThrow(const PathPtr& file)
{
    auto now = ItemSnapshot::take(file);
    if (!now) {
        const auto status = FileStatus::of(file->url().path());
        throw std::system_error(status.error() ? status.error() : errorOf(std::errc::no_such_file_or_directory),
            said("cannot read the item"));
    }
    return *now;
}

// Writes the Finder information when it differs from what the item holds; an all-zero record
// removes the attribute rather than leaving an empty one behind.
void writeFinderInfo(const ItemSnapshot& now, const FinderInfo& wanted)
{
    const QByteArray& path = now.file->url().path();
    if (now.hasFinderInfo ? wanted == now.finderInfo : wanted.isEmpty())
        return;
    if (wanted.isEmpty()) {
        const Status removed = ExtendedAttributes::remove(path, AttributeNames::finderInfo, Links::describe);
        if (!removed && removed.error().value() != ENODATA)
            removed.throwIfFailed(said("cannot save the Finder flags").c_str());
        return;
    }
    ExtendedAttributes::set(path, AttributeNames::finderInfo, wanted.bytes(), Links::describe)
        .throwIfFailed(said("cannot save the Finder flags").c_str());
}

// Gives the item back exactly the record read before (none removes it), whatever its length.
void restoreFinderInfo(const ItemSnapshot& now, const std::optional<QByteArray>& bytes)
{
    const QByteArray& path = now.file->url().path();
    const auto current = ExtendedAttributes::get(path, AttributeNames::finderInfo, Links::describe);
    if (current && *current == bytes)
        return;
    if (!bytes) {
        const Status removed = ExtendedAttributes::remove(path, AttributeNames::finderInfo, Links::describe);
        if (!removed && removed.error().value() != ENODATA)
            removed.throwIfFailed(said("cannot save the Finder flags").c_str());
        return;
    }
    ExtendedAttributes::set(path, AttributeNames::finderInfo, *bytes, Links::describe)
        .throwIfFailed(said("cannot save the Finder flags").c_str());
}

// A folder's bytes 0-7 are its window's place, not codes: they are kept, and a code is refused.
void refuseFolderCode(const std::optional<QString>& wanted, const char* what)
{
    if (wanted)
        fail(std::errc::is_a_directory,
            localized(QStringLiteral("folders have no %1")).arg(localized(QString::fromUtf8(what))).toStdString());
}

// The code to store for an edited code text: none when it is unchanged.
std::optional<std::uint32_t> codeToWrite(const std::optional<QString>& wanted, std::uint32_t current,
                                         bool isFolder, const char* what)
{
    if (isFolder) {
        refuseFolderCode(wanted, what);
        return std::nullopt;
    }
    const std::optional<QString> currentText = FourCharCode{current}.string();
    if (wanted == currentText)
        return std::nullopt;
    if (!wanted)
        return 0u;
    const auto code = FourCharCode::fromText(*wanted);
    if (!code)
        fail(std::errc::invalid_argument,
            localized(QStringLiteral("the %1 \"%2\" cannot be stored as four characters"))
                .arg(localized(QString::fromUtf8(what)), *wanted)
                .toStdString());
    return code->value;
}

// The desktop's plain copy goes where the comment went. It is only a copy: when it cannot be
// written the comment still stands, and an older copy is taken away rather than left claiming
// the old comment.
void mirrorComment(const FileUrl& url, const QByteArray& text)
{
    const QByteArray& path = url.path();
    const Status copied
        = ExtendedAttributes::setAlongside(path, AttributeNames::finderComment, AttributeNames::xdgComment, text);
    if (copied)
        return;
    const Status removed = ExtendedAttributes::remove(path, AttributeNames::xdgComment);
    APPLOG_WARNING("comment written without its desktop copy. path={} error={} old copy {}", url.path().toStdString(),
        copied.error().message(),
        removed || removed.error().value() == ENODATA ? "none" : "kept: " + removed.error().message());
}

} // namespace

void writeBasicAttributes(const PathPtr& file, const BasicAttributeView& values)
{
    const auto* model = dynamic_cast<const MutableBasicAttributes*>(&values);
    if (!model || !model->hasChanges())
        return;
    const ItemSnapshot now = snapshotOrThrow(file);

    if (model->creationDate() && model->creationDate() != now.status.created)
        fail(std::errc::operation_not_supported, said("the creation date cannot be changed on this system"));
    if (now.isDotName() && !model->isInvisible())
        fail(std::errc::operation_not_permitted, said("names that begin with a full stop are always hidden"));

    const auto accessed = model->lastAccessedDate() != now.status.accessed ? std::optional(model->lastAccessedDate())
                                                                           : std::nullopt;
    const auto modified = model->lastModifiedDate() != now.status.modified ? std::optional(model->lastModifiedDate())
                                                                           : std::nullopt;
    if (accessed || modified)
        FileAttributes::setTimes(file->url().path(), accessed, modified)
            .throwIfFailed(said("cannot set the dates").c_str());

    FinderInfo info = now.finderInfo;
    if (!now.isDotName())
        info.setFlag(FinderInfo::invisible, model->isInvisible());
    info.setFlag(FinderInfo::extensionHidden, model->isExtensionHidden());
    writeFinderInfo(now, info);
}

void writePosixAttributes(const PathPtr& file, const PosixFileAttributeView& values)
{
    const ItemSnapshot now = snapshotOrThrow(file);
    const auto* model = dynamic_cast<const MutablePosixFileAttributes*>(&values);
    const std::uint32_t mode = model && model->wholeMode()
        ? *model->wholeMode()
        : (now.status.mode & ~0666u) | (static_cast<std::uint32_t>(values.permissions().mask()) & 0666u);
    if (mode == now.status.mode)
        return;
    const QByteArray& path = file->url().path();
    FileAttributes::setMode(path, mode).throwIfFailed(said("cannot set the permissions").c_str());
    // Some volumes (exFAT through FUSE) accept a chmod and keep their fixed modes.
    const std::uint32_t kept = FileStatus::of(path).valueOrThrow(said("cannot read the permissions back").c_str()).mode;
    if (kept != mode)
        fail(std::errc::operation_not_supported,
            localized(QStringLiteral("the volume did not keep the permissions (the mode stays %1)"))
                .arg(QString::number(kept, 8))
                .toStdString());
}

void writeFinderComment(const FileUrl& url, const std::optional<QString>& text)
{
    if (!text) {
        for (auto name : {AttributeNames::finderComment, AttributeNames::xdgComment}) {
            const Status removed = ExtendedAttributes::remove(url.path(), name);
            if (!removed && removed.error().value() != ENODATA)
                removed.throwIfFailed(said("cannot remove the comment").c_str());
        }
        return;
    }
    const auto plist = PropertyList::encodeBinaryText(*text);
    if (!plist)
        fail(std::errc::invalid_argument, said("the comment cannot be stored"));
    setExtendedAttribute(url, *plist, AttributeNames::finderComment);
    mirrorComment(url, text->toUtf8());
}

void writeFinderAttributes(const PathPtr& file, const AppleAttributeView& values)
{
    const ItemSnapshot now = snapshotOrThrow(file);
    const bool isFolder = now.status.isFolder();
    const auto type = codeToWrite(values.typeCode(), now.finderInfo.typeCode(), isFolder, QT_TR_NOOP("type code"));
    const auto creator
        = codeToWrite(values.creatorCode(), now.finderInfo.creatorCode(), isFolder, QT_TR_NOOP("creator code"));
    const QByteArray& path = file->url().path();

    // An immutable item refuses every other write, so unlock first and lock last.
    if (now.status.immutable && !values.isLocked())
        FileAttributes::setImmutable(path, false).throwIfFailed(said("cannot unlock the item").c_str());

    if (const auto comment = readFinderComment(file->url()); comment != values.comments())
        writeFinderComment(file->url(), values.comments());

    FinderInfo info = now.finderInfo;
    if (type)
        info.setTypeCode(*type);
    if (creator)
        info.setCreatorCode(*creator);
    info.setFlag(FinderInfo::stationery, values.isStationary());
    info.setFlag(FinderInfo::nameLocked, values.isNameLocked());
    // A model whose Finder fields are those of the record it was read from gives back that record
    // byte for byte: writing back after a failed apply restores a short or all-zero record as it was.
    const auto readBefore = values.extendedAttribute(
        QByteArray(AttributeNames::finderInfo.data(), qsizetype(AttributeNames::finderInfo.size())));
    try {
        // A view's raw attributes follow a link; a link's own record is only ever edited field by field.
        if (!now.status.isSymbolicLink() && info == FinderInfo(readBefore.value_or(QByteArray())))
            restoreFinderInfo(now, readBefore);
        else
            writeFinderInfo(now, info);
    } catch (const std::system_error& e) {
        APPLOG_ERROR("failed to save attributes. path={} error={}", file->description().toStdString(), e.what());
        throw;
    }

    if (!now.status.immutable && values.isLocked())
        FileAttributes::setImmutable(path, true).throwIfFailed(said("cannot lock the item").c_str());
}

} // namespace quorvel
