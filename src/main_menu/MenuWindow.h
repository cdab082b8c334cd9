// MenuWindow: the small window titled "Quorvel" that holds the menu bar while no other window of
// the application is open, so the program is never running without a way to reach its menus.
// Closing it quits. Main thread; owned by main().
#pragma once

#include "store/StoreSubscriber.h"

#include <QMainWindow>
#include <QTimer>

#include <chrono>
#include <memory>

namespace quorvel {

class MenuWindow final : public QMainWindow {
public:
    MenuWindow();

protected:
    void closeEvent(QCloseEvent* event) override;
};

/// Shows the menu window when the global state has no open windows, hides it otherwise; the window
/// is made when it is first shown. When the launch opens a window of its own (`windowExpected`), the
/// menu window waits for it and shows only once all windows have closed again, or when none has
/// opened within `patience`.
class MenuWindowKeeper final : public StoreSubscriber {
public:
    explicit MenuWindowKeeper(bool windowExpected = false, std::chrono::milliseconds patience = std::chrono::seconds(3));
    ~MenuWindowKeeper() override;
    void refresh(const StoreState& state) override;

    /// None until it was first shown.
    MenuWindow* window() const { return m_window.get(); }

private:
    void show(bool visible);

    std::unique_ptr<MenuWindow> m_window;
    bool m_waiting;
    bool m_noWindows = true;
    QTimer m_patience;
};

} // namespace quorvel
