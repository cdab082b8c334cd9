/*
 * Checks how dates are shifted and picked, first as plain arithmetic, then through the two sheets
 * on a window, and last through the command that opens them for an info window's store. The
 * arithmetic runs with ICU pinned to Berlin, whose clock changes supply the hard cases, while the
 * sheet tests expect the process to run in UTC. Sheets report through callbacks, which the tests
 * record or follow into the store's pending edits. Buttons act at once, but a dialog is deleted
 * and leaves the global store's window list later, so those checks pump the event loop.
 */
#include "info_window/DateAdjusterSheet.h"
#include "info_window/DatePickerSheetController.h"
#include "info_window/InfoWindowState.h"
#include "info_window/UpdateDate.h"

#include "app/AppDelegate.h"
#include "dispatch/Dispatch.h"
#include "store/Store.h"
#include "utilities/DateExtensions.h"
#include "utilities/Files.h"

#include "support/LogCapture.h"
#include "support/TempTree.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <unordered_set>
#include <vector>

// Texts print as text in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace quorvel;
using namespace quorvel::test;
using namespace std::chrono;

namespace {

// Digits in the milli, micro and nano places reveal lost precision: cutting to milliseconds would
// leave 123'000'000 and fail the comparison.
constexpr std::int64_t kNanos = 123'456'789;

/// A UTC instant, with the given nanoseconds below the second.
Date utc(int y, unsigned m, unsigned d, int h, int mi, int s, std::int64_t ns = kNanos)
{
    // sys_days counts in UTC, so expected values do not depend on the zone that is pinned or set
    // for the process.
    const auto day = sys_days { year { y } / month { m } / std::chrono::day { d } };
    const auto t = day + hours { h } + minutes { mi } + seconds { s };
    // Seconds and nanoseconds stay apart, which lets the year 3021 fit and keeps the fraction
    // counting forward before 1970: 1969-12-31 22:59:59.5 is -3601 s plus 500'000'000 ns.
    return Date::fromTimespec(duration_cast<seconds>(t.time_since_epoch()).count(), ns);
}

/// Runs the event loop until `done` holds or five seconds pass; the predicate's last answer.
template <class P> bool waitFor(P done)
{
    QDeadlineTimer deadline(5000);
    while (!done()) {
        // Asks once more after the deadline, since the last round of events may have met the
        // condition.
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents does not deliver deferred deletions by itself, so without this line a
        // dialog released with deleteLater() would stay alive and waits for its end would time
        // out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

/// ICU's zone and locale pinned for one test, and put back after it.
class PinnedZone {
public:
    // Both defaults are saved in the initializer list, before the body replaces them.
    // createDefault() returns a copy that the caller owns.
    explicit PinnedZone(const char* zone) : m_zone(icu::TimeZone::createDefault()), m_locale(icu::Locale::getDefault())
    {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
        // ICU functions do nothing when handed a status that already holds an error, so it must
        // start as U_ZERO_ERROR. The locale is pinned because it shapes the date texts.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
    }
    ~PinnedZone()
    {
        // adoptDefault() takes ownership of the saved zone, which is why it is not deleted here.
        icu::TimeZone::adoptDefault(m_zone);
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_locale, status);
    }

private:
    icu::TimeZone* m_zone;
    icu::Locale m_locale;
};

class BerlinTest : public ::testing::Test {
    // Built before each test body and destroyed after it, so the pinned zone lasts exactly one
    // test.
    PinnedZone m_zone { "Europe/Berlin" };
};

// ---- the arithmetic ----

struct AdjustCase {
    const char* what;
    Date start;
    // Order is years, months, days, hours, minutes, seconds, and trailing ones left out are zero:
    // { 0, 1 } is one month. A month after 31 January is 31 February, which rolls on to 3 March.
    DateOffsets offsets;
    // For the last row, noon on the Berlin clock less the 0:53:28 of local mean time gives
    // 11:06:32 UTC.
    std::optional<Date> expected;
};

// Berlin: clocks go 02:00 CET -> 03:00 CEST on 2021-03-28 and 03:00 CEST -> 02:00 CET on 2021-10-31.
TEST_F(BerlinTest, AdjustmentsFollowTheCalendarAndKeepTheNanoseconds)
{
    // Instants are in UTC; Berlin is one hour ahead in winter and two in summer. Hours are added
    // on the wall clock: 00:30 UTC on 28 March is 01:30, an hour more is the missing 02:30, and
    // the result is 03:00, or 01:00 UTC. Adding elapsed time would give 01:30 UTC. With all six
    // offsets, noon on 15 June 2021 becomes 15 August 2022, then 12 August, then 16:05:06, which
    // is 14:05:06 UTC.
    const AdjustCase cases[] = {
        { "no offsets give the start itself", utc(2021, 3, 27, 11, 0, 0), {}, utc(2021, 3, 27, 11, 0, 0) },
        { "the second 02:30 of the repeated hour is kept as it is", utc(2021, 10, 31, 1, 30, 0), {},
            utc(2021, 10, 31, 1, 30, 0) },
        { "a day across the spring change is 23 hours", utc(2021, 3, 27, 11, 0, 0), { 0, 0, 1 },
            utc(2021, 3, 28, 10, 0, 0) },
        { "a skipped wall time gives the next valid time", utc(2021, 3, 27, 1, 30, 0), { 0, 0, 1 },
            utc(2021, 3, 28, 1, 0, 0) },
        { "an hour into the gap lands at its end", utc(2021, 3, 28, 0, 30, 0), { 0, 0, 0, 1 },
            utc(2021, 3, 28, 1, 0, 0) },
        { "a repeated wall time gives the first", utc(2021, 10, 30, 0, 30, 0), { 0, 0, 1 },
            utc(2021, 10, 31, 0, 30, 0) },
        { "a day across the autumn change is 25 hours", utc(2021, 10, 30, 10, 0, 0), { 0, 0, 1 },
            utc(2021, 10, 31, 11, 0, 0) },
        { "a month from the 31st rolls over as the calendar decides", utc(2021, 1, 31, 11, 0, 0), { 0, 1 },
            utc(2021, 3, 3, 11, 0, 0) },
        { "a day of 32 is in the next month", utc(2021, 5, 31, 8, 0, 0), { 0, 0, 1 }, utc(2021, 6, 1, 8, 0, 0) },
        { "a leap day a year on", utc(2020, 2, 29, 11, 0, 0), { 1 }, utc(2021, 3, 1, 11, 0, 0) },
        { "a second back crosses the year", utc(2020, 12, 31, 23, 0, 0), { 0, 0, 0, 0, 0, -1 },
            utc(2020, 12, 31, 22, 59, 59) },
        { "all six at once", utc(2021, 6, 15, 10, 0, 0), { 1, 2, -3, 4, 5, 6 }, utc(2022, 8, 12, 14, 5, 6) },
        { "before 1970, below the second kept", utc(1969, 12, 31, 22, 59, 59, 500'000'000), { 0, 0, 0, 0, 1 },
            utc(1969, 12, 31, 23, 0, 59, 500'000'000) },
        { "a thousand years on is past 2262 and still a date", utc(2021, 6, 15, 10, 0, 0), { 1000 },
            utc(3021, 6, 15, 10, 0, 0) },
        // Julian 15 June is Gregorian 21 June then; Berlin kept its local mean time, 0:53:28.
        { "a thousand years back, in the Julian calendar", utc(2021, 6, 15, 10, 0, 0), { -1000 },
            utc(1021, 6, 21, 11, 6, 32) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = adjustedDate(c.start, c.offsets);
        // Presence is compared first, so the dereferences below run only when both sides hold a
        // date.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.expected)
                << dates::string(*got).toStdString() << " vs " << dates::string(*c.expected).toStdString();
        }
    }
}

struct PickCase {
    const char* what;
    // Supplies the nanoseconds, which the pickers cannot show, and decides whether the pickers
    // count as untouched.
    std::optional<Date> start;
    // A default-built QDate is invalid, which the last row uses to get no date at all.
    QDate day;
    QTime time;
    std::optional<Date> expected;
};

TEST_F(BerlinTest, PickedDayAndTimeFollowTheCalendar)
{
    // The picked wall time is turned into an instant with the offset of its own day: 12:00 is
    // 11:00 UTC on 20 March but 10:00 UTC on 1 July. On 31 October 02:30 happens twice. The
    // pickers left at the start's own 01:30 UTC return it, while the same picked values with a
    // start in March give the first, 00:30 UTC.
    const PickCase cases[] = {
        { "the pickers untouched give the start itself", utc(2021, 3, 20, 11, 0, 0), { 2021, 3, 20 }, { 12, 0, 0 },
            utc(2021, 3, 20, 11, 0, 0) },
        { "untouched on the second 02:30 of the repeated hour", utc(2021, 10, 31, 1, 30, 0), { 2021, 10, 31 },
            { 2, 30, 0 }, utc(2021, 10, 31, 1, 30, 0) },
        { "a new time keeps the day and the nanoseconds", utc(2021, 3, 20, 11, 0, 0), { 2021, 3, 20 },
            { 15, 45, 10 }, utc(2021, 3, 20, 14, 45, 10) },
        { "a new day in summer time", utc(2021, 3, 20, 11, 0, 0), { 2021, 7, 1 }, { 12, 0, 0 },
            utc(2021, 7, 1, 10, 0, 0) },
        { "a skipped wall time gives the next valid time", utc(2021, 3, 20, 11, 0, 0), { 2021, 3, 28 },
            { 2, 30, 0 }, utc(2021, 3, 28, 1, 0, 0) },
        { "a repeated wall time gives the first", utc(2021, 3, 20, 11, 0, 0), { 2021, 10, 31 }, { 2, 30, 0 },
            utc(2021, 10, 31, 0, 30, 0) },
        { "without a start there is nothing below the second", std::nullopt, { 2021, 3, 20 }, { 12, 0, 0 },
            utc(2021, 3, 20, 11, 0, 0, 0) },
        { "an invalid day makes no date", utc(2021, 3, 20, 11, 0, 0), {}, { 12, 0, 0 }, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = DatePickerSheetController::pickedDate(c.day, c.time, c.start);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.expected)
                << dates::string(*got).toStdString() << " vs " << dates::string(*c.expected).toStdString();
        }
    }
}

TEST_F(BerlinTest, PickersShowTheWallTimeOfTheZone)
{
    // Both 00:30 and 01:30 UTC show as 02:30 on this day. The wall time alone cannot tell them
    // apart, which is why pickedDate also takes the start.
    const auto shown = DatePickerSheetController::wallTime(utc(2021, 10, 31, 0, 30, 0));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->first, QDate(2021, 10, 31));
    EXPECT_EQ(shown->second, QTime(2, 30, 0));
}

