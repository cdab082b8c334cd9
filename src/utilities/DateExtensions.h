// Dates as text and as calendar fields, in the user's calendar, locale and time zone as they are at
// the moment of each call (ICU's default locale and zone); nothing is kept between calls. Any thread.
// Free functions in quorvel::dates: dates::string(d), dates::month(d), dates::atTime(d, 14, 0, 0).
#pragma once

#include "platform/Date.h"

#include <QString>

#include <array>
#include <optional>

namespace quorvel::dates {

/// The date formatter's styles, with the platform's raw values (medium = 2).
enum class DateStyle { none = 0, short_ = 1, medium = 2, long_ = 3, full = 4 };

enum class CalendarComponent {
    era, year, month, day, hour, minute, second, nanosecond,
    weekday, weekdayOrdinal, quarter, weekOfMonth, weekOfYear, yearForWeekOfYear,
};

/// The 13 components that components() fills, in this order (era is not among them).
inline constexpr std::array<CalendarComponent, 13> allComponents = {
    CalendarComponent::nanosecond, CalendarComponent::second, CalendarComponent::minute,
    CalendarComponent::hour, CalendarComponent::day, CalendarComponent::month,
    CalendarComponent::year, CalendarComponent::yearForWeekOfYear, CalendarComponent::weekOfYear,
    CalendarComponent::weekday, CalendarComponent::quarter, CalendarComponent::weekdayOrdinal,
    CalendarComponent::weekOfMonth,
};

/// All components of allComponents, read from one calendar in one go.
struct DateComponents {
    int nanosecond = 0;
    int second = 0;
    int minute = 0;
    int hour = 0;
    int day = 0;
    int month = 0;
    int year = 0;
    int yearForWeekOfYear = 0;
    int weekOfYear = 0;
    int weekday = 0;
    int quarter = 0;
    int weekdayOrdinal = 0;
    int weekOfMonth = 0;

    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

/// The date as the user's locale writes it in the given styles; both none gives the empty text.
QString string(const Date& date, DateStyle dateStyle = DateStyle::medium,
               DateStyle timeStyle = DateStyle::medium);

/// One component in the user's calendar. month is 1-based, weekday 1 is Sunday, quarter is
/// (month - 1) / 3 + 1, nanosecond comes from the Date itself (the calendar counts milliseconds).
/// 0 if the calendar cannot be made, which ICU's built-in data never causes.
int value(const Date& date, CalendarComponent component);

int era(const Date& date);
int year(const Date& date);
int month(const Date& date);
int day(const Date& date);
int hour(const Date& date);
int minute(const Date& date);
int second(const Date& date);
int nanosecond(const Date& date);
int yearForWeekOfYear(const Date& date);
int weekOfYear(const Date& date);
int weekday(const Date& date);
int weekdayOrdinal(const Date& date);
int weekOfMonth(const Date& date);
/// Always present.
std::optional<int> quarter(const Date& date);

DateComponents components(const Date& date);

/// The same calendar day at hour:minute:second, nanoseconds 0. A wall time skipped by a clock
/// change forward gives the next existing time; one that occurs twice gives the first. None for
/// fields out of range (hour 0-23, minute and second 0-59) or when the calendar fails.
std::optional<Date> atTime(const Date& date, int hour, int minute, int second);

} // namespace quorvel::dates
