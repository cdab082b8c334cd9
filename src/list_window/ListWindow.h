// ListWindow: the controller of one List Window. Owns the window's store (`core`), loads the form,
// connects the outline to its model, repaints the window on every new state, and turns the
// person's actions (tool bar, menus, the context menu, dropped files, selection changes) into
// events and commands on its store. It may be made on any thread (its store and state need no
// widget); its widgets are made and used on the GUI thread only. Held by shared_ptr.
#pragma once

#include "app/WindowController.h"
#include "list_window/FileDropDestination.h"
#include "list_window/ListCommands.h"
#include "list_window/ListWindowEvent.h"
#include "list_window/ListWindowState.h"
#include "store/Store.h"
#include "store/StoreSubscriber.h"

#include <QMainWindow>

#include <atomic>
#include <unordered_set>
#include <memory>

namespace Ui {
class ListWindow;
}

class QMenu;

namespace quorvel {

class ListWindowDataSource2;

class ListWindow final : public WindowController, public StoreSubscriber, public FileDropDelegate {
public:
    using ListWindowState = quorvel::ListWindowState;
    using ListWindowLoadedEvent = quorvel::ListWindowLoadedEvent;
    using ItemsAddedEvent = quorvel::ItemsAddedEvent;
    using ItemsRemovedEvent = quorvel::ItemsRemovedEvent;
    using ItemsRenamed = quorvel::ItemsRenamed;
    using ListWindowSelectionChangedEvent = quorvel::ListWindowSelectionChangedEvent;
    using LoadedDataInvalidated = quorvel::LoadedDataInvalidated;
    using SelectItemsToAdd = quorvel::SelectItemsToAdd;
    using SelectContainersToAdd = quorvel::SelectContainersToAdd;
    using RemoveSelectedItems = quorvel::RemoveSelectedItems;
    using ChangeCaseFormat = quorvel::ChangeCaseFormat;
    using RenameItems = quorvel::RenameItems;

    /// A controller with its store and no window yet. Any thread.
    static std::shared_ptr<ListWindow> create();
    ~ListWindow() override;

    QString className() const override { return QStringLiteral("ListWindow"); }
    QWidget* window() const override;
    const std::shared_ptr<Store>& core() const { return m_core; }
    const std::shared_ptr<Store>& store() const { return m_core; }

    /// Loads the form on first use, then shows and raises the window. GUI thread.
    void showWindow();
    /// The loaded form, for tests; loads it when needed. GUI thread.
    Ui::ListWindow& ui();
    ListWindowDataSource2* model() const { return m_model; }
    /// The outline's context menu as it is prepared for a click at `pos` (viewport coordinates).
    QMenu* prepareContextMenu(const QPoint& pos);

    void refresh(const StoreState& state) override;
    /// Files dropped on the window (any thread): added to the list, in the drop's order.
    void dropped(std::vector<FileUrl> files) override;

    /// The first List Window that shows items selects its first row; later ones do not.
    static std::atomic<bool>& isInitialLoad();

private:
    ListWindow();
    void loadWindow();
    void windowDidLoad();
    void windowWillClose();
    void connectActions();
    void selectionDidChange();
    void showDetails(const PathListItemPtr& item);
    void rebuildStale(const ListWindowState& state);
    void performEntry(QAction* entry, int kind);

    // Declared first, destroyed last: the model and the form outlive the code that uses them.
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<Ui::ListWindow> m_ui;
    std::shared_ptr<Store> m_core;
    ListWindowDataSource2* m_model = nullptr;
    QMenu* m_contextMenu = nullptr;
    QMenu* m_actionsMenu = nullptr;
    FileDropDestination* m_dropDestination = nullptr;
    PathListItemPtr m_shownItem;
    std::uint64_t m_detailJob = 0;
    std::uint64_t m_clearedSequence = 0;
    // The rows took a new order in this repaint: the selection is reported again in that order.
    bool m_reordered = false;
    std::unordered_set<std::uint64_t> m_rebuilding;
    bool m_closed = false;
};

} // namespace quorvel
