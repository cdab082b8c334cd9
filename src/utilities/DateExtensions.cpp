/*
 * Reads calendar fields from a Date, formats it as localized text and moves it to another time of
 * day, all through ICU with the user's current defaults. Field reads and the time change go
 * through calendarAt, which gives each call its own calendar, and componentOf then maps a
 * component to ICU's field. Text takes another path, through a formatter cached per thread, which
 * is the only state kept between calls. ICU failures come out as 0, an empty string or no value,
 * depending on the function.
 */
#include "utilities/DateExtensions.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

namespace quorvel::dates {

namespace {

UDate toUDate(const Date& date)
{
    // A UDate is a double counting milliseconds since the start of 1970 UTC, so anything finer
    // than a millisecond is lost here.
    return static_cast<UDate>(date.flooredMilliseconds());
}

// A fresh calendar each call: the user's calendar, locale and zone as they are now.
std::unique_ptr<icu::Calendar> calendarAt(const Date& date)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(status));
    if (U_FAILURE(status) || !calendar)
        return nullptr;
    calendar->setTime(toUDate(date), status);
    // A calendar whose time could not be set is dropped, so callers have only null to check for.
    return U_SUCCESS(status) ? std::move(calendar) : nullptr;
}

std::optional<int> field(icu::Calendar& calendar, UCalendarDateFields f)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU works out fields lazily inside get(), which is why the calendar cannot be const and why
    // a plain read can fail.
    const int v = calendar.get(f, status);
    return U_SUCCESS(status) ? std::optional<int>(v) : std::nullopt;
}

// The calendar must already be set to the same date: most components come from it, but nanosecond
// is taken from the date.
std::optional<int> componentOf(icu::Calendar& calendar, const Date& date, CalendarComponent c)
{
    switch (c) {
    case CalendarComponent::era: return field(calendar, UCAL_ERA);
    // This is the year within the era, so in the Gregorian calendar 1 BC and AD 1 both give 1.
    case CalendarComponent::year: return field(calendar, UCAL_YEAR);
    case CalendarComponent::month: {
        const auto m = field(calendar, UCAL_MONTH);   // ICU's months start at 0
        return m ? std::optional<int>(*m + 1) : std::nullopt;
    }
    case CalendarComponent::day: return field(calendar, UCAL_DATE);
    case CalendarComponent::hour: return field(calendar, UCAL_HOUR_OF_DAY);
    case CalendarComponent::minute: return field(calendar, UCAL_MINUTE);
    case CalendarComponent::second: return field(calendar, UCAL_SECOND);
    // ICU keeps time only to the millisecond, so the finer digits have to come from the Date
    // itself.
    case CalendarComponent::nanosecond: return static_cast<int>(date.nanosecondOfSecond());
    // ICU counts weekdays from Sunday as 1 to Saturday as 7, whatever day the locale starts its
    // week on.
    case CalendarComponent::weekday: return field(calendar, UCAL_DAY_OF_WEEK);
    case CalendarComponent::weekdayOrdinal: return field(calendar, UCAL_DAY_OF_WEEK_IN_MONTH);
    case CalendarComponent::quarter: {
        const auto m = field(calendar, UCAL_MONTH);
        // Works on the month counted from 0: November is 10, and 10 / 3 + 1 gives quarter 4.
        return m ? std::optional<int>(*m / 3 + 1) : std::nullopt;
    }
    case CalendarComponent::weekOfMonth: return field(calendar, UCAL_WEEK_OF_MONTH);
    case CalendarComponent::weekOfYear: return field(calendar, UCAL_WEEK_OF_YEAR);
    // Belongs with weekOfYear: the last days of December can fall in week 1 of the following year.
    case CalendarComponent::yearForWeekOfYear: return field(calendar, UCAL_YEAR_WOY);
    }
    return std::nullopt;
}

