#include "info_window/FlagAttributesController.h"

#include "info_window/EditableField.h"
#include "info_window/FieldValue.h"
#include "info_window/InfoWindowEvent.h"
#include "info_window/InfoWindowState.h"
#include "platform/FinderInfo.h"
#include "utilities/AttributeViews.h"
#include "utilities/FileSystem.h"

#include "ui_FileInfoWindow.h"

#include <QSignalBlocker>

namespace quorvel {

namespace {

void paintFlag(const InfoWindowState& s, EditableField field, bool onDisk, QCheckBox* box, QWidget* marker)
{
    const FieldValue* pending = s.change(field);
    const bool* pendingOn = pending ? fieldAs<bool>(*pending) : nullptr;
    const QSignalBlocker quiet(box);
    box->setChecked(pendingOn ? *pendingOn : onDisk);
    marker->setVisible(pending != nullptr);
}

bool hasCustomIcon(const AppleAttributeView* finder)
{
    const auto info = finder ? finder->extendedAttribute(QByteArrayLiteral("com.apple.FinderInfo")) : std::nullopt;
    return info && FinderInfo(*info).hasFlag(FinderInfo::customIcon);
}

} // namespace

FlagAttributesController::FlagAttributesController(Ui::FileInfoWindow& ui)
    : m_ui(ui)
{
    for (QCheckBox* box : { m_ui.extensionHiddenCheckbox, m_ui.invisibleCheckbox })
        QObject::connect(box, &QCheckBox::clicked, box, [this, box](bool on) { onFlagToggled(box, on); });
    for (QWidget* marker : { m_ui.extensionHiddenMarker, m_ui.invisibleMarker }) {
        QSizePolicy policy = marker->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        marker->setSizePolicy(policy);
        marker->setForegroundRole(QPalette::Highlight);
        marker->hide();
    }
}

void FlagAttributesController::onFlagToggled(QCheckBox* box, bool on)
{
    const auto field = editableField(box->property("tag").toInt());
    const auto store = m_store.lock();
    if (!field || !store)
        return;
    store->fire(InfoWindowEvent { FieldUpdated { *field, FieldContent { on } } });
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
    paintFlag(s, EditableField::hiddenExtension, basic && basic->isExtensionHidden(), m_ui.extensionHiddenCheckbox,
        m_ui.extensionHiddenMarker);
    paintFlag(s, EditableField::invisible, basic && basic->isInvisible(), m_ui.invisibleCheckbox, m_ui.invisibleMarker);
    m_ui.extensionHiddenCheckbox->setEnabled(basic != nullptr);
    m_ui.invisibleCheckbox->setEnabled(basic != nullptr);
}

} // namespace quorvel
