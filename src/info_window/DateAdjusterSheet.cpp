/*
 * Lets the user shift a date by whole years, months, days, hours, minutes and seconds, and reports
 * the result through a callback. The start date is split into calendar fields, the six steppers'
 * values are added to them, and the calendar turns the sum back into a date. Each change
 * recomputes the fields from the start, shows the result and enables Apply if there is one. The
 * sheet must be owned by a shared_ptr before beginSheet is called, since the dialog shares that
 * ownership.
 */
#include "info_window/DateAdjusterSheet.h"

#include "app/AppDelegate.h"
#include "app/ApplicationEvents.h"
#include "controls/FormLocalization.h"
#include "platform/ui/SheetDialog.h"
#include "platform/StringTables.h"
#include "utilities/DateExtensions.h"

#include "ui_DateAdjusterSheet.h"

#include <QSpinBox>
#include <QThread>
#include <QApplication>

#include <unicode/calendar.h>

#include <cmath>
#include <limits>

namespace quorvel {

namespace {

UDate toUDate(const Date& date)
{
    return static_cast<UDate>(date.flooredMilliseconds());
}

// A fresh calendar: the user's calendar and zone as they are now. Skipped wall times move on to the
// next valid time, repeated ones take the first; lenient, so out-of-range fields roll over.
std::unique_ptr<icu::Calendar> userCalendar()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(status));
    if (U_FAILURE(status) || !calendar)
        return nullptr;
    // Where clocks jump from 2:00 to 3:00, 2:30 becomes 3:00; where they fall back from 2:00 to
    // 1:00, 1:30 means the earlier of the two.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return calendar;
}

// Tags 0 to 5 run from year to second, in the same order as the offsets and as stepper(); the
// three must agree. Other tags would land on the second, so callers keep to that range.
int& component(CalendarFields& fields, int tag)
{
    switch (tag) {
    case 0: return fields.year;
    case 1: return fields.month;
    case 2: return fields.day;
    case 3: return fields.hour;
    case 4: return fields.minute;
    default: return fields.second;
    }
}

// The fields moved by the offsets; an offset that would overflow the field makes no fields.
std::optional<CalendarFields> moved(CalendarFields fields, const DateOffsets& offsets)
{
    // Fields are added one by one without carrying. January 31 plus one month is month 2, day 31
    // here; dateFromFields later rolls that over to March 3, or March 2 in a leap year.
    for (int tag = 0; tag < 6; ++tag) {
        int& f = component(fields, tag);
        if (__builtin_add_overflow(f, offsets[tag], &f))
            return std::nullopt;
    }
    return fields;
}

QString titleWord(TimestampType type)
{
    switch (type) {
    case TimestampType::Creation: return QStringLiteral("Creation");
    case TimestampType::Modified: return QStringLiteral("Last Modified");
    case TimestampType::Accessed: return QStringLiteral("Last Accessed");
    case TimestampType::LastBackup: return QStringLiteral("Last Backup");
    }
    return {};
}

QString text(const std::optional<Date>& date)
{
    return date ? dates::string(*date) : QString();
}

} // namespace

// Splits a date in the user's current calendar and zone. The fields stop at the second, so callers
// that need the fraction must carry it themselves.
std::optional<CalendarFields> calendarFields(const Date& date)
{
    const auto calendar = userCalendar();
    if (!calendar)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(toUDate(date), status);
    CalendarFields f;
    // The era is kept because a year number means little without it in calendars that restart
    // their count; offsets leave it alone.
    f.era = calendar->get(UCAL_ERA, status);
    f.year = calendar->get(UCAL_YEAR, status);
    // ICU counts months from 0, the fields from 1; dateFromFields takes the 1 off again.
    f.month = calendar->get(UCAL_MONTH, status) + 1;
    f.day = calendar->get(UCAL_DATE, status);
    f.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    f.minute = calendar->get(UCAL_MINUTE, status);
    f.second = calendar->get(UCAL_SECOND, status);
    // ICU calls do nothing once the status holds a failure, so one check covers all the calls
    // above.
    if (U_FAILURE(status))
        return std::nullopt;
    return f;
}

std::optional<Date> dateFromFields(const CalendarFields& fields, std::int64_t belowSecond)
{
    // A fraction outside one second would push the result into a neighbouring second.
    if (belowSecond < 0 || belowSecond > 999'999'999)
        return std::nullopt;
    const auto calendar = userCalendar();
    if (!calendar)
        return std::nullopt;
    // A new calendar holds the current time; clearing it keeps fields that are not set below from
    // influencing the result.
    calendar->clear();
    calendar->set(UCAL_ERA, fields.era);
    calendar->set(UCAL_YEAR, fields.year);
    calendar->set(UCAL_MONTH, fields.month - 1);
    calendar->set(UCAL_DATE, fields.day);
    calendar->set(UCAL_HOUR_OF_DAY, fields.hour);
    calendar->set(UCAL_MINUTE, fields.minute);
    calendar->set(UCAL_SECOND, fields.second);
    // The milliseconds stay zero because belowSecond carries the whole fraction: 250 ms arrives as
    // 250,000,000 nanoseconds and must not count twice.
    calendar->set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate ms = calendar->getTime(status);
    if (U_FAILURE(status) || !std::isfinite(ms))
        return std::nullopt;
    return Date::fromMilliseconds(ms).addingNanoseconds(belowSecond);
}

// The sheet's arithmetic without its widgets. None when the calendar fails or an offset overflows
// its field.
std::optional<Date> adjustedDate(const Date& start, const DateOffsets& offsets)
{
    const auto fields = calendarFields(start);
    if (!fields)
        return std::nullopt;
    const auto target = moved(*fields, offsets);
    if (!target)
        return std::nullopt;
    // No offsets is no change: the start itself, whatever the calendar would make of its fields
    // (the second of a repeated hour, say).
    if (*target == *fields)
        return start;
    return dateFromFields(*target, start.nanosecondOfSecond());
}

