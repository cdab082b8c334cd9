// finderLabels: the tags the system knows, each with its colour: the tag list of the Finder's
// synced preferences (copied from a Mac into the home folder), else the system's label list.
// Reads the file again on every call, nothing cached; any thread.
#pragma once

#include "models/FinderTag.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace quorvel {

/// The known tags, from homeFolder + "/Library/SyncedPreferences/com.apple.finder.plist". With
/// `customOnly`, tags named like a system label are left out, and without the file there are none.
/// Entries without a text name are skipped; a label number outside 0..7 gives a tag without colour.
QList<FinderTag> finderLabels(bool customOnly, const QByteArray& homeFolder);
/// The same for the user's home folder.
QList<FinderTag> finderLabels(bool customOnly);

/// The system label of a Finder colour label number (1 Gray to 7 Orange, as the FinderInfo flags
/// carry it in bits 1-3), with its colour; none for 0 (no label) or a number outside 1..7.
std::optional<FinderTag> colorLabelTag(int label);

} // namespace quorvel
