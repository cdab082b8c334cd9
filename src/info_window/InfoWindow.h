// InfoWindow: the controller of one Info Window. Owns the window's store, its form and the pane
// controllers, wires them when the form loads, and tells the global store when the window opens and
// closes (the global state keeps it alive in between). Main thread only; held by shared_ptr.
#pragma once

#include "app/WindowController.h"
#include "store/Store.h"

#include <QMainWindow>

#include <memory>

namespace Ui {
class FileInfoWindow;
}

namespace quorvel {

class BasicInfoController;
class ButtonBarController;
class FinderAttributesController;
class FlagAttributesController;
class InfoWindowToolbarController;
class PermissionsController;

class InfoWindow final : public WindowController {
public:
    /// A controller with its store and no window yet; the form is loaded when first shown.
    static std::shared_ptr<InfoWindow> create();
    ~InfoWindow() override;

    /// The tool bar's rename: begins the Rename dialog as a sheet over the displayed item alone
    /// (the sheet's list and the renamed item are the same). When it is executed, renames the item
    /// in the background and fires ItemsMoved on the window's store, even when nothing moved.
    /// Nothing happens without a window or a displayed item. The sheet comes from
    /// WindowOpeners::renameSheet.
    struct RenameItems {
        void run(const StoreState& state, const std::shared_ptr<Store>& store) const;
    };

    QString className() const override { return QStringLiteral("InfoWindow"); }
    /// None until the form is loaded.
    QWidget* window() const override;

    const std::shared_ptr<Store>& store() const { return m_core; }

    /// Loads the form on first use, then shows and raises the window.
    void showWindow();
    /// The loaded form; loads it when needed.
    Ui::FileInfoWindow& ui();

    const std::shared_ptr<BasicInfoController>& basic() const { return m_basic; }
    const std::shared_ptr<ButtonBarController>& buttons() const { return m_buttons; }
    const std::shared_ptr<FlagAttributesController>& flags() const { return m_flags; }
    const std::shared_ptr<FinderAttributesController>& finder() const { return m_finder; }
    const std::shared_ptr<InfoWindowToolbarController>& toolbar() const { return m_toolbar; }
    const std::shared_ptr<PermissionsController>& permissions() const { return m_permissions; }

private:
    InfoWindow();
    void loadWindow();
    void windowDidLoad();
    void windowWillClose();

    // Declared first, destroyed last: the controllers below hold pointers into the form.
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<Ui::FileInfoWindow> m_ui;
    std::shared_ptr<Store> m_core;
    std::shared_ptr<BasicInfoController> m_basic;
    std::shared_ptr<ButtonBarController> m_buttons;
    std::shared_ptr<FlagAttributesController> m_flags;
    std::shared_ptr<FinderAttributesController> m_finder;
    std::shared_ptr<InfoWindowToolbarController> m_toolbar;
    std::shared_ptr<PermissionsController> m_permissions;
    bool m_closed = false;
};

} // namespace quorvel
