// BatchRename: renames many items, each to a new name in its own folder, without ever replacing or
// losing an item. The whole batch is checked before the first move; chains are put in an order that
// works, and swaps, cycles and case-only changes on file systems that fold case go through a unique
// temporary name in the same folder, one member of a cycle at a time (and are put back when a step
// fails). Every move never replaces and carries an item's "._name" along: FileManager's, relative
// to the folder's descriptor, unless the caller gives its own.
// Runs on the calling thread, one move after another: call it from a background thread.
// Names and paths are bytes throughout; a new name need not be valid UTF-8.
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>
#include <system_error>
#include <utility>

namespace quorvel {

class BatchRename {
public:
    /// One item to rename: the item's path and the new last component for it.
    struct Item {
        QByteArray path;
        QByteArray newName;
    };

    enum class Outcome {
        renamed, // from → to
        skipped, // the new name is the old one, or the item was given before: nothing to do
        refused, // the check before the first move said no (reason); the item is untouched
        failed, // a move failed, or one it waited for did, or the item is gone (error); it is where `to` says
        notRun, // stopped before this item's turn; untouched
    };

    struct ItemResult {
        Outcome outcome = Outcome::notRun;
        QByteArray from; // the item's path as given
        /// Where the item is now: the new path when renamed, else the path as given. Final: an item
        /// inside a folder the batch renamed too is reported below the folder's new name already,
        /// so a caller maps nothing again. An item given twice is reported where its first mention
        /// left it. Only when a failed step could not be put back is a failed item elsewhere (a
        /// temporary name beside it; reason says so), so that a caller's items can follow it.
        QByteArray to;
        QString reason; // refused, failed: for the person, in English
        std::error_code error; // failed: the system's error; refused: the error that stands for it
        /// The item is no longer at `from`.
        bool moved() const { return to != from; }
    };

    struct Options {
        /// A new name that begins with "." hides the item; refused unless the old one did too.
        bool allowHiding = false;
        /// How one item is moved, by full paths; unset, FileManager's move relative to the folder.
        std::function<Status(const QByteArray& from, const QByteArray& to)> move;
        /// Called after each item is settled, from the calling thread: (settled, total).
        std::function<void(qsizetype done, qsizetype total)> progress;
    };

    /// Renames the items in a working order and returns one result per item, in the items' order.
    /// Stops between items (a swap or cycle finishes or is put back first) once stop is requested;
    /// the rest are notRun.
    static QList<ItemResult> run(const QList<Item>& items, const Options& options, std::stop_token stop = {});
    static QList<ItemResult> run(const QList<Item>& items);

    /// run() on a background thread of the pool; `finished` gets the results there too (a caller
    /// fires its events from there and hops to the main thread for anything it shows), as does
    /// options.progress.
    static void start(QList<Item> items, Options options, std::stop_token stop,
        std::function<void(QList<ItemResult>)> finished);

    /// Why a new name cannot be used at all, or none: empty, "." or "..", a "/" or a NUL, more than
    /// 255 bytes. `oldName` decides whether a leading "." would newly hide the item.
    static std::optional<QString> refusedNameReason(
        const QByteArray& newName, const QByteArray& oldName, bool allowHiding = false);

    /// The (old path, new path) pairs of every item no longer where it was, in item order: what a
    /// caller reports as moved so that its items follow.
    static QList<std::pair<QByteArray, QByteArray>> movedPairs(const QList<ItemResult>& results);

    /// One line for each item that was refused or failed: its path as text and why.
    static QStringList problems(const QList<ItemResult>& results);
};

} // namespace quorvel