// ---- the sheets on a window ----

/// What a sheet's callback and end reported.
struct Reports {
    // One entry for each call, so "reported no date" (an empty entry), "never reported" (no entry)
    // and "reported twice" stay distinct.
    std::vector<std::optional<Date>> results;
    int ended = 0;
    DatePickerSheetController::Callback callback()
    {
        // Captures this, so the object must stay in place and outlive the sheet that holds the
        // callback.
        return [this](std::optional<Date> d) { results.push_back(d); };
    }
    std::function<void()> end()
    {
        return [this] { ++ended; };
    }
};

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parent.resize(400, 300);
        m_parent.show();
    }

    template <class W> W* child(QWidget* sheet, const char* name)
    {
        // Looked up by object name, so renaming a widget in a sheet breaks these tests. A missing
        // one is reported with its name and null is returned.
        auto* w = sheet->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QWidget m_parent;
    Reports m_reports;
    const Date m_start = utc(2022, 5, 17, 9, 41, 12);
};

void expectWindowModalSheetOf(QWidget* sheet, QWidget* parent)
{
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), parent);
    // A dialog that has a parent is still a window of its own and not a widget embedded in the
    // parent.
    EXPECT_TRUE(sheet->isWindow());
}

TEST_F(SheetTest, PickerSavesThePickedTimeOnTheStartDay)
{
    auto sheet = std::make_shared<DatePickerSheetController>(EditableField::modified, m_start, m_reports.callback());
    sheet->beginSheet(&m_parent, m_reports.end()); // returns at once: open(), not exec()
    QWidget* dialog = sheet->window();
    expectWindowModalSheetOf(dialog, &m_parent);
    EXPECT_EQ(sheet->className(), "DatePickerSheetController");

    EXPECT_EQ(child<QLabel>(dialog, "sheetTitle")->text(), "Last Modified Date");
    auto* day = child<QCalendarWidget>(dialog, "datePicker");
    auto* time = child<QTimeEdit>(dialog, "timePicker");
    EXPECT_EQ(day->selectedDate(), QDate(2022, 5, 17)); // TZ=UTC
    EXPECT_EQ(time->time(), QTime(9, 41, 12));
    EXPECT_EQ(child<QLabel>(dialog, "currentValue")->text(), dates::string(m_start));

    // Only the time changes. The day and the nanoseconds of the expected date come from the start.
    time->setTime(QTime(18, 5, 0));
    child<QPushButton>(dialog, "saveButton")->click();

    ASSERT_EQ(m_reports.results.size(), 1u);
    ASSERT_TRUE(m_reports.results[0]);
    EXPECT_EQ(*m_reports.results[0], utc(2022, 5, 17, 18, 5, 0));
    // The result is there as soon as click() returns, but the dialog goes away only when the event
    // loop runs.
    EXPECT_TRUE(waitFor([&] { return sheet->window() == nullptr; })) << "the sheet's dialog is dropped";
    EXPECT_EQ(m_reports.ended, 1);
}

