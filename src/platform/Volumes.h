// Volumes: the name of the volume holding an item, from /proc/self/mountinfo and the labels under
// /dev/disk/by-label. Stateless; any thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace quorvel {

/// One line of /proc/self/mountinfo, its escapes undone.
struct MountEntry {
    QByteArray device; // "major:minor"
    QByteArray root; // the folder of the file system that is mounted here
    QByteArray mountPoint;
    QByteArray fsType;
    QByteArray source;
    QByteArray superOptions;
};

/// The fields of one mountinfo line, split on the spaces the kernel writes between them; every other
/// byte (vertical tab, form feed, carriage return) belongs to its field, and "\ooo" is the byte it
/// names. None when the line lacks what the kernel writes or holds an escape it never writes.
std::optional<MountEntry> parseMountInfoLine(QByteArrayView line);

/// The readable lines of a mountinfo text, in order. Each line that cannot be read is left out with
/// a warning in the log.
std::vector<MountEntry> parseMountInfo(const QByteArray& text);

/// The text of /proc/self/mountinfo; empty when it cannot be read.
QByteArray readMountInfo();

class Volumes {
public:
    /// The file system's label, else the last component of its mount point ("/" for the root);
    /// never empty. None when the item cannot be reached.
    static std::optional<QString> volumeName(const QByteArray& path);

    /// Undoes the "\x2f"-style escapes of udev's link names.
    static QByteArray unescapeUdevName(const QByteArray& name);
};

} // namespace quorvel
