#include "platform/Volumes.h"

#include "log/AppLog.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace quorvel {

namespace {

QByteArray realPath(const QByteArray& path)
{
    char buf[PATH_MAX];
    return ::realpath(path.constData(), buf) ? QByteArray(buf) : QByteArray();
}

bool isBelow(const QByteArray& path, const QByteArray& mountPoint)
{
    if (mountPoint == "/")
        return true;
    return path == mountPoint || path.startsWith(mountPoint + '/');
}

// The mount of the item's device whose mount point is the longest prefix of the item's real path.
std::optional<MountEntry> mountOf(const QByteArray& real, dev_t device)
{
    const QByteArray wanted = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    std::optional<MountEntry> best;
    for (MountEntry& m : parseMountInfo(readMountInfo())) {
        if (m.device == wanted && isBelow(real, m.mountPoint) && (!best || m.mountPoint.size() > best->mountPoint.size()))
            best = std::move(m);
    }
    return best;
}

std::optional<QByteArray> labelOf(const QByteArray& source)
{
    if (!source.startsWith("/dev/"))
        return std::nullopt;
    const QByteArray device = realPath(source);
    const QDir labels(QStringLiteral("/dev/disk/by-label"));
    for (const QString& entry : labels.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QByteArray link = QFile::encodeName(labels.filePath(entry));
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
        i += 3;
    }
    return out;
}

} // namespace

std::optional<MountEntry> parseMountInfoLine(QByteArrayView line)
{
    // "id parent major:minor root mount-point options [optional fields] - type source super-options"
    std::vector<QByteArrayView> f;
    for (qsizetype start = 0;;) {
        const qsizetype space = line.indexOf(' ', start);
        f.push_back(space < 0 ? line.sliced(start) : line.sliced(start, space - start));
        if (space < 0)
            break;
        start = space + 1;
    }
    std::size_t dash = 6;
    while (dash < f.size() && f[dash] != "-")
        ++dash;
    if (dash + 2 >= f.size() || !f[2].contains(':') || !f[3].startsWith('/') || !f[4].startsWith('/'))
        return std::nullopt;
    const auto root = unescapedField(f[3]);
    const auto mountPoint = unescapedField(f[4]);
    const auto fsType = unescapedField(f[dash + 1]);
    const auto source = unescapedField(f[dash + 2]);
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

QByteArray readMountInfo()
{
    QFile info(QStringLiteral("/proc/self/mountinfo"));
    return info.open(QIODevice::ReadOnly) ? info.readAll() : QByteArray();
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
