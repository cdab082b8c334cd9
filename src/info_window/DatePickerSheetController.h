// DatePickerSheetController: the sheet that sets one of an item's dates to a picked day and time of
// day. The day and time are wall fields; the calendar combines them (ICU, user's calendar and zone).
// Main thread only.
#pragma once

#include "app/WindowController.h"
#include "info_window/EditableField.h"
#include "platform/Date.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QTime>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Ui {
class DatePickerSheet;
}

namespace quorvel {

class SheetDialog;

class DatePickerSheetController final : public WindowController {
public:
    using Callback = std::function<void(std::optional<Date>)>;

    /// For the creation date, from no date, reporting to no one.
    DatePickerSheetController() = default;
    DatePickerSheetController(EditableField for_, std::optional<Date> startingAt, Callback callback);
    ~DatePickerSheetController() override;

    QString className() const override { return QStringLiteral("DatePickerSheetController"); }
    /// The sheet's dialog while it exists.
    QWidget* window() const override;

    /// Loads the form as a window-modal sheet on `parent` and shows it with open(); a sheet made for
    /// a field other than the three dates closes at once instead. `ended` runs once when the sheet
    /// ends, or when its dialog is destroyed while up. Call once.
    void beginSheet(QWidget* parent, std::function<void()> ended = {});

    /// Reports the picked day at the picked time and ends the sheet; when the calendar cannot make
    /// that date, does nothing and the sheet stays up.
    void saveChanges();
    /// Reports no value and ends the sheet.
    void abortChanges();

    /// The picked day at the picked time of day: a skipped wall time gives the next valid time, a
    /// repeated one the first. The start's nanoseconds below the second are kept (the picker shows
    /// whole seconds). None when the calendar makes no date.
    static std::optional<Date> pickedDate(QDate day, QTime time, const std::optional<Date>& start);
    /// The day and time of day a date shows as in the pickers (Gregorian, the user's zone).
    static std::optional<std::pair<QDate, QTime>> wallTime(const Date& date);

private:
    /// False when the sheet closed instead of loading.
    bool windowDidLoad();
    void windowWillClose();
    void report(std::optional<Date> date);

    EditableField m_field = EditableField::created;
    std::optional<Date> m_originalValue;
    Callback m_callback = [](std::optional<Date>) {};

    std::unique_ptr<Ui::DatePickerSheet> m_ui;
    QPointer<SheetDialog> m_dialog;
};

} // namespace quorvel
