// Alerts: message boxes carrying the application's icon, begun as a sheet on a window
// (window-modal) or, without one, application-modal; both are shown with open() and return at
// once, so no nested event loop runs. GUI thread only; an alert deletes itself once dismissed.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

namespace quorvel {

class Alerts {
public:
    Alerts() = delete;

    struct Content {
        /// The headline; what happened.
        QString message;
        /// The details under it; why, and what is left.
        QString informative;
    };

    /// How grave the alert is; shown by the standard icon only when the application has none.
    enum class Style { informational, warning, critical };

    struct Alert {
        Style style = Style::warning;
        Content content;
        /// Longer text behind the box's "Show Details..." button; none when empty.
        QString details;
        /// The buttons in the order they are added: the first is the default (Return) and a
        /// "Cancel" (localised) answers Escape and the window's close. None gives one OK button.
        QStringList buttons;
    };

    /// Called once on the main thread with the index in Alert::buttons of the button chosen (0
    /// for the lone OK button).
    using Answered = std::function<void(int button)>;

    /// Shows the alert on `window` (free-standing, application-modal, when it is null) and
    /// returns at once.
    static QMessageBox* show(QWidget* window, const Alert& alert, Answered answered = {});

    /// Begins the alert on `window` (free-standing when it is null) and returns at once; `done` runs
    /// on the main thread when it is dismissed. The alert has one button, OK.
    static QMessageBox* beginSheet(QWidget* window, const Content& content, std::function<void()> done = {});
};

} // namespace quorvel
