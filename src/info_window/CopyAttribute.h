// The Info Window's copy commands: one attribute of the shown item as plain text on the clipboard,
// and the type and creator codes taken over from another file as pending edits. Plain values; run
// by the window's store on the GUI thread. Neither writes to the file system.
#pragma once

#include "store/StoreCommand.h"
#include "utilities/Path.h"
#include "utilities/ui/Dialogs.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class Store;
class StoreState;

/// What the copy menu can copy; the raw values are the menu items' tags.
enum class CopyableAttribute {
    kindDescription = 0,
    shortVersion = 1,
    longVersion = 2,
    sizeInfo = 3,
    forkSizes = 4,
    createdDate = 5,
    modifiedDate = 6,
    accessedDate = 7,
    backupDate = 8,
    fileType = 9,
    creator = 10,
    path = 11,
    hfsPath = 12,
    parent = 13,
    hfsParent = 14,
};

/// None for a tag outside 0 to 14.
std::optional<CopyableAttribute> copyableAttribute(int tag);

/// Puts the text for `attribute` of the shown item on the clipboard; without a text the clipboard
/// is not touched at all. A size is counted in the background (or taken from the known sizes) and
/// lands on the clipboard on the GUI thread once it is known, unless something else (a size asked
/// later, too) was copied meanwhile or its window is no longer open.
struct CopyAttribute {
    CopyableAttribute attribute;

    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;

    /// The text for any attribute but sizeInfo, read now; none when there is none.
    static std::optional<QString> text(CopyableAttribute attribute, const Path& of);
    /// The volume's name, then the components below the root, joined with ":"; a ":" inside a
    /// name is written as "/". None when the volume name cannot be read.
    static std::optional<QString> colonPath(const Path& of);
};

/// Each asks for a file or folder and, once one is chosen, fires its codes as pending edits (no
/// value where the chosen item has no code). An item whose codes cannot be read fires nothing: a
/// removal the user did not mean would follow; it is logged as a warning.
struct CloneFileType {
    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;
};
struct CloneCreator {
    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;
};
struct CloneTypeAndCreator {
    void run(const StoreState& state, const std::shared_ptr<Store>& store) const;
};

/// How the clone commands ask for the item to take the codes from; empty (the default) is an open
/// panel for one file or folder. Tests put their own in. Main thread.
using ChooseCodeSource = std::function<void(Dialogs::PathCallback)>;
ChooseCodeSource& chooseCodeSource();

/// Sets the clipboard's text (never the selection), on the GUI thread; from elsewhere it hops there.
void putOnClipboard(const QString& text);

} // namespace quorvel
