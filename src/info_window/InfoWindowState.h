// InfoWindowState: what one Info Window shows and the edits not yet applied. Immutable once made;
// the store's reducer makes each next state. Any thread; `window` is touched on the GUI thread only.
#pragma once

#include "app/SelectableFileState.h"
#include "info_window/EditableField.h"
#include "info_window/FieldValue.h"
#include "platform/Date.h"
#include "utilities/Path.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

struct InfoWindowState final : SelectableFileState {
    using Changes = std::map<EditableField, FieldValue>;

    /// The last apply that failed, for the window to tell the user; `serial` grows with each one.
    struct ApplyFailure {
        std::uint64_t serial = 0;
        QString itemName;
        QString reason;
    };

    /// The window's top-level widget; none until its form is loaded.
    QPointer<QWidget> window;
    /// The items the window shows, in the order it was opened with.
    std::vector<PathPtr> paths;
    /// Index into `paths` of the shown item; any index outside `paths` (-1 once every item was
    /// trashed) means nothing is shown.
    int displayed = 0;
    /// The pending edits, only while they differ from the item; a present key with an absent value
    /// is a pending removal.
    Changes changes;
    /// When the panes were last asked to repaint; nothing reads it.
    Date lastUpdate = Date::now();
    /// None until an apply fails.
    std::optional<ApplyFailure> lastFailure;

    /// The shown item; nullptr when nothing is shown.
    PathPtr displayedPath() const;
    bool hasChanges() const { return !changes.empty(); }
    /// The pending edit of a field; nullptr when there is none (an absent value is a pending edit).
    const FieldValue* change(EditableField field) const;

    /// The shown item alone, or nothing.
    std::vector<PathPtr> selectedItems() const override;

    /// Edits are compared with the shown item's attributes, read through its own file system, so
    /// that an edit back to the current value leaves no pending entry.
    std::shared_ptr<const StoreState> reduce(const StoreEvent& event) const override;
};

} // namespace quorvel
