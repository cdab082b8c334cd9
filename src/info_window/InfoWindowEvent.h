// The Info Window store's own events, one family fired as InfoWindowEvent. The store also reduces
// the global ItemsMoved and ItemsTrashed (app/ApplicationEvents.h). Plain values; any thread.
#pragma once

#include "info_window/EditableField.h"
#include "info_window/FieldValue.h"
#include "store/StoreEvent.h"
#include "utilities/Path.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

namespace quorvel {

/// The items the window was opened on, in order; fired before the window is shown.
struct Initialized {
    std::vector<PathPtr> paths;
};

/// The window's top-level widget, once its form is loaded; sheets are opened on it.
struct WindowLoaded {
    QPointer<QWidget> window;
};

/// The item picker chose this item; pending edits are dropped.
struct SelectedPathUpdated {
    PathPtr path;
};

/// One edit; an absent value is kept as a pending removal.
struct FieldUpdated {
    EditableField field;
    FieldValue value;
};

/// Several edits at once (type and creator cloned together), handled in key order.
struct FieldsUpdated {
    std::map<EditableField, FieldValue> update;
};

/// Nothing changed, but every pane should repaint (a cancelled date sheet).
struct InterfaceInvalidated { };

/// The revert button: every pending edit is dropped.
struct StateReset { };

/// An apply succeeded. `appliedPath` is the item that was written; `replacementPath` its new path
/// when it was renamed; `applied` the edits it wrote, as they were when it started. The apply runs
/// in the background: another item may be shown, or other edits made, by the time this arrives.
struct ChangesApplied {
    PathPtr appliedPath;
    PathPtr replacementPath;
    std::map<EditableField, FieldValue> applied;
};

/// An apply failed and was written back. `message` says why, for the log.
struct ChangesFailed {
    PathPtr path;
    std::error_code error;
    std::string message;
};

using InfoWindowEvent = std::variant<Initialized, WindowLoaded, SelectedPathUpdated, FieldUpdated, FieldsUpdated,
    InterfaceInvalidated, StateReset, ChangesApplied, ChangesFailed>;

template <> inline constexpr bool isStoreEvent<InfoWindowEvent> = true;

} // namespace quorvel
