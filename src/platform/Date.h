// Date: an instant with nanosecond precision, end to end from statx to utimensat. Value type.
// QDateTime holds milliseconds, so it is used only at the widget boundary.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <ctime>

namespace quorvel {

class Date {
public:
    using Clock = std::chrono::system_clock;
    using Nanos = std::chrono::nanoseconds;
    using TimePoint = std::chrono::time_point<Clock, Nanos>;

    constexpr Date() = default;
    constexpr explicit Date(TimePoint t) : m_t(t) {}

    static Date now() { return Date(std::chrono::time_point_cast<Nanos>(Clock::now())); }
    static constexpr Date fromNanoseconds(std::int64_t ns) { return Date(TimePoint(Nanos(ns))); }
    static constexpr Date fromTimespec(std::int64_t sec, std::int64_t nsec)
    {
        return fromNanoseconds(sec * 1'000'000'000LL + nsec);
    }
    /// Milliseconds since 1970, as ICU's UDate and QDateTime count.
    static Date fromMilliseconds(double ms)
    {
        return fromNanoseconds(static_cast<std::int64_t>(ms * 1'000'000.0));
    }

    constexpr std::int64_t nanosecondsSinceEpoch() const { return m_t.time_since_epoch().count(); }
    /// Whole seconds (rounded down) and the nanoseconds within that second (0 to 999,999,999).
    constexpr std::int64_t seconds() const
    {
        auto ns = nanosecondsSinceEpoch();
        return ns >= 0 ? ns / 1'000'000'000LL : -((-ns + 999'999'999LL) / 1'000'000'000LL);
    }
    constexpr std::int64_t nanosecondOfSecond() const { return nanosecondsSinceEpoch() - seconds() * 1'000'000'000LL; }
    struct timespec toTimespec() const
    {
        struct timespec ts {};
        ts.tv_sec = static_cast<time_t>(seconds());
        ts.tv_nsec = static_cast<long>(nanosecondOfSecond());
        return ts;
    }
    double milliseconds() const { return static_cast<double>(nanosecondsSinceEpoch()) / 1'000'000.0; }
    /// Whole milliseconds, rounded down, so that a date keeps its second (before 1970 too); what
    /// ICU's calendars and formatters take.
    constexpr std::int64_t flooredMilliseconds() const
    {
        const std::int64_t ns = nanosecondsSinceEpoch();
        return ns / 1'000'000 - (ns % 1'000'000 < 0 ? 1 : 0);
    }
    constexpr TimePoint timePoint() const { return m_t; }

    constexpr Date addingNanoseconds(std::int64_t ns) const { return Date(m_t + Nanos(ns)); }

    friend constexpr auto operator<=>(const Date&, const Date&) = default;
    friend constexpr bool operator==(const Date&, const Date&) = default;

private:
    TimePoint m_t{};
};

} // namespace quorvel
