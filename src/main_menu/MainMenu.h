// MainMenu: the application's menu bar, laid out from a table of actions. Linux has no
// application-wide bar, so every top-level window carries one made here. Main thread.
#pragma once

class QMenuBar;
class QWidget;

namespace quorvel {

class MainMenu {
public:
    /// Fills a window's menu bar with the application's menus.
    static void populate(QMenuBar* bar, QWidget* window);
};

} // namespace quorvel
