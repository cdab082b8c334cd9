// ListMenu: the List menu of every window's menu bar. Its items open a new, empty List Window, add
// items to the key List Window or remove that window's selected rows, and it holds the Peekfold
// menu of places (volumes, the home folder and its subfolders, the standard folders, the Trash,
// the crash reports), rebuilt from scratch each time it opens. Choosing a place gathers its paths
// in the background and opens a List Window on them. Main thread.
#pragma once

#include "list_window/Peekfold.h"

#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace quorvel {

class ListWindow;

class ListMenu {
public:
    /// Every image on a Peekfold item is this size.
    static constexpr int menuIconSize = 16;
    /// The object name that marks the Peekfold menu.
    static constexpr const char* peekfoldIdentifier = "peek-fold";

    /// Adds the List menu to a window's bar, before its Window or Help menu when it has one, and
    /// returns it. `window` is the window that owns the bar: the key window while its bar is used.
    static QMenu* populate(QMenuBar* bar, QWidget* window);

    /// Empties the Peekfold menu and builds it anew. A volume that cannot be read is left out
    /// with a warning in the log; the rest of the menu stays.
    static void rebuild(QMenu* menu);
    /// Where each rebuild takes its inputs; Inputs::current() unless a test puts its own in.
    static std::function<peekfold::Inputs()>& inputs();

    /// An action of `menu` for one Peekfold item: its title (localised for the places), its image
    /// at menuIconSize, and what it stands for; choosing it calls itemSelected.
    static QAction* item(const peekfold::Item& item, QMenu* menu);

    /// A Peekfold item was chosen: its paths are gathered in the background, then a List Window
    /// opens on them through the global store. An item that stands for nothing opens nothing.
    static void itemSelected(QAction* item);

    /// Enables the List menu's items by the rule of the window that owns the bar: the first four
    /// always (but "Open List…", never), the rest while that window is a List Window.
    static void validate(QMenu* listMenu, QWidget* window);

    /// The List Window whose window is `window` (or holds it); none when it is another window.
    static std::shared_ptr<ListWindow> listWindowOf(QWidget* window);
};

} // namespace quorvel
