/*
 * Connects tagged check boxes to a store and paints them, so that a click travels out as a field
 * edit and comes back as the state that paint shows.
 */
#include "info_window/FlagBoxes.h"

#include "info_window/FieldValue.h"
#include "info_window/InfoWindowEvent.h"
#include "info_window/InfoWindowState.h"
#include "platform/StringTables.h"
#include "store/Store.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace quorvel::flagBoxes {

void fireEdits(std::initializer_list<QCheckBox*> boxes, const std::weak_ptr<Store>* store)
{
    for (QCheckBox* box : boxes) {
        // setChecked does not emit clicked, so painting a box never fires an edit. The store
        // pointer is followed at click time and must still be valid then.
        QObject::connect(box, &QCheckBox::clicked, box, [box, store](bool on) {
            const auto field = editableField(box->property("tag").toInt());
            const auto target = store->lock();
            if (field && target)
                target->fire(InfoWindowEvent { FieldUpdated { *field, FieldContent { on } } });
        });
    }
}

void prepareMarkers(std::initializer_list<QWidget*> markers)
{
    for (QWidget* marker : markers) {
        QSizePolicy policy = marker->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        marker->setSizePolicy(policy);
        marker->setForegroundRole(QPalette::Highlight);
        marker->hide();
    }
}

void paint(const InfoWindowState& s, EditableField field, bool onDisk, QCheckBox* box, QWidget* marker)
{
    const FieldValue* pending = s.change(field);
    // A pending value that holds no bool leaves the box at its on-disk setting, though the marker
    // still shows. With true on disk and false pending, the box is off and marked.
    const bool* pendingOn = pending ? fieldAs<bool>(*pending) : nullptr;
    const QSignalBlocker quiet(box);
    box->setChecked(pendingOn ? *pendingOn : onDisk);
    marker->setVisible(pending != nullptr);
}

QString noFlagsOnLinks()
{
    return localized(QStringLiteral("Linux keeps no Finder flags on a symbolic link."));
}

} // namespace quorvel::flagBoxes
