/*
 * Gives each test a real folder of its own and helpers that work on it through raw byte paths and
 * system calls. SetUp() must run first: it finds the root that at() and the make helpers build on,
 * and tries whether user attributes work there. The make helpers take paths below the root and
 * return full ones, which the attribute, time, mode and reading helpers then take.
 */
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <linux/fs.h>
#include <sys/ioctl.h>

#include <ftw.h>

namespace quorvel::test {

namespace {

// mkdir -p over raw bytes.
bool makeFolders(const QByteArray& path)
{
    // Each prefix that ends before a slash or at the end is made in turn: "/a/b" gives "/a" at i =
    // 2 and "/a/b" at i = 4.
    for (qsizetype i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        const QByteArray prefix = path.left(i);
        if (::mkdir(prefix.constData(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

void makeParents(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    if (slash > 0)
        makeFolders(path.left(slash));
}

// Clears the immutable flag of everything below, so that a test that locked a file can clean up.
int unlockEntry(const char* path, const struct stat*, int type, struct FTW*)
{
    // The chmod() below follows links, so going on here could change the mode of a file outside
    // the tree.
    if (type == FTW_SL || type == FTW_SLN)
        return 0;
    // O_NONBLOCK keeps a FIFO without a writer from hanging the clean-up.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    ::chmod(path, type == FTW_D || type == FTW_DNR || type == FTW_DP ? 0700 : 0600);
    return 0;
}

// Removes by raw bytes, since names need not be UTF-8 and Qt's own clean-up decodes them.
int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path);
    return 0;
}

} // namespace

void TempTree::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_root = QFile::encodeName(QFileInfo(m_dir.path()).canonicalFilePath());
    const QByteArray probe = m_root + "/.xattr-probe";
    { QFile f(QString::fromUtf8(probe)); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
    m_userXattrs = ::setxattr(probe.constData(), "user.quorvel.probe", "1", 1, 0) == 0;
    ::unlink(probe.constData());
}

// Unlocking needs a walk of its own first, since an immutable file cannot be removed. The second
// walk is depth-first because remove() fails on a folder that still has entries; FTW_PHYS keeps
// both from following links out of the tree.
void TempTree::TearDown()
{
    ::nftw(m_root.constData(), unlockEntry, 32, FTW_PHYS);
    ::nftw(m_root.constData(), removeEntry, 32, FTW_PHYS | FTW_DEPTH);
}

QByteArray TempTree::makeFile(const QByteArray& relative, const QByteArray& contents)
{
    const QByteArray path = at(relative);
    makeParents(path);
    int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0) << "cannot create " << path.constData();
    if (fd >= 0) {
        EXPECT_EQ(::write(fd, contents.constData(), static_cast<size_t>(contents.size())), contents.size());
        ::close(fd);
    }
    return path;
}

QByteArray TempTree::makeFolder(const QByteArray& relative)
{
    const QByteArray path = at(relative);
    EXPECT_TRUE(makeFolders(path)) << path.constData();
    return path;
}

// The target is stored as given, neither joined to the root nor checked, so dangling links can be
// made.
QByteArray TempTree::makeLink(const QByteArray& relative, const QByteArray& target)
{
    const QByteArray path = at(relative);
    makeParents(path);
    EXPECT_EQ(::symlink(target.constData(), path.constData()), 0) << path.constData();
    return path;
}

void TempTree::setXattr(const QByteArray& path, const char* fullName, const QByteArray& value)
{
    EXPECT_EQ(::lsetxattr(path.constData(), fullName, value.constData(), static_cast<size_t>(value.size()), 0), 0)
        << "setxattr " << fullName << " on " << path.constData();
}

std::optional<QByteArray> TempTree::xattr(const QByteArray& path, const char* fullName) const
{
    ssize_t n = ::lgetxattr(path.constData(), fullName, nullptr, 0);
    if (n < 0)
        return std::nullopt;
    QByteArray buf(static_cast<qsizetype>(n), '\0');
    n = ::lgetxattr(path.constData(), fullName, buf.data(), static_cast<size_t>(buf.size()));
    if (n < 0)
        return std::nullopt;
    // The value may have shrunk between the two calls; one that grew makes the second call fail
    // and gives nullopt.
    buf.resize(static_cast<qsizetype>(n));
    return buf;
}

void TempTree::setTimes(const QByteArray& path, std::int64_t atimeNs, std::int64_t mtimeNs)
{
    struct timespec ts[2];
    // 1'500'000'000 ns becomes 1 s and 500'000'000 ns.
    ts[0].tv_sec = atimeNs / 1'000'000'000; ts[0].tv_nsec = atimeNs % 1'000'000'000;
    ts[1].tv_sec = mtimeNs / 1'000'000'000; ts[1].tv_nsec = mtimeNs % 1'000'000'000;
    EXPECT_EQ(::utimensat(AT_FDCWD, path.constData(), ts, AT_SYMLINK_NOFOLLOW), 0);
}

// Follows links, unlike setTimes(), and is not narrowed by the umask as the 0644 in makeFile() is.
void TempTree::setMode(const QByteArray& path, unsigned mode)
{
    EXPECT_EQ(::chmod(path.constData(), mode), 0);
}

// A file that cannot be opened also gives an empty array, so an empty result does not prove that
// the file exists.
QByteArray TempTree::readAll(const QByteArray& path)
{
    QByteArray contents;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return contents;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        contents.append(buf, static_cast<qsizetype>(n));
    ::close(fd);
    return contents;
}

bool TempTree::existsNoFollow(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

std::optional<QByteArray> corpusSample(const char* name)
{
    return testDataFile(QByteArray("mac-metadata/") + name);
}

std::optional<QByteArray> testDataFile(const QByteArray& relative)
{
    // The samples are fixtures of the repository: a missing one is a failure, never a skip.
    QFile f(QString::fromUtf8(QByteArray(QUORVEL_TEST_DATA_DIR) + '/' + relative));
    if (!f.open(QIODevice::ReadOnly)) {
        // Records the failure without stopping the test, so callers must check for nullopt before
        // using the bytes.
        ADD_FAILURE() << "missing fixture " << f.fileName().toStdString();
        return std::nullopt;
    }
    return f.readAll();
}

} // namespace quorvel::test
