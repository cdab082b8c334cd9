// Parts: names, where each edit goes, owner and group, the apply (prepare, write, write back),
// the owner read back, the two commands.
#include "info_window/AcceptChanges.h"

#include "dispatch/Dispatch.h"
#include "info_window/InfoWindowEvent.h"
#include "info_window/InfoWindowState.h"
#include "info_window/ItemWriteLocks.h"
#include "log/AppLog.h"
#include "platform/FileStatus.h"
#include "platform/Ownership.h"
#include "platform/StringTables.h"
#include "store/Store.h"
#include "utilities/BatchRename.h"
#include "utilities/FileSystem.h"
#include "utilities/MutableAttributes.h"
#include "utilities/NameCheck.h"

#include <map>
#include <string>

namespace quorvel {

namespace {

bool isValidUtf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes; // undecodable bytes come back as U+FFFD
}

// A name that is not UTF-8 is shown with U+FFFD for its undecodable bytes. Writing that text back
// would replace the original bytes, so an edit that still holds one is refused; a whole new name is
// taken as typed.
bool keepsUndecodableBytes(const QByteArray& oldName, const QByteArray& newName)
{
    static const QByteArray replacement = QString(QChar::ReplacementCharacter).toUtf8();
    return !isValidUtf8(oldName) && newName.contains(replacement);
}

struct Failure {
    std::error_code error;
    std::string message;
};

Failure failure(std::errc code, const QString& message)
{
    return { std::make_error_code(code), message.toStdString() };
}

Failure failure(const std::error_code& error, const std::string& what)
{
    return { error, what.empty() ? error.message() : what };
}

std::string text(const Path& p)
{
    return p.description().toStdString();
}

// ---- where each edit goes ----

/// What the edits ask for besides the two models.
struct Plan {
    std::optional<QByteArray> newName;
    std::optional<QString> owner;
    std::optional<QString> group;
    std::map<EditableField, FilePermissions> access; // each class's read and write bits
};

template <class T, class Set> bool assign(const FieldValue& value, Set&& set)
{
    const auto* v = fieldAs<T>(value);
    if (v)
        set(*v);
    return v != nullptr;
}

// Stores one edit; false when it has nowhere to go (an icon or tag edit, an access date
// of "none", a value of the wrong kind).
bool take(EditableField field, const FieldValue& value, MutableBasicAttributes& basic, MutableAppleAttributes& finder,
    Plan& plan)
{
    using F = EditableField;
    switch (field) {
    case F::name:
        return assign<QString>(value, [&](const QString& v) { plan.newName = v.toUtf8(); });
    case F::icon: // no write for icons or tags yet: logged as unhandled, never counted as applied
    case F::tags:
        return false;
    case F::hiddenExtension:
        return assign<bool>(value, [&](bool v) { basic.setIsExtensionHidden(v); });
    case F::nameLocked:
        return assign<bool>(value, [&](bool v) { finder.setIsNameLocked(v); });
    case F::fileLocked:
        return assign<bool>(value, [&](bool v) { finder.setIsLocked(v); });
    case F::invisible:
        return assign<bool>(value, [&](bool v) { basic.setIsInvisible(v); });
    case F::stationary:
        return assign<bool>(value, [&](bool v) { finder.setIsStationary(v); });
    case F::created:
        return assign<Date>(value, [&](Date v) { basic.setCreationDate(v); });
    case F::modified:
        return assign<Date>(value, [&](Date v) { basic.setLastModifiedDate(v); });
    case F::accessed:
        return assign<Date>(value, [&](Date v) { basic.setLastAccessedDate(v); });
    case F::owner:
        return assign<QString>(value, [&](const QString& v) { plan.owner = v; });
    case F::group:
        return assign<QString>(value, [&](const QString& v) { plan.group = v; });
    case F::typeCode:
    case F::creatorCode: {
        if (value && !fieldAs<QString>(value))
            return false;
        const auto code = value ? std::optional(*fieldAs<QString>(value)) : std::nullopt;
        field == F::typeCode ? finder.setTypeCode(code) : finder.setCreatorCode(code);
        return true;
    }
    case F::ownerPermissions:
    case F::groupPermissions:
    case F::globalPermissions:
        return assign<FilePermissions>(value, [&](FilePermissions v) { plan.access[field] = v; });
    }
    return false;
}

// ---- owner and group ----

/// The IDs to set, and the ones to restore when a later write fails.
struct OwnerChange {
    std::optional<std::uint32_t> uid, gid;
    std::optional<std::uint32_t> oldUid, oldGid;
    bool isNeeded() const { return uid || gid; }
};

bool sameName(const QString& a, const QString& b)
{
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

// Resolves one requested name against the current one; a name that is already the item's is no
// change. Both IDs are found before anything is written.
std::optional<Failure> resolve(const std::optional<QString>& wanted, const QString& current,
    Result<std::uint32_t> (*idOf)(const QString&), const char* what, std::optional<std::uint32_t>& id,
    std::optional<std::uint32_t>& oldId)
{
    if (!wanted || sameName(*wanted, current))
        return std::nullopt;
    const auto newId = idOf(*wanted);
    if (!newId)
        return failure(std::errc::invalid_argument,
            QStringLiteral("There is no %1 named \"%2\".").arg(QLatin1String(what), *wanted));
    const auto currentId = idOf(current);
    if (!currentId)
        return failure(std::errc::invalid_argument,
            QStringLiteral("The item's %1 \"%2\" cannot be found.").arg(QLatin1String(what), current));
    id = *newId;
    oldId = *currentId;
    return std::nullopt;
}

// ---- one apply ----

class Apply {
public:
    Apply(PathPtr item, OwnershipWriter setOwner)
        : m_item(std::move(item))
        , m_setOwner(std::move(setOwner))
    {
        if (!m_setOwner)
            m_setOwner = checkedOwnership(
                [](const Path& p, auto uid, auto gid) { return Ownership::setOwner(p.url().path(), uid, gid); });
    }

    /// The replacement path (null when not renamed), or why it failed.
    std::variant<PathPtr, Failure> run(const InfoWindowState::Changes& changes)
    {
        if (auto refused = prepare(changes))
            return *refused;
        auto written = write();
        if (std::holds_alternative<Failure>(written))
            writeBack();
        return written;
    }

    /// The edits the apply writes; unhandled ones stay out, so they are never counted as applied.
    const InfoWindowState::Changes& taken() const { return m_taken; }

private:
    const FileSystem& fs() const { return *m_item->fileSystem(); }

    // Reads what the write-back will need and turns the edits into models; every refusal that
    // needs no write happens here, before anything is written.
    std::optional<Failure> prepare(const InfoWindowState::Changes& changes)
    {
        const auto basic = fs().basicAttributes(*m_item);
        const auto finder = fs().finderAttributes(*m_item);
        if (!basic || !finder) {
            if (!fs().exists(*m_item))
                return failure(
                    std::errc::no_such_file_or_directory, localized(QStringLiteral("The item is no longer there.")));
            return failure(std::errc::io_error, localized(QStringLiteral("The item cannot be read.")));
        }
        // Copies, not the views: a view's comment and stationery flag are read again on every call.
        m_basicBefore.emplace(*basic);
        m_finderBefore.emplace(*finder);
        m_basic.emplace(*m_basicBefore);
        m_finder.emplace(*m_finderBefore);

        for (const auto& [field, value] : changes) {
            if (take(field, value, *m_basic, *m_finder, m_plan))
                m_taken.emplace(field, value);
            else
                APPLOG_WARNING(
                    "unhandled update. item={} field={} value={}", text(*m_item), caseName(field), describe(value));
        }

        if (m_plan.newName) {
            if (auto reason = refusedNameReason(*m_plan.newName))
                return failure(
                    m_plan.newName->size() > 255 ? std::errc::filename_too_long : std::errc::invalid_argument, *reason);
            if (keepsUndecodableBytes(m_item->name(), *m_plan.newName))
                return failure(std::errc::invalid_argument,
                    localized(QStringLiteral("The name is not valid UTF-8, so it cannot be edited here without "
                                             "losing its original bytes. Replace the whole name to rename the item.")));
        }
        if (m_plan.owner || m_plan.group || !m_plan.access.empty()) {
            const auto posix = fs().posixAttributes(*m_item);
            if (!posix)
                return failure(std::errc::no_such_file_or_directory,
                    localized(QStringLiteral("The item's owner cannot be read.")));
            // Read before anything is written: a change of owner or group clears the set-ID bits,
            // and the write-back gives the whole mode back.
            const auto status = FileStatus::of(m_item->url().path());
            if (!status)
                return failure(status.error(),
                    localized(QStringLiteral("cannot read the permissions: %1"))
                        .arg(QString::fromStdString(status.error().message()))
                        .toStdString());
            m_posixBefore.emplace(posix->owner(), posix->group(), posix->permissions());
            m_posixBefore->setWholeMode(status->mode);
            if (!m_plan.access.empty())
                planPermissions(*posix);
            if (auto f
                = resolve(m_plan.owner, posix->owner(), &Ownership::userId, "user", m_owners.uid, m_owners.oldUid))
                return f;
            if (auto f
                = resolve(m_plan.group, posix->group(), &Ownership::groupId, "group", m_owners.gid, m_owners.oldGid))
                return f;
        }
        return std::nullopt;
    }

    // Each class's read and write bits replaced by the edit's; the other classes' stay.
    void planPermissions(const PosixFileAttributeView& posix)
    {
        static const std::map<EditableField, FilePermissions> masks { { EditableField::ownerPermissions, FilePermissions(0600) },
            { EditableField::groupPermissions, FilePermissions(060) },
            { EditableField::globalPermissions, FilePermissions(06) } };
        FilePermissions wanted = posix.permissions();
        for (const auto& [field, bits] : m_plan.access) {
            const FilePermissions mask = masks.at(field);
            wanted = wanted.subtracting(mask) | (bits & mask);
        }
        if (wanted != posix.permissions())
            m_posix.emplace(posix.owner(), posix.group(), wanted);
    }

    // The writes, in order: basic, Finder, permissions, owner and group, and the rename last, so that a failed
    // rename leaves nothing else changed once the write-back has run. A locked item refuses every
    // other write, so an unlock comes before all of them and a lock after the rename.
    std::variant<PathPtr, Failure> write()
    {
        const bool unlocks = m_finderBefore->isLocked() && !m_finder->isLocked();
        const bool locks = !m_finderBefore->isLocked() && m_finder->isLocked();
        if (auto failed = attemptWrite([&] {
                if (unlocks)
                    fs().updateFinderAttributes(*m_item, withLock(*m_finderBefore, false));
                if (m_basic->hasChanges())
                    fs().updateBasicAttributes(*m_item, *m_basic);
                if (m_finder->hasChanges())
                    fs().updateFinderAttributes(*m_item, locks ? withLock(*m_finder, false) : *m_finder);
                if (m_posix) {
                    m_posixWritten = true; // a failed chmod changes nothing; restoring it again is harmless
                    fs().updatePosixAttributes(*m_item, *m_posix);
                }
            }))
            return *failed;
        if (m_owners.isNeeded()) {
            const Status set = m_setOwner(*m_item, m_owners.uid, m_owners.gid);
            m_ownersWritten = set || set.error() == ownerNotKept(); // the set-ID bits may be gone all the same
            if (!set)
                return failure(set.error(),
                    localized(QStringLiteral("cannot change the owner or group: %1"))
                        .arg(QString::fromStdString(set.error().message()))
                        .toStdString());
        }
        auto renamed = m_plan.newName ? rename(*m_plan.newName) : PathPtr();
        if (locks && std::holds_alternative<PathPtr>(renamed))
            return lock(std::get<PathPtr>(renamed));
        return renamed;
    }

    static MutableAppleAttributes withLock(const MutableAppleAttributes& values, bool locked)
    {
        MutableAppleAttributes copy(values);
        copy.setIsLocked(locked);
        return copy;
    }

    template <class Write> static std::optional<Failure> attemptWrite(Write&& write)
    {
        try {
            write();
            return std::nullopt;
        } catch (const std::system_error& e) {
            return failure(e.code(), e.what());
        } catch (const std::exception& e) {
            return failure(std::make_error_code(std::errc::io_error), e.what());
        }
    }

    // The last write. When it fails a rename is undone first, so that the write-back finds the
    // item where it was.
    std::variant<PathPtr, Failure> lock(const PathPtr& renamed)
    {
        const auto failed = attemptWrite([&] { fs().updateFinderAttributes(renamed ? *renamed : *m_item, *m_finder); });
        if (!failed)
            return renamed;
        if (renamed)
            if (const auto back = moved(*renamed, *m_item))
                APPLOG_ERROR("failed to rollback the rename. path={} destination={} error={}", text(*renamed),
                    text(*m_item), back->second.toStdString());
        return *failed;
    }

    std::variant<PathPtr, Failure> rename(const QByteArray& name)
    {
        PathPtr folder = m_item->parent();
        if (!folder)
            folder = fs().rootPath();
        const PathPtr destination = folder->appending(name);
        if (*destination == *m_item)
            return PathPtr();
        if (const auto problem = moved(*m_item, *destination)) {
            APPLOG_ERROR("unable to rename file. path={} destination={} error={}", text(*m_item), text(*destination),
                problem->second.toStdString());
            return failure(problem->first,
                localized(QStringLiteral("cannot rename the item: %1")).arg(problem->second).toStdString());
        }
        return destination;
    }

    // Within its folder through the checked batch rename every other rename goes through (on the
    // item's file system): a case-only change where case folds goes through a temporary name, and
    // nothing is replaced. An item without a folder is moved as its file system says. The error and
    // its reason, or none.
    std::optional<std::pair<std::error_code, QString>> moved(const Path& item, const Path& destination) const
    {
        if (!item.parent()) {
            if (const Status done = fs().move(item, destination); !done)
                return std::pair(done.error(), QString::fromStdString(done.error().message()));
            return std::nullopt;
        }
        BatchRename::Options options;
        options.allowHiding = true; // the field shows the whole name: a leading "." is what was typed
        options.move = [fileSystem = item.fileSystem()](const QByteArray& from, const QByteArray& to) {
            return fileSystem->move(
                *Path::make(fileSystem, FileUrl::fromPath(from)), *Path::make(fileSystem, FileUrl::fromPath(to)));
        };
        const auto result = BatchRename::run({ { item.url().path(), destination.name() } }, options).constFirst();
        if (result.outcome == BatchRename::Outcome::renamed)
            return std::nullopt;
        return std::pair(result.error, result.reason);
    }

    // Restores what was read at the start. A locked item refuses every other write, and the Finder
    // write-back is what unlocks it, so a write-back refused before it is tried once more after.
    void writeBack()
    {
        auto basicError = writeBackBasic();
        auto ownersError = writeBackOwners();
        auto posixError = writeBackPermissions();
        const auto finderError = attempt([&] { fs().updateFinderAttributes(*m_item, *m_finderBefore); });
        if (basicError)
            basicError = writeBackBasic();
        if (ownersError)
            ownersError = writeBackOwners();
        if (posixError)
            posixError = writeBackPermissions();
        if (posixError)
            APPLOG_ERROR("failed to rollback permissions. path={} error={}", text(*m_item), *posixError);
        if (basicError)
            APPLOG_ERROR("failed to rollback basic attributes. path={} error={}", text(*m_item), *basicError);
        if (ownersError)
            APPLOG_ERROR("failed to rollback owner and group. path={} error={}", text(*m_item), *ownersError);
        if (finderError)
            APPLOG_ERROR("failed to rollback finder attributes. path={} error={}", text(*m_item), *finderError);
    }

    std::optional<std::string> writeBackBasic()
    {
        MutableBasicAttributes before(*m_basicBefore);
        before.setLastModifiedDate(before.lastModifiedDate()); // marks it changed, so that it is written
        return attempt([&] { fs().updateBasicAttributes(*m_item, before); });
    }

    std::optional<std::string> writeBackPermissions()
    {
        if (!m_posixWritten && !m_ownersWritten)
            return std::nullopt;
        return attempt([&] { fs().updatePosixAttributes(*m_item, *m_posixBefore); });
    }

    std::optional<std::string> writeBackOwners()
    {
        if (!m_ownersWritten)
            return std::nullopt;
        const Status set = m_setOwner(
            *m_item, m_owners.uid ? m_owners.oldUid : std::nullopt, m_owners.gid ? m_owners.oldGid : std::nullopt);
        return set ? std::nullopt : std::optional(set.error().message());
    }

    template <class Write> static std::optional<std::string> attempt(Write&& write)
    {
        try {
            write();
            return std::nullopt;
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
    }

    PathPtr m_item;
    OwnershipWriter m_setOwner;
    std::optional<MutableBasicAttributes> m_basicBefore, m_basic;
    std::optional<MutableAppleAttributes> m_finderBefore, m_finder;
    std::optional<MutablePosixFileAttributes> m_posixBefore, m_posix;
    bool m_posixWritten = false;
    Plan m_plan;
    InfoWindowState::Changes m_taken;
    OwnerChange m_owners;
    bool m_ownersWritten = false;
};

} // namespace

// ---- the owner read back ----

namespace {

class OwnerNotKeptCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "quorvel.owner"; }
    std::string message(int) const override { return "the volume keeps its own owner and group"; }
    std::error_condition default_error_condition(int value) const noexcept override
    {
        return std::error_condition(value, std::generic_category());
    }
};

} // namespace

