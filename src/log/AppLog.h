// AppLog: the application's log, five severities, each line with its call site. Any thread.
// Until the application frame sets up its sinks, lines go to standard error at debug level;
// standard output is kept for the few messages that belong there.
#pragma once

#include <spdlog/spdlog.h>

#include <memory>

namespace quorvel::AppLog {

enum class Severity { verbose, debug, info, warning, error };

/// The logger every line goes through; made on first use.
spdlog::logger* logger();

/// Adds a sink to the logger (the application's files, a test's capture).
void addSink(std::shared_ptr<spdlog::sinks::sink> sink);
void removeSink(const std::shared_ptr<spdlog::sinks::sink>& sink);

/// The readable line format: time, severity, function, file and line, message.
inline constexpr const char* linePattern = "%Y-%m-%d %H:%M:%S.%e [%l] %!(%s:%#) %v";

} // namespace quorvel::AppLog

#define APPLOG_AT(level, ...) SPDLOG_LOGGER_CALL(::quorvel::AppLog::logger(), level, __VA_ARGS__)
#define APPLOG_VERBOSE(...) APPLOG_AT(spdlog::level::trace, __VA_ARGS__)
#define APPLOG_DEBUG(...) APPLOG_AT(spdlog::level::debug, __VA_ARGS__)
#define APPLOG_INFO(...) APPLOG_AT(spdlog::level::info, __VA_ARGS__)
#define APPLOG_WARNING(...) APPLOG_AT(spdlog::level::warn, __VA_ARGS__)
#define APPLOG_ERROR(...) APPLOG_AT(spdlog::level::err, __VA_ARGS__)
