// FlagAttributesController: the Info Window's small pane of the hidden-extension and invisible
// flags, and the custom-icon flag, which only shows. Each editable box shows the pending edit when
// there is one, with its marker. Main thread only; owned by InfoWindow.
#pragma once

#include "store/Store.h"
#include "store/StoreSubscriber.h"

#include <memory>

class QCheckBox;
namespace Ui {
class FileInfoWindow;
}

namespace quorvel {

class FlagAttributesController final : public StoreSubscriber {
public:
    /// Takes over the pane's widgets of the loaded form, which must outlive this controller.
    explicit FlagAttributesController(Ui::FileInfoWindow& ui);

    /// Held weakly: the window's controller owns the store.
    void setStore(const std::shared_ptr<Store>& store) { m_store = store; }

    void refresh(const StoreState& state) override;

private:
    Ui::FileInfoWindow& m_ui;
    std::weak_ptr<Store> m_store;
};

} // namespace quorvel
