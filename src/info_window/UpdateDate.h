// UpdateDate: the date pop-ups' "set" and "adjust" items. Reads the shown item's dates on the
// performing thread, then opens a date-picker or date-adjuster sheet on the Info Window on the main
// thread. The sheet's date comes back as FieldUpdated, a cancel as InterfaceInvalidated.
#pragma once

#include "info_window/EditableField.h"
#include "info_window/TimestampType.h"

#include <memory>
#include <optional>

namespace quorvel {

class Store;
class StoreState;

struct UpdateDate {
    EditableField field = EditableField::modified;
    /// False opens the date picker, true the date adjuster.
    bool adjust = false;

    /// Does nothing when nothing is shown, the dates cannot be read, the field is not one of the
    /// three dates, the item has no creation date to start from, or the window is gone.
    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;
};

/// The adjuster's type for a date field (created, modified, accessed); none for any other field.
std::optional<TimestampType> timestampType(EditableField field);

} // namespace quorvel
