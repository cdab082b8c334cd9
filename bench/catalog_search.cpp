// The Find Window's walk, headless, for bench/catalog_search.sh: makes the benchmark trees and runs
// one query, printing each result's path on a line, as bfs, fd and find do.
//
//   bench_catalog_search --make-tree DIR FOLDERS [XATTR_EVERY]   FOLDERS folders of 10 files
//   bench_catalog_search [--threads N] [--packages] [--quiet] [--runs N] QUERY ROOT
//
// Queries: has42 (contains "42"), file1 (contains "file1" ignoring ASCII case), md (ends with
// ".md"), extc (extension "c"), all (every entry), max100 (every entry, at most 100), visible (no
// dot-name and no FinderInfo invisible bit). Every chunk is held to the end, as the window holds
// them; --quiet prints only the summary; --runs N searches N times in this process and prints the
// median time of one search (no process start, no output). The summary and the peak memory go to standard error.
#include "platform/CatalogWalk.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace quorvel;

namespace {

// Deterministic: 100 top folders, FOLDERS/100 folders in each, 10 files in every one of those.
// Names mix cases, extensions and dot-names, so that each query finds a different share.
int makeTree(const std::string& root, long folders, long xattrEvery)
{
    static const char* const extensions[] = {"c", "md", "txt", "h", "cpp", "json", "png", "c", "md", "dat"};
    std::string done = root + "/.complete";
    if (::access(done.c_str(), F_OK) == 0)
        return 0;
    ::mkdir(root.c_str(), 0755);
    const long perTop = folders / 100;
    long file = 0;
    char info[32] = {};
    info[8] = 0x40; // invisible
    for (long top = 0; top < 100; ++top) {
        const std::string topPath = root + "/top" + std::to_string(top);
        ::mkdir(topPath.c_str(), 0755);
        for (long sub = 0; sub < perTop; ++sub) {
            const std::string folder = topPath + "/Folder" + std::to_string(sub);
            ::mkdir(folder.c_str(), 0755);
            for (int i = 0; i < 10; ++i, ++file) {
                std::string name = (file % 20 == 7 ? "." : "") + std::string(file % 3 == 0 ? "File" : "file")
                    + std::to_string(file) + "." + extensions[(file / 3) % 10];
                const std::string path = folder + "/" + name;
                const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
                if (fd < 0) {
                    std::perror(path.c_str());
                    return 1;
                }
                if (xattrEvery > 0 && file % xattrEvery == 0)
                    ::fsetxattr(fd, "user.com.apple.FinderInfo", info, sizeof info, 0);
                ::close(fd);
            }
        }
    }
    ::close(::open(done.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    return 0;
}

bool containsIgnoringAsciiCase(std::string_view name, std::string_view lowerTerm)
{
    if (name.size() < lowerTerm.size())
        return false;
    for (size_t at = 0; at + lowerTerm.size() <= name.size(); ++at) {
        size_t i = 0;
        while (i < lowerTerm.size()) {
            char c = name[at + i];
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            if (c != lowerTerm[i])
                break;
            ++i;
        }
        if (i == lowerTerm.size())
            return true;
    }
    return false;
}

std::string_view extensionOf(std::string_view name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return name.substr(dot + 1);
}

CatalogFilter filterFor(std::string_view query)
{
    if (query == "has42")
        return [](const CatalogEntry& e) { return e.name.find("42") != std::string_view::npos; };
    if (query == "file1")
        return [](const CatalogEntry& e) { return containsIgnoringAsciiCase(e.name, "file1"); };
    if (query == "md")
        return [](const CatalogEntry& e) { return e.name.ends_with(".md"); };
    if (query == "extc")
        return [](const CatalogEntry& e) { return extensionOf(e.name) == "c"; };
    if (query == "all" || query == "max100")
        return [](const CatalogEntry&) { return true; };
    if (query == "visible")
        return [](const CatalogEntry& e) {
            if (e.isDotName)
                return false;
            const auto flags = e.finderFlags();
            return !(flags && (*flags & 0x4000));
        };
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "--make-tree")
        return makeTree(args[1], std::stol(args[2]), args.size() > 3 ? std::stol(args[3]) : 0);
    CatalogWalk::Options options;
    bool quiet = false;
    int runs = 0;
    size_t at = 0;
    for (; at < args.size() && args[at].starts_with("--"); ++at) {
        if (args[at] == "--threads" && at + 1 < args.size())
            options.threads = unsigned(std::stoul(args[++at]));
        else if (args[at] == "--packages")
            options.descendIntoPackages = false;
        else if (args[at] == "--quiet")
            quiet = true;
        else if (args[at] == "--runs" && at + 1 < args.size())
            runs = std::stoi(args[++at]);
    }
    if (args.size() - at != 2 || !filterFor(args[at])) {
        std::fprintf(stderr, "usage: %s [--threads N] [--packages] [--quiet] QUERY ROOT\n", argv[0]);
        return 2;
    }
    if (args[at] == "max100")
        options.maxResults = 100;
    if (runs > 0) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            const auto start = std::chrono::steady_clock::now();
            CatalogWalk::search(QByteArray::fromStdString(args[at + 1]), filterFor(args[at]), [](CatalogChunk) {},
                options);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        std::printf("%.4f\n", times[times.size() / 2]);
        return 0;
    }
    std::vector<CatalogChunk> kept;
    static char out[1 << 16];
    std::setvbuf(stdout, out, _IOFBF, sizeof out);
    const auto summary = CatalogWalk::search(
        QByteArray::fromStdString(args[at + 1]), filterFor(args[at]),
        [&](CatalogChunk chunk) {
            if (!quiet)
                for (const QByteArray& path : *chunk) {
                    std::fwrite(path.constData(), 1, size_t(path.size()), stdout);
                    std::fputc('\n', stdout);
                }
            kept.push_back(std::move(chunk)); // as the window keeps them
        },
        options);
    std::fflush(stdout);
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "entries %lld results %lld unreadable %lld peak %.1f MB\n", (long long)summary.entries,
        (long long)summary.results, (long long)summary.unreadable, double(usage.ru_maxrss) / 1024.0);
    std::fflush(stderr);
    std::_Exit(0); // the kept results go with the process, not one free() at a time
}
