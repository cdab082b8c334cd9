/*
 * Finds the volume a path lies on and turns it into a display name and a location text. The
 * kernel's mount table is read afresh for each lookup, parsed into entries, and matched by device
 * and longest mount point prefix. The name then comes from the file system's own label, else from
 * a udev label link, else from the mount point's last component. Location texts put that name in
 * place of the mount point. Nothing is cached, so a lookup costs a table read and possibly a scan
 * of the label links.
 */
#include "platform/Volumes.h"

#include "log/AppLog.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace quorvel {

namespace {

// Empty when the path cannot be resolved; callers must check that before comparing two results.
QByteArray realPath(const QByteArray& path)
{
    char buf[PATH_MAX];
    return ::realpath(path.constData(), buf) ? QByteArray(buf) : QByteArray();
}

bool isBelow(const QByteArray& path, const QByteArray& mountPoint)
{
    // Without this case the test below would look for the prefix "//", which no resolved path has.
    if (mountPoint == "/")
        return true;
    // The added slash keeps "/mnt/ab" from counting as below "/mnt/a".
    return path == mountPoint || path.startsWith(mountPoint + '/');
}

// The mount of the item's device whose mount point is the longest prefix of the item's real path.
std::optional<MountEntry> mountOf(const QByteArray& real, dev_t device)
{
    // Same form as the table's third field: major 8, minor 1 gives "8:1".
    const QByteArray wanted = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    std::optional<MountEntry> best;
    for (MountEntry& m : parseMountInfo(readMountInfo())) {
        // With "/" and "/home" on one device, "/home/x" matches both and the longer "/home" wins.
        // Of two equally long mount points the one listed first stays.
        if (m.device == wanted && isBelow(real, m.mountPoint) && (!best || m.mountPoint.size() > best->mountPoint.size()))
            best = std::move(m);
    }
    return best;
}

std::optional<QByteArray> labelOf(const QByteArray& source)
{
    if (!source.startsWith("/dev/"))
        return std::nullopt;
    // The source may itself be a link, so both sides are resolved before they are compared.
    const QByteArray device = realPath(source);
    const QDir labels(QStringLiteral("/dev/disk/by-label"));
    // The links lead to block devices, which QDir lists under System, not Files.
    for (const QString& entry : labels.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QByteArray link = QFile::encodeName(labels.filePath(entry));
        // Two failed resolutions would both be empty and compare equal, hence the check for an
        // empty device.
        if (!device.isEmpty() && realPath(link) == device)
            return Volumes::unescapeUdevName(QFile::encodeName(entry));
    }
    return std::nullopt;
}

// The label the file system keeps itself, as written ("Work", not the mount point's "work"); asked
// of the mounted folder, so that it needs no udev link and no right to read the device.
std::optional<QByteArray> ownLabel(const MountEntry& mount)
{
    static const QByteArrayList labelled = {"ext2", "ext3", "ext4", "btrfs", "xfs", "f2fs"};
    if (!labelled.contains(mount.fsType))
        return std::nullopt;
    const int fd = ::open(mount.mountPoint.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char label[FSLABEL_MAX + 1] = {};
    const bool read = ::ioctl(fd, FS_IOC_GETFSLABEL, label) == 0;
    ::close(fd);
    if (!read)
        return std::nullopt;
    // Ensures an end for the QByteArray made from it. An unlabelled file system gives an empty
    // label, not nullopt, so the caller tests for both.
    label[FSLABEL_MAX] = '\0';
    return QByteArray(label);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

namespace {

// "\ooo" (three octal digits) is one byte; the kernel writes no other backslash.
std::optional<QByteArray> unescapedField(QByteArrayView field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        // "\040" gives 0, then 4, then 32: a space. Three octal digits reach 511 ("\777"), so
        // values above 255 are refused below.
        int value = 0;
        for (qsizetype k = 1; k <= 3; ++k) {
            const char digit = i + k < field.size() ? field[i + k] : '\0';
            if (digit < '0' || digit > '7')
                return std::nullopt;
            value = value * 8 + (digit - '0');
        }
        if (value > 0xFF)
            return std::nullopt;
        out += static_cast<char>(value);
        // Skips the three digits; the loop's own step skips the backslash.
        i += 3;
    }
    return out;
}

} // namespace

std::optional<MountEntry> parseMountInfoLine(QByteArrayView line)
{
    // "id parent major:minor root mount-point options [optional fields] - type source super-options"
    std::vector<QByteArrayView> f;
    // Splitting at each space is sound because the kernel writes spaces inside a field as "\040".
    for (qsizetype start = 0;;) {
        const qsizetype space = line.indexOf(' ', start);
        f.push_back(space < 0 ? line.sliced(start) : line.sliced(start, space - start));
        if (space < 0)
            break;
        start = space + 1;
    }
    // Fields 0 to 5 are fixed and any number of optional ones follow, so the search for the
    // separator starts at 6. The size check after it also guarantees that fields 2 to 4 exist
    // before they are read.
    std::size_t dash = 6;
    while (dash < f.size() && f[dash] != "-")
        ++dash;
    // The root is a path, but a namespace file's reads "net:[4026532181]".
    if (dash + 2 >= f.size() || !f[2].contains(':') || f[3].isEmpty() || !f[4].startsWith('/'))
        return std::nullopt;
    const auto root = unescapedField(f[3]);
    const auto mountPoint = unescapedField(f[4]);
    const auto fsType = unescapedField(f[dash + 1]);
    const auto source = unescapedField(f[dash + 2]);
    // Missing super-options count as empty; a malformed escape in any field rejects the whole
    // line.
    const auto superOptions = dash + 3 < f.size() ? unescapedField(f[dash + 3]) : QByteArray();
    if (!root || !mountPoint || !fsType || !source || !superOptions)
        return std::nullopt;
    return MountEntry { f[2].toByteArray(), *root, *mountPoint, *fsType, *source, *superOptions };
}

std::vector<MountEntry> parseMountInfo(const QByteArray& text)
{
    std::vector<MountEntry> mounts;
    int lineNumber = 0;
    for (const QByteArray& line : text.split('\n')) {
        ++lineNumber;
        // The text ends in a newline, so the split yields an empty last piece.
        if (line.isEmpty())
            continue;
        if (auto m = parseMountInfoLine(line))
            mounts.push_back(std::move(*m));
        else
            APPLOG_WARNING("mount table line skipped: it could not be read. line={} text={}", lineNumber,
                std::string_view(line.constData(), static_cast<std::size_t>(std::min<qsizetype>(line.size(), 200))));
    }
    return mounts;
}

// An empty result means the table could not be read; holdsMountPoint relies on that to report an
// error.
QByteArray readMountInfo()
{
    QFile info(QStringLiteral("/proc/self/mountinfo"));
    return info.open(QIODevice::ReadOnly) ? info.readAll() : QByteArray();
}

QByteArray Volumes::unescapeUdevName(const QByteArray& name)
{
    QByteArray out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // "My\x20Disk" becomes "My Disk": hi 2 and lo 0 make 32. A sequence that is cut short or
        // not hexadecimal is kept as it stands.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const int hi = hexValue(name[i + 2]);
            const int lo = hexValue(name[i + 3]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 3;
                continue;
            }
        }
        out += name[i];
    }
    return out;
}

