// DesktopFileManager: the desktop's file manager over D-Bus (org.freedesktop.FileManager1): its
// information window for an item, and showing items in their folders. Arguments go as data, never
// as a script. Any thread; each call blocks until the file manager answers or times out.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

class DesktopFileManager {
public:
    /// Opens the file manager's properties window for the items (file URLs); the error text, or
    /// none on success. Without a file manager on the session bus this is an error, not a hang.
    static std::optional<QString> showItemProperties(const QStringList& uris);
    /// Shows the items selected in their folders; the error text, or none on success.
    static std::optional<QString> showItems(const QStringList& uris);

    static constexpr const char* service = "org.freedesktop.FileManager1";
    static constexpr const char* objectPath = "/org/freedesktop/FileManager1";
    static constexpr int timeoutMs = 5000;
};

} // namespace quorvel
