// Path: a location on a file system, the name every window gives files and folders. Immutable and
// shared (held as PathPtr); any thread. Equal, and hashed alike, exactly when the URLs are equal;
// the file system takes no part in equality.
#pragma once

#include "platform/FileUrl.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

class FileSystem;
class Path;
using PathPtr = std::shared_ptr<const Path>;

class Path {
public:
    Path(std::shared_ptr<const FileSystem> fileSystem, FileUrl url);

    /// A path on the given file system.
    static PathPtr make(std::shared_ptr<const FileSystem> fileSystem, FileUrl url);
    /// A path from outside (panels, drops, arguments, search results): on FileSystems::default_.
    static PathPtr fromUrl(FileUrl url);
    static PathPtr fromLocalPath(const QByteArray& path) { return fromUrl(FileUrl::fromPath(path)); }

    const std::shared_ptr<const FileSystem>& fileSystem() const { return m_fileSystem; }
    const FileUrl& url() const { return m_url; }

    /// The URL's path as text; log lines print paths through it.
    QString description() const { return m_url.displayPath(); }
    /// The last component's raw bytes ("/" for the root).
    QByteArray name() const { return m_url.lastComponent(); }
    /// The name as text for people.
    QString displayName() const { return QString::fromUtf8(name()); }
    /// The volume's name, as the file system gives it.
    std::optional<QString> volume() const;
    /// The URL without its last component, standardised, on the same file system; none at the root.
    PathPtr parent() const;
    /// This path with one more component, on the same file system.
    PathPtr appending(const QByteArray& component) const;
    bool isAbsolute() const { return m_url.isAbsolute(); }
    /// The same location with "." and ".." resolved.
    PathPtr normalize() const;
    PathPtr toAbsolutePath() const { return normalize(); }

    /// Made once: sets and lists of many paths ask it far more often than paths are made.
    std::size_t hash() const { return m_hash; }
    friend bool operator==(const Path& a, const Path& b) { return a.m_hash == b.m_hash && a.m_url == b.m_url; }
    friend bool operator!=(const Path& a, const Path& b) { return !(a == b); }

private:
    std::shared_ptr<const FileSystem> m_fileSystem;
    FileUrl m_url;
    std::size_t m_hash;
};

/// Hash and equality of shared paths by value, for unordered containers keyed by PathPtr.
struct PathPtrHash {
    std::size_t operator()(const PathPtr& p) const noexcept { return p ? p->hash() : 0; }
};
struct PathPtrEqual {
    bool operator()(const PathPtr& a, const PathPtr& b) const noexcept
    {
        return a == b || (a && b && *a == *b);
    }
};

/// A fixed set of paths, made at once and then only asked. Open addressing over the paths' hashes:
/// asking for a path that is not in it compares no path bytes, and a caller that keeps each
/// path's hash beside it (ListRow does) need not even look at the path.
class PathLookup {
public:
    PathLookup() = default;
    explicit PathLookup(const std::vector<PathPtr>& paths);

    bool contains(const PathPtr& path) const { return path && contains(path->hash(), *path); }
    /// `hash` is path.hash().
    bool contains(std::size_t hash, const Path& path) const;
    std::size_t size() const { return m_paths.size(); }
    bool empty() const { return m_paths.empty(); }

private:
    struct Slot {
        std::size_t hash = 0;
        const Path* path = nullptr;
    };
    std::vector<Slot> m_slots; // a power of two, at most half full
    std::vector<PathPtr> m_paths;
};

/// Paths as log lines write them: "[/a, /b]".
QString describe(const std::vector<PathPtr>& paths);

} // namespace quorvel

template <>
struct std::hash<quorvel::Path> {
    std::size_t operator()(const quorvel::Path& p) const noexcept { return p.hash(); }
};
