// Date text and calendar fields: each test pins ICU's default locale and zone (restored afterwards),
// so results do not depend on the machine, and checks that calls follow a change between calls.
#include "utilities/DateExtensions.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace quorvel::dates {
namespace {

// A UTC instant from its calendar fields.
Date utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, std::int64_t ns = 0)
{
    namespace c = std::chrono;
    // sys_days counts days from 1970-01-01 in UTC, so neither the machine's zone nor ICU's default
    // can shift the result.
    const auto midnight = c::sys_days{c::year{y} / c::month{mo} / c::day{d}};
    const std::int64_t secs =
        c::duration_cast<c::seconds>(midnight.time_since_epoch()).count() + h * 3600 + mi * 60 + s;
    return Date::fromTimespec(secs, ns);
}

// ICU's default locale and zone are process-wide, so whatever a test sets through use() would leak
// into later tests. SetUp saves both before pinning en_US and Berlin, and TearDown puts them back.
class DateExtensionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_savedLocale = icu::Locale::getDefault();
        // createDefault() returns a new zone object that the caller owns, hence the unique_ptr.
        m_savedZone.reset(icu::TimeZone::createDefault());
        use("en_US", "Europe/Berlin");
    }
    void TearDown() override
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_savedLocale, status);
        // adoptDefault() takes ownership of the pointer. release() gives it up here, otherwise ICU
        // and the unique_ptr would both delete the zone.
        icu::TimeZone::adoptDefault(m_savedZone.release());
    }
    // Switches both process-wide defaults. A failed ASSERT returns only from this function, so the
    // calling test records the failure and carries on.
    static void use(const char* locale, const char* zone)
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(locale), status);
        ASSERT_TRUE(U_SUCCESS(status));
        auto* tz = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone));
        // For an ID it does not know, createTimeZone() returns ICU's "unknown" zone, which behaves
        // like GMT, rather than null. Without this check a misspelt zone would silently test GMT.
        ASSERT_NE(*tz, icu::TimeZone::getUnknown()) << zone;
        icu::TimeZone::adoptDefault(tz);
    }

private:
    icu::Locale m_savedLocale;
    std::unique_ptr<icu::TimeZone> m_savedZone;
};

struct TextCase {
    const char* label;
    const char* locale;
    const char* zone;
    DateStyle dateStyle, timeStyle;
    QString expected;
};

