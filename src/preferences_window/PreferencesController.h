// PreferencesController: the Preferences window, which shows and saves the start-up action and
// the drop action. It has no store of its own; it announces itself to the global store when its
// window loads and closes (the global state keeps it alive in between). Main thread only.
#pragma once

#include "app/WindowController.h"

#include <QComboBox>
#include <QMainWindow>
#include <QPointer>

#include <memory>

namespace Ui {
class PreferencesController;
}

namespace quorvel {

class PreferencesController final : public WindowController {
public:
    /// A controller without a window; the form is loaded when first shown.
    static std::shared_ptr<PreferencesController> create();
    ~PreferencesController() override;

    QString className() const override { return QStringLiteral("PreferencesController"); }
    /// None until the form is loaded.
    QWidget* window() const override;

    /// Loads the form on first use, then shows and raises the window.
    void showWindow();
    /// Loads the form when it is not loaded yet (windowDidLoad runs then).
    void loadWindow();

    /// Stores the two choices and closes the window. A pop-up that is missing or shows no
    /// action leaves its key alone. When the settings cannot be written, the window stays open
    /// and says so.
    void saveChanges();
    /// Selects the defaults in both pop-ups; nothing is stored until saveChanges.
    void useDefaults();

    QComboBox* startupActionPopup() const { return m_startupActionPopup; }
    QComboBox* dropActionPopup() const { return m_dropActionPopup; }

private:
    PreferencesController() = default;
    void windowDidLoad();
    void windowWillClose();

    // Declared first, destroyed last: the fields below point into the form.
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<Ui::PreferencesController> m_ui;
    QPointer<QComboBox> m_startupActionPopup;
    QPointer<QComboBox> m_dropActionPopup;
    bool m_closed = false;
};

} // namespace quorvel
