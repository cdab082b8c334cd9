/*
 * Paints the flag pane from the window's state and turns clicks on its two editable boxes into
 * edits on the store. A click fires a field update, the state records or drops the pending edit,
 * and refresh then repaints the boxes from the new state over attributes read afresh from the
 * item's file system. The custom-icon box takes no part in this and mirrors the disk alone.
 */
#include "info_window/FlagAttributesController.h"

#include "info_window/EditableField.h"
#include "info_window/FieldValue.h"
#include "info_window/FlagBoxes.h"
#include "info_window/InfoWindowEvent.h"
#include "info_window/InfoWindowState.h"
#include "platform/StringTables.h"
#include "platform/FinderInfo.h"
#include "utilities/AttributeViews.h"
#include "utilities/FileSystem.h"

#include "ui_FileInfoWindow.h"

#include <QSignalBlocker>

namespace quorvel {

namespace {

bool hasCustomIcon(const AppleAttributeView* finder)
{
    // Absent Finder attributes and an absent extended attribute both end as an empty optional,
    // which reads as no custom icon.
    const auto info = finder ? finder->extendedAttribute(QByteArrayLiteral("com.apple.FinderInfo")) : std::nullopt;
    return info && FinderInfo(*info).hasFlag(FinderInfo::customIcon);
}

} // namespace

FlagAttributesController::FlagAttributesController(Ui::FileInfoWindow& ui)
    : m_ui(ui)
{
    // The address of m_store is handed over, not its value: the store is set later, and a click
    // reads whatever the member holds by then.
    flagBoxes::fireEdits({ m_ui.extensionHiddenCheckbox, m_ui.invisibleCheckbox }, &m_store);
    flagBoxes::prepareMarkers({ m_ui.extensionHiddenMarker, m_ui.invisibleMarker });
}

void FlagAttributesController::refresh(const StoreState& state)
{
    const auto& s = stateAs<InfoWindowState>(state);
    const PathPtr path = s.displayedPath();
    if (!path)
        return;
    const auto basic = path->fileSystem()->basicAttributes(*path);
    const auto finder = path->fileSystem()->finderAttributes(*path);
    {
        const QSignalBlocker quiet(m_ui.customIconCheckbox);
        m_ui.customIconCheckbox->setChecked(hasCustomIcon(finder.get()));
    }
    // An item that cannot be read (removed while shown) shows its flags off and takes no edits.
    flagBoxes::paint(s, EditableField::hiddenExtension, basic && basic->isExtensionHidden(), m_ui.extensionHiddenCheckbox,
        m_ui.extensionHiddenMarker);
    flagBoxes::paint(s, EditableField::invisible, basic && basic->isInvisible(), m_ui.invisibleCheckbox, m_ui.invisibleMarker);
    // Linux keeps no extended attributes on a link, so no Finder flags; a dot-name is hidden by its
    // name, and the flag cannot make it visible.
    const bool link = basic && basic->isSymbolicLink();
    const bool dotName = path->name().startsWith('.');
    const QString linkReason = link ? flagBoxes::noFlagsOnLinks() : QString();
    m_ui.extensionHiddenCheckbox->setEnabled(basic != nullptr && !link);
    m_ui.extensionHiddenCheckbox->setToolTip(linkReason);
    // A readable file named ".profile" keeps its extension box enabled but not this one; a link of
    // that name loses both, and the link reason wins the tooltip.
    m_ui.invisibleCheckbox->setEnabled(basic != nullptr && !link && !dotName);
    m_ui.invisibleCheckbox->setToolTip(link ? linkReason
            : dotName                        ? localized(QStringLiteral("Names that begin with a full stop are always hidden."))
                                             : QString());
}

} // namespace quorvel