// Gives nullopt when the item, or a link's folder, cannot be examined. An item that matches no
// mount entry is reported as on "/".
std::optional<Volumes::Volume> Volumes::volumeOf(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return std::nullopt;
    // A link's volume is the one it lives on, found from its folder: following the link would read
    // it and so change its own access date.
    QByteArray at = path;
    if (S_ISLNK(st.st_mode)) {
        const qsizetype slash = path.lastIndexOf('/');
        // For "/link" the slash is at 0 and left(0) would be empty, so the root is named outright.
        at = slash <= 0 ? QByteArray("/") : path.left(slash);
        if (::stat(at.constData(), &st) != 0)
            return std::nullopt;
    }
    const QByteArray real = realPath(at);
    const auto mount = mountOf(real.isEmpty() ? at : real, st.st_dev);
    if (!mount)
        return Volume{QStringLiteral("/"), "/"};
    if (auto label = ownLabel(*mount); label && !label->isEmpty())
        return Volume{QString::fromUtf8(*label), mount->mountPoint};
    if (const auto label = labelOf(mount->source); label && !label->isEmpty())
        return Volume{QString::fromUtf8(*label), mount->mountPoint};
    if (mount->mountPoint == "/")
        return Volume{QStringLiteral("/"), "/"};
    const int slash = mount->mountPoint.lastIndexOf('/');
    // "/media/work" gives "work".
    const QByteArray last = mount->mountPoint.mid(slash + 1);
    return Volume{last.isEmpty() ? QStringLiteral("/") : QString::fromUtf8(last), mount->mountPoint};
}

std::optional<QString> Volumes::volumeName(const QByteArray& path)
{
    const auto volume = volumeOf(path);
    return volume ? std::optional(volume->name) : std::nullopt;
}

std::optional<QString> Volumes::locationOf(const QByteArray& folder)
{
    const auto volume = volumeOf(folder);
    return volume ? std::optional(locationText(*volume, folder)) : std::nullopt;
}

QString Volumes::locationText(const Volume& volume, const QByteArray& folder)
{
    if (volume.mountPoint != "/") {
        // The mount point is a real path; the folder may be reached through a link.
        const QByteArray real = isBelow(folder, volume.mountPoint) ? folder : realPath(folder);
        // With volume "Work" at "/media/work", "/media/work/a" reads "Work/a" and the mount point
        // itself just "Work".
        if (isBelow(real, volume.mountPoint))
            return volume.name + QString::fromUtf8(real.mid(volume.mountPoint.size()));
        // Reached when the folder resolves to somewhere outside the volume or cannot be resolved:
        // its plain path is shown.
        return QString::fromUtf8(folder);
    }
    // The root volume is named "/": "/" and "/etc" read as "/etc", not "//etc".
    const QString path = QString::fromUtf8(folder);
    // A root volume labelled "System" gives "System/etc", since the path brings its own slash.
    return volume.name.endsWith(QLatin1Char('/')) && path.startsWith(QLatin1Char('/')) ? volume.name + path.mid(1)
                                                                                       : volume.name + path;
}

} // namespace quorvel
