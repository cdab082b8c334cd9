/*
 * Sends log lines through one logger to one sink, which filters them and hands them on to the
 * console, the two daily files and whatever else was added. The console part is built on first use
 * and lasts for the process; enable() adds the files and a flushing thread, shutdown() takes them
 * away, and both may be repeated. The lock in Files guards the coming and going of the file sinks,
 * the fan-out's own lock guards its list and its filter, and the first is taken before the second.
 * The crash path takes neither and reads two atomic pointers.
 */
#include "log/AppLog.h"

#include "log/DailyFileSink.h"
#include "log/LineFilter.h"

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <pwd.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::AppLog {

namespace {

namespace fs = std::filesystem;

// The logger's one sink. spdlog's own list of a logger's sinks is not guarded; this one is, so that
// the files and the tests' captures come and go while other threads log. Every line passes the
// filter here, so each sink gets it escaped, cut and with its repeats counted.
class FanOutSink final : public spdlog::sinks::dist_sink<std::mutex> {
public:
    // Pending counts go out and the filter forgets its bursts before the list changes: the new
    // sink gets no count of lines it never saw, and the next line of each call site reaches it in
    // full.
    void insert(std::size_t at, std::shared_ptr<spdlog::sinks::sink> sink)
    {
        std::lock_guard lock(mutex_);
        m_filter.report(forwarder(), true);
        // A position past the end appends: with only the console in the list, 2 becomes 1.
        sinks_.insert(sinks_.begin() + static_cast<std::ptrdiff_t>(std::min(at, sinks_.size())), std::move(sink));
    }
    void add(std::shared_ptr<spdlog::sinks::sink> sink) { insert(SIZE_MAX, std::move(sink)); }
    void remove(const std::shared_ptr<spdlog::sinks::sink>& sink)
    {
        std::lock_guard lock(mutex_);
        m_filter.report(forwarder(), true); // a capture that goes sees the counts of its lines
        sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
    }

protected:
    // base_sink calls this with mutex_ held, so the filter needs no lock of its own.
    void sink_it_(const spdlog::details::log_msg& msg) override { m_filter.pass(msg, forwarder()); }
    void flush_() override
    {
        // Counts go out first, so that the flush below carries them too. The bursts stay open
        // (false): a site that keeps logging gives one count per flush instead of showing its
        // lines again.
        m_filter.report(forwarder(), false);
        dist_sink::flush_();
    }

private:
    LineFilter::Forward forwarder()
    {
        // Names dist_sink's version outright, since the override would send a count back through
        // the filter. dist_sink then offers the line to each sink whose level admits it.
        return [this](const spdlog::details::log_msg& msg) { dist_sink::sink_it_(msg); };
    }

    LineFilter m_filter;
};


struct Core {
    std::shared_ptr<spdlog::sinks::sink> console;
    std::shared_ptr<FanOutSink> fanOut;
    spdlog::logger* logger = nullptr;
};

Core makeCore()
{
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    console->set_level(spdlog::level::info);
    console->set_pattern(linePattern);
    auto fanOut = std::make_shared<FanOutSink>();
    fanOut->add(console);
    auto made = std::make_shared<spdlog::logger>("quorvel", fanOut);
    // The logger admits everything and each sink applies its own level; info here would keep debug
    // lines out of the "full" file.
    made->set_level(spdlog::level::trace);
    made->flush_on(spdlog::level::err);
    spdlog::register_logger(made); // the registry keeps it alive for the whole process
    return { std::move(console), std::move(fanOut), made.get() };
}

Core& core()
{
    static Core instance = makeCore();
    return instance;
}

// `full` and `error` are set and cleared together under the mutex; a null `full` tells shutdown()
// that there is nothing to undo.
struct Files {
    std::mutex mutex;
    std::shared_ptr<DailyFileSink> full;
    std::shared_ptr<DailyFileSink> error;
    std::jthread flusher;
};

Files& files()
{
    static Files instance;
    return instance;
}

// Read by flushAfterCrash, which may take no lock.
std::atomic<DailyFileSink*> crashSinks[2];

struct Failure {
    std::error_code code;
    std::string description;
    explicit operator bool() const { return static_cast<bool>(code); }
};

Failure failed(int err, const fs::path& path)
{
    const std::error_code code(err, std::generic_category());
    return { code, code.message() + ": " + path.string() };
}

fs::path defaultDataHome(Failure& failure)
{
    // Only an absolute path counts, so an empty or relative variable falls through to the next
    // choice.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return xdg;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return fs::path(home) / ".local/share";
    // Last resort, for a process started without HOME. A user id with no entry gives a zero result
    // and a null `found`, hence both tests.
    passwd entry {};
    passwd* found = nullptr;
    std::vector<char> text(16384);
    if (getpwuid_r(getuid(), &entry, text.data(), text.size(), &found) == 0 && found && found->pw_dir
        && found->pw_dir[0] == '/')
        return fs::path(found->pw_dir) / ".local/share";
    failure = { std::make_error_code(std::errc::no_such_file_or_directory),
        "no home folder for user id " + std::to_string(getuid()) };
    return {};
}

// Makes each missing folder of `folder` with 0700, and makes the last `ownDepth` folders (ours, which
// hold the logs) 0700 even when they were there before with wider modes.
Failure makePrivateFolder(const fs::path& folder, std::size_t ownDepth)
{
    // For /data/app/logs/full these are /, /data, /data/app, /data/app/logs and the whole path:
    // parents first, as mkdir needs.
    std::vector<fs::path> prefixes;
    fs::path prefix;
    for (const auto& part : folder) {
        prefix /= part;
        prefixes.push_back(prefix);
    }
    for (const auto& path : prefixes) {
        if (::mkdir(path.c_str(), 0700) == 0) {
            if (::chmod(path.c_str(), 0700) != 0) // the umask may have taken bits we need
                return failed(errno, path);
        } else if (errno != EEXIST) {
            return failed(errno, path);
        }
    }
    // With those five prefixes and an ownDepth of 2, i takes 3 and 4: logs and full. Folders above
    // them that already existed keep their modes. The min stops the unsigned subtraction from
    // wrapping when the path is shorter than ownDepth.
    for (std::size_t i = prefixes.size() - std::min(ownDepth, prefixes.size()); i < prefixes.size(); ++i) {
        const auto& path = prefixes[i];
        struct stat st { };
        if (::stat(path.c_str(), &st) != 0)
            return failed(errno, path);
        // mkdir also says EEXIST for a plain file of that name, so the type has to be tested here.
        if (!S_ISDIR(st.st_mode))
            return failed(ENOTDIR, path);
        if ((st.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
            return failed(errno, path);
    }
    return {};
}

// Both sinks are only candidates until the caller publishes them. After a failure the caller lets
// them go, and their destructors close whatever was opened.
Failure openFiles(const fs::path& dataHome, std::shared_ptr<DailyFileSink>& full, std::shared_ptr<DailyFileSink>& error)
{
    Failure failure;
    const fs::path base = dataHome.empty() ? defaultDataHome(failure) : dataHome;
    if (failure)
        return failure;
    const fs::path logs = base / applicationId / "logs";
    full = std::make_shared<DailyFileSink>(logs / "full", 3, fullFileBytes);
    error = std::make_shared<DailyFileSink>(logs / "error", 14, errorFileBytes);
    for (const auto& sink : { full, error }) {
        if ((failure = makePrivateFolder(sink->folder(), 2)))
            return failure;
    }
    for (const auto& sink : { full, error }) {
        if (const auto code = sink->open())
            return { code, code.message() + ": " + sink->currentFile().string() };
    }
    full->set_level(spdlog::level::debug);
    error->set_level(spdlog::level::err);
    for (const auto& sink : { full, error })
        sink->set_pattern(linePattern);
    return {};
}

void report(const Failure& failure)
{
    // The text is passed as an argument, not as the format, so a % in the path prints as it
    // stands.
    const std::string text = "[ERROR] unable to create log directories. " + failure.description;
    ::syslog(LOG_USER | LOG_ERR, "%s", text.c_str());
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

void shutdownAtExit()
{
    shutdown();
}

} // namespace

spdlog::logger* logger()
{
    return core().logger;
}

void addSink(std::shared_ptr<spdlog::sinks::sink> sink)
{
    sink->set_pattern(linePattern);
    core().fanOut->add(std::move(sink));
}

void removeSink(const std::shared_ptr<spdlog::sinks::sink>& sink)
{
    core().fanOut->remove(sink);
}

void setConsoleSeverity(Severity least)
{
    // Indexed by the value of Severity, so the order must follow the enum: warning is 3 and gives
    // warn.
    static constexpr spdlog::level::level_enum levels[] = { spdlog::level::trace, spdlog::level::debug,
        spdlog::level::info, spdlog::level::warn, spdlog::level::err };
    core().console->set_level(levels[static_cast<int>(least)]);
}

std::optional<Severity> severityNamed(std::string_view name)
{
    static constexpr std::pair<std::string_view, Severity> names[] = { { "verbose", Severity::verbose },
        { "debug", Severity::debug }, { "info", Severity::info }, { "warning", Severity::warning },
        { "error", Severity::error } };
    for (const auto& [text, severity] : names)
        if (text == name)
            return severity;
    return std::nullopt;
}

std::error_code enable(const fs::path& dataHome)
{
    // The earlier files go first, so a call that fails leaves no file sink behind.
    shutdown();
    std::shared_ptr<DailyFileSink> full;
    std::shared_ptr<DailyFileSink> error;
    if (const Failure failure = openFiles(dataHome, full, error)) {
        report(failure);
        return failure.code;
    }
    Files& state = files();
    std::lock_guard lock(state.mutex);
    state.full = full;
    state.error = error;
    // Plain pointers for the crash handler; Files keeps the sinks alive until shutdown() has
    // cleared these.
    crashSinks[0].store(full.get());
    crashSinks[1].store(error.get());
    core().fanOut->insert(1, full); // after the console
    core().fanOut->insert(2, error);
    // Lines are batched; this bounds how long one waits for the disk.
    state.flusher = std::jthread([](std::stop_token stop) {
        std::mutex idle;
        std::condition_variable_any wake;
        std::unique_lock idleLock(idle);
        while (!stop.stop_requested()) {
            // The predicate never holds, so the wait lasts a second or until a stop is requested;
            // a stop during the wait is still followed by one last flush. The mutex is local and
            // is there only because wait_for needs one.
            wake.wait_for(idleLock, stop, std::chrono::seconds(1), [] { return false; });
            core().fanOut->flush(); // the files, and the counts of repeated lines
        }
    });
    // Happens once, however often enable() runs. By now core() and files() have been built, so at
    // exit shutdown() runs before their destructors.
    static const bool registered = (std::atexit(shutdownAtExit), true);
    (void)registered;
    return {};
}

fs::path fullLogFolder()
{
    std::lock_guard lock(files().mutex);
    return files().full ? files().full->folder() : fs::path();
}

fs::path errorLogFolder()
{
    std::lock_guard lock(files().mutex);
    return files().error ? files().error->folder() : fs::path();
}

void flush()
{
    logger()->flush();
}

void shutdown()
{
    Files& state = files();
    std::lock_guard lock(state.mutex);
    if (!state.full)
        return;
    // Joining with the mutex held cannot deadlock, because the flusher takes only the fan-out's
    // lock.
    state.flusher = std::jthread(); // stops and joins
    for (auto& sink : crashSinks)
        sink.store(nullptr);
    for (auto* sink : { &state.full, &state.error }) {
        // Removal first sends the counts of repeats to the sinks still listed, this one included;
        // the flush after it takes them to the file.
        core().fanOut->remove(*sink);
        (*sink)->flush();
        sink->reset();
    }
}

void flushAfterCrash() noexcept
{
    // Goes straight to the atomics, since core() and files() might wait for another thread to
    // finish building them. Counts still held by the filter are not written.
    for (auto& slot : crashSinks) {
        if (DailyFileSink* sink = slot.load())
            sink->flushAfterCrash();
    }
}

} // namespace quorvel::AppLog