icu::DateFormat::EStyle icuStyle(DateStyle style)
{
    switch (style) {
    case DateStyle::none: return icu::DateFormat::kNone;
    case DateStyle::short_: return icu::DateFormat::kShort;
    case DateStyle::medium: return icu::DateFormat::kMedium;
    case DateStyle::long_: return icu::DateFormat::kLong;
    case DateStyle::full: return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kMedium;
}

QString toQString(const icu::UnicodeString& text)
{
    // Both types hold UTF-16, so the code units are copied unconverted, and the result does not
    // depend on the ICU string's lifetime.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

QString string(const Date& date, DateStyle dateStyle, DateStyle timeStyle)
{
    if (dateStyle == DateStyle::none && timeStyle == DateStyle::none)
        return {};
    // Making a formatter costs far more than formatting (a list paints two dates a row): one per
    // thread (formatters are not safe to share), made again when the styles, the default locale
    // or the default zone differ from its own.
    struct Cached {
        DateStyle dateStyle = DateStyle::none;
        DateStyle timeStyle = DateStyle::none;
        std::string locale;
        std::unique_ptr<icu::TimeZone> zone;
        std::unique_ptr<icu::DateFormat> format;
    };
    thread_local Cached cached;
    const char* locale = icu::Locale::getDefault().getName();
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    // The locale is compared by its characters, since the cache holds its own copy. A zone missing
    // on either side also forces a new formatter.
    if (!cached.format || cached.dateStyle != dateStyle || cached.timeStyle != timeStyle || cached.locale != locale
        || !zone || !cached.zone || !(*cached.zone == *zone)) {
        // The formatter takes the default locale and zone at creation. If creation fails the
        // pointer stays null, so the next call tries again.
        cached.format.reset(icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle)));
        cached.dateStyle = dateStyle;
        cached.timeStyle = timeStyle;
        cached.locale = locale;
        cached.zone = std::move(zone);
    }
    if (!cached.format)
        return {};
    icu::UnicodeString text;
    cached.format->format(toUDate(date), text);
    return toQString(text);
}

// A failure gives 0, which is also a genuine value for fields such as hour or minute.
int value(const Date& date, CalendarComponent component)
{
    const auto calendar = calendarAt(date);
    if (!calendar)
        return 0;
    return componentOf(*calendar, date, component).value_or(0);
}

// Each of these builds a calendar of its own; components() reads several fields from one.
int era(const Date& date) { return value(date, CalendarComponent::era); }
int year(const Date& date) { return value(date, CalendarComponent::year); }
int month(const Date& date) { return value(date, CalendarComponent::month); }
int day(const Date& date) { return value(date, CalendarComponent::day); }
int hour(const Date& date) { return value(date, CalendarComponent::hour); }
int minute(const Date& date) { return value(date, CalendarComponent::minute); }
int second(const Date& date) { return value(date, CalendarComponent::second); }
int nanosecond(const Date& date) { return value(date, CalendarComponent::nanosecond); }
int yearForWeekOfYear(const Date& date) { return value(date, CalendarComponent::yearForWeekOfYear); }
int weekOfYear(const Date& date) { return value(date, CalendarComponent::weekOfYear); }
int weekday(const Date& date) { return value(date, CalendarComponent::weekday); }
int weekdayOrdinal(const Date& date) { return value(date, CalendarComponent::weekdayOrdinal); }
int weekOfMonth(const Date& date) { return value(date, CalendarComponent::weekOfMonth); }
std::optional<int> quarter(const Date& date) { return value(date, CalendarComponent::quarter); }

DateComponents components(const Date& date)
{
    DateComponents c;
    const auto calendar = calendarAt(date);
    if (!calendar)
        return c;
    // A field that cannot be read becomes 0 without affecting the others.
    const auto get = [&](CalendarComponent which) { return componentOf(*calendar, date, which).value_or(0); };
    c.nanosecond = get(CalendarComponent::nanosecond);
    c.second = get(CalendarComponent::second);
    c.minute = get(CalendarComponent::minute);
    c.hour = get(CalendarComponent::hour);
    c.day = get(CalendarComponent::day);
    c.month = get(CalendarComponent::month);
    c.year = get(CalendarComponent::year);
    c.yearForWeekOfYear = get(CalendarComponent::yearForWeekOfYear);
    c.weekOfYear = get(CalendarComponent::weekOfYear);
    c.weekday = get(CalendarComponent::weekday);
    c.quarter = get(CalendarComponent::quarter);
    c.weekdayOrdinal = get(CalendarComponent::weekdayOrdinal);
    c.weekOfMonth = get(CalendarComponent::weekOfMonth);
    return c;
}

std::optional<Date> atTime(const Date& date, int hour, int minute, int second)
{
    // A strict ICU calendar refuses skipped wall times outright, so the calendar stays lenient
    // (the default) and the ranges are checked here instead of rolling into another day.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    const auto calendar = calendarAt(date);
    if (!calendar)
        return std::nullopt;
    // If clocks jump from 02:00 to 03:00, asking for 02:30 gives 03:00.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    // When clocks go back and 01:30 occurs twice, the earlier one is chosen.
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    calendar->set(UCAL_HOUR_OF_DAY, hour);
    calendar->set(UCAL_MINUTE, minute);
    calendar->set(UCAL_SECOND, second);
    // Otherwise the milliseconds of the given date would carry over into the result.
    calendar->set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    // The set() calls only record fields; the instant is worked out here, under the two wall time
    // options above.
    const UDate t = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Date::fromMilliseconds(t);
}

} // namespace quorvel::dates
