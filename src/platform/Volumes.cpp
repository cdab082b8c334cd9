/*
 * Turns a path into a name for its volume. volumeName() takes the item's device number, mountOf()
 * finds the matching mountinfo line, and labelOf() looks for a label link leading to that mount's
 * source; failing that, the mount point's last component serves. The two decoders work on bytes
 * and copy malformed escapes unchanged. Nothing is cached between calls.
 */
#include "platform/Volumes.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>
#include <cstdlib>

namespace quorvel {

namespace {

struct Mount {
    QByteArray mountPoint;
    QByteArray source;
};

QByteArray realPath(const QByteArray& path)
{
    char buf[PATH_MAX];
    return ::realpath(path.constData(), buf) ? QByteArray(buf) : QByteArray();
}

// The added slash keeps "/mnt/usb2" from counting as below "/mnt/usb". Root needs its own case,
// since "/" plus a slash gives "//", which no resolved path starts with.
bool isBelow(const QByteArray& path, const QByteArray& mountPoint)
{
    if (mountPoint == "/")
        return true;
    return path == mountPoint || path.startsWith(mountPoint + '/');
}

// The mount of the item's device whose mount point is the longest prefix of the item's real path.
std::optional<Mount> mountOf(const QByteArray& real, dev_t device)
{
    QFile info(QStringLiteral("/proc/self/mountinfo"));
    if (!info.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray wanted = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    std::optional<Mount> best;
    for (const QByteArray& line : info.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        // A varying number of optional fields precedes the lone "-", so the source is found by
        // counting from there: file system type at dash + 1, source at dash + 2.
        const int dash = f.indexOf("-");
        if (f.size() < 5 || dash < 0 || dash + 2 >= f.size() || f[2] != wanted)
            continue;
        Mount m{Volumes::unescapeMountField(f[4]), Volumes::unescapeMountField(f[dash + 2])};
        // One device can be mounted in several places. For /mnt/a/x the mount /mnt/a beats /mnt;
        // on a tie the line read first stays.
        if (isBelow(real, m.mountPoint) && (!best || m.mountPoint.size() > best->mountPoint.size()))
            best = m;
    }
    return best;
}

std::optional<QByteArray> labelOf(const QByteArray& source)
{
    if (!source.startsWith("/dev/"))
        return std::nullopt;
    const QByteArray device = realPath(source);
    const QDir labels(QStringLiteral("/dev/disk/by-label"));
    // The links lead to device nodes, which Qt lists only with QDir::System.
    for (const QString& entry : labels.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QByteArray link = QFile::encodeName(labels.filePath(entry));
        // realPath() gives an empty result on failure, so without the first test an unresolved
        // source would equal a dangling link.
        if (!device.isEmpty() && realPath(link) == device)
            return Volumes::unescapeUdevName(QFile::encodeName(entry));
    }
    return std::nullopt;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

QByteArray Volumes::unescapeMountField(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray oct = field.mid(i + 1, 3);
            bool ok = false;
            const int v = oct.toInt(&ok, 8);
            // "\040" gives 4 * 8 = 32, a blank; "\777" would be 511, more than a byte holds, and
            // stays as written.
            if (ok && oct.size() == 3 && v < 256) {
                out += static_cast<char>(v);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

QByteArray Volumes::unescapeUdevName(const QByteArray& name)
{
    QByteArray out;
    for (qsizetype i = 0; i < name.size(); ++i) {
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

std::optional<QString> Volumes::volumeName(const QByteArray& path)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return std::nullopt;
    const QByteArray real = realPath(path);
    // stat() and realpath() both follow links, so a link is named after its target's volume.
    const auto mount = mountOf(real.isEmpty() ? path : real, st.st_dev);
    if (!mount)
        return QStringLiteral("/");
    if (const auto label = labelOf(mount->source); label && !label->isEmpty())
        return QString::fromUtf8(*label);
    if (mount->mountPoint == "/")
        return QStringLiteral("/");
    const int slash = mount->mountPoint.lastIndexOf('/');
    const QByteArray last = mount->mountPoint.mid(slash + 1);
    return last.isEmpty() ? QStringLiteral("/") : QString::fromUtf8(last);
}

} // namespace quorvel