TEST_F(SheetTest, EveryWayOutOfThePickerWithoutSavingReportsNone)
{
    // Pairs a label with one way of leaving the sheet. The last row closes the parent window and
    // never touches the dialog itself.
    struct Exit {
        const char* what;
        std::function<void(QWidget*)> leave;
    };
    const Exit exits[] = {
        { "cancel button", [this](QWidget* d) { child<QPushButton>(d, "cancelButton")->click(); } },
        { "Escape (reject)", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); } },
        { "title-bar close", [](QWidget* d) { d->close(); } },
        { "its window closes", [this](QWidget*) { m_parent.close(); } },
    };
    for (const auto& exit : exits) {
        SCOPED_TRACE(exit.what);
        // Shown again in every round, so a row that closes the parent does not affect the ones
        // after it, whatever their order.
        m_parent.show();
        Reports reports;
        auto sheet = std::make_shared<DatePickerSheetController>(EditableField::accessed, m_start, reports.callback());
        sheet->beginSheet(&m_parent, reports.end());
        // A QPointer turns null when the dialog is deleted, so it can be polled where a plain
        // pointer would dangle.
        QPointer<QWidget> dialog = sheet->window();
        exit.leave(dialog);
        // Leaving without saving reports exactly once, with an empty value, and the end callback
        // has already run by then.
        ASSERT_EQ(reports.results.size(), 1u);
        EXPECT_FALSE(reports.results[0]);
        EXPECT_EQ(reports.ended, 1);
        EXPECT_TRUE(waitFor([&] { return dialog.isNull(); }));
    }
}

