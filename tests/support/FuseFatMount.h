// FuseFatMount: a small FAT image made in a test's folder and mounted through FUSE (fusefat), the
// way a USB stick or a camera card reaches a Linux desktop: no user xattrs, no modes, coarse dates.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>

#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace quorvel::test {

class FuseFatMount {
public:
    /// Makes `image` (8 MiB) and mounts it read-write on the existing folder `target`.
    FuseFatMount(const QByteArray& image, const QByteArray& target) : m_target(target)
    {
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            m_problem = "no /dev/fuse here";
            return;
        }
        for (const char* tool : { "mkfs.vfat", "fusefat" })
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()
                && QStandardPaths::findExecutable(QString::fromLatin1(tool), { "/sbin", "/usr/sbin" }).isEmpty()) {
                m_problem = std::string(tool) + " is not installed (scripts/install-deps.sh installs it)";
                return;
            }
        if (!run("mkfs.vfat", { "-C", QString::fromUtf8(image), "8192" })
            || !run("fusefat", { "-o", "rw+", QString::fromUtf8(image), QString::fromUtf8(target) })) {
            m_problem = "cannot make or mount a FAT image";
            return;
        }
        m_mounted = true;
    }
    ~FuseFatMount()
    {
        if (m_mounted && !run("fusermount3", { "-u", QString::fromUtf8(m_target) })
            && !run("fusermount", { "-u", QString::fromUtf8(m_target) }))
            ::umount2(m_target.constData(), MNT_DETACH);
    }
    FuseFatMount(const FuseFatMount&) = delete;
    FuseFatMount& operator=(const FuseFatMount&) = delete;

    bool mounted() const { return m_mounted; }
    /// Why it is not mounted.
    const std::string& problem() const { return m_problem; }

private:
    static bool run(const char* program, const QStringList& arguments)
    {
        QProcess p;
        p.start(QString::fromLatin1(program), arguments);
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QByteArray m_target;
    bool m_mounted = false;
    std::string m_problem;
};

} // namespace quorvel::test
