// FindWindow: the controller of one Find Window. Owns the window's store (`core`), hands it to the
// criteria rows, turns its controls into events and the search command, shows a progress sheet
// for the search that runs (one sheet per search id), and keeps the result pop-up's "front List
// Window" item, and the state, in step with the open List Windows. Main thread only; held by
// shared_ptr.
#pragma once

#include "app/WindowController.h"
#include "find_window/ExecuteSearch.h"
#include "find_window/FindWindowState.h"
#include "store/Store.h"
#include "store/StoreSubscriber.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

namespace Ui {
class FindWindow;
}

class QLabel;

namespace quorvel {

class NameRow;
class ExtensionRow;
class PackageAndVisibilityRow;
class ItemTypeRow;
class SheetDialog;

class FindWindow final : public WindowController, public StoreSubscriber {
public:
    static std::shared_ptr<FindWindow> create();
    ~FindWindow() override;

    QString className() const override { return QStringLiteral("FindWindow"); }
    QWidget* window() const override;
    const std::shared_ptr<Store>& core() const { return m_core; }

    void showWindow();
    Ui::FindWindow& ui();
    /// The progress sheet while one is up.
    QWidget* progressSheet() const;

    void refresh(const StoreState& state) override;

    /// The search button and Return: what the rows show is what is searched for.
    void doSearching();

private:
    FindWindow();
    void loadWindow();
    void windowDidLoad();
    void windowWillClose();
    void beginProgressSheet(const ActiveSearch& search);
    void endProgressSheet();

    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<Ui::FindWindow> m_ui;
    std::shared_ptr<Store> m_core;
    std::unique_ptr<NameRow> m_nameRow;
    std::unique_ptr<ExtensionRow> m_extensionRow;
    std::unique_ptr<PackageAndVisibilityRow> m_packageRow;
    std::unique_ptr<ItemTypeRow> m_itemTypeRow;
    std::shared_ptr<StoreSubscriber> m_watcher;
    QPointer<SheetDialog> m_sheet;
    QPointer<QLabel> m_sheetLocation;
    QPointer<QLabel> m_sheetCount;
    std::uint64_t m_sheetSearchId = 0;
    std::uint64_t m_problemShownFor = 0;
    bool m_closed = false;
};

} // namespace quorvel
