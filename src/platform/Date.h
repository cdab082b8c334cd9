// Date: an instant with nanosecond precision, end to end from statx to utimensat. Value type.
// Whole seconds and the nanoseconds within the second, as a file system stores them, so every
// instant a file can carry fits (one 64-bit nanosecond count would end in 2262).
// QDateTime holds milliseconds, so it is used only at the widget boundary.
#pragma once

#include <chrono>
#include <cmath>
#include <compare>
#include <cstdint>
#include <ctime>
#include <limits>

namespace quorvel {

class Date {
public:
    static constexpr std::int64_t nanosPerSecond = 1'000'000'000;

    constexpr Date() = default;

    static Date now()
    {
        struct timespec ts {};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        return fromTimespec(ts.tv_sec, ts.tv_nsec);
    }
    /// Seconds since 1970 and nanoseconds, which may lie outside 0..999,999,999 (they carry).
    static constexpr Date fromTimespec(std::int64_t sec, std::int64_t nsec)
    {
        return Date().addingSeconds(sec).addingNanoseconds(nsec);
    }
    static constexpr Date fromNanoseconds(std::int64_t ns) { return Date().addingNanoseconds(ns); }
    /// Milliseconds since 1970, as ICU's UDate and QDateTime count; rounded to the nanosecond.
    static Date fromMilliseconds(double ms)
    {
        if (!std::isfinite(ms))
            return ms > 0 ? latest() : ms < 0 ? earliest() : Date();
        const double seconds = std::floor(ms / 1000.0);
        if (seconds >= 9.2e18 || seconds <= -9.2e18)
            return seconds > 0 ? latest() : earliest();
        const auto nanos = static_cast<std::int64_t>(std::llround((ms - seconds * 1000.0) * 1'000'000.0));
        return fromTimespec(static_cast<std::int64_t>(seconds), nanos);
    }
    static constexpr Date earliest() { return Date(std::numeric_limits<std::int64_t>::min(), 0); }
    static constexpr Date latest()
    {
        return Date(std::numeric_limits<std::int64_t>::max(), static_cast<std::int32_t>(nanosPerSecond - 1));
    }

    /// Whole seconds (rounded down) and the nanoseconds within that second (0 to 999,999,999).
    constexpr std::int64_t seconds() const { return m_seconds; }
    constexpr std::int64_t nanosecondOfSecond() const { return m_nanos; }
    struct timespec toTimespec() const
    {
        struct timespec ts {};
        ts.tv_sec = static_cast<time_t>(m_seconds);
        ts.tv_nsec = static_cast<long>(m_nanos);
        return ts;
    }
    double milliseconds() const { return static_cast<double>(m_seconds) * 1000.0 + m_nanos / 1'000'000.0; }
    /// Whole milliseconds, rounded down, so that a date keeps its second (before 1970 too); what
    /// ICU's calendars and formatters take. Saturates far outside any calendar's range.
    constexpr std::int64_t flooredMilliseconds() const
    {
        constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000 - 1;
        if (m_seconds > limit)
            return std::numeric_limits<std::int64_t>::max();
        if (m_seconds < -limit)
            return std::numeric_limits<std::int64_t>::min();
        return m_seconds * 1000 + m_nanos / 1'000'000;
    }

    /// Saturates at the ends of the range instead of wrapping.
    constexpr Date addingNanoseconds(std::int64_t ns) const
    {
        std::int64_t carry = ns / nanosPerSecond;
        std::int64_t nanos = m_nanos + ns % nanosPerSecond;
        if (nanos < 0) {
            nanos += nanosPerSecond;
            --carry;
        } else if (nanos >= nanosPerSecond) {
            nanos -= nanosPerSecond;
            ++carry;
        }
        std::int64_t seconds = 0;
        if (__builtin_add_overflow(m_seconds, carry, &seconds))
            return carry > 0 ? latest() : earliest();
        return Date(seconds, static_cast<std::int32_t>(nanos));
    }
    constexpr Date addingSeconds(std::int64_t s) const
    {
        std::int64_t seconds = 0;
        if (__builtin_add_overflow(m_seconds, s, &seconds))
            return s > 0 ? latest() : earliest();
        return Date(seconds, m_nanos);
    }

    friend constexpr auto operator<=>(const Date&, const Date&) = default;
    friend constexpr bool operator==(const Date&, const Date&) = default;

private:
    constexpr Date(std::int64_t seconds, std::int32_t nanos) : m_seconds(seconds), m_nanos(nanos) {}

    std::int64_t m_seconds = 0;
    std::int32_t m_nanos = 0; // always 0 to 999,999,999
};

} // namespace quorvel
