// MenuWindow: the small window titled "Quorvel" that holds the menu bar while no other window of
// the application is open, so the program is never running without a way to reach its menus.
// Closing it quits. Main thread; owned by main().
#pragma once

#include "store/StoreSubscriber.h"

#include <QMainWindow>

#include <memory>

namespace quorvel {

class MenuWindow final : public QMainWindow {
public:
    MenuWindow();

protected:
    void closeEvent(QCloseEvent* event) override;
};

/// Shows the menu window when the global state has no open windows, hides it otherwise.
class MenuWindowKeeper final : public StoreSubscriber {
public:
    explicit MenuWindowKeeper(MenuWindow* window) : m_window(window) {}
    void refresh(const StoreState& state) override;

private:
    MenuWindow* m_window;
};

} // namespace quorvel
