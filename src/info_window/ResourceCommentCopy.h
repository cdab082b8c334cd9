// ResourceCommentCopy: the one write an Info Window makes unasked. A comment kept in an item's
// resource fork as an old "CEKI" resource is copied into its empty Finder comment, in the
// background, at most once per item for the window that owns this. Main thread; owned by the
// Finder pane.
#pragma once

#include "store/Store.h"
#include "utilities/HfsResourceFork.h"
#include "utilities/Path.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace quorvel {

class ResourceCommentCopy {
public:
    /// Writes the comment only when the item has none; throws std::system_error on failure.
    using Writer = std::function<void(const Path& item, const QString& comment)>;

    /// The store is told (InterfaceInvalidated) when a copy was written, so that the panes repaint.
    explicit ResourceCommentCopy(std::weak_ptr<Store> store = {});

    /// Tests replace the write; empty restores the real one.
    void setWriter(Writer writer);

    /// The comment text an old comment resource of the fork holds; none when there is none or it
    /// is not UTF-8.
    static std::optional<QString> attachedComment(const HfsResourceFork& fork);

    /// Called on each repaint of a plain file with a resource fork, with the comment the repaint
    /// read. Starts the background copy the first time an item qualifies; never again for that
    /// item, whatever the outcome. The copy runs only on an item the user owns on a writable
    /// volume, checks again that the item has no comment under the item's write lock, and logs a
    /// failure once.
    void offer(const PathPtr& item, const HfsResourceFork& fork, const std::optional<QString>& shownComment);

    /// The copies started so far and not yet finished; for tests.
    int running() const;

private:
    std::weak_ptr<Store> m_store;
    Writer m_writer;
    std::set<QByteArray> m_tried; // item URLs, raw bytes
    std::shared_ptr<std::atomic<int>> m_running;
};

} // namespace quorvel
