// LogCapture: collects the application log's lines while it lives, for tests that pin log texts.
#pragma once

#include "log/AppLog.h"

#include <spdlog/sinks/ringbuffer_sink.h>

#include <string>
#include <vector>

namespace quorvel::test {

class LogCapture {
public:
    LogCapture() : m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(1000))
    {
        AppLog::addSink(m_sink);
        m_sink->set_pattern("[%l] %v");
    }
    ~LogCapture() { AppLog::removeSink(m_sink); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Each line as "[level] message", oldest first.
    std::vector<std::string> lines() const { return m_sink->last_formatted(); }
    bool contains(const std::string& fragment) const
    {
        for (const auto& line : lines())
            if (line.find(fragment) != std::string::npos)
                return true;
        return false;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
};

} // namespace quorvel::test
