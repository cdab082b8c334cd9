// Mounts: file systems mounted in a test's folder for the test's life (a ramfs, a tmpfs, a bind
// mount, a small ext4 image, a FAT image through FUSE), to try what the temporary folder's own file
// system cannot show. Each one says why it could not mount, for the skip message.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>

namespace quorvel::test {

/// What every mount here shares: where it is, whether it is there, and why not.
class Mount {
public:
    virtual ~Mount() = default;
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

    bool mounted() const { return m_mounted; }
    /// Why it is not mounted.
    const std::string& problem() const { return m_problem; }

protected:
    explicit Mount(const QByteArray& target)
        : m_target(target)
    {
    }

    // A plain unmount first, so that a loop device is let go at once; detached when still busy.
    void unmount() const
    {
        if (m_mounted && ::umount2(m_target.constData(), 0) != 0)
            ::umount2(m_target.constData(), MNT_DETACH);
    }

    /// FUSE is there and every tool is installed; otherwise says which is missing.
    bool fuseWith(std::initializer_list<const char*> tools)
    {
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            m_problem = "no /dev/fuse here";
            return false;
        }
        for (const char* tool : tools)
            if (!installed(tool)) {
                m_problem = std::string(tool) + " is not installed (scripts/install-deps.sh installs it)";
                return false;
            }
        return true;
    }

    /// A FUSE tool can exit 0 without a mount (without the right to mount, say): the folder must
    /// now be another file system, or the test would run on the folder's own.
    bool mountedNow(const char* what)
    {
        struct stat folder {}, parent {};
        if (::stat(m_target.constData(), &folder) != 0 || ::stat((m_target + "/..").constData(), &parent) != 0
            || folder.st_dev == parent.st_dev) {
            m_problem = std::string(what) + " did not mount the image";
            return false;
        }
        return m_mounted = true;
    }

    static bool installed(const char* tool)
    {
        const QString name = QString::fromLatin1(tool);
        return !QStandardPaths::findExecutable(name).isEmpty()
            || !QStandardPaths::findExecutable(name, { "/sbin", "/usr/sbin" }).isEmpty();
    }

    /// Runs a tool with its arguments (no shell); on failure returns false with its output in `why`.
    static bool run(const char* program, const QStringList& arguments, int timeoutMs, std::string* why = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QString::fromLatin1(program), arguments);
        const bool finished = p.waitForFinished(timeoutMs);
        if (finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        if (!why)
            return false;
        *why = std::string(program) + " " + arguments.join(' ').toStdString() + ": ";
        if (!finished)
            *why += p.errorString().toStdString();
        else if (p.exitStatus() != QProcess::NormalExit)
            *why += "crashed";
        else
            *why += "exit " + std::to_string(p.exitCode()) + " " + p.readAll().trimmed().toStdString();
        return false;
    }

    QByteArray m_target;
    bool m_mounted = false;
    std::string m_problem;
};

/// mount(2) of a file system type (or of `source`, with `flags` such as MS_BIND) on the existing
/// folder `target`; unmounted when it goes.
class ScopedMount : public Mount {
public:
    ScopedMount(const QByteArray& target, const char* type, const char* source = nullptr, unsigned long flags = 0,
        const char* options = nullptr)
        : Mount(target)
    {
        const char* what = source ? source : type;
        m_mounted = ::mount(what, target.constData(), type, flags, options) == 0;
        if (!m_mounted)
            m_problem = std::string("mount ") + (what ? what : "") + " on " + target.toStdString() + ": "
                + std::strerror(errno);
    }
    ~ScopedMount() override { unmount(); }
};

