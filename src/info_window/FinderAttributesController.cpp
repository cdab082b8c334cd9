/*
 * Paints the Finder pane from the window's state and from what the file system reports at that
 * moment. The constructor wires the check boxes and the clone menu once; after that, refresh()
 * repaints everything and picks between the full view of a plain file and a reduced one for all
 * else. Pending edits in the state take precedence over the codes on disk. Clicks do not change
 * the widgets' data directly but go through the store, which has to be set with setStore() before
 * they have an effect.
 */
#include "info_window/FinderAttributesController.h"

#include "formatters/FileSizeFormatter.h"
#include "controls/LocalizableMenuItem.h"
#include "info_window/CopyAttribute.h"
#include "info_window/EditableField.h"
#include "info_window/FieldValue.h"
#include "info_window/FlagBoxes.h"
#include "info_window/InfoWindowEvent.h"
#include "info_window/InfoWindowState.h"
#include "platform/StringTables.h"
#include "utilities/AttributeViews.h"
#include "utilities/FileSystem.h"
#include "utilities/Files.h"
#include "utilities/HfsResourceFork.h"

#include "ui_FileInfoWindow.h"

#include <QFormLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

namespace quorvel {

namespace {

const QString noCode = QStringLiteral("----");

// A pending code (from a clone) is what an apply will write, so it is what the field shows.
QString shownCode(const InfoWindowState& s, EditableField field, const std::optional<QString>& onDisk, bool& pending)
{
    // There are two levels of absence. A null pointer means no edit, so the code on disk shows. An
    // edit holding no value means the code will be cleared, so the dashes show and the marker
    // still lights. With "TEXT" on disk these give "TEXT", not pending, and "----", pending.
    const FieldValue* change = s.change(field);
    pending = change != nullptr;
    if (!change)
        return onDisk.value_or(noCode);
    const QString* code = fieldAs<QString>(*change);
    return code ? *code : noCode;
}

void setSingleItem(QComboBox* popUp, const QString& title)
{
    // Clearing and refilling a combo box changes its current index, which would otherwise be
    // signalled as if the user had chosen something.
    const QSignalBlocker quiet(popUp);
    popUp->clear();
    popUp->addItem(title);
    popUp->setCurrentIndex(0);
}

} // namespace

FinderAttributesController::FinderAttributesController(Ui::FileInfoWindow& ui)
    : m_ui(ui)
{
    // The address of m_store is passed, not its present value: the pointer is still empty here and
    // is filled by setStore() later.
    flagBoxes::fireEdits({ m_ui.stationaryCheckbox, m_ui.nameLockedCheckbox, m_ui.lockedCheckbox }, &m_store);
    flagBoxes::prepareMarkers({ m_ui.commentsMarker, m_ui.creatorCodeChangedMarker, m_ui.typeCodeChangedMarker,
        m_ui.stationaryMarker, m_ui.nameLockedMarker, m_ui.lockedMarker });
    m_ui.backupDatePopup->setEnabled(false);
    m_ui.backupDatePopup->setToolTip(localized(QStringLiteral("Linux keeps no backup dates.")));
    // The codes change only by cloning them from another file (the copy menu).
    m_ui.typeCodeField->setEnabled(false);
    m_ui.creatorCodeField->setEnabled(false);
    // The button is the menu's parent and so frees it; QToolButton::setMenu() does not take
    // ownership.
    auto* codes = new QMenu(m_ui.copyCodesButton);
    codes->setObjectName(QStringLiteral("copyCodesMenu"));
    // A generic lambda, because each of the three commands is a type of its own. The command is
    // copied into the connection and can be performed any number of times.
    const auto addClone = [this, codes](const char* title, const char* name, auto command) {
        auto* item = new LocalizableMenuItem(QString::fromUtf8(title), codes);
        item->setObjectName(QString::fromLatin1(name));
        item->awake();
        QObject::connect(item, &QAction::triggered, item, [this, command] {
            // The store is looked up at each click, so an item chosen before setStore() or after
            // the store is gone does nothing.
            if (const auto store = m_store.lock())
                store->perform(command);
        });
        codes->addAction(item);
    };
    addClone("Copy Type Code From…", "copyFileType", CloneFileType {});
    addClone("Copy Creator Code From…", "copyCreator", CloneCreator {});
    addClone("Copy Type and Creator Codes From…", "copyCreatorAndFileType", CloneTypeAndCreator {});
    m_ui.copyCodesButton->setMenu(codes);
    // An instant-popup tool button draws its arrow over the end of its text: make room for it.
    auto* button = m_ui.copyCodesButton;
    // With a size hint of 120 and an indicator of 12 the minimum is 132 pixels. It is worked out
    // once, from the text the button has now.
    button->setMinimumWidth(
        button->sizeHint().width() + button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button));
}

void FinderAttributesController::setStore(const std::shared_ptr<Store>& store)
{
    m_store = store;
    // Replaced as a whole, so that the comment copy works with the same store as the clicks.
    m_commentCopy = ResourceCommentCopy(store);
}

