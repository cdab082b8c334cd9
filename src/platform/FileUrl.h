// FileUrl: a file URL whose path is raw bytes, as Linux names files. Immutable value, any thread.
// The path is never round-tripped through QString: display text decodes UTF-8 (bad bytes become
// U+FFFD), the URL text percent-encodes the bytes. One rule is applied at creation: no trailing "/"
// except for the root. Equality and hashing are those of the path bytes, and so of the URL text.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace quorvel {

class FileUrl {
public:
    FileUrl() : m_path("/") {}

    /// A URL for a path. A relative path is taken against the current folder.
    static FileUrl fromPath(const QByteArray& path);
    /// A URL for a path typed or shown as text (encoded as UTF-8).
    static FileUrl fromLocalFile(const QString& path) { return fromPath(path.toUtf8()); }
    /// Parses "file:///a%20b" (host empty or "localhost"); none for any other scheme or form, and
    /// none when the decoded path holds a NUL byte ("%00").
    static std::optional<FileUrl> fromUrlText(const QString& text);

    /// The path as raw bytes, ready for a system call.
    const QByteArray& path() const { return m_path; }
    /// The path as text for people and log lines.
    QString displayPath() const { return QString::fromUtf8(m_path); }
    /// "file://" followed by the percent-encoded path.
    QString toString() const;

    bool isRoot() const { return m_path == "/"; }
    bool isAbsolute() const { return m_path.startsWith('/'); }

    /// The last component's bytes; "/" for the root.
    QByteArray lastComponent() const;
    /// The text after the last full stop of the last component; empty when there is none, and for
    /// names that begin with their only full stop (".profile").
    QByteArray pathExtension() const;
    /// This URL with one more component (a name, no "/").
    FileUrl appendingComponent(const QByteArray& name) const;
    /// This URL without its last component; the root stays the root.
    FileUrl deletingLastComponent() const;
    /// "." and ".." components resolved and empty components dropped, without touching the disk.
    FileUrl standardized() const;

    friend bool operator==(const FileUrl& a, const FileUrl& b) { return a.m_path == b.m_path; }
    friend bool operator!=(const FileUrl& a, const FileUrl& b) { return !(a == b); }
    std::size_t hash() const;

private:
    explicit FileUrl(QByteArray normalisedPath) : m_path(std::move(normalisedPath)) {}
    static QByteArray withoutTrailingSlash(QByteArray path);

    QByteArray m_path;
};

} // namespace quorvel

template <>
struct std::hash<quorvel::FileUrl> {
    std::size_t operator()(const quorvel::FileUrl& url) const noexcept { return url.hash(); }
};
