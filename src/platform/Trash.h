// Trash: moves items to the desktop's Trash as the freedesktop Trash specification keeps it, through
// GIO (g_file_trash on a local file made from the raw path bytes, so any name works, and dangling
// links go as links). The home trash under $XDG_DATA_HOME/Trash serves items on the home folder's
// file system; elsewhere the volume's own ".Trash-<uid>" folder. Where no trash can be made (a
// read-only trash folder, a system mount such as a tmpfs, no permission) an item fails at once
// with the reason; it is never deleted instead. An item that is a trash folder or lies in one (the
// home trash, however the path reaches it, or a volume's ".Trash-<uid>" or ".Trash/<uid>") is
// refused: it would get a record whose origin is the Trash, and its own record would be orphaned.
//
// An item's "._name" (its AppleDouble file, where Mac metadata lives on volumes without native
// attributes) is trashed right after the item. Should that fail, the item stays in the Trash and
// counts as trashed, the "._name" stays where it was, and a failure names the "._name" and why.
// A "._name" that is itself in the list is not trashed twice.
//
// Blocking, thread-safe, no state: call it on a worker thread. Nothing here logs.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <system_error>
#include <vector>

namespace quorvel {

class Trash {
public:
    Trash() = delete;

    struct Failure {
        /// The item (or the "._name") that is still where it was.
        QByteArray path;
        /// The reason as an errno code (EIO when GIO gives none that fits).
        std::error_code error;
        /// The reason in words, as the system gave it.
        QString reason;
    };

    struct Outcome {
        /// The items now in the Trash, as given, in the order given.
        std::vector<QByteArray> trashed;
        /// What could not go, in the order met.
        std::vector<Failure> failures;
    };

    /// Called after each item of the list with how many are done and how many there are.
    using Progress = std::function<void(std::size_t done, std::size_t total)>;

    /// Moves each item to the Trash, in order, going on past failures.
    static Outcome moveToTrash(const std::vector<QByteArray>& paths, const Progress& progress = {});
};

} // namespace quorvel
