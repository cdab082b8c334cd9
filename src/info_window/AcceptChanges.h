// AcceptChanges writes the shown item's pending edits and reports the outcome as one event:
// ChangesApplied, or ChangesFailed after writing back what it read. SaveAndClose applies, then
// closes the window. Both run on the performing thread and call the file system synchronously.
#pragma once

#include "platform/Result.h"
#include "utilities/NameCheck.h" // refusedNameReason, which the apply uses
#include "utilities/Path.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

namespace quorvel {

class Store;
class StoreState;
struct InfoWindowState;

/// Sets an item's owner, group or both (none leaves that ID as it is), links not followed.
using OwnershipWriter
    = std::function<Status(const Path& item, std::optional<std::uint32_t> uid, std::optional<std::uint32_t> gid)>;

/// Runs `write`, then reads the item's owner and group back: a volume that accepts the change and
/// keeps its own owner (as some FUSE volumes do) fails with ownerNotKept().
OwnershipWriter checkedOwnership(OwnershipWriter write);
/// The error of an owner or group change the volume did not keep.
std::error_code ownerNotKept();

struct AcceptChanges {
    /// Empty: the platform's Ownership::setOwner on the item's path, read back (checkedOwnership).
    /// Tests inject failures here.
    OwnershipWriter setOwner;

    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;

    enum class Outcome { nothingShown, applied, failed };
    /// The apply itself: fires the same one event (none when nothing is shown) and says which.
    Outcome apply(const InfoWindowState& state, const std::shared_ptr<Store>& store) const;
};

/// The save button: apply, and close the window only when the apply succeeded, so that a failed
/// apply never loses the edits.
struct SaveAndClose {
    /// Closes the window; called on the main thread.
    std::function<void()> close;
    AcceptChanges accept;

    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;
};

} // namespace quorvel