TEST_F(SheetTest, PickerForAnotherFieldLogsAndCloses)
{
    LogCapture log;
    auto sheet = std::make_shared<DatePickerSheetController>(EditableField::name, m_start, m_reports.callback());
    sheet->beginSheet(&m_parent, m_reports.end());
    // Matched as the log message is spelled, so a change to that text has to be made here as well.
    EXPECT_TRUE(log.contains("[error] tried to set unsupported timetamp"));
    EXPECT_TRUE(sheet->window() == nullptr || !sheet->window()->isVisible());
    // Unlike a cancel, which reports an empty date, an unsupported field ends the sheet without
    // any result.
    EXPECT_TRUE(waitFor([&] { return m_reports.ended == 1; }));
    EXPECT_TRUE(m_reports.results.empty());
}

TEST_F(SheetTest, AdjusterCountsEachStepperFromTheStart)
{
    auto sheet = std::make_shared<DateAdjusterSheet>(TimestampType::Modified, m_start, m_reports.callback());
    sheet->beginSheet(&m_parent, m_reports.end());
    QWidget* dialog = sheet->window();
    expectWindowModalSheetOf(dialog, &m_parent);
    EXPECT_EQ(sheet->className(), "DateAdjusterSheet");
    EXPECT_EQ(child<QLabel>(dialog, "modalTitle")->text(), "Last Modified Date");
    EXPECT_EQ(child<QLabel>(dialog, "currentDate")->text(), dates::string(m_start));

    auto* days = child<QSpinBox>(dialog, "dayStepper");
    EXPECT_EQ(days->property("tag").toInt(), 2);
    // Two settings in a row show that the shift is counted from the start and not added up: 3 and
    // then 1 means one day, not four. With two minutes back, 17 May 09:41:12 becomes 18 May
    // 09:39:12.
    days->setValue(3);
    days->setValue(1);
    child<QSpinBox>(dialog, "minuteStepper")->setValue(-2);
    const Date expected = utc(2022, 5, 18, 9, 39, 12);
    EXPECT_EQ(child<QLabel>(dialog, "adjustedDate")->text(), dates::string(expected));

    child<QPushButton>(dialog, "applyButton")->click();
    ASSERT_EQ(m_reports.results.size(), 1u);
    ASSERT_TRUE(m_reports.results[0]);
    EXPECT_EQ(*m_reports.results[0], expected) << "one day and two minutes, nanoseconds kept";
    EXPECT_TRUE(waitFor([&] { return m_reports.ended == 1 && sheet->window() == nullptr; }));
}

