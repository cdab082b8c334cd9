/*
 * Lets the user change one of an item's dates in a sheet and records the answer as a pending edit.
 * The date on disk is read first, then the sheet is opened on the main thread, as an adjuster or a
 * picker depending on adjust. The answer returns through a callback to the window's store, while
 * the end of the sheet is announced to the application's store.
 */
#include "info_window/UpdateDate.h"

#include "app/AppDelegate.h"
#include "app/ApplicationEvents.h"
#include "dispatch/Dispatch.h"
#include "info_window/DateAdjusterSheet.h"
#include "info_window/DatePickerSheetController.h"
#include "info_window/InfoWindowEvent.h"
#include "info_window/InfoWindowState.h"
#include "store/Store.h"
#include "utilities/Files.h"

namespace quorvel {

// Fields that are not one of these three dates give nothing, which makes run stop before it reads
// the file.
std::optional<TimestampType> timestampType(EditableField field)
{
    switch (field) {
    case EditableField::created: return TimestampType::Creation;
    case EditableField::modified: return TimestampType::Modified;
    case EditableField::accessed: return TimestampType::Accessed;
    default: return std::nullopt;
    }
}

void UpdateDate::run(const StoreState& state, const std::shared_ptr<Store>& store) const
{
    const auto& s = stateAs<InfoWindowState>(state);
    const auto path = s.displayedPath();
    const auto type = timestampType(field);
    if (!path || !type)
        return;
    const auto dates = Files::dates(*path);
    if (!dates)
        return;
    // Always the file's own date, never a pending edit.
    const std::optional<Date> start = field == EditableField::created ? dates->created
        : field == EditableField::modified                            ? std::optional(dates->modified)
                                                                      : std::optional(dates->accessed);
    // Only the creation date can be absent here; without a date to start from, no sheet opens.
    if (!start)
        return;

    const EditableField which = field;
    // Held weakly, so that an open sheet does not keep the window's store alive.
    const std::weak_ptr<Store> windowStore = store;
    auto callback = [which, windowStore](std::optional<Date> date) {
        const auto target = windowStore.lock();
        if (!target)
            return;
        if (date)
            target->fire(InfoWindowEvent { FieldUpdated { which, FieldContent { *date } } });
        else
            target->fire(InfoWindowEvent { InterfaceInvalidated {} }); // the pop-up repaints its date
    };

    // Captures everything by value because it may run after this method has returned. It moves the
    // callback out, so it can be run only once.
    auto begin = [window = s.window, adjust = adjust, which, type = *type, start = *start,
                     callback = std::move(callback)]() mutable {
        if (!window)
            return;
        std::shared_ptr<WindowController> sheet;
        if (adjust)
            sheet = std::make_shared<DateAdjusterSheet>(type, start, std::move(callback));
        else
            sheet = std::make_shared<DatePickerSheetController>(which, start, std::move(callback));
        // The function below is handed to the sheet itself; a strong pointer in it could make the
        // sheet keep itself alive.
        const std::weak_ptr<WindowController> weakSheet = sheet;
        auto ended = [weakSheet] {
            auto* app = AppDelegate::shared();
            if (const auto ending = weakSheet.lock(); app && ending)
                app->store()->fire(ApplicationEvents::windowClosed(ending));
        };
        // The same flag chose the class above, so each cast matches the object that was made.
        if (adjust)
            std::static_pointer_cast<DateAdjusterSheet>(sheet)->beginSheet(window, std::move(ended));
        else
            std::static_pointer_cast<DatePickerSheetController>(sheet)->beginSheet(window, std::move(ended));
    };
    // Widgets may be created only on the main thread; a caller already there gets the sheet
    // without a detour through the queue.
    if (isMainThread())
        begin();
    else
        onMainThread(std::move(begin));
}

} // namespace quorvel
