/*
 * Builds immutable paths, each pairing a URL with a shared file system, and a fixed hash table for
 * asking whether a path is in a set. Parents, children and normalised forms are new objects on the
 * same file system. Filling the table and asking it must probe alike: start at the masked hash,
 * step by one, stop at an empty slot.
 */
#include "utilities/Path.h"

#include "utilities/FileSystem.h"
#include "utilities/FileSystems.h"

#include <QStringList>

#include <algorithm>

namespace quorvel {

// The hash is taken from the member, since the parameter has been moved from by then; this needs
// m_url declared before m_hash.
Path::Path(std::shared_ptr<const FileSystem> fileSystem, FileUrl url)
    : m_fileSystem(std::move(fileSystem)), m_url(std::move(url)), m_hash(m_url.hash())
{
}

PathLookup::PathLookup(const std::vector<PathPtr>& paths)
{
    std::size_t capacity = 16;
    // A power of two lets the mask stand in for a modulo: 8 paths fit 16 slots, 9 need 32. The
    // half left empty is what ends both probe loops.
    while (capacity < 2 * paths.size())
        capacity *= 2;
    m_slots.resize(capacity);
    m_paths.reserve(paths.size());
    const std::size_t mask = capacity - 1;
    for (const auto& path : paths) {
        if (!path)
            continue;
        const std::size_t hash = path->hash();
        std::size_t at = hash & mask;
        bool present = false;
        for (; m_slots[at].path; at = (at + 1) & mask) {
            if (m_slots[at].hash == hash && *m_slots[at].path == *path) {
                present = true;
                break;
            }
        }
        if (present)
            continue;
        // The slot's raw pointer stays valid because m_paths shares ownership of the same object.
        m_slots[at] = { hash, path.get() };
        m_paths.push_back(path);
    }
}

bool PathLookup::contains(std::size_t hash, const Path& path) const
{
    // A default-made lookup has no slots at all, so the mask below would wrap and index an empty
    // vector.
    if (m_paths.empty())
        return false;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask; m_slots[at].path; at = (at + 1) & mask) {
        if (m_slots[at].hash == hash && (m_slots[at].path == &path || *m_slots[at].path == path))
            return true;
    }
    return false;
}

PathPtr Path::make(std::shared_ptr<const FileSystem> fileSystem, FileUrl url)
{
    return std::make_shared<const Path>(std::move(fileSystem), std::move(url));
}

PathPtr Path::fromUrl(FileUrl url)
{
    return make(FileSystems::default_(), std::move(url));
}

std::optional<QString> Path::volume() const
{
    return m_fileSystem ? m_fileSystem->volumeName(*this) : std::nullopt;
}

PathPtr Path::parent() const
{
    const FileUrl up = m_url.deletingLastComponent().standardized();
    // The root shows itself by being its own parent.
    if (up == m_url)
        return nullptr;
    return make(m_fileSystem, up);
}

PathPtr Path::appending(const QByteArray& component) const
{
    return make(m_fileSystem, m_url.appendingComponent(component));
}

PathPtr Path::normalize() const
{
    return make(m_fileSystem, m_url.standardized());
}

QString describe(const std::vector<PathPtr>& paths)
{
    // A log line stays short: a long list gives its count and its first items.
    constexpr std::size_t shown = 10;
    QStringList texts;
    for (std::size_t i = 0; i < std::min(paths.size(), shown); ++i)
        texts << (paths[i] ? paths[i]->description() : QStringLiteral("(none)"));
    // The paths are filled in last, so a "%1" inside a file name is not taken for a placeholder.
    if (paths.size() > shown)
        return QStringLiteral("[%1 items: %2, …]").arg(paths.size()).arg(texts.join(QStringLiteral(", ")));
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace quorvel
