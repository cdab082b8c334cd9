// FlagBoxes: what the Info Window's panes do alike with their flag check boxes (each tagged with its
// editable field) and the change markers beside fields. Main thread only.
#pragma once

#include "info_window/EditableField.h"

#include <initializer_list>
#include <memory>

class QCheckBox;
class QString;
class QWidget;

namespace quorvel {

class InfoWindowState;
class Store;

namespace flagBoxes {

/// A click on each box fires the edit of the field its "tag" names on `*store` (the pane's own,
/// set later), while that store lives.
void fireEdits(std::initializer_list<QCheckBox*> boxes, const std::weak_ptr<Store>* store);
/// Markers keep their place while hidden and start hidden.
void prepareMarkers(std::initializer_list<QWidget*> markers);
/// The pending flag when there is one, else the one on disk; the marker shows while one is pending.
void paint(const InfoWindowState& s, EditableField field, bool onDisk, QCheckBox* box, QWidget* marker);
/// Why a link's flag boxes are off: Linux keeps no extended attributes on a symbolic link.
QString noFlagsOnLinks();

} // namespace flagBoxes
} // namespace quorvel