void FinderAttributesController::refresh(const StoreState& state)
{
    const auto& s = stateAs<InfoWindowState>(state);
    const PathPtr path = s.displayedPath();
    // With nothing to show, the pane keeps what it last painted.
    if (!path)
        return;
    // Both are read afresh at every refresh. A null finder means the attributes could not be read,
    // and the lines below have to allow for it.
    const auto finder = path->fileSystem()->finderAttributes(*path);
    const auto comment = Files::comment(*path);
    {
        const QSignalBlocker quiet(m_ui.backupDatePopup);
        m_ui.backupDatePopup->setItemText(0, localized(QStringLiteral("No Backup Date")));
    }

    // An item that cannot be read (removed while shown) keeps its flags but offers no edits.
    if (Files::type(*path) == FileType::file && finder) {
        paintPlainFile(s, path, *finder, comment);
    } else {
        showForkLines(false);
        // The finder may be null in this branch. Passing false for enabled is what keeps
        // paintCodes() from looking into it.
        paintCodes(s, finder.get(), false);
    }
    // These two boxes only display; the blockers keep setChecked() from signalling and last until
    // the function returns.
    const QSignalBlocker quietAlias(m_ui.aliasCheckbox), quietPackage(m_ui.packageCheckbox);
    m_ui.aliasCheckbox->setChecked(finder && finder->isAlias());
    m_ui.packageCheckbox->setChecked(finder && finder->isPackage());
    flagBoxes::paint(s, EditableField::stationary, finder && finder->isStationary(), m_ui.stationaryCheckbox,
        m_ui.stationaryMarker);
    flagBoxes::paint(s, EditableField::nameLocked, finder && finder->isNameLocked(), m_ui.nameLockedCheckbox,
        m_ui.nameLockedMarker);
    flagBoxes::paint(s, EditableField::fileLocked, finder && finder->isLocked(), m_ui.lockedCheckbox, m_ui.lockedMarker);
    const auto basic = path->fileSystem()->basicAttributes(*path);
    const bool link = basic && basic->isSymbolicLink();
    for (QCheckBox* box : { m_ui.stationaryCheckbox, m_ui.nameLockedCheckbox, m_ui.lockedCheckbox }) {
        // Flags can be edited only on an item that was read and is not a symbolic link.
        box->setEnabled(finder != nullptr && !link);
        // The empty text matters: it removes the link's explanation when the next item shown is
        // not a link.
        box->setToolTip(link ? flagBoxes::noFlagsOnLinks() : QString());
    }
    // An item without a comment writes an empty string, so that the previous item's comment does
    // not stay. The tool tip carries the full text when the field is too narrow for it.
    m_ui.commentsField->setText(comment.value_or(QString()));
    m_ui.commentsField->setToolTip(comment.value_or(QString()));
}

void FinderAttributesController::paintPlainFile(const InfoWindowState& s, const PathPtr& path,
    const AppleAttributeView& finder, const std::optional<QString>& comment)
{
    showForkLines(true);
    paintCodes(s, &finder, true);
    const FileSizeFormatter sizes;
    m_ui.dataForkSizeField->setText(sizes.string(finder.dataSize()));
    // The fork is read once here; the version, the size and the old comment all come from these bytes.
    const auto forkBytes = finder.extendedAttribute(QByteArrayLiteral("com.apple.ResourceFork"));
    const QString noVersion = localized(QStringLiteral("<no version information available>"));
    // Leaves before the comment offer below, since without a fork there can be no old comment in
    // it.
    if (!forkBytes || forkBytes->isEmpty()) {
        m_ui.versionField->setText(noVersion);
        m_ui.resourceForkSizeField->setText(localized(QStringLiteral("No resource fork")));
        return;
    }
    // The function owns a copy of the bytes, so the fork parses from memory and does not depend on
    // the local variable.
    const HfsResourceFork fork([bytes = *forkBytes] { return std::optional(bytes); }, path->description());
    m_ui.versionField->setText(fork.version().value_or(noVersion));
    // Same fallback as the copied fork sizes in CopyAttribute.cpp; change both together, or the
    // pane and the clipboard will disagree.
    const auto size = finder.resourceSize().value_or(FileSize { forkBytes->size(), forkBytes->size() });
    m_ui.resourceForkSizeField->setText(sizes.string(size));
    // Offered at each repaint of a file with a fork, together with the comment refresh() has
    // already read.
    m_commentCopy.offer(path, fork, comment);
}

void FinderAttributesController::paintCodes(const InfoWindowState& s, const AppleAttributeView* finder, bool enabled)
{
    // A folder has no codes: "----", and a clone cannot give it one.
    bool typePending = false, creatorPending = false;
    // The enabled test has to come first, as the finder may be null when it is false. Both pending
    // flags then stay false too, so the markers are hidden even if the state holds an edit of a
    // code.
    const QString type = enabled ? shownCode(s, EditableField::typeCode, finder->typeCode(), typePending) : noCode;
    const QString creator
        = enabled ? shownCode(s, EditableField::creatorCode, finder->creatorCode(), creatorPending) : noCode;
    m_ui.copyCodesButton->setEnabled(enabled);
    setSingleItem(m_ui.typeCodeField, type);
    setSingleItem(m_ui.creatorCodeField, creator);
    // The pop-ups are always off: say why, and what changes the codes when something can.
    const QString why = enabled ? localized(QStringLiteral("Codes are copied from another file with Copy From…"))
                                : localized(QStringLiteral("Only files have type and creator codes."));
    m_ui.typeCodeField->setToolTip(why);
    m_ui.creatorCodeField->setToolTip(why);
    m_ui.typeCodeChangedMarker->setVisible(typePending);
    m_ui.creatorCodeChangedMarker->setVisible(creatorPending);
}

// Both branches of refresh() call this, so rows hidden for a folder come back with the next file.
// Naming the label is enough: the layout shows or hides the field beside it as well.
void FinderAttributesController::showForkLines(bool shown)
{
    // Whole rows, spacing included, so that a folder's pane has no gaps.
    for (QWidget* label : { m_ui.dataForkSizeLabel, m_ui.resourceForkSizeLabel, m_ui.versionLabel })
        m_ui.finderLayout->setRowVisible(label, shown);
}

} // namespace quorvel
