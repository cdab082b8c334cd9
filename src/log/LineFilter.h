// LineFilter: what every log line passes before any sink sees it. Control characters and bytes that
// are not UTF-8 are escaped (a name may hold a newline and would forge a line), a line is cut to a few
// kilobytes, and a call site that fires many times in a row has its lines counted, not repeated.
#pragma once

#include <spdlog/details/log_msg.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel::AppLog {

/// The longest message a line carries; the rest is cut and its length given.
inline constexpr std::size_t maxMessageBytes = 4096;

/// `text` with "\n", "\r", "\t", "\\xNN" for other control bytes and for bytes that are not UTF-8,
/// cut at `limit` bytes with "… (N more bytes)" after the cut.
std::string escapedMessage(std::string_view text, std::size_t limit = maxMessageBytes);

class LineFilter {
public:
    using Forward = std::function<void(const spdlog::details::log_msg&)>;

    /// A burst of one call site is its lines with less than `quiet` between each and the next; the
    /// first `shownPerBurst` lines of a burst are forwarded, the others counted.
    explicit LineFilter(std::size_t shownPerBurst = 20, std::chrono::milliseconds quiet = std::chrono::seconds(2));

    /// Forwards `msg` escaped and cut, or counts it; may first forward the count of an earlier burst.
    void pass(const spdlog::details::log_msg& msg, const Forward& forward);

    /// Forwards "… repeated N times" for each call site with counted lines (at flush and when the
    /// sinks change); `ended` also forgets every burst.
    void report(const Forward& forward, bool ended);

private:
    struct Burst {
        spdlog::source_loc site;
        spdlog::level::level_enum level;
        spdlog::log_clock::time_point last;
        std::size_t shown = 0;
        std::size_t counted = 0;
    };
    using Key = std::pair<std::pair<const char*, int>, int>;

    void reportOne(const Burst& burst, std::string_view loggerName, const Forward& forward) const;

    const std::size_t m_shownPerBurst;
    const std::chrono::milliseconds m_quiet;
    std::string m_loggerName;
    std::map<Key, Burst> m_bursts;
};

} // namespace quorvel::AppLog
