/*
 * Shows the displayed item's owner, group and access in five pop-ups, and turns a choice in one of
 * them into a FieldUpdated event for the store. Each refresh() reads the attributes from the
 * item's file system, lays the state's pending edits over them and repaints the pop-ups and their
 * markers. The choice handlers write nothing to the item and paint nothing themselves. bitsOf()
 * and accessOf() translate between pop-up indexes and permission bits in both directions, so the
 * form's item order has to match the Access enumeration.
 */
#include "info_window/PermissionsController.h"

#include "info_window/FieldValue.h"
#include "info_window/InfoWindowEvent.h"
#include "info_window/InfoWindowState.h"
#include "platform/StringTables.h"
#include "utilities/FileSystem.h"
#include "utilities/LocalUsers.h"

#include "ui_FileInfoWindow.h"

#include <QSignalBlocker>

#include <array>

namespace quorvel {

namespace {

struct AccessClass {
    EditableField field;
    FilePermissions read, write;
};

// paintAccess() pairs these rows with its widgets by position, so the order here and there must
// stay the same.
constexpr std::array<AccessClass, 3> classes { {
    { EditableField::ownerPermissions, FilePermissions::ownerRead, FilePermissions::ownerWrite },
    { EditableField::groupPermissions, FilePermissions::groupRead, FilePermissions::groupWrite },
    { EditableField::globalPermissions, FilePermissions::globalRead, FilePermissions::globalWrite },
} };

// A field that is none of the three permission fields gets the last row, the one for everyone.
const AccessClass& classOf(EditableField field)
{
    for (const auto& c : classes)
        if (c.field == field)
            return c;
    return classes[2];
}

// A pending edit wins over the name on disk, but only if it holds text; otherwise the disk's name
// stands.
QString effectiveName(const InfoWindowState& s, EditableField field, const QString& onDisk)
{
    if (const FieldValue* pending = s.change(field))
        if (const QString* name = fieldAs<QString>(*pending))
            return *name;
    return onDisk;
}

} // namespace

PermissionsController::PermissionsController(Ui::FileInfoWindow& ui)
    : m_ui(ui)
    , m_passwdPath(LocalAccounts::passwdFile)
    , m_groupPath(LocalAccounts::groupFile)
{
    // QComboBox emits activated when the user picks an item, not when code sets the index, so a
    // repaint does not come back as an edit.
    QObject::connect(m_ui.ownerPopup, &QComboBox::activated, m_ui.ownerPopup, [this](int i) { ownerChanged(i); });
    QObject::connect(m_ui.groupPopup, &QComboBox::activated, m_ui.groupPopup, [this](int i) { groupChanged(i); });
    for (const auto& [popUp, field] : { std::pair { m_ui.ownerPermissionsPopup, EditableField::ownerPermissions },
             std::pair { m_ui.groupPermissionsPopup, EditableField::groupPermissions },
             std::pair { m_ui.globalPermissionsPopup, EditableField::globalPermissions } })
        QObject::connect(popUp, &QComboBox::activated, popUp,
            [this, popUp = popUp, field = field](int i) { accessChanged(popUp, field, i); });
    for (QWidget* marker : { m_ui.ownerChangedMarker, m_ui.groupChangedMarker, m_ui.ownerPermissionsChangedMarker,
             m_ui.groupPermissionsChangedMarker, m_ui.globalPermissionsChangedMarker }) {
        // A hidden marker keeps its place in the layout, so the row does not shift when an edit
        // makes it appear.
        QSizePolicy policy = marker->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        marker->setSizePolicy(policy);
        marker->setForegroundRole(QPalette::Highlight);
        marker->hide();
    }
}

// Repaints nothing: the new paths count from the next refresh(), because the lists are read again
// on each paint.
void PermissionsController::setAccountFiles(QByteArray passwdPath, QByteArray groupPath)
{
    m_passwdPath = std::move(passwdPath);
    m_groupPath = std::move(groupPath);
}

void PermissionsController::windowDidLoad()
{
    // The index is cast straight to Access, so the form must list its items as none, read, read
    // and write, write. The titles are looked up by their present text, which is why this runs
    // only once: a second run would look up titles already translated.
    for (QComboBox* popUp : { m_ui.ownerPermissionsPopup, m_ui.groupPermissionsPopup, m_ui.globalPermissionsPopup }) {
        const auto field = editableField(popUp->property("tag").toInt());
        for (int index = 0; index < popUp->count(); ++index) {
            popUp->setItemText(index, localized(popUp->itemText(index)));
            if (field)
                popUp->setItemData(index, bitsOf(*field, static_cast<Access>(index)).mask());
        }
    }
}

// For the group field, readWrite gives groupRead | groupWrite. Execute and special bits are never
// part of the result, so it describes only the read and write part of a mode.
FilePermissions PermissionsController::bitsOf(EditableField permissionField, Access access)
{
    const AccessClass& c = classOf(permissionField);
    switch (access) {
    case noAccess:
        return FilePermissions::none;
    case readOnly:
        return c.read;
    case readWrite:
        return c.read | c.write;
    case writeOnly:
        return c.write;
    }
    // Reached only by a value cast from outside the enumeration.
    return FilePermissions::none;
}

// The inverse of bitsOf(), looking at one class's two bits and ignoring the rest. A mode with
// groupWrite but not groupRead gives writeOnly (3) for the group, whatever the owner's bits are.
PermissionsController::Access PermissionsController::accessOf(
    EditableField permissionField, FilePermissions permissions)
{
    const AccessClass& c = classOf(permissionField);
    const bool read = permissions.contains(c.read), write = permissions.contains(c.write);
    // Write without read is its own item: shown as "read", an apply would silently grant reading.
    return read ? (write ? readWrite : readOnly) : (write ? writeOnly : noAccess);
}

void PermissionsController::refresh(const StoreState& state)
{
    const auto& s = stateAs<InfoWindowState>(state);
    const PathPtr path = s.displayedPath();
    if (!path)
        return;
    const auto posix = path->fileSystem()->posixAttributes(*path);
    // An item that cannot be read (removed while shown) keeps what the pane showed, and takes no edits.
    m_ui.ownerPopup->setEnabled(posix != nullptr);
    m_ui.groupPopup->setEnabled(posix != nullptr);
    // A link's own mode is fixed on Linux (its owner and group are not).
    const auto basic = path->fileSystem()->basicAttributes(*path);
    // When the basic attributes cannot be read, the item counts as no link, and posix alone
    // decides whether the pop-ups are enabled.
    const bool link = basic && basic->isSymbolicLink();
    const QString why = link ? localized(QStringLiteral("Linux cannot set the permissions of a symbolic link.")) : QString();
    for (QWidget* w : { m_ui.ownerPermissionsPopup, m_ui.groupPermissionsPopup, m_ui.globalPermissionsPopup }) {
        w->setEnabled(posix != nullptr && !link);
        w->setToolTip(why);
    }
    if (!posix)
        return;
    paintOwner(s, posix->owner());
    paintGroup(s, posix->group());
    paintAccess(s, posix->permissions());
}

// Lists the owner on disk first, then root, then the other users, with separators that take up
// indexes too. With owner "web" and users root, web and mail, the items are web (0), separator,
// root (2), separator, mail (4); a pending "mail" selects 4 and shows the marker. Without a user
// list, the first two names remain.
void PermissionsController::paintOwner(const InfoWindowState& s, const QString& owner)
{
    const QString effective = effectiveName(s, EditableField::owner, owner);
    const QString root = QStringLiteral("root");
    QComboBox* popUp = m_ui.ownerPopup;
    const QSignalBlocker quiet(popUp);
    popUp->clear();
    popUp->addItem(owner);
    popUp->insertSeparator(popUp->count());
    popUp->addItem(root);
    popUp->insertSeparator(popUp->count());
    if (const auto users = allUsers(m_passwdPath))
        for (const QString& user : *users)
            if (user != owner && user != root)
                popUp->addItem(user);
    // A name not in the list gives -1, which leaves the pop-up without a selection. An owner of
    // root is listed twice, and the first entry is chosen.
    popUp->setCurrentIndex(popUp->findText(effective, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_ui.ownerChangedMarker->setVisible(effective != owner);
}

// When no group list can be had, the item's own group is the only choice.
void PermissionsController::paintGroup(const InfoWindowState& s, const QString& group)
{
    const QString effective = effectiveName(s, EditableField::group, group);
    QStringList names = allGroups(m_groupPath).value_or(QStringList { group });
    names.sort();
    QComboBox* popUp = m_ui.groupPopup;
    const QSignalBlocker quiet(popUp);
    popUp->clear();
    popUp->addItems(names);
    popUp->setCurrentIndex(popUp->findText(effective, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_ui.groupChangedMarker->setVisible(effective != group);
}

void PermissionsController::paintAccess(const InfoWindowState& s, FilePermissions onDisk)
{
    const std::array<std::pair<QComboBox*, QWidget*>, 3> rows { {
        { m_ui.ownerPermissionsPopup, m_ui.ownerPermissionsChangedMarker },
        { m_ui.groupPermissionsPopup, m_ui.groupPermissionsChangedMarker },
        { m_ui.globalPermissionsPopup, m_ui.globalPermissionsChangedMarker },
    } };
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const auto& [popUp, marker] = rows[i];
        // The marker here follows the presence of a pending edit, whereas the owner and group
        // markers compare names. An edit that sets the same bits as on disk still shows it.
        const FieldValue* pending = s.change(classes[i].field);
        const FilePermissions* bits = pending ? fieldAs<FilePermissions>(*pending) : nullptr;
        const QSignalBlocker quiet(popUp);
        popUp->setCurrentIndex(accessOf(classes[i].field, bits ? *bits : onDisk));
        marker->setVisible(pending != nullptr);
    }
}

void PermissionsController::ownerChanged(int index)
{
    const auto store = m_store.lock();
    // The name is copied into the event before fire() runs, so a repaint that clears the pop-up
    // cannot change it. Once the store is gone, the choice is dropped.
    if (store && index >= 0)
        store->fire(InfoWindowEvent { FieldUpdated { EditableField::owner, FieldContent { m_ui.ownerPopup->itemText(index) } } });
}

void PermissionsController::groupChanged(int index)
{
    const auto store = m_store.lock();
    if (store && index >= 0)
        store->fire(InfoWindowEvent { FieldUpdated { EditableField::group, FieldContent { m_ui.groupPopup->itemText(index) } } });
}

void PermissionsController::accessChanged(QComboBox* popUp, EditableField field, int index)
{
    const auto store = m_store.lock();
    // The check keeps the cast below within the enumeration, and also turns away -1, the index of
    // no selection. Index 2 for everyone's field fires globalRead | globalWrite.
    if (!store || index < noAccess || index > writeOnly)
        return;
    (void)popUp;
    store->fire(InfoWindowEvent { FieldUpdated { field, FieldContent { bitsOf(field, static_cast<Access>(index)) } } });
}

} // namespace quorvel
