#include "info_window/InfoWindowState.h"

#include "app/ApplicationEvents.h"
#include "info_window/InfoWindowEvent.h"
#include "log/AppLog.h"
#include "utilities/FileSystem.h"

#include <algorithm>
#include <optional>

namespace quorvel {

namespace {

// Texts are equal when canonically equivalent: a name typed precomposed equals the same name
// stored decomposed.
bool sameText(const QString& a, const QString& b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool sameCode(const std::optional<QString>& current, const FieldValue& value)
{
    if (!value)
        return !current;
    const auto* text = fieldAs<QString>(value);
    return text && current && sameText(*current, *text);
}

template <class T, class Current> bool equalsValue(const FieldValue& value, const Current& current)
{
    const auto* v = fieldAs<T>(value);
    return v && *v == current;
}

// True when the new value is the item's current one, so that the edit resets the field. An item
// whose attributes cannot be read (deleted behind the window's back) has no current value: the
// edit is kept, and the apply will report the failure.
bool isFieldResetBy(const PathPtr& item, EditableField field, const FieldValue& value)
{
    if (!item || !item->fileSystem())
        return false;
    const FileSystem& fs = *item->fileSystem();
    switch (field) {
    case EditableField::name: {
        const auto* name = fieldAs<QString>(value);
        return name && sameText(item->displayName(), *name);
    }
    case EditableField::hiddenExtension:
    case EditableField::invisible:
    case EditableField::created:
    case EditableField::modified:
    case EditableField::accessed: {
        const auto basic = fs.basicAttributes(*item);
        if (!basic)
            return false;
        switch (field) {
        case EditableField::hiddenExtension:
            return equalsValue<bool>(value, basic->isExtensionHidden());
        case EditableField::invisible:
            return equalsValue<bool>(value, basic->isInvisible());
        case EditableField::created: {
            const auto created = basic->creationDate();
            return created && equalsValue<Date>(value, *created);
        }
        case EditableField::modified:
            return equalsValue<Date>(value, basic->lastModifiedDate());
        default:
            return equalsValue<Date>(value, basic->lastAccessedDate()); // absent is never equal
        }
    }
    case EditableField::nameLocked:
    case EditableField::fileLocked:
    case EditableField::stationary:
    case EditableField::typeCode:
    case EditableField::creatorCode: {
        const auto finder = fs.finderAttributes(*item);
        if (!finder)
            return false;
        switch (field) {
        case EditableField::nameLocked:
            return equalsValue<bool>(value, finder->isNameLocked());
        case EditableField::fileLocked:
            return equalsValue<bool>(value, finder->isLocked());
        case EditableField::stationary:
            return equalsValue<bool>(value, finder->isStationary());
        case EditableField::typeCode:
            return sameCode(finder->typeCode(), value);
        default:
            return sameCode(finder->creatorCode(), value);
        }
    }
    case EditableField::owner:
    case EditableField::group: {
        const auto posix = fs.posixAttributes(*item);
        const auto* text = fieldAs<QString>(value);
        if (!posix || !text)
            return false;
        return sameText(field == EditableField::owner ? posix->owner() : posix->group(), *text);
    }
    case EditableField::ownerPermissions:
    case EditableField::groupPermissions:
    case EditableField::globalPermissions: {
        // The value holds the class's read and write bits; the item's other bits are not compared.
        const auto posix = fs.posixAttributes(*item);
        const auto* bits = fieldAs<FilePermissions>(value);
        if (!posix || !bits)
            return false;
        const FilePermissions mask = field == EditableField::ownerPermissions ? FilePermissions(0600)
            : field == EditableField::groupPermissions                        ? FilePermissions(060)
                                                                               : FilePermissions(06);
        return (posix->permissions() & mask) == (*bits & mask) && bits->isSubset(mask);
    }
    case EditableField::icon:
    case EditableField::tags:
        break;
    }
    return false; // nothing to compare with: the edit is always kept
}

bool samePath(const PathPtr& a, const PathPtr& b)
{
    return a && b && *a == *b;
}

void record(InfoWindowState& s, EditableField field, const FieldValue& value)
{
    if (isFieldResetBy(s.displayedPath(), field, value))
        s.changes.erase(field);
    else
        s.changes.insert_or_assign(field, value);
}

// ---- the window's own events, one step each ----

InfoWindowState step(InfoWindowState s, const Initialized& e)
{
    s.paths = e.paths;
    return s;
}

InfoWindowState step(InfoWindowState s, const WindowLoaded& e)
{
    s.window = e.window;
    return s;
}

InfoWindowState step(InfoWindowState s, const FieldUpdated& e)
{
    record(s, e.field, e.value);
    return s;
}

InfoWindowState step(InfoWindowState s, const FieldsUpdated& e)
{
    for (const auto& [field, value] : e.update)
        record(s, field, value);
    return s;
}

InfoWindowState step(InfoWindowState s, const InterfaceInvalidated&)
{
    s.lastUpdate = Date::now();
    return s;
}

InfoWindowState step(InfoWindowState s, const StateReset&)
{
    s.changes.clear();
    return s;
}

// The applied item is replaced wherever it is, whatever is shown now. The pending edits belong to
// the shown item, so only while it is still the item that was applied are the edits it wrote
// dropped; an edit made while the apply ran (another field, or a new value) stays pending.
InfoWindowState step(InfoWindowState s, const ChangesApplied& e)
{
    const PathPtr applied = e.appliedPath ? e.appliedPath : s.displayedPath();
    const bool stillShown = !e.appliedPath || samePath(applied, s.displayedPath());
    if (e.replacementPath && applied)
        std::replace_if(
            s.paths.begin(), s.paths.end(), [&](const PathPtr& p) { return samePath(p, applied); }, e.replacementPath);
    if (stillShown)
        for (const auto& [field, value] : e.applied)
            if (const auto pending = s.changes.find(field); pending != s.changes.end() && pending->second == value)
                s.changes.erase(pending);
    return s;
}

InfoWindowState step(InfoWindowState s, const ChangesFailed& e)
{
    const PathPtr path = e.path ? e.path : s.displayedPath();
    APPLOG_ERROR("failed to apply changes. patah={} err={}",
        path ? path->description().toStdString() : std::string("(none)"),
        e.message.empty() ? e.error.message() : e.message);
    InfoWindowState::ApplyFailure failure;
    failure.serial = s.lastFailure ? s.lastFailure->serial + 1 : 1;
    failure.itemName = path ? path->displayName() : QString();
    failure.reason = QString::fromStdString(e.message.empty() ? e.error.message() : e.message);
    s.lastFailure = std::move(failure);
    return s;
}

InfoWindowState step(InfoWindowState s, const SelectedPathUpdated& e)
{
    const auto found
        = std::find_if(s.paths.begin(), s.paths.end(), [&](const PathPtr& p) { return samePath(p, e.path); });
    if (found != s.paths.end())
        s.displayed = static_cast<int>(found - s.paths.begin());
    s.changes.clear();
    return s;
}

// ---- the global events ----

// Pending edits belong to the item shown: when the trash leaves another item (or none) shown,
// they are dropped, so that they are never applied to an item they were not made on.
InfoWindowState withoutTrashed(InfoWindowState s, const ItemsTrashed& e)
{
    if (e.error)
        APPLOG_ERROR("failed to delete some items. error={}", e.error->message());
    const PathPtr before = s.displayedPath();
    std::vector<PathPtr> remaining;
    for (const auto& p : s.paths)
        if (std::none_of(e.items.begin(), e.items.end(), [&](const PathPtr& t) { return samePath(p, t); }))
            remaining.push_back(p);
    s.displayed = std::min(s.displayed, static_cast<int>(remaining.size()) - 1);
    if (!remaining.empty())
        s.paths = std::move(remaining);
    if (!samePath(before, s.displayedPath()))
        s.changes.clear();
    return s;
}

InfoWindowState withMoved(InfoWindowState s, const ItemsMoved& e)
{
    for (auto& p : s.paths)
        if (const auto moved = e.items.find(p); moved != e.items.end() && moved->second)
            p = moved->second;
    return s;
}

std::optional<InfoWindowState> nextState(const InfoWindowState& s, const StoreEvent& event)
{
    if (const auto* own = eventAs<InfoWindowEvent>(event))
        return std::visit([&](const auto& e) { return step(s, e); }, *own);
    if (const auto* trashed = eventAs<ItemsTrashed>(event))
        return withoutTrashed(s, *trashed);
    if (const auto* moved = eventAs<ItemsMoved>(event))
        return withMoved(s, *moved);
    return std::nullopt;
}

} // namespace

PathPtr InfoWindowState::displayedPath() const
{
    if (displayed < 0 || static_cast<size_t>(displayed) >= paths.size())
        return nullptr;
    return paths[static_cast<size_t>(displayed)];
}

const FieldValue* InfoWindowState::change(EditableField field) const
{
    const auto found = changes.find(field);
    return found == changes.end() ? nullptr : &found->second;
}

std::vector<PathPtr> InfoWindowState::selectedItems() const
{
    if (auto shown = displayedPath())
        return { std::move(shown) };
    return {};
}

std::shared_ptr<const StoreState> InfoWindowState::reduce(const StoreEvent& event) const
{
    auto next = nextState(*this, event);
    if (!next)
        return shared_from_this();
    return std::make_shared<const InfoWindowState>(std::move(*next));
}

} // namespace quorvel
