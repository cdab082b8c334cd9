// Times moving 10,000 files (every tenth with a "._name") to the Trash, with progress reported as
// it goes, in a home folder of its own so that the machine's Trash is never touched. Prints the
// time and the rate; not a test.
// Usage: bench_trash [COUNT]
#include "platform/FileManager.h"
#include "platform/Trash.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace quorvel;

namespace {

bool writeFile(const QByteArray& path, const QByteArray& contents)
{
    const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, contents.constData(), contents.size()) == contents.size();
    ::close(fd);
    return written;
}

// The smallest "._name": magic, version, filler, no entries.
QByteArray appleDouble()
{
    const char head[] = {0x00, 0x05, 0x16, 0x07, 0x00, 0x02, 0x00, 0x00};
    return QByteArray(head, sizeof head) + QByteArray(18, '\0');
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quorvel-bench-trash-XXXXXX"));
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot make a temporary home\n");
        return 1;
    }
    // Before GIO first asks: it keeps both for the life of the process.
    const QByteArray root = QFile::encodeName(home.path());
    qputenv("HOME", root);
    qputenv("XDG_DATA_HOME", root + "/.local/share");

    const QByteArray folder = root + "/items";
    if (!FileManager::createFolders(folder))
        return 1;
    std::vector<QByteArray> paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "file-" + QByteArray::number(i) + ".txt";
        if (!writeFile(folder + '/' + name, "contents") || (i % 10 == 0 && !writeFile(folder + "/._" + name, appleDouble())))
            return 1;
        paths.push_back(folder + '/' + name);
    }

    std::size_t lastShown = 0;
    const auto start = std::chrono::steady_clock::now();
    const Trash::Outcome outcome = Trash::moveToTrash(paths, [&](std::size_t done, std::size_t total) {
        if (done - lastShown >= total / 10 || done == total) {
            std::fprintf(stderr, "\r%zu of %zu", done, total);
            lastShown = done;
        }
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "\n");
    std::printf("trashed %zu of %d files (and their \"._name\" files) in %.3f s, %.0f files/s; %zu failures\n",
                outcome.trashed.size(), count, seconds, outcome.trashed.size() / seconds, outcome.failures.size());
    const auto left = FileManager::list(folder);
    std::printf("left in the folder: %lld\n", left ? static_cast<long long>(left->size()) : -1LL);
    if (!outcome.failures.empty())
        std::printf("first failure: %s: %s\n", outcome.failures.front().path.constData(),
                    outcome.failures.front().reason.toUtf8().constData());
    return outcome.failures.empty() ? 0 : 1;
}
