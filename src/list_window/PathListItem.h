// PathListItem: a snapshot of one path as a List Window row shows it: name, dates, size, location
// and what kind of item it is, taken once when the row is built and never refreshed (a new item
// replaces it). Immutable and shared; built on any thread (never on the GUI thread for many
// paths), read on any thread. The icon itself is made on the GUI thread from `iconName`.
#pragma once

#include "platform/Date.h"
#include "utilities/Path.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

class PathListItem;
using PathListItemPtr = std::shared_ptr<const PathListItem>;

class PathListItem {
public:
    /// The row for a path; none for no path, or one that cannot be described (it cannot be
    /// reached, or its volume has no name). A symbolic link is described itself, also a
    /// dangling one.
    static PathListItemPtr make(const PathPtr& path);
    /// The rows for many paths, built in parallel, in the paths' order. Each path that gives no
    /// row is logged, reported as a usage event and left out; `missing` gets those paths.
    static std::vector<PathListItemPtr> makeAll(const std::vector<PathPtr>& paths,
        std::vector<PathPtr>* missing = nullptr);

    /// This snapshot for the item's new place after a rename or a move, with no I/O: the name and
    /// location follow the new path, the rest is the old snapshot's until the row is built again
    /// (`isStale`).
    PathListItemPtr movedTo(const PathPtr& newPath) const;

    const PathPtr& source() const { return m_source; }
    /// The last component's bytes, and the same as text.
    const QByteArray& nameBytes() const { return m_nameBytes; }
    const QString& name() const { return m_name; }
    /// A folder, or a link to one: it has rows below it (the folder's entries, below the link's
    /// path), listed when it is first expanded.
    bool isExpandable() const { return m_isExpandable; }
    /// None where the file system keeps no birth time.
    const std::optional<Date>& creationDate() const { return m_creationDate; }
    const std::optional<Date>& lastModifiedDate() const { return m_lastModifiedDate; }
    /// Bytes of content plus the resource fork; -1 for a folder or where no size applies.
    std::int64_t byteCount() const { return m_byteCount; }
    /// The volume's name followed directly by the parent folder's path ("Work/home/someone").
    const QString& fullPath() const { return m_fullPath; }
    const QString& volumeName() const { return m_volumeName; }
    /// The freedesktop icon name (by name and type only), looked up on first use: the MIME
    /// database serialises its callers, and only the rows on screen need it.
    const QString& iconName() const;
    bool isSymbolicLink() const { return m_isSymbolicLink; }
    /// Made by movedTo: the snapshot describes the item before it moved.
    bool isStale() const { return m_isStale; }

    /// A snapshot of the given values, for tests and benchmarks that need no file.
    struct Values {
        PathPtr source;
        bool isExpandable = false;
        std::optional<Date> creationDate;
        std::optional<Date> lastModifiedDate;
        std::int64_t byteCount = -1;
        QString volumeName;
    };
    static PathListItemPtr fromValues(const Values& values);

private:
    PathListItem() = default;
    void setSource(const PathPtr& path);

    PathPtr m_source;
    QByteArray m_nameBytes;
    QString m_name;
    bool m_isExpandable = false;
    std::optional<Date> m_creationDate;
    std::optional<Date> m_lastModifiedDate;
    std::int64_t m_byteCount = -1;
    QString m_fullPath;
    QString m_volumeName;
    struct Icon;
    // Shared with movedTo's copies, which keep the old snapshot's icon.
    std::shared_ptr<Icon> m_icon;
    bool m_isSymbolicLink = false;
    bool m_isStale = false;
};

} // namespace quorvel