/// A small ext4 image file `image` of `megabytes` without large attribute values (one value holds
/// at most a block), mounted through a loop device on the existing folder `target`. `blockSize` 0
/// leaves the block size to mkfs.ext4 (1 KiB for such small images); a `label` names the volume.
class LoopExt4Image : public Mount {
public:
    LoopExt4Image(const QByteArray& image, const QByteArray& target, int megabytes, int blockSize = 0,
        const char* label = nullptr)
        : Mount(target)
    {
        if (!installed("mkfs.ext4")) {
            m_problem = "mkfs.ext4 is not installed";
            return;
        }
        const int fd = ::open(image.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        const bool sized = fd >= 0 && ::ftruncate(fd, off_t(megabytes) << 20) == 0;
        if (!sized)
            m_problem = "cannot make " + image.toStdString() + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        if (!sized)
            return;
        QStringList make { "-q", "-F", "-O", "^ea_inode" };
        if (blockSize > 0)
            make << "-b" << QString::number(blockSize);
        if (label)
            make << "-L" << QString::fromUtf8(label);
        make << QString::fromUtf8(image);
        m_mounted = run("mkfs.ext4", make, 60000, &m_problem)
            && run("mount", { "-o", "loop", QString::fromUtf8(image), QString::fromUtf8(target) }, 60000, &m_problem);
    }
    ~LoopExt4Image() override { unmount(); }
};

/// A small FAT image made in a test's folder and mounted through FUSE (fusefat), the way a USB
/// stick or a camera card reaches a Linux desktop: no user xattrs, no modes, coarse dates.
class FuseFatMount : public Mount {
public:
    /// Makes `image` (8 MiB) and mounts it read-write on the existing folder `target`.
    FuseFatMount(const QByteArray& image, const QByteArray& target)
        : Mount(target)
    {
        if (!fuseWith({ "mkfs.vfat", "fusefat" }))
            return;
        if (!run("mkfs.vfat", { "-C", QString::fromUtf8(image), "8192" }, 20000)
            || !run("fusefat", { "-o", "rw+", QString::fromUtf8(image), QString::fromUtf8(target) }, 20000)) {
            m_problem = "cannot make or mount a FAT image";
            return;
        }
        mountedNow("fusefat");
    }
    ~FuseFatMount() override
    {
        if (m_mounted && !run("fusermount3", { "-u", QString::fromUtf8(m_target) }, 20000)
            && !run("fusermount", { "-u", QString::fromUtf8(m_target) }, 20000))
            ::umount2(m_target.constData(), MNT_DETACH);
    }
};

/// A small exFAT image mounted through FUSE (exfat-fuse over a loop device), as a camera card or a
/// stick formatted on a Mac reaches a Linux desktop: case-insensitive (each spelling of a name gets
/// its own inode number), no user xattrs, modes accepted and ignored (always 777).
class ExfatFuseMount : public Mount {
public:
    /// Makes `image` of `megabytes` and mounts it read-write on the existing folder `target`.
    ExfatFuseMount(const QByteArray& image, const QByteArray& target, int megabytes = 32)
        : Mount(target)
    {
        if (!fuseWith({ "mkfs.exfat", "mount.exfat-fuse", "losetup" }))
            return;
        const int fd = ::open(image.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        const bool sized = fd >= 0 && ::ftruncate(fd, off_t(megabytes) << 20) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!sized || !run("mkfs.exfat", { QString::fromUtf8(image) }, 20000, &m_problem)) {
            if (!sized)
                m_problem = "cannot make " + image.toStdString() + ": " + std::strerror(errno);
            return;
        }
        // As root exfat-fuse mounts block devices only.
        QProcess loop;
        loop.start("losetup", { "-f", "--show", QString::fromUtf8(image) });
        if (!loop.waitForFinished(20000) || loop.exitCode() != 0) {
            m_problem = "losetup: " + loop.readAllStandardError().trimmed().toStdString();
            return;
        }
        m_device = loop.readAllStandardOutput().trimmed();
        if (!run("mount.exfat-fuse", { QString::fromUtf8(m_device), QString::fromUtf8(target) }, 20000, &m_problem))
            return;
        mountedNow("exfat-fuse");
    }
    ~ExfatFuseMount() override
    {
        if (m_mounted && !run("umount", { QString::fromUtf8(m_target) }, 20000))
            ::umount2(m_target.constData(), MNT_DETACH);
        if (!m_device.isEmpty())
            run("losetup", { "-d", QString::fromUtf8(m_device) }, 20000);
    }

private:
    QByteArray m_device;
};

} // namespace quorvel::test
