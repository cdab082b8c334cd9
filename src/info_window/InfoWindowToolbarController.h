// InfoWindowToolbarController: the Info Window's tool bar (reveal, open, file-manager info, copy,
// move, trash, list, rename) and its copy-attribute menu. The items act on the window's store, and
// so on the shown item; on each state the menu offers only what the shown item has. Main thread
// only; owned by InfoWindow.
#pragma once

#include "app/GlobalCommands.h"
#include "store/Store.h"
#include "store/StoreSubscriber.h"

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QToolBar;

namespace quorvel {

class LocalizableMenuItem;
class LocalizableToolBarItem;

class InfoWindowToolbarController final : public StoreSubscriber {
public:
    /// Fills the tool bar, which must outlive this controller, with its items and the copy menu.
    explicit InfoWindowToolbarController(QToolBar* toolBar);
    ~InfoWindowToolbarController() override;

    /// Gives the items their icons, once. Building them takes milliseconds (the theme is searched,
    /// the fallbacks decoded): the window calls this just after it asks the display to show it, so
    /// that the work overlaps the display's mapping of the window and is done before the first paint.
    void showIcons();

    /// Held weakly: the window's controller owns the store.
    void setStore(const std::shared_ptr<Store>& store);

    void refresh(const StoreState& state) override;

    /// Where the tool bar's global commands go; by default each is performed on the given store.
    /// Tests put their own in to see what was asked.
    using Perform = std::function<void(const std::shared_ptr<Store>& on, GlobalCommands command)>;
    void setPerform(Perform perform);

    QToolBar* toolBar() const { return m_toolBar; }
    QMenu* copyAttributeMenu() const { return m_copyMenu; }
    /// The copy menu's item with the tag; nullptr for any other tag.
    QAction* copyItem(int tag) const;
    /// The tool bar's item of that object name ("revealItem", "openItem", ...); nullptr when none.
    QAction* item(const char* objectName) const;

private:
    void performGlobal(GlobalCommands command, bool listDisplayed = false);
    void copyAttribute(int tag);
    void renameItems();

    QToolBar* m_toolBar;
    QMenu* m_copyMenu = nullptr;
    std::weak_ptr<Store> m_store;
    Perform m_perform;
    struct PendingIcon {
        QAction* item;
        const char* name; // the desktop theme's
        int fallback; // the style's QStyle::StandardPixmap
    };
    std::vector<PendingIcon> m_icons; // until showIcons()
};

} // namespace quorvel
