/*
 * Checks that Date keeps whole seconds apart from nanoseconds, and so reaches far beyond what one
 * 64-bit count of nanoseconds could hold. A table of dates built in different ways is read back
 * through the accessors; the other tests cover order, saturation and rounding down.
 */
#include "platform/Date.h"

#include "support/DatePrinter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorvel;

namespace {

constexpr std::int64_t kYear2400 = 13'569'465'600; // 2400-01-01 00:00:00 UTC

// Nanoseconds run from 0 to 999,999,999 even before 1970, so seconds are rounded down. For
// example, -1.5 ms is second -1 plus 998,500,000 ns.
struct SplitCase {
    const char* label;
    Date date;
    std::int64_t seconds;
    std::int64_t nanos;
};

const SplitCase kSplits[] = {
    { "epoch", Date::fromNanoseconds(0), 0, 0 },
    { "justBeforeEpoch", Date::fromNanoseconds(-1), -1, 999'999'999 },
    { "nanosCarryUp", Date::fromTimespec(5, 1'500'000'000), 6, 500'000'000 },
    { "negativeNanosBorrow", Date::fromTimespec(5, -1), 4, 999'999'999 },
    { "year2400", Date::fromTimespec(kYear2400, 7), kYear2400, 7 },
    { "past2262", Date::fromTimespec(kYear2400, 0).addingNanoseconds(-1), kYear2400 - 1, 999'999'999 },
    { "millisBefore1970", Date::fromMilliseconds(-1.5), -1, 998'500'000 },
    { "millisIn2400", Date::fromMilliseconds(kYear2400 * 1000.0 + 250), kYear2400, 250'000'000 },
};

} // namespace

TEST(DateTest, KeepsSecondsAndNanosecondsApart)
{
    for (const auto& c : kSplits) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.date.seconds(), c.seconds);
        EXPECT_EQ(c.date.nanosecondOfSecond(), c.nanos);
        const auto ts = c.date.toTimespec();
        EXPECT_EQ(ts.tv_sec, c.seconds);
        EXPECT_EQ(ts.tv_nsec, c.nanos);
    }
}

TEST(DateTest, OrdersAcrossTheWholeRange)
{
    const Date a = Date::fromTimespec(-kYear2400, 999'999'999);
    const Date b = Date::fromNanoseconds(-1);
    const Date c = Date::fromTimespec(kYear2400, 0);
    const Date d = c.addingNanoseconds(1);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_LT(c, d);
    EXPECT_EQ(d.addingNanoseconds(-1), c);
}

TEST(DateTest, ArithmeticSaturatesInsteadOfWrapping)
{
    constexpr auto maxSeconds = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(Date::latest().addingNanoseconds(1), Date::latest());
    EXPECT_EQ(Date::earliest().addingSeconds(-1), Date::earliest());
    // The sum would overflow 64 bits; it must stop at the latest date.
    EXPECT_EQ(Date::fromTimespec(maxSeconds, 0).addingSeconds(maxSeconds), Date::latest());
    EXPECT_EQ(Date::latest().flooredMilliseconds(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Date::fromMilliseconds(1e300), Date::latest());
}

TEST(DateTest, FlooredMillisecondsKeepTheSecond)
{
    // Rounds towards the past: one nanosecond before the epoch is millisecond -1, not 0.
    EXPECT_EQ(Date::fromNanoseconds(-1).flooredMilliseconds(), -1);
    // The last nanosecond of a second stays at 999 ms and does not round up into the next second.
    EXPECT_EQ(Date::fromTimespec(kYear2400, 999'999'999).flooredMilliseconds(), kYear2400 * 1000 + 999);
}