TEST_F(DateExtensionsTest, TextFollowsTheLocaleAndZoneOfTheCall)
{
    // In May, 12:34:56 UTC is 14:34:56 in Berlin (+2) and 08:34:56 in New York (-4). Rounding the
    // 999,999,999 ns would show 57 seconds.
    const Date date = utc(2024, 5, 17, 12, 34, 56, 999'999'999);   // seconds are never rounded up
    // The English time has U+202F, a narrow no-break space, before PM, so an ordinary space there
    // does not match. The last row compares with a null QString, which in Qt also equals an empty
    // one.
    const TextCase cases[] = {
        {"en_US medium", "en_US", "Europe/Berlin", DateStyle::medium, DateStyle::medium,
         QString::fromUtf8("May 17, 2024, 2:34:56\u202FPM")},
        {"de_DE medium", "de_DE", "Europe/Berlin", DateStyle::medium, DateStyle::medium,
         QStringLiteral("17.05.2024, 14:34:56")},
        {"another zone", "de_DE", "America/New_York", DateStyle::medium, DateStyle::medium,
         QStringLiteral("17.05.2024, 08:34:56")},
        {"short date only", "en_US", "Europe/Berlin", DateStyle::short_, DateStyle::none,
         QStringLiteral("5/17/24")},
        {"neither", "en_US", "Europe/Berlin", DateStyle::none, DateStyle::none, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The same instant is formatted under new defaults on each pass, so a formatter kept from
        // an earlier row would give the wrong language or hour.
        use(c.locale, c.zone);
        EXPECT_EQ(string(date, c.dateStyle, c.timeStyle), c.expected);
    }
    use("en_US", "Europe/Berlin");
    EXPECT_EQ(string(date), QString::fromUtf8("May 17, 2024, 2:34:56\u202FPM"));   // medium by default
}

TEST_F(DateExtensionsTest, ComponentsInTheUsersZone)
{
    const Date date = utc(2024, 5, 17, 23, 34, 56, 123'456'789);   // already Saturday in Berlin
    // 23:34:56 UTC plus two hours is 01:34:56 on May 18. Weekdays count from Sunday = 1, so
    // Saturday is 7. It is the third Saturday after the 4th and 11th. With US weeks, week 1 of
    // 2024 starts on December 31, which puts May 18 in week 20, and in May's third week (12th to
    // 18th).
    const DateComponents expected{.nanosecond = 123'456'789, .second = 56, .minute = 34, .hour = 1,
                                  .day = 18, .month = 5, .year = 2024, .yearForWeekOfYear = 2024,
                                  .weekOfYear = 20, .weekday = 7, .quarter = 2, .weekdayOrdinal = 3,
                                  .weekOfMonth = 3};
    EXPECT_EQ(components(date), expected);
    EXPECT_EQ(era(date), 1);
    EXPECT_EQ(quarter(date), 2);

    // The single readers agree with components(), field by field.
    const DateComponents c = components(date);
    const std::pair<CalendarComponent, int> fields[] = {
        {CalendarComponent::nanosecond, c.nanosecond}, {CalendarComponent::second, c.second},
        {CalendarComponent::minute, c.minute}, {CalendarComponent::hour, c.hour},
        {CalendarComponent::day, c.day}, {CalendarComponent::month, c.month},
        {CalendarComponent::year, c.year}, {CalendarComponent::yearForWeekOfYear, c.yearForWeekOfYear},
        {CalendarComponent::weekOfYear, c.weekOfYear}, {CalendarComponent::weekday, c.weekday},
        {CalendarComponent::quarter, c.quarter}, {CalendarComponent::weekdayOrdinal, c.weekdayOrdinal},
        {CalendarComponent::weekOfMonth, c.weekOfMonth},
    };
    for (const auto& [component, v] : fields) {
        SCOPED_TRACE(static_cast<int>(component));
        EXPECT_EQ(value(date, component), v);
    }
}

TEST_F(DateExtensionsTest, QuarterFollowsTheMonth)
{
    const int quarterOfMonth[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    for (unsigned m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        // Noon on the 15th is far enough from both ends of the month that Berlin's offset cannot
        // move it into another one.
        const Date date = utc(2024, m, 15, 12);
        EXPECT_EQ(month(date), int(m));
        EXPECT_EQ(quarter(date), quarterOfMonth[m - 1]);
    }
}

TEST_F(DateExtensionsTest, WeeksFollowTheLocalesRules)
{
    // January 1, 2021 was a Friday. US week 1 is therefore December 27 to January 2, and this
    // Sunday opens week 2. The ISO week from December 28 to January 3 has four of its days in
    // 2020, so it counts as that year's last.
    const Date sunday = utc(2021, 1, 3, 12);
    use("en_US", "UTC");   // weeks start on Sunday; week 1 holds January 1st
    EXPECT_EQ(weekOfYear(sunday), 2);
    EXPECT_EQ(yearForWeekOfYear(sunday), 2021);
    EXPECT_EQ(weekday(sunday), 1);
    use("de_DE", "UTC");   // ISO weeks: this Sunday ends week 53 of 2020
    EXPECT_EQ(weekOfYear(sunday), 53);
    EXPECT_EQ(yearForWeekOfYear(sunday), 2020);
    EXPECT_EQ(weekday(sunday), 1);   // still 1 = Sunday, whatever the first day of the week
}

TEST_F(DateExtensionsTest, InstantsPast2262AreTheirOwnYear)
{
    use("en_US", "UTC");
    // A signed 64-bit count of nanoseconds since 1970 ends in 2262 at about 9.2 billion seconds.
    // This instant lies at 13.6 billion, so it survives only if seconds and nanoseconds stay
    // separate.
    const Date newYear2400 = Date::fromTimespec(13'569'465'600, 123);
    EXPECT_EQ(year(newYear2400), 2400);
    EXPECT_EQ(nanosecond(newYear2400), 123);
    EXPECT_EQ(string(newYear2400), QString::fromUtf8("Jan 1, 2400, 12:00:00\u202FAM"));
}

TEST_F(DateExtensionsTest, InstantsBefore1970BelongToTheEarlierSecond)
{
    use("en_US", "UTC");
    // One nanosecond before 1970 is second -1 plus 999,999,999 ns. Division that truncates toward
    // zero would give second 0 of 1970 instead.
    const Date justBefore = Date::fromNanoseconds(-1);
    EXPECT_EQ(year(justBefore), 1969);
    EXPECT_EQ(second(justBefore), 59);
    EXPECT_EQ(nanosecond(justBefore), 999'999'999);
    // This is half a millisecond before 1970, so rounding or truncating to whole milliseconds
    // would reach 0 and print January 1, 1970.
    EXPECT_EQ(string(Date::fromNanoseconds(-500'000)), QString::fromUtf8("Dec 31, 1969, 11:59:59\u202FPM"));
}

struct AtTimeCase {
    const char* label;
    const char* zone;
    Date day;
    int hour, minute, second;
    // Empty when the hour, minute or second is out of range and atTime() must refuse it.
    std::optional<Date> expected;
};

TEST_F(DateExtensionsTest, AtTimeSetsTheWallTimeOfTheLocalDay)
{
    // Berlin skips from 2:00 to 3:00 on March 31 at 01:00 UTC, so a skipped 2:30 becomes that very
    // instant. On October 27, 2:30 occurs at 00:30 UTC (+2) and again at 01:30 UTC (+1), and the
    // earlier one wins, even when the given instant, 01:45 UTC, is already in the second pass.
    const AtTimeCase cases[] = {
        {"ordinary day, nanoseconds dropped", "Europe/Berlin", utc(2024, 5, 17, 14, 34, 56, 123'456'789),
         9, 15, 0, utc(2024, 5, 17, 7, 15)},
        {"the local day, not the UTC day", "Europe/Berlin", utc(2024, 5, 17, 23, 30), 8, 0, 0,
         utc(2024, 5, 18, 6, 0)},
        {"skipped 2:30 gives 3:00", "Europe/Berlin", utc(2024, 3, 31, 10), 2, 30, 0, utc(2024, 3, 31, 1, 0)},
        {"repeated 2:30 gives the first, at +2", "Europe/Berlin", utc(2024, 10, 27, 10), 2, 30, 0,
         utc(2024, 10, 27, 0, 30)},
        {"first even from inside the second", "Europe/Berlin", utc(2024, 10, 27, 1, 45), 2, 30, 0,
         utc(2024, 10, 27, 0, 30)},
        {"skipped 2:30 in New York", "America/New_York", utc(2024, 3, 10, 16), 2, 30, 0, utc(2024, 3, 10, 7, 0)},
        {"repeated 1:30 in New York", "America/New_York", utc(2024, 11, 3, 16), 1, 30, 0, utc(2024, 11, 3, 5, 30)},
        {"hour 24", "Europe/Berlin", utc(2024, 5, 17, 12), 24, 0, 0, std::nullopt},
        {"minute 60", "Europe/Berlin", utc(2024, 5, 17, 12), 1, 60, 0, std::nullopt},
        {"negative second", "Europe/Berlin", utc(2024, 5, 17, 12), 1, 0, -1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        use("en_US", c.zone);
        EXPECT_EQ(atTime(c.day, c.hour, c.minute, c.second), c.expected);
    }
}

} // namespace
} // namespace quorvel::dates
