// Alerts: a message box begun as a sheet on a window (window-modal, shown with open()), carrying
// the application's icon. GUI thread only; the alert deletes itself once it is dismissed.
#pragma once

#include <QMessageBox>
#include <QString>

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

    /// Begins the alert on `window` (free-standing when it is null) and returns at once; `done` runs
    /// on the main thread when it is dismissed. The alert has one button, OK.
    static QMessageBox* beginSheet(QWidget* window, const Content& content, std::function<void()> done = {});
};

} // namespace quorvel
