// DateAdjusterSheet: the sheet that shifts one of an item's dates by years, months, days, hours,
// minutes and seconds, and the calendar arithmetic behind it. The sheet lives on the main thread;
// the arithmetic (user's calendar and zone, through ICU) runs on any thread.
#pragma once

#include "app/WindowController.h"
#include "info_window/TimestampType.h"
#include "platform/Date.h"

#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QSpinBox;

namespace Ui {
class DateAdjusterSheet;
}

namespace quorvel {

class SheetDialog;

/// A date as the user's calendar writes it; month is 1-based. What lies below the second is kept
/// apart, so that no calendar round trip loses it.
struct CalendarFields {
    int era = 1;
    int year = 0;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const CalendarFields&, const CalendarFields&) = default;
};

/// The date's fields in the user's calendar and zone; none when the calendar fails.
std::optional<CalendarFields> calendarFields(const Date& date);

/// The date the user's calendar makes of the fields, `belowSecond` nanoseconds (0 to 999,999,999)
/// added. Fields out of range roll over (a day of 32 is in the next month); a wall time skipped by a
/// clock change gives the next valid time, a repeated one the first. None when the calendar makes no
/// date or the date is outside what a Date holds.
std::optional<Date> dateFromFields(const CalendarFields& fields, std::int64_t belowSecond);

/// The offsets of the six steppers, in tag order: years, months, days, hours, minutes, seconds.
using DateOffsets = std::array<int, 6>;

/// The start's fields each moved by its offset, combined by the calendar; the nanoseconds below the
/// second stay the start's. Zero offsets give the start itself.
std::optional<Date> adjustedDate(const Date& start, const DateOffsets& offsets);

class DateAdjusterSheet final : public WindowController {
public:
    using Callback = std::function<void(std::optional<Date>)>;

    /// Every field absent: the sheet shows nothing and reports to no one.
    DateAdjusterSheet() = default;
    DateAdjusterSheet(TimestampType forType, const Date& andDate, Callback callback);
    ~DateAdjusterSheet() override;

    QString className() const override { return QStringLiteral("DateAdjusterSheet"); }
    /// The sheet's dialog while it exists.
    QWidget* window() const override;

    /// Loads the form as a window-modal sheet on `parent` and shows it with open(). `ended` runs
    /// once when the sheet ends, or when its dialog is destroyed while up. Main thread; call once.
    void beginSheet(QWidget* parent, std::function<void()> ended = {});

    /// A stepper (tag 0 to 5) moved: its component becomes the start's plus the stepper's value.
    void onStepperUpdated(int tag);
    /// All offsets back to 0; the adjusted date is the start again.
    void resetCounters();
    /// Reports no value and ends the sheet.
    void abortAdjustment();
    /// Reports the adjusted date and ends the sheet; while the offsets make no date, does nothing
    /// and the sheet stays up.
    void applyAdjustment();

    /// The date the current components make; none when they make none.
    std::optional<Date> adjusted() const;

private:
    void windowDidLoad();
    void showAdjusted();
    QSpinBox* stepper(int tag) const;
    void report(std::optional<Date> date);

    std::optional<Date> m_value;
    std::optional<TimestampType> m_type;
    std::optional<CalendarFields> m_components;
    Callback m_completionCallback;

    std::unique_ptr<Ui::DateAdjusterSheet> m_ui;
    QPointer<SheetDialog> m_dialog;
};

} // namespace quorvel
