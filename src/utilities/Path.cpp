#include "utilities/Path.h"

#include "utilities/FileSystem.h"
#include "utilities/FileSystems.h"

#include <QStringList>

namespace quorvel {

Path::Path(std::shared_ptr<const FileSystem> fileSystem, FileUrl url)
    : m_fileSystem(std::move(fileSystem)), m_url(std::move(url))
{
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
    QStringList texts;
    for (const auto& p : paths)
        texts << (p ? p->description() : QStringLiteral("(none)"));
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace quorvel
