/*
 * Shows a sheet with a day picker and a time picker and reports the chosen date at most once
 * through a callback. beginSheet builds the dialog, wires its buttons and has windowDidLoad fill
 * the pickers through wallTime, which turns a date into wall fields. Saving goes the other way:
 * pickedDate makes a date of the fields, report hands it over, then the dialog ends. Cancelling
 * takes the same path with no value. The dialog's ending callback shares ownership of the
 * controller, so a shared_ptr must own it before beginSheet runs.
 */
#include "info_window/DatePickerSheetController.h"

#include "app/AppDelegate.h"
#include "app/ApplicationEvents.h"
#include "controls/FormLocalization.h"
#include "platform/ui/SheetDialog.h"
#include "log/AppLog.h"
#include "platform/StringTables.h"
#include "utilities/DateExtensions.h"

#include "ui_DatePickerSheet.h"

#include <QApplication>
#include <QThread>

#include <unicode/gregocal.h>

namespace quorvel {

namespace {

// The pickers show the Gregorian calendar, so the wall fields they hold are Gregorian ones in the
// user's zone, whatever calendar the user reads dates in.
std::unique_ptr<icu::GregorianCalendar> gregorian()
{
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(status);
    if (U_FAILURE(status))
        return nullptr;
    // Where clocks jump from 02:00 to 03:00, a wall time of 02:30 resolves to 03:00; a time that
    // occurs twice resolves to its first pass.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return calendar;
}

UDate toUDate(const Date& date)
{
    // Rounding down keeps a date before 1970 in its own second: half a millisecond before the
    // epoch becomes -1, not 0, which would already be the next second.
    return static_cast<UDate>(date.flooredMilliseconds());
}

std::optional<QString> titleWord(EditableField field)
{
    // Fields without a title word have no sheet; windowDidLoad closes the dialog when it gets
    // none.
    switch (field) {
    case EditableField::created: return QStringLiteral("Creation");
    case EditableField::modified: return QStringLiteral("Last Modified");
    case EditableField::accessed: return QStringLiteral("Last Accessed");
    default: return std::nullopt;
    }
}

} // namespace

DatePickerSheetController::DatePickerSheetController(
    EditableField for_, std::optional<Date> startingAt, Callback callback)
    : m_field(for_), m_originalValue(startingAt), m_callback(std::move(callback))
{
}

// Defined here because the unique_ptr needs the complete form class to delete it.
DatePickerSheetController::~DatePickerSheetController() = default;

QWidget* DatePickerSheetController::window() const
{
    return m_dialog;
}

std::optional<std::pair<QDate, QTime>> DatePickerSheetController::wallTime(const Date& date)
{
    const auto calendar = gregorian();
    if (!calendar)
        return std::nullopt;
    // ICU calls do nothing once status holds a failure, so the one check after the last read
    // covers them all. ICU counts months from 0 and QDate from 1, hence the 1 added to the month.
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(toUDate(date), status);
    const int era = calendar->get(UCAL_ERA, status);
    const int year = calendar->get(UCAL_YEAR, status);
    const QDate day(era == icu::GregorianCalendar::BC ? 1 - year : year, calendar->get(UCAL_MONTH, status) + 1,
        calendar->get(UCAL_DATE, status));
    const QTime time(calendar->get(UCAL_HOUR_OF_DAY, status), calendar->get(UCAL_MINUTE, status),
        calendar->get(UCAL_SECOND, status));
    if (U_FAILURE(status) || !day.isValid() || !time.isValid())
        return std::nullopt;
    return std::pair { day, time };
}

std::optional<Date> DatePickerSheetController::pickedDate(QDate day, QTime time, const std::optional<Date>& start)
{
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    // Nothing changed: the start itself, also the second of a repeated hour, nanoseconds and all.
    if (start) {
        // wallTime drops what lies below the second, so the picked time is cut to whole seconds
        // before comparing: a start at 10:15:30.250 matches an untouched picker at 10:15:30.
        // Without this return, a start in the second pass of a repeated hour would move to the
        // first.
        const auto shown = wallTime(*start);
        if (shown && shown->first == day && shown->second == QTime(time.hour(), time.minute(), time.second()))
            return start;
    }
    const auto calendar = gregorian();
    if (!calendar)
        return std::nullopt;
    // Noon of the picked day, which every day has; atTime then finds the time of day on it.
    calendar->clear();
    calendar->set(day.year(), day.month() - 1, day.day(), 12, 0, 0);
    if (day.year() <= 0) {
        calendar->set(UCAL_ERA, icu::GregorianCalendar::BC);
        calendar->set(UCAL_YEAR, 1 - day.year());
    }
    UErrorCode status = U_ZERO_ERROR;
    const UDate noon = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    const auto picked = dates::atTime(Date::fromMilliseconds(noon), time.hour(), time.minute(), time.second());
    if (!picked)
        return std::nullopt;
    // The pickers show whole seconds; what lies below is the start's.
    return picked->addingNanoseconds(start ? start->nanosecondOfSecond() : 0);
}

void DatePickerSheetController::beginSheet(QWidget* parent, std::function<void()> ended)
{
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    auto* dialog = new SheetDialog(parent);
    m_dialog = dialog;
    m_ui = std::make_unique<Ui::DatePickerSheet>();
    m_ui->setupUi(dialog);
    localizeLoadedForm(dialog);

    auto self = shared_from_this();
    // The dialog keeps its controller alive until the sheet ends.
    dialog->ending = [self, ended = std::move(ended)](int) {
        if (ended)
            ended();
    };
    dialog->rejecting = [this] { abortChanges(); };
    dialog->closing = [this] { windowWillClose(); };
    // The dialog is the context object, so these connections end with it.
    QObject::connect(m_ui->cancelButton, &QPushButton::clicked, dialog, [this] { abortChanges(); });
    QObject::connect(m_ui->saveButton, &QPushButton::clicked, dialog, [this] { saveChanges(); });

    // On false the dialog has already been closed and must not be opened.
    if (!windowDidLoad())
        return;
    dialog->open();
}

bool DatePickerSheetController::windowDidLoad()
{
    // Fired before the field is checked, so a sheet that closes at once announces itself too.
    if (auto* app = AppDelegate::shared())
        app->store()->fire(ApplicationEvents::windowOpened(shared_from_this()));
    const auto word = titleWord(m_field);
    if (!word) {
        APPLOG_ERROR("tried to set unsupported timetamp");
        m_callback = nullptr; // closing is no cancel: nothing was asked
        m_dialog->close();
        m_dialog->deleteLater();
        return false;
    }
    // This title stays English in every language.
    const QString title = localized(*word + QStringLiteral(" Date"));
    m_ui->sheetTitle->setText(title);
    m_dialog->setWindowTitle(title);

    // Without an original date the pickers start at the present moment, while the current value
    // below still reads as none. If the calendar fails, the pickers keep what the form gave them.
    const auto shown = wallTime(m_originalValue.value_or(Date::now()));
    if (shown) {
        m_ui->datePicker->setSelectedDate(shown->first);
        m_ui->timePicker->setTime(shown->second);
    }
    m_ui->currentValue->setText(m_originalValue ? dates::string(*m_originalValue) : localized(QStringLiteral("None")));
    return true;
}

void DatePickerSheetController::windowWillClose()
{
    if (auto* app = AppDelegate::shared())
        app->store()->fire(ApplicationEvents::windowClosed(shared_from_this()));
}

void DatePickerSheetController::report(std::optional<Date> date)
{
    // The member is emptied before the call, so a later report, such as a cancel during closing,
    // finds nothing to call.
    if (auto callback = std::exchange(m_callback, nullptr))
        callback(date);
}

void DatePickerSheetController::saveChanges()
{
    // Before beginSheet there are no pickers to read.
    if (!m_ui)
        return;
    const auto date = pickedDate(m_ui->datePicker->selectedDate(), m_ui->timePicker->time(), m_originalValue);
    if (!date)
        return; // a day and time the calendar cannot combine: the sheet stays up
    report(date);
    // The callback has run by now and may have destroyed the dialog; the QPointer is null in that
    // case.
    if (m_dialog)
        m_dialog->done(QDialog::Accepted);
}

void DatePickerSheetController::abortChanges()
{
    report(std::nullopt);
    if (m_dialog)
        m_dialog->done(QDialog::Rejected);
}

} // namespace quorvel