std::error_code ownerNotKept()
{
    static const OwnerNotKeptCategory category;
    return std::error_code(EOPNOTSUPP, category);
}

OwnershipWriter checkedOwnership(OwnershipWriter write)
{
    return [write = std::move(write)](
               const Path& item, std::optional<std::uint32_t> uid, std::optional<std::uint32_t> gid) -> Status {
        if (const Status set = write(item, uid, gid); !set)
            return set;
        const auto now = FileStatus::of(item.url().path());
        if (!now)
            return now.error();
        if ((uid && now->uid != *uid) || (gid && now->gid != *gid))
            return ownerNotKept();
        return {};
    };
}

// ---- the commands ----

void AcceptChanges::run(const StoreState& state, const std::shared_ptr<Store>& store) const
{
    (void)apply(stateAs<InfoWindowState>(state), store);
}

AcceptChanges::Outcome AcceptChanges::apply(const InfoWindowState& state, const std::shared_ptr<Store>& store) const
{
    const PathPtr item = state.displayedPath();
    if (!item || !item->fileSystem())
        return Outcome::nothingShown;
    Apply writer(item, setOwner);
    auto result = [&] {
        const auto held = ItemWriteLocks::lock(*item); // released before the event is fired
        return writer.run(state.changes);
    }();
    if (auto* failed = std::get_if<Failure>(&result)) {
        store->fire(InfoWindowEvent { ChangesFailed { item, failed->error, failed->message } });
        return Outcome::failed;
    }
    store->fire(InfoWindowEvent { ChangesApplied { item, std::get<PathPtr>(std::move(result)), writer.taken() } });
    return Outcome::applied;
}

void SaveAndClose::run(const StoreState& state, const std::shared_ptr<Store>& store) const
{
    if (accept.apply(stateAs<InfoWindowState>(state), store) == AcceptChanges::Outcome::failed || !close)
        return; // the edits stay, and so does the window
    if (isMainThread())
        close();
    else
        onMainThread(close);
}

} // namespace quorvel
