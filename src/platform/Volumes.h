// Volumes: the name of the volume holding an item, from /proc/self/mountinfo and the labels under
// /dev/disk/by-label. Stateless; any thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvel {

class Volumes {
public:
    /// The file system's label, else the last component of its mount point ("/" for the root);
    /// never empty. None when the item cannot be reached.
    static std::optional<QString> volumeName(const QByteArray& path);

    /// Undoes the octal escapes of mountinfo fields ("\040" is a blank).
    static QByteArray unescapeMountField(const QByteArray& field);
    /// Undoes the "\x2f"-style escapes of udev's link names.
    static QByteArray unescapeUdevName(const QByteArray& name);
};

} // namespace quorvel
