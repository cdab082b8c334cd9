// Workspace: what the desktop says about an item without reading it: its kind text and icon name
// (QMimeDatabase, by name and extension only, so showing a file never changes its access date),
// and the package rule. Stateless; any thread (icons themselves are made on the GUI thread).
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvel {

class Workspace {
public:
    enum class ItemType { file, folder, symbolicLink, other };

    /// The kind text, e.g. "Plain text document", "Folder"; none when the desktop has none.
    static std::optional<QString> kindText(const QByteArray& name, ItemType type, bool isPackage);
    /// The freedesktop icon name for the item, e.g. "text-plain", "folder".
    static QString iconName(const QByteArray& name, ItemType type, bool isPackage);
    /// A folder with this extension is a package (shown and counted as one item).
    static bool isPackageExtension(const QByteArray& extension);
};

} // namespace quorvel
