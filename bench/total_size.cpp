// bench_total_size: times FolderWalk::totalSize over a folder (best of N, warm cache) and makes the
// benchmark's tree. Single-threaded driver; the walk brings its own threads.
//   bench_total_size --make-tree DIR                      the tree, once (nothing if complete)
//   bench_total_size [--runs N] [--threads N] [--no-forks] DIR
#include "platform/FileManager.h"
#include "platform/FolderWalk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace quorvel;

namespace {

// 10 + 100 + 1,000 + 9,000 folders (and the top), eleven entries in each: about 108,000 files.
constexpr int fanOut[] = {10, 10, 10, 9};
// Must match the number of values in fanOut: folder() reads fanOut[level] for levels 0 to 3, and
// folders at level 4 get entries but no subfolders.
constexpr int depth = 4;
constexpr int entriesPerFolder = 11;
// Written last by makeTree(), so its presence means every folder and file before it was made.
const char* const completeMarker = ".quorvel-bench-tree-v1";

struct TreeMaker {
    // A fixed start makes the same draws, and so the same sizes, each time the tree is made. It
    // must not be zero: the shifts and XORs in next() would then give zero forever.
    std::uint64_t seed = 0x2545F4914F6CDD1Dull;
    // file() writes straight from this buffer, so it must hold the largest size nextSize() can
    // draw, 16383 bytes.
    std::string buffer = std::string(16384, 'b');
    bool forks = true;
    long files = 0;
    long folders = 0;

    std::uint64_t next()
    {
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        return seed;
    }
    // Mostly small files, now and then a larger one, as real folders have.
    size_t nextSize() { return next() % 16 == 0 ? next() % 16384 : next() % 2048; }

    bool file(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const size_t size = nextSize();
        const bool written = ::write(fd, buffer.data(), size) == static_cast<ssize_t>(size);
        // The first failure, as on a file system without such attributes, turns forks off for the
        // rest of the tree instead of failing it. The short circuit then skips this draw too, so
        // later sizes differ from those of a tree with forks.
        if (forks && next() % 100 == 0) // a few files from a Mac, with a resource fork
            forks = ::fsetxattr(fd, "user.com.apple.ResourceFork", buffer.data(), 286, 0) == 0;
        ::close(fd);
        ++files;
        return written;
    }

    bool entries(const std::string& folder)
    {
        for (int i = 0; i < entriesPerFolder; ++i) {
            // Of the entries 0 to 10, numbers 3 and 10 get the hidden name; in about a quarter of
            // folders a link takes the place of number 10.
            const std::string name = (i % 7 == 3 ? "/.hidden-" : "/file-") + std::to_string(i);
            if (i == entriesPerFolder - 1 && next() % 4 == 0) {
                if (::symlink("file-0", (folder + "/link").c_str()) != 0)
                    return false;
            } else if (!file(folder + name + ".dat")) {
                return false;
            }
        }
        return true;
    }

    // Depth first: a folder gets its own entries before its subfolders. The first failure ends the
    // whole recursion and leaves a partial tree, which has no marker.
    bool folder(const std::string& path, int level)
    {
        if (::mkdir(path.c_str(), 0755) != 0 || !entries(path))
            return false;
        ++folders;
        // The level is tested before fanOut is indexed, which keeps level 4 from reading past its
        // end.
        for (int i = 0; level < depth && i < fanOut[level]; ++i) {
            if (!folder(path + "/folder-" + std::to_string(i), level + 1))
                return false;
        }
        return true;
    }
};

int makeTree(const std::string& root)
{
    const std::string marker = root + "/" + completeMarker;
    if (::access(marker.c_str(), F_OK) == 0)
        return 0;
    // The result can be ignored: if anything is left at root, the mkdir in folder() fails and the
    // error is reported below.
    if (FileManager::exists(QByteArray::fromStdString(root)))
        (void)FileManager::remove(QByteArray::fromStdString(root)); // an unfinished tree: start again
    std::fprintf(stderr, "making the benchmark tree in %s ...\n", root.c_str());
    TreeMaker maker;
    if (!maker.folder(root, 0) || !maker.file(marker)) {
        std::perror(root.c_str());
        return 1;
    }
    std::fprintf(stderr, "made %ld files in %ld folders\n", maker.files, maker.folders);
    return 0;
}

struct Arguments {
    int runs = 1;
    FolderWalk::Options options;
    std::string folder;
    bool makeTree = false;
};

// False means a usage error: no folder, a second folder, an unknown option, or --runs or --threads
// as the last argument without its value.
bool parse(int argc, char** argv, Arguments& args)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // atoi gives 0 for text that is no number; at least one run is needed for a time and
        // totals to print.
        if (a == "--runs" && i + 1 < argc)
            args.runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--threads" && i + 1 < argc)
            args.options.threads = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (a == "--no-forks")
            args.options.resourceForks = false;
        else if (a == "--make-tree")
            args.makeTree = true;
        else if (a.rfind("--", 0) != 0 && args.folder.empty())
            args.folder = a;
        else
            return false;
    }
    return !args.folder.empty();
}

} // namespace

int main(int argc, char** argv)
{
    Arguments args;
    if (!parse(argc, argv, args)) {
        std::fprintf(stderr, "usage: %s [--make-tree] [--runs N] [--threads N] [--no-forks] FOLDER\n", argv[0]);
        return 2;
    }
    if (args.makeTree)
        return makeTree(args.folder);

    const QByteArray folder = QByteArray::fromStdString(args.folder);
    double best = 1e9;
    FolderTotals totals;
    for (int run = 0; run < args.runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        totals = FolderWalk::totalSize(folder, args.options);
        // The minimum drops slower runs, such as a first one that had to fill the cache. The
        // totals printed are those of the last run.
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%.6f s best of %d: bytes=%lld files=%lld folders=%lld links=%lld unreadable=%lld\n", best,
                args.runs, static_cast<long long>(totals.bytes), static_cast<long long>(totals.files),
                static_cast<long long>(totals.folders), static_cast<long long>(totals.links),
                static_cast<long long>(totals.unreadable));
    return 0;
}
