// Path: a location on a file system, the name every window gives files and folders. Immutable and
// shared (held as PathPtr); any thread. Equal, and hashed alike, exactly when the URLs are equal;
// the file system takes no part in equality.
#pragma once

#include "platform/FileUrl.h"

#include <QString>

#include <memory>
#include <optional>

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

    std::size_t hash() const { return m_url.hash(); }
    friend bool operator==(const Path& a, const Path& b) { return a.m_url == b.m_url; }
    friend bool operator!=(const Path& a, const Path& b) { return !(a == b); }

private:
    std::shared_ptr<const FileSystem> m_fileSystem;
    FileUrl m_url;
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

/// Paths as log lines write them: "[/a, /b]".
QString describe(const std::vector<PathPtr>& paths);

} // namespace quorvel

template <>
struct std::hash<quorvel::Path> {
    std::size_t operator()(const quorvel::Path& p) const noexcept { return p.hash(); }
};
