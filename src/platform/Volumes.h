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
    struct Volume {
        QString name;
        QByteArray mountPoint;
    };

    /// The volume holding an item: its name (the file system's label as written, else the last
    /// component of its mount point, "/" for the root; never empty) and its mount point. None when
    /// the item cannot be reached.
    static std::optional<Volume> volumeOf(const QByteArray& path);
    static std::optional<QString> volumeName(const QByteArray& path);

    /// Where a folder of `volume` is, as a person reads it: the volume's name and the folder's path
    /// inside it ("Work/photos", "Work" for its top); on the root volume its name before the path as
    /// it is ("/etc"). A folder outside the volume is its path.
    static QString locationText(const Volume& volume, const QByteArray& folder);
    /// locationText() of the folder's own volume; none when the folder cannot be reached.
    static std::optional<QString> locationOf(const QByteArray& folder);

    /// Undoes the "\x2f"-style escapes of udev's link names.
    static QByteArray unescapeUdevName(const QByteArray& name);
};

} // namespace quorvel
