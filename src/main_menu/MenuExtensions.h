// MenuExtensions: menus that windows above the main menu add to every menu bar (the List menu).
// The main menu cannot include them, so main() registers each at start-up and MainMenu::populate
// calls them after laying out its own menus. Main thread.
#pragma once

#include <functional>
#include <vector>

class QMenuBar;
class QWidget;

namespace quorvel {

class MenuExtensions {
public:
    using Populator = std::function<void(QMenuBar* bar, QWidget* window)>;

    static void add(Populator populator);
    /// Runs every registered populator on a window's bar, in the order they were added.
    static void populate(QMenuBar* bar, QWidget* window);
    /// Forgets them all; for tests.
    static void clear();

private:
    static std::vector<Populator>& populators();
};

} // namespace quorvel
