#include "log/AppLog.h"

#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <mutex>

namespace quorvel::AppLog {

namespace {

std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

spdlog::logger* makeLogger()
{
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    console->set_level(spdlog::level::debug);
    auto made = std::make_shared<spdlog::logger>("quorvel", console);
    made->set_pattern(linePattern);
    made->set_level(spdlog::level::trace);
    made->flush_on(spdlog::level::err);
    spdlog::register_logger(made); // the registry keeps it alive for the whole process
    return made.get();
}

} // namespace

spdlog::logger* logger()
{
    static spdlog::logger* const instance = makeLogger();
    return instance;
}

// spdlog's logger sink list is not guarded; changes are rare (start-up, tests) and serialised here.
void addSink(std::shared_ptr<spdlog::sinks::sink> sink)
{
    std::lock_guard lock(sinkMutex());
    sink->set_pattern(linePattern);
    logger()->sinks().push_back(std::move(sink));
}

void removeSink(const std::shared_ptr<spdlog::sinks::sink>& sink)
{
    std::lock_guard lock(sinkMutex());
    auto& sinks = logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

} // namespace quorvel::AppLog
