// AppLog: the application's log, five severities, each line with its call site. Any thread.
// Lines go to standard error at info level from the first use; enable() adds the daily "full" and
// "error" files once at launch. Standard output is kept for the few messages that belong there.
// Every line is escaped, cut and has its repeats counted once, before any sink (log/LineFilter.h).
#pragma once

#include <spdlog/spdlog.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

namespace quorvel::AppLog {

enum class Severity { verbose, debug, info, warning, error };

/// The logger every line goes through; made on first use.
spdlog::logger* logger();

/// Adds a sink to the logger (a test's capture). Safe while other threads log.
void addSink(std::shared_ptr<spdlog::sinks::sink> sink);
void removeSink(const std::shared_ptr<spdlog::sinks::sink>& sink);

/// The least severity standard error shows (info unless the person asks for more).
void setConsoleSeverity(Severity least);
/// "verbose", "debug", "info", "warning" or "error".
std::optional<Severity> severityNamed(std::string_view name);

/// The size a day's file reaches before it starts anew; the day keeps its one earlier part.
inline constexpr std::uintmax_t fullFileBytes = 10 * 1024 * 1024;
inline constexpr std::uintmax_t errorFileBytes = 2 * 1024 * 1024;

/// The readable line format: time, severity, function, file and line, message.
inline constexpr const char* linePattern = "%Y-%m-%d %H:%M:%S.%e [%l] %!(%s:%#) %v";

inline constexpr const char* applicationId = "org.quorvel.Quorvel";

/// Logging as the application runs it: the console (info), then the files of
/// <dataHome>/org.quorvel.Quorvel/logs/full (debug, kept 3 days) and .../logs/error (error, kept
/// 14 days), one file per day, each at most fullFileBytes or errorFileBytes, folders private to the user (0700). An empty dataHome means
/// $XDG_DATA_HOME, else ~/.local/share. When the folders cannot be made, writes "[ERROR] unable to
/// create log directories. " and the error to the system log and to standard error, keeps the console
/// alone and returns the error. A second call replaces the files of the first. Lines are written in
/// batches: at least every second, at once for an error line, and at exit.
std::error_code enable(const std::filesystem::path& dataHome = {});

/// The folder of the "full" or "error" files while enable() holds them; empty otherwise.
std::filesystem::path fullLogFolder();
std::filesystem::path errorLogFolder();

/// Writes every pending line.
void flush();

/// Writes what is pending and removes the files (runs at exit; tests call it to undo enable()).
void shutdown();

/// For a crash handler: writes the files' pending lines using write(2) alone, takes no lock.
void flushAfterCrash() noexcept;

} // namespace quorvel::AppLog

#define APPLOG_AT(level, ...) SPDLOG_LOGGER_CALL(::quorvel::AppLog::logger(), level, __VA_ARGS__)
#define APPLOG_VERBOSE(...) APPLOG_AT(spdlog::level::trace, __VA_ARGS__)
#define APPLOG_DEBUG(...) APPLOG_AT(spdlog::level::debug, __VA_ARGS__)
#define APPLOG_INFO(...) APPLOG_AT(spdlog::level::info, __VA_ARGS__)
#define APPLOG_WARNING(...) APPLOG_AT(spdlog::level::warn, __VA_ARGS__)
#define APPLOG_ERROR(...) APPLOG_AT(spdlog::level::err, __VA_ARGS__)
/// One debug line naming the calling function.
#define APPLOG_TRACE() APPLOG_DEBUG("{}", static_cast<const char*>(__func__))