DateAdjusterSheet::DateAdjusterSheet(TimestampType forType, const Date& andDate, Callback callback)
    : m_value(andDate), m_type(forType), m_components(calendarFields(andDate)),
      m_completionCallback(std::move(callback))
{
}

DateAdjusterSheet::~DateAdjusterSheet() = default;

QWidget* DateAdjusterSheet::window() const
{
    return m_dialog;
}

void DateAdjusterSheet::beginSheet(QWidget* parent, std::function<void()> ended)
{
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    auto* dialog = new SheetDialog(parent);
    m_dialog = dialog;
    m_ui = std::make_unique<Ui::DateAdjusterSheet>();
    m_ui->setupUi(dialog);
    localizeLoadedForm(dialog);

    auto self = std::static_pointer_cast<DateAdjusterSheet>(shared_from_this());
    // The dialog keeps its controller alive until the sheet ends.
    dialog->ending = [self, ended = std::move(ended)](int) {
        if (ended)
            ended();
    };
    // A bare this is enough here, since the ending handler on the same dialog holds the shared
    // pointer.
    dialog->rejecting = [this] { abortAdjustment(); };

    for (int tag = 0; tag < 6; ++tag) {
        QObject::connect(stepper(tag), &QSpinBox::valueChanged, dialog, [this, tag](int) { onStepperUpdated(tag); });
    }
    QObject::connect(m_ui->resetButton, &QPushButton::clicked, dialog, [this] { resetCounters(); });
    QObject::connect(m_ui->cancelButton, &QPushButton::clicked, dialog, [this] { abortAdjustment(); });
    QObject::connect(m_ui->applyButton, &QPushButton::clicked, dialog, [this] { applyAdjustment(); });

    // Comes after the connections and setupUi, as it fills the widgets and resets the steppers,
    // and before open(), so the sheet appears already filled in.
    windowDidLoad();
    dialog->open();
}

void DateAdjusterSheet::windowDidLoad()
{
    if (auto* app = AppDelegate::shared())
        app->store()->fire(ApplicationEvents::windowOpened(shared_from_this()));
    if (m_type) {
        // The whole phrase is the lookup key, for example "Last Modified Date", so the string
        // table needs one entry for each type.
        const QString title = localized(titleWord(*m_type) + QStringLiteral(" Date"));
        m_ui->modalTitle->setText(title);
        m_dialog->setWindowTitle(title);
    }
    m_ui->currentDate->setText(text(m_value));
    m_ui->adjustedDate->setText(text(m_value));
    resetCounters();
}

QSpinBox* DateAdjusterSheet::stepper(int tag) const
{
    switch (tag) {
    case 0: return m_ui->yearStepper;
    case 1: return m_ui->monthStepper;
    case 2: return m_ui->dayStepper;
    case 3: return m_ui->hourStepper;
    case 4: return m_ui->minuteStepper;
    case 5: return m_ui->secondStepper;
    default: return nullptr;
    }
}

void DateAdjusterSheet::onStepperUpdated(int tag)
{
    if (!m_ui || !stepper(tag) || !m_value)
        return;
    // Every component is the start's plus its own stepper's value: counted from the start each
    // time, never accumulated.
    DateOffsets offsets {};
    for (int t = 0; t < 6; ++t)
        offsets[t] = stepper(t)->value();
    const auto start = calendarFields(*m_value);
    // An overflow or a failing calendar leaves no components, which showAdjusted turns into an
    // empty text and a disabled Apply button.
    m_components = start ? moved(*start, offsets) : std::nullopt;
    showAdjusted();
}

void DateAdjusterSheet::resetCounters()
{
    if (m_ui) {
        for (int tag = 0; tag < 6; ++tag) {
            // Without the blocker each setValue would run onStepperUpdated while later steppers
            // still hold their old values.
            const QSignalBlocker quiet(stepper(tag));
            stepper(tag)->setValue(0);
        }
    }
    m_components = m_value ? calendarFields(*m_value) : std::nullopt;
    showAdjusted();
}

// Equal fields return the start itself rather than a rebuilt date. For a start in the second 1:30
// of a repeated hour, stepping up and back down would otherwise end one hour early.
std::optional<Date> DateAdjusterSheet::adjusted() const
{
    if (!m_value || !m_components)
        return std::nullopt;
    const auto start = calendarFields(*m_value);
    if (start && *start == *m_components)
        return m_value;
    return dateFromFields(*m_components, m_value->nanosecondOfSecond());
}

void DateAdjusterSheet::showAdjusted()
{
    if (!m_ui)
        return;
    const auto date = adjusted();
    m_ui->adjustedDate->setText(text(date));
    m_ui->applyButton->setEnabled(date.has_value());
}

void DateAdjusterSheet::report(std::optional<Date> date)
{
    // The callback is taken out before it is called, so it runs at most once, even if it or the
    // closing dialog leads back here.
    if (auto callback = std::exchange(m_completionCallback, nullptr))
        callback(date);
}

void DateAdjusterSheet::abortAdjustment()
{
    // Reported before closing, so a rejecting handler set off by done() finds the callback already
    // used.
    report(std::nullopt);
    if (m_dialog)
        m_dialog->done(QDialog::Rejected);
}

void DateAdjusterSheet::applyAdjustment()
{
    // Computed afresh from the components rather than read from the label, which shows formatted
    // text without the fraction.
    const auto date = adjusted();
    if (!date)
        return; // components that make no date: the sheet stays up, nothing is reported
    report(date);
    if (m_dialog)
        m_dialog->done(QDialog::Accepted);
}

} // namespace quorvel