TEST_F(SheetTest, AdjusterResetShowsZerosAndTheStart)
{
    auto sheet = std::make_shared<DateAdjusterSheet>(TimestampType::Accessed, m_start, m_reports.callback());
    sheet->beginSheet(&m_parent, m_reports.end());
    QWidget* dialog = sheet->window();
    EXPECT_EQ(child<QLabel>(dialog, "modalTitle")->text(), "Last Accessed Date");
    const char* steppers[] = { "yearStepper", "monthStepper", "dayStepper", "hourStepper", "minuteStepper",
        "secondStepper" };
    for (const char* name : steppers)
        child<QSpinBox>(dialog, name)->setValue(7);
    // Makes sure the steppers moved the date at all, or the check after the reset would prove
    // nothing.
    EXPECT_NE(child<QLabel>(dialog, "adjustedDate")->text(), dates::string(m_start));

    child<QPushButton>(dialog, "resetButton")->click();
    for (const char* name : steppers)
        EXPECT_EQ(child<QSpinBox>(dialog, name)->value(), 0) << name;
    EXPECT_EQ(child<QLabel>(dialog, "adjustedDate")->text(), dates::string(m_start));
    // The label shows no fraction of a second, so the date itself is compared as well.
    EXPECT_EQ(sheet->adjusted(), m_start);

    // Aborting reports once with an empty value, just as the picker does when it is cancelled.
    sheet->abortAdjustment();
    ASSERT_EQ(m_reports.results.size(), 1u);
    EXPECT_FALSE(m_reports.results[0]);
}

TEST_F(SheetTest, AdjustmentsReachAsFarAsTheSteppersGo)
{
    auto sheet = std::make_shared<DateAdjusterSheet>(TimestampType::Creation, m_start, m_reports.callback());
    sheet->beginSheet(&m_parent, m_reports.end());
    QWidget* dialog = sheet->window();
    auto* years = child<QSpinBox>(dialog, "yearStepper");
    auto* apply = child<QPushButton>(dialog, "applyButton");

    years->setValue(years->maximum()); // far past 2262, which a 64-bit nanosecond count cannot hold
    EXPECT_EQ(child<QLabel>(dialog, "adjustedDate")->text(), "May 17, 3022, 9:41:12\u202FAM");
    EXPECT_TRUE(apply->isEnabled());
    apply->click();
    ASSERT_EQ(m_reports.results.size(), 1u);
    ASSERT_TRUE(m_reports.results[0]);
    EXPECT_EQ(dates::string(*m_reports.results[0]), "May 17, 3022, 9:41:12\u202FAM");
    // Checked separately because the formatted text does not show nanoseconds.
    EXPECT_EQ(m_reports.results[0]->nanosecondOfSecond(), m_start.nanosecondOfSecond());
}

// ---- the command on a window's store ----

/// The application delegate, for the global store; made when no other test made one. Other tests
/// may make their own later, so it is looked up each time.
AppDelegate& delegate()
{
    // The pointer is dropped on purpose: the constructor has to register the object, since the
    // return below asks shared() again.
    if (!AppDelegate::shared())
        new AppDelegate(AppDelegate::LaunchServices::none()); // lives as long as the test program
    return *AppDelegate::shared();
}

using Controllers = std::unordered_set<std::shared_ptr<WindowController>>;

// Returns a copy of the set, so a baseline taken earlier stays as it was while sheets open and
// close.
Controllers activeWindows()
{
    return stateAs<AppDelegate::GlobalState>(*delegate().store()->state()).activeWindows;
}

/// The sheets open on the global store that were not open at `baseline`, by class name.
std::vector<QString> sheetsOpenedSince(const Controllers& baseline)
{
    std::vector<QString> names;
    for (const auto& c : activeWindows())
        if (!baseline.contains(c))
            names.push_back(c->className());
    return names;
}

