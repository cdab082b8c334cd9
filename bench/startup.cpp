// Start-up to the first painted window, quorvel against a Qt program that shows one label, in
// paired runs (the two alternate). Each program is started as a whole process with
// QUORVEL_FIRST_PAINT_PROBE set, which makes it write the monotonic clock once its first window
// is painted and end; the time is from just before the spawn. Needs a display (bench/startup.sh
// brings an Xvfb). Prints the medians and spreads and the ratio of the medians against its goal.
// Usage: bench_startup RUNS FLOOR_PROGRAM QUORVEL_PROGRAM [ARGUMENT...]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long monotonicNs()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds from the spawn to the first painted window; none when the program never said.
std::optional<double> firstPaint(const std::vector<std::string>& command)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const auto& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const long long start = monotonicNs();
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::optional<double> ms;
    std::string seen;
    if (spawned == 0) {
        pollfd wait { pipeFds[0], POLLIN, 0 };
        char buffer[4096];
        while (!ms && ::poll(&wait, 1, 20000) > 0) {
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            seen.append(buffer, static_cast<std::size_t>(n));
            const auto at = seen.find("first-paint ");
            if (at != std::string::npos && seen.find('\n', at) != std::string::npos)
                ms = static_cast<double>(std::atoll(seen.c_str() + at + 12) - start) / 1e6;
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ::close(pipeFds[0]);
    if (!ms)
        std::fprintf(stderr, "%s gave no first paint:\n%s\n", argv[0], seen.c_str());
    return ms;
}

struct Spread {
    double median, low, high, min, max;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) {
        const double position = q * static_cast<double>(values.size() - 1);
        const auto below = static_cast<std::size_t>(position);
        const std::size_t above = std::min(below + 1, values.size() - 1);
        return values[below] + (values[above] - values[below]) * (position - static_cast<double>(below));
    };
    return { at(0.5), at(0.25), at(0.75), values.front(), values.back() };
}

void print(const char* name, const Spread& s, const char* unit)
{
    std::printf("  %-9s median %7.2f %s  quartiles %7.2f-%-7.2f  range %7.2f-%.2f\n", name, s.median, unit, s.low,
        s.high, s.min, s.max);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s RUNS FLOOR_PROGRAM QUORVEL_PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    ::setenv("QUORVEL_FIRST_PAINT_PROBE", "1", 1);
    const int runs = std::max(1, std::atoi(argv[1]));
    const std::vector<std::string> floor { argv[2] };
    const std::vector<std::string> ours(argv + 3, argv + argc);
    // One of each first, unmeasured: the page cache and the font cache warm up.
    if (!firstPaint(floor) || !firstPaint(ours))
        return 1;
    std::vector<double> floorMs, oursMs, ratios;
    for (int run = 0; run < runs; ++run) {
        const auto a = firstPaint(floor);
        const auto b = firstPaint(ours);
        if (!a || !b)
            return 1;
        floorMs.push_back(*a);
        oursMs.push_back(*b);
        ratios.push_back(*b / *a);
    }
    const Spread f = spreadOf(floorMs);
    const Spread o = spreadOf(oursMs);
    std::printf("start-up to the first painted window, %d paired runs:\n", runs);
    print("one label", f, "ms");
    print("quorvel", o, "ms");
    print("ratio", spreadOf(ratios), "x ");
    std::printf("  quorvel/floor (medians) %.2f, goal at most 1.40\n", o.median / f.median);
    return 0;
}
