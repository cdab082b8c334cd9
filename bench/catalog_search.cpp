// The Find Window's walk, headless, for bench/catalog_search.sh: makes the benchmark trees and runs
// one query, printing each result's path on a line, as bfs, fd and find do.
//
//   bench_catalog_search --make-tree DIR FOLDERS [XATTR_EVERY]   FOLDERS folders of 10 files
//   bench_catalog_search [--threads N] [--packages] [--quiet] [--runs N] QUERY ROOT
//   bench_catalog_search --bare RUNS ROOT   median time of a bare one-thread getdents64 walk
//
// Queries, each a Find Window search run through the window's own filter: has42 (contains "42"),
// file1 (contains "file1" ignoring case), md (ends with ".md"), regex (matches "^file1[0-9]*\.md$"),
// extc (extension "c"), all (every entry), max100 (every entry, at most 100), visible (no dot-name
// and no FinderInfo invisible bit). Every chunk is held to the end, as the window holds its
// paths; --quiet prints only the summary; --runs N searches N times in this process and prints the
// median time of one search (no process start, no output). The summary and the peak memory go to standard error.
#include "renaming/RegularExpression.h"
#include "find_window/search/SearchFilter.h"
#include "platform/CatalogWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <variant>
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

// Each query as the Find Window would ask it; the walk's filter is the window's own.
std::optional<SearchDescriptor> queryFor(std::string_view query)
{
    using O = NameSearchOption;
    auto byName = [](NameSearchOption option, bool caseSensitive) {
        SearchDescriptor d;
        d.name = SearchDescriptor::NameCriterion { caseSensitive, std::move(option), false };
        return d;
    };
    if (query == "has42")
        return byName(O::contains({ QStringLiteral("42") }, BooleanOperator::or_), true);
    if (query == "file1")
        return byName(O::contains({ QStringLiteral("file1") }, BooleanOperator::or_), false);
    if (query == "md")
        return byName(O::endsWith({ QStringLiteral(".md") }, BooleanOperator::or_), true);
    if (query == "regex") {
        auto compiled = RegularExpression::compile(QStringLiteral("^file1[0-9]*\\.md$"), false);
        if (!std::holds_alternative<RegularExpressionPtr>(compiled))
            return std::nullopt;
        return byName(O::matches(std::get<RegularExpressionPtr>(compiled)), true);
    }
    if (query == "extc") {
        SearchDescriptor d;
        d.extension = SearchDescriptor::ExtensionCriterion { QStringLiteral("c"), false };
        return d;
    }
    if (query == "all" || query == "max100")
        return SearchDescriptor {};
    if (query == "visible") {
        SearchDescriptor d;
        d.invisible = false;
        return d;
    }
    return std::nullopt;
}

// The floor of any walk: open, getdents64 and close on every folder, one thread, nothing else.
long bareWalk(int fd)
{
    long entries = 0;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t n = ::getdents64(fd, buffer.data(), buffer.size());
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer.data() + at);
            at += d->d_reclen;
            if (d->d_name[0] == '.' && (d->d_name[1] == '\0' || (d->d_name[1] == '.' && d->d_name[2] == '\0')))
                continue;
            ++entries;
            if (d->d_type != DT_DIR)
                continue;
            const int sub = ::openat(fd, d->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) {
                entries += bareWalk(sub);
                ::close(sub);
            }
        }
    }
    return entries;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "--make-tree")
        return makeTree(args[1], std::stol(args[2]), args.size() > 3 ? std::stol(args[3]) : 0);
    if (args.size() == 3 && args[0] == "--bare") { // --bare RUNS ROOT: median seconds of a bare walk
        std::vector<double> times;
        for (int i = 0; i < std::max(1, std::stoi(args[1])); ++i) {
            const auto start = std::chrono::steady_clock::now();
            const int fd = ::open(args[2].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                return 1;
            bareWalk(fd);
            ::close(fd);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::printf("%.4f\n", median(times));
        return 0;
    }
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
    const auto query = args.size() - at == 2 ? queryFor(args[at]) : std::nullopt;
    if (!query) {
        std::fprintf(stderr, "usage: %s [--threads N] [--packages] [--quiet] QUERY ROOT\n", argv[0]);
        return 2;
    }
    if (args[at] == "max100")
        options.maxResults = 100;
    std::atomic<std::int64_t> timedOut { 0 };
    const CatalogFilter filter = searchFilter(std::make_shared<const NameMatcher>(*query), timedOut);
    if (runs > 0) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            const auto start = std::chrono::steady_clock::now();
            CatalogWalk::search(QByteArray::fromStdString(args[at + 1]), filter, [](CatalogChunk) {}, options);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::printf("%.4f\n", median(times));
        return 0;
    }
    std::vector<CatalogChunk> kept;
    static char out[1 << 16];
    std::setvbuf(stdout, out, _IOFBF, sizeof out);
    const auto summary = CatalogWalk::search(
        QByteArray::fromStdString(args[at + 1]), filter,
        [&](CatalogChunk chunk) {
            if (!quiet)
                for (const std::string_view path : *chunk) {
                    ::fwrite_unlocked(path.data(), 1, path.size(), stdout);
                    ::fputc_unlocked('\n', stdout);
                }
            kept.push_back(std::move(chunk)); // as the window keeps the paths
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