class UpdateDateTest : public TempTree {
protected:
    static constexpr std::int64_t kModified = 1'650'000'000'987'654'321LL; // 2022-04-15 05:20:00.98... UTC
    static constexpr std::int64_t kAccessed = 1'600'000'000'123'456'789LL;

    void SetUp() override
    {
        TempTree::SetUp();
        // Taken before the store exists, so every sheet a command opens in the test counts as new.
        m_baseline = activeWindows(); // sheets other tests opened without a command stay there
        m_window.resize(500, 400);
        m_window.show();
        const auto p = makeFile("dated.txt", "x");
        // The access time is passed first and the modification time second, the reverse of the
        // order in which a reader might expect them.
        setTimes(p, kAccessed, kModified);
        m_path = Path::fromLocalPath(p);
        auto s = std::make_shared<InfoWindowState>();
        s->window = &m_window;
        s->paths = { m_path };
        s->lastUpdate = Date();
        m_store = Store::create(s);
    }

    const InfoWindowState& state() const { return stateAs<InfoWindowState>(*m_store->state()); }
    // Hidden dialogs are skipped because a closed sheet remains a child of the window until the
    // event loop deletes it.
    QDialog* sheet() const
    {
        for (auto* d : m_window.findChildren<QDialog*>())
            if (d->isVisible())
                return d;
        return nullptr;
    }

    std::vector<QString> openSheets() const { return sheetsOpenedSince(m_baseline); }

    Controllers m_baseline;
    QWidget m_window;
    PathPtr m_path;
    std::shared_ptr<Store> m_store;
};

TEST_F(UpdateDateTest, SetOnTheModificationDateRecordsTheNewTime)
{
    m_store->perform(UpdateDate { EditableField::modified, false });
    QDialog* dialog = sheet();
    expectWindowModalSheetOf(dialog, &m_window);
    EXPECT_EQ(openSheets(), std::vector<QString> { "DatePickerSheetController" });
    EXPECT_EQ(dialog->findChild<QLabel*>("sheetTitle")->text(), "Last Modified Date");
    const Date modified = Date::fromNanoseconds(kModified);
    EXPECT_EQ(dialog->findChild<QCalendarWidget*>("datePicker")->selectedDate(), QDate(2022, 4, 15));
    EXPECT_EQ(dialog->findChild<QTimeEdit*>("timePicker")->time(), QTime(5, 20, 0));

    dialog->findChild<QTimeEdit*>("timePicker")->setTime(QTime(7, 0, 30));
    dialog->findChild<QPushButton*>("saveButton")->click();

    // Null means no pending edit. The next two assertions check that the field was recorded and
    // that it holds a Date, before it is dereferenced.
    const auto* edit = state().change(EditableField::modified);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(fieldAs<Date>(*edit), nullptr);
    // The picker shows whole seconds, so the 987'654'321 ns of the file's own time must be carried
    // over to the new one.
    EXPECT_EQ(*fieldAs<Date>(*edit), utc(2022, 4, 15, 7, 0, 30, modified.nanosecondOfSecond()));
    EXPECT_TRUE(waitFor([this] { return openSheets().empty(); })) << "the sheet's end closes it on the global store";
}

TEST_F(UpdateDateTest, SavingTheUntouchedPickerAddsNoEdit)
{
    m_store->perform(UpdateDate { EditableField::accessed, false });
    ASSERT_NE(sheet(), nullptr);
    sheet()->findChild<QPushButton*>("saveButton")->click();
    // The widgets hold whole seconds, so a picker that rebuilt the date from them would lose
    // 123'456'789 ns and record a change nobody made.
    EXPECT_FALSE(state().hasChanges()) << "the start came back to the nanosecond";
}

TEST_F(UpdateDateTest, CancelInvalidatesTheInterfaceAndRecordsNothing)
{
    for (bool adjust : { false, true }) {
        SCOPED_TRACE(adjust ? "adjuster" : "picker");
        // Read anew in each round, because the cancel in the round before has already moved it.
        const Date before = state().lastUpdate;
        m_store->perform(UpdateDate { EditableField::modified, adjust });
        ASSERT_NE(sheet(), nullptr);
        sheet()->findChild<QPushButton*>("cancelButton")->click();
        EXPECT_GT(state().lastUpdate, before) << "InterfaceInvalidated was fired";
        EXPECT_FALSE(state().hasChanges());
        // The first sheet has to be gone before the next round, which looks for a visible dialog
        // on the same window.
        EXPECT_TRUE(waitFor([this] { return openSheets().empty(); }));
    }
}

TEST_F(UpdateDateTest, AdjustOnTheAccessDateShiftsItByTheSteppers)
{
    m_store->perform(UpdateDate { EditableField::accessed, true });
    QDialog* dialog = sheet();
    expectWindowModalSheetOf(dialog, &m_window);
    EXPECT_EQ(openSheets(), std::vector<QString> { "DateAdjusterSheet" });
    EXPECT_EQ(dialog->findChild<QLabel*>("modalTitle")->text(), "Last Accessed Date");
    dialog->findChild<QSpinBox*>("hourStepper")->setValue(-30);
    dialog->findChild<QPushButton*>("applyButton")->click();

    const auto* edit = state().change(EditableField::accessed);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(fieldAs<Date>(*edit), nullptr);
    // Thirty hours back crosses a day: 2020-09-13 12:26:40 becomes 2020-09-12 06:26:40 UTC. The LL
    // suffix keeps the product, 108'000'000'000'000 ns, from overflowing an int.
    EXPECT_EQ(*fieldAs<Date>(*edit), Date::fromNanoseconds(kAccessed - 30LL * 3600 * 1'000'000'000));
}

TEST_F(UpdateDateTest, OffTheMainThreadTheSheetOpensOnTheMainThread)
{
    bool performed = false;
    // The store is captured by shared pointer and so stays alive in the background, but the flag
    // is a local captured by reference, so the test has to wait for it before it returns.
    inBackground([store = m_store, &performed] {
        store->perform(UpdateDate { EditableField::modified, true });
        performed = true;
    });
    // waitFor runs the main event loop, which gives the sheet its chance to open on this thread.
    ASSERT_TRUE(waitFor([&] { return sheet() != nullptr; }));
    EXPECT_EQ(sheet()->thread(), qApp->thread());
    sheet()->findChild<QPushButton*>("cancelButton")->click();
    EXPECT_TRUE(waitFor([&] { return performed && openSheets().empty(); }));
}

TEST_F(UpdateDateTest, NothingOpensWithoutAStartingDateOrAWindow)
{
    struct Case {
        const char* what;
        // Applied to a copy of the fixture's state, so a row breaks one precondition and leaves
        // m_store and the other rows alone.
        std::function<void(InfoWindowState&)> change;
        EditableField field;
    };
    const Case cases[] = {
        { "nothing displayed", [](InfoWindowState& s) { s.displayed = -1; }, EditableField::modified },
        { "not a date field", [](InfoWindowState&) {}, EditableField::name },
        { "dates unreadable", [this](InfoWindowState& s) { s.paths = { Path::fromLocalPath(at("missing")) }; },
            EditableField::modified },
        { "no window", [](InfoWindowState& s) { s.window = nullptr; }, EditableField::modified },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = std::make_shared<InfoWindowState>(state());
        c.change(*s);
        auto store = Store::create(s);
        for (bool adjust : { false, true })
            store->perform(UpdateDate { c.field, adjust });
        // Gives a sheet that was only scheduled the chance to appear before its absence is
        // checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(sheet(), nullptr);
        // A sheet opened without a window would not be found among the children of m_window, so
        // the global store is asked as well.
        EXPECT_TRUE(openSheets().empty());
    }
    // Without a creation date there is nothing to start from (its pop-up is disabled then).
    const auto dates = Files::dates(*m_path);
    ASSERT_TRUE(dates);
    // Whether a creation date exists depends on the file system, so this part runs only where
    // there is none.
    if (!dates->created) {
        m_store->perform(UpdateDate { EditableField::created, false });
        EXPECT_EQ(sheet(), nullptr);
    }
}

TEST(TimestampTypeTest, DateFieldsMapToTheirTypes)
{
    EXPECT_EQ(timestampType(EditableField::created), TimestampType::Creation);
    EXPECT_EQ(timestampType(EditableField::modified), TimestampType::Modified);
    EXPECT_EQ(timestampType(EditableField::accessed), TimestampType::Accessed);
    // A field that is not a date has no type, which is what an empty optional stands for here.
    EXPECT_EQ(timestampType(EditableField::owner), std::nullopt);
    // Pins the numeric value, so inserting or reordering enumerators ahead of it is noticed.
    EXPECT_EQ(static_cast<int>(TimestampType::LastBackup), 3);
}

} // namespace
